#!/usr/bin/env bash
# Generates the timed model of DIR/endinstant.vyt, builds it with its own
# Makefile and runs it once per row of the table below: ENDER picks the PE
# that ends the run at 12500 ns (a round-robin processor, a priority
# processor, a hardware PE) or at 0 owing 12500 ns (lz, a hardware PE that
# keeps its computation for its next channel call), OTHER what is in
# flight beside it (a computation of the same kinds, one that a channel
# call waits out, a bus transfer), SETTINGS further variables for the
# processes ("-" for none). Every figure is derived by hand in the design.
# Per row, END TIME and "Total Cycles" must be what was still owed at the
# end, whichever PE ended the run, and no figure of any PE, printed or in
# the statistics files, may exceed END TIME. Each run prints one line
# "ENDER OTHER SETTINGS: END TIME e, ender computation c, other computation o".
#   end_instant.sh DORVIK DB_ROOT DIR RTOS_BUILD
# SANITIZE_FLAGS=F builds the model with F as well.
set -euo pipefail
dorvik=$1 db=$2 dir=$3 rtos_build=$4
name=endinstant
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "end_instant: $*" >&2; exit 1; }

# ENDER OTHER SETTINGS END_TIME OTHER_COMPUTATION; the ender computes 12500.
table='rr rr - 21000 21000
pr rr - 21000 21000
hw rr - 21000 21000
lz rr - 12500 10500
rr pr - 13500 13500
pr pr - 13500 13500
hw pr - 13500 13500
lz pr - 12500 1500
pr pr BLOCK=500 13000 13000
hw pr BLOCK=500 13000 13000
rr hw - 50000 50000
pr hw - 50000 50000
hw hw - 50000 50000
lz hw - 50000 50000
pr lazy - 20000 20000
hw lazy LAZY=13000 13000 13000
lz lazy - 20000 20000
pr tx TX_AT=100 12500 100
hw tx TX_AT=146 12500 146
pr tx TX_AT=147 12500 147
hw tx TX_AT=148 12500 148
pr tx TX_AT=149 12500 149
pr lat - 15454 6
hw lat - 15454 6'
ender_computation=12500

cp "$dir/$name.vyt" "$dir/${name}_param.xml" "$work"
cp -r "$dir/${name}_timed_srcs" "$work/${name}_timed_TLM"
cd "$work"
cmake --install "$rtos_build" --prefix "$work/root" --component kiv_rtos >/dev/null ||
  fail "cannot install the RTOS library from $rtos_build"
export KIV_PROJECT_ROOT=$work/root
KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" "$name.vyt" ta -pp "${name}_param.xml" >generate.log ||
  { cat generate.log; fail "dorvik failed"; }
model=$work/${name}_timed_TLM
make_flags=()
if [ -n "${SANITIZE_FLAGS:-}" ]; then
  make_flags=(CC="gcc $SANITIZE_FLAGS" CXX="g++ $SANITIZE_FLAGS")
fi
(cd "$model" && make "${make_flags[@]}" >make.log 2>&1) || { cat "$model/make.log"; fail "make failed"; }
(cd "$model" && make install >/dev/null) || fail "make install failed"

# The "Computation time:" line printed under "**Processing Element: PE**".
computation_of() {
  awk -v head="**Processing Element: $2**" '
    $0 == head { inside = 1; next }
    inside && sub(/^Computation time:/, "") { print; exit }' <<<"$1"
}

# Every printed figure of a PE: the lines under "**Processing Element: PE**"
# up to the next empty line, "label:value".
figures_of() {
  awk -v head="**Processing Element: $2**" '
    $0 == head { inside = 1; next }
    inside && /^$/ { exit }
    inside && /^[A-Za-z ]*:[0-9]+$/ { print }' <<<"$1"
}

declare -A ender_pe=([rr]=cpuEndRR [pr]=cpuEndPR [hw]=hwEnd [lz]=hwSnd)
declare -A other_pe=([rr]=cpuOtherRR [pr]=cpuOtherPR [hw]=hwOther [lazy]=hwRcv [tx]=hwSnd [lat]=cpuLat)
pes=(cpuEndRR cpuEndPR hwEnd cpuOtherRR cpuOtherPR hwOther hwSnd hwRcv cpuLat)
failures=0
# A figure that differs from the table: counted, all are reported.
wrong() { echo "end_instant: $ender $other $settings: $*" >&2; failures=$((failures + 1)); }
while read -r ender other settings end_time other_computation; do
  rm -f "$model/$name.cyc" "$model/$name.pe" "$model/$name.bus"
  status=0
  variables=(ENDER="$ender" OTHER="$other")
  [ "$settings" = - ] || variables+=("$settings")
  out=$(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 \
    env -u LD_LIBRARY_PATH "${variables[@]}" timeout 60 ./bin/tlm 2>"$work/stderr") || status=$?
  [ "$status" -eq 0 ] ||
    fail "$ender $other $settings: the simulator ended with $status: $out $(cat "$work/stderr")"
  printed_end=$(sed -n 's/^\*\*\*\*END TIME:\([0-9]*\) cycles$/\1/p' <<<"$out")
  cycles=$(sed -n 's/^Total Cycles = //p' "$model/$name.cyc")
  got_ender=$(computation_of "$out" "${ender_pe[$ender]}")
  got_other=$(computation_of "$out" "${other_pe[$other]}")
  echo "$ender $other $settings: END TIME $printed_end, ender computation $got_ender, other computation $got_other"
  [ "$printed_end" = "$end_time" ] || wrong "END TIME $printed_end, not $end_time"
  [ "$cycles" = "$printed_end" ] || wrong "Total Cycles $cycles, END TIME $printed_end"
  [ "$got_ender" = "$ender_computation" ] || wrong "the ender computed $got_ender, not $ender_computation"
  [ "$got_other" = "$other_computation" ] || wrong "the other PE computed $got_other, not $other_computation"
  for pe in "${pes[@]}"; do
    computation=$(computation_of "$out" "$pe")
    [ -n "$computation" ] || wrong "no computation time printed for $pe"
    while IFS=: read -r label value; do
      [ "$value" -le "${printed_end:-0}" ] || wrong "$pe: $label$value, more than END TIME $printed_end"
    done < <(figures_of "$out" "$pe")
  done
  # Every row of the PE and bus statistics files, per process and bus too.
  for file in "$model/$name.pe" "$model/$name.bus"; do
    [ -e "$file" ] || { wrong "no $(basename "$file") written"; continue; }
    while IFS=$'\t' read -r _ row value; do
      [ "$value" -le "${printed_end:-0}" ] || wrong "$(basename "$file"): $row $value, more than END TIME $printed_end"
    done < <(awk -v group= '/^\t/ { print group $0; next } { group = $0 }' "$file")
  done
done <<<"$table"
[ "$failures" -eq 0 ] || fail "$failures figures differ"
echo "$name: every PE ending the run gives the same figures"
