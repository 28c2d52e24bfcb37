#!/usr/bin/env bash
# Generates the functional and the timed model of soc.vyt and builds and
# runs ubc_harness.cc against each model's ubc.h and ubc.cc; does the same
# with bus_harness.cc and the models of arbiters.vyt, whose bus classes it
# runs; and compiles the main source of the timed model of e1.vyt (a timed
# model links once its timing callbacks are generated).
#   compile_generated.sh DORVIK DATA_DIR HARNESS_DIR CXX
set -euo pipefail
dorvik=$1 data=$2 harnesses=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data/soc.vyt" "$data/soc_param.xml" "$data/arbiters.vyt" "$data/arbiters_param.xml" \
  "$data/e1.vyt" "$data/e1_param.xml" "$work"
cd "$work"
export KIV_DB_ROOT=$data/db KIV_SYSTEMC=/usr KIV_PROJECT_ROOT=$work SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1
# Empty process sources where the runs look for them.
sources() {
  local design=$1 leaf
  shift
  for leaf in "$@"; do
    for tree in "${design}_srcs" "${design}_timed_TLM"; do
      mkdir -p "$tree/$leaf/c_files"
      : >"$tree/$leaf/c_files/${leaf##*/}.c"
    done
  done
}
sources soc cpuA/p0 cpuA/p1 hwB/p2
sources arbiters P/x0 P/x1 P/x2
sources e1 HW1/prod HW2/cons

"$dorvik" soc.vyt >/dev/null
"$dorvik" soc.vyt ta -pp soc_param.xml >/dev/null
"$dorvik" arbiters.vyt >/dev/null
"$dorvik" arbiters.vyt ta -pp arbiters_param.xml >/dev/null

fail() { echo "compile_generated: $*" >&2; exit 1; }

for kind in functional timed; do
  model=soc_${kind}_TLM
  flags=()
  [ $kind = timed ] && flags=(-include "$harnesses/rtos_stand_in.h")
  "$cxx" -std=gnu++17 "${flags[@]}" -iquote "$model/incs" -iquote "$model/srcs" "$harnesses/ubc_harness.cc" \
    -o "harness_$kind" -lsystemc ||
    fail "the harness does not compile against $model"
  out=$(./"harness_$kind" run) || fail "$kind harness: $out"
  [ "$out" = "harness ok" ] || fail "$kind harness printed: $out"
done

set +e
out=$(./harness_functional parked_overflow); status=$?
set -e
[ $status -eq 1 ] || fail "parked overflow ended with $status"
[ "$out" = "parked: more than 100 processes parked on one bus" ] || fail "parked overflow printed: $out"

set +e
out=$(./harness_functional dh_mismatch 2>&1); status=$?
set -e
[ $status -eq 134 ] || fail "length mismatch ended with $status, not an abort"
case $out in
  *"received length 8 differs from sent length 6"*) ;;
  *) fail "length mismatch printed: $out" ;;
esac
# The bus channel classes: both kinds run transfers (also with an initiator
# that comes after its resettor), memory access and synchronisation; the
# timed arbiters share the bus among three contenders.
for kind in functional timed; do
  model=arbiters_${kind}_TLM
  flags=()
  [ $kind = timed ] && flags=(-DHARNESS_TIMED)
  "$cxx" -std=gnu++17 "${flags[@]}" -iquote "$model/incs" -iquote "$model/srcs" \
    "$harnesses/bus_harness.cc" -o "bus_$kind" -lsystemc || fail "bus_harness does not compile against $model"
  out=$(timeout 300 ./"bus_$kind" ops) || fail "$kind bus: $out"
  [ "$out" = "bus ops ok" ] || fail "$kind bus printed: $out"
  out=$(timeout 300 ./"bus_$kind" late) || fail "$kind bus, late initiator: $out"
  [ "$out" = "late initiator ok" ] || fail "$kind bus, late initiator, printed: $out"
done
for bus in bm bf bp br; do
  out=$(timeout 300 ./bus_timed contention $bus) || fail "contention on $bus: $out"
done
expect_error() {
  local mode=$1 expected=$2 out status
  set +e
  out=$(timeout 300 ./bus_functional "$mode"); status=$?
  set -e
  [ $status -eq 1 ] || fail "$mode ended with $status"
  [ "$out" = "$expected" ] || fail "$mode printed: $out"
}
expect_error unknown_pair "error"
expect_error past_window "Bus bm: access of 8 bytes at address 4348 passes the end of the memory window 4096..4351"
expect_error sync_error "Synchronization error: MyID=2,PartnerID=0"
KIV_DB_ROOT=$data/../../../db "$dorvik" e1.vyt ta -pp e1_param.xml >/dev/null
"$cxx" -std=gnu++17 -fsyntax-only -iquote e1_timed_TLM/incs -iquote e1_timed_TLM/srcs \
  e1_timed_TLM/srcs/tlm.cc || fail "e1_timed_TLM/srcs/tlm.cc does not compile"
echo "generated headers and bus classes compile and run"
