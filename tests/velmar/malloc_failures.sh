#!/usr/bin/env bash
# velmar with every allocation failing from its N-th one on (the preloaded
# SHIM): N runs over the calls a successful design run makes, from the first
# one after the design file and the component database have been read (their
# readers are not this test's) to the last, in about RUNS steps; then, as
# often, over the calls that LLVM makes itself, not through operator new (its
# own handler must catch those). Whatever N, velmar ends
# with status 0 or 1, never with a crash banner, LLVM's own message or an
# abort, and leaves nothing in its temporary directory; a run that ends with
# status 1 prints at most one out-of-memory line. Among the runs, memory runs
# out while the code is read and while it is estimated, each line naming the
# process and file. The design has one process with two C files, compiled
# beforehand (the stand-in llvm-gcc copies the prepared assembly).
#   malloc_failures.sh VELMAR STANDIN_DIR DB_ROOT SHIM [RUNS]
set -euo pipefail
velmar=$1 standins=$2 db=$3 shim=$4 runs=${5:-12}
work=$(mktemp -d)
[ -d "$work" ] || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "malloc_failures: $*" >&2; exit 1; }

srcs=$work/run/mf_srcs/cpu0/p0/c_files
mkdir -p "$work/bin" "$srcs" "$work/run/mf_srcs/cpu0/p0/h_files" "$work/tmp" "$work/ll"
# a.c: a loop whose body is one block of 200 statements, so that the
# estimate makes a good share of the calls.
{
  echo 'int twice(int x);'
  echo 'int sum(const int *v, int n) {'
  echo '  int s = 0, t = 1;'
  echo '  for (int i = 0; i < n; i++) {'
  for ((i = 0; i < 100; i++)); do echo "    s += v[i] ^ $i;"; echo "    t = t * 3 + s;"; done
  echo '  }'
  echo '  return twice(s) + t;'
  echo '}'
} >"$srcs/a.c"
cat >"$srcs/b.c" <<'C'
int twice(int x) { return x > 100 ? x / 3 : x * 2; }
C
for file in a b; do
  (cd "$work" && "$standins/llvm-gcc" -S -w -DSC "$srcs/$file.c" -o "$work/ll/$file.s") ||
    fail "cannot compile $file.c"
done
cat >"$work/bin/llvm-gcc" <<SH
#!/bin/sh
# Writes the prepared assembly of the same name to the file after -o.
while [ \$# -gt 1 ]; do
  [ "\$1" = -o ] && exec cp "$work/ll/\${2##*/}" "\$2"
  shift
done
exit 1
SH
# make writes the simulator anew, as a build does.
printf '#!/bin/sh\nrm -f tlm && echo simulator >tlm\n' >"$work/bin/make"
# dorvik makes the timed model directory, where make runs.
printf '#!/bin/sh\nf=${1##*/}\nmkdir -p "${f%%%%.*}_timed_TLM"\n' >"$work/bin/dorvik"
chmod +x "$work/bin/llvm-gcc" "$work/bin/dorvik" "$work/bin/make"
cat >"$work/run/mf.vyt" <<'V'
<DESIGN name = "mf">
<PE name = "cpu0" category = "PROCESSOR" type = "SOFTCPU" icachesize = "8K" dcachesize = "8K">
<LEAF name = "p0" category = "SW" cfiles = "a.c b.c"></LEAF>
</PE>
</DESIGN>
V

# run_velmar FROM [ARGS...]: velmar in the run directory with allocations
# failing from call FROM on (0: none); its output in $work/out, the calls it
# made in $work/count, its status in $status.
run_velmar() {
  local from=$1
  shift
  rm -f "$work/count"
  status=0
  (cd "$work/run" && PATH="${tools:-$work/bin}:$standins:$PATH" KIV_DB_ROOT=$db TMPDIR=$work/tmp \
    LD_PRELOAD=$shim FAILING_MALLOC_FROM=$from FAILING_MALLOC_COUNT=$work/count \
    FAILING_MALLOC_CALLER=${caller:-} \
    "$velmar" "$@" >"$work/out" 2>&1) || status=$?
}

# sweep CALLER: the runs failing from the calls counted for CALLER (empty:
# every call), from the first compilation (a compiler that fails ends the
# run there) to the end of a whole run.
sweep() {
  caller=$1
  tools=$work/nocc run_velmar 0 mf.vyt
  [ "$status" -eq 1 ] && [ -s "$work/count" ] || fail "a failing compiler: status $status"
  local first last step from
  first=$(cat "$work/count")
  run_velmar 0 mf.vyt
  [ "$status" -eq 0 ] && [ -s "$work/count" ] ||
    { cat "$work/out" >&2; fail "the run without failures: status $status"; }
  last=$(cat "$work/count")
  ((last > first)) || fail "no calls${caller:+ from $caller} made by the run ($first, $last)"
  for ((step = 0; step <= runs; step++)); do
    # Geometric steps from the first call to the last one.
    from=$(awk -v a="$first" -v b="$last" -v i="$step" -v n="$runs" \
      'BEGIN { printf "%d", a * exp(log(b / a) * i / n) }')
    run_velmar "$from" mf.vyt
    local what="failing from call $from${caller:+ from $caller}"
    if grep -q -e "Fatal signal" -e "Segmentation fault detected" -e "Stack trace" \
      -e "LLVM ERROR" -e "terminate called" "$work/out"; then
      cat "$work/out" >&2
      fail "$what: a crash"
    fi
    [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || { cat "$work/out" >&2; fail "$what: status $status"; }
    [ -z "$(ls -A "$work/tmp")" ] || fail "$what left $(ls -A "$work/tmp")"
    [ "$(grep -c "out of memory" "$work/out")" -le 1 ] || fail "$what: more than one out-of-memory line"
    case $(tail -n 1 "$work/out") in
      "out of memory while reading process p0, file "[ab].c) reading=$((reading + 1)) ;;
      "out of memory while estimating process p0, file "[ab].c*) estimating=$((estimating + 1)) ;;
    esac
  done
  echo "calls $first to $last${caller:+ from $caller}: out of memory while reading $reading times, while estimating $estimating times"
}

mkdir "$work/nocc"
printf '#!/bin/sh\nexit 1\n' >"$work/nocc/llvm-gcc"
chmod +x "$work/nocc/llvm-gcc"
estimating=0
for caller in "" libLLVM; do
  reading=0
  sweep "$caller"
  ((reading > 0)) || fail "memory never ran out while the code was read"
done
((estimating > 0)) || fail "memory never ran out while the code was estimated"
