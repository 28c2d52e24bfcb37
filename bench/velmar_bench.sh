#!/usr/bin/env bash
# Benchmark of the timing estimator against clang-14 -O0 -c of the same C;
# dorvik and make are replaced by programs that end with status 0 (make
# writing the simulator tlm as a build does). Every
# time is CPU time (user and system) of the program and the programs it
# starts, not wall time: wall time would hide clang's start-up in its own
# figure.
#  1. A design of six processes (four on a processor, two on custom hardware)
#     with about LINES lines of C in all: the time velmar takes, against
#     clang-14 on the same files with the same flags, and their ratio.
#  2. For each N of STATEMENTS, one function whose body is one basic block of
#     N statements that read and write four local variables (at -O0 each
#     load depends on the stores before it), on a processor (pipeline
#     scheduler) and on custom hardware (list scheduler): the time velmar
#     takes beyond its fixed cost (the same run on a file of one small
#     function), the peak memory of the run (velmar or a tool it starts),
#     clang-14's time and peak memory on the file, and the ratio of the two
#     times.
#  3. The same for each N of VELMAR_BENCH_CALLS (1250 5000 20000 when unset):
#     one function that calls an external function N times.
# Each time is the best of VELMAR_BENCH_ROUNDS runs (3 when unset).
# Run it by hand (LINES 5000 and STATEMENTS 1000 2000 5000 by default):
#   bench/velmar_bench.sh VELMAR STANDIN_DIR DB_ROOT [LINES [STATEMENTS...]]
set -euo pipefail
velmar=$(realpath "$1") standins=$(realpath "$2") db=$(realpath "$3") lines=${4:-5000}
shift $(($# < 4 ? $# : 4))
shapes=("$@")
rounds=${VELMAR_BENCH_ROUNDS:-3}
[ ${#shapes[@]} -gt 0 ] || shapes=(1000 2000 5000)
read -r -a call_shapes <<<"${VELMAR_BENCH_CALLS:-1250 5000 20000}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/run"
# make writes the simulator anew, as a build does.
printf '#!/bin/sh\nrm -f tlm && echo simulator >tlm\n' >"$work/bin/make"
# dorvik makes the timed model directory, where make runs.
printf '#!/bin/sh\nf=${1##*/}\nmkdir -p "${f%%%%.*}_timed_TLM"\n' >"$work/bin/dorvik"
chmod +x "$work/bin/dorvik" "$work/bin/make"

# One C file of about $2 lines: functions of loops, array and integer work.
write_c() {
  local file=$1 count=$2 prefix=$3 i
  {
    echo '#include <string.h>'
    for ((i = 0; i * 12 < count; i++)); do
      cat <<C
int ${prefix}_f$i(int *v, int n) {
  int s = $i, t = 0;
  for (int k = 0; k < n; k++) {
    t = v[k] * $((i % 7 + 1)) + (s >> 2);
    if (t & 1) s += t ^ k;
    else s -= t | $i;
    v[k] = s % 251;
  }
  while (s > 1000) s /= 3;
  memset(v, 0, sizeof(int) * (n > 2 ? 2 : n));
  return s + t;
}
C
    done
  } >"$file"
}

# One function whose body is one block of $2 statements.
write_block() {
  local file=$1 count=$2 i
  {
    echo 'int block(int a, int b) {'
    echo '  int x = a, y = b, z = 1, w = 0;'
    for ((i = 0; i < count; i++)); do
      case $((i % 4)) in
        0) echo "  x = x + y + $i;" ;;
        1) echo "  y = y ^ x;" ;;
        2) echo "  z = z * 3 + x;" ;;
        3) echo "  w = w - z;" ;;
      esac
    done
    echo '  return x + y + z + w;'
    echo '}'
  } >"$file"
}

# One function that calls an external function $2 times.
write_calls() {
  local file=$1 count=$2 i
  {
    echo 'int g(int);'
    echo 'int calls(int a) {'
    echo '  int s = 0;'
    for ((i = 0; i < count; i++)); do echo "  s += g(a + $i);"; done
    echo '  return s;'
    echo '}'
  } >"$file"
}

# run_velmar DIR DESIGN: velmar on DIR/DESIGN in DIR, its output in
# DIR/velmar.out; prints the CPU seconds and the peak resident kilobytes of the
# run (velmar or a program it started, whichever is larger). A failed run
# shows its output and ends the benchmark.
run_velmar() {
  local dir=$1 design=$2
  PATH="$work/bin:$standins:$PATH" KIV_DB_ROOT=$db measure "$dir" "$dir/velmar.out" "$velmar" "$design" ||
    { cat "$dir/velmar.out" >&2; exit 1; }
}

# measure DIR OUT COMMAND...: COMMAND in DIR, its output in OUT; prints the
# CPU seconds of COMMAND and the programs it waited for, and the peak
# resident kilobytes; ends with its status.
measure() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys
directory, output, command = sys.argv[1], sys.argv[2], sys.argv[3:]
with open(output, "w") as out:
    status = subprocess.run(command, cwd=directory, stdout=out, stderr=subprocess.STDOUT).returncode
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.3f} {usage.ru_maxrss}")
sys.exit(status)
PY
}

# best COMMAND...: the least seconds of $rounds runs of COMMAND (which
# prints "SECONDS KB") and the largest peak.
best() {
  local i figure figures=()
  for ((i = 0; i < rounds; i++)); do
    figure=$("$@") || exit 1
    figures+=("$figure")
  done
  printf '%s\n' "${figures[@]}" | awk 'NR == 1 || $1 < s { s = $1 } $2 > k { k = $2 } END { print s, k }'
}

# ---- 1. the design of six processes ---------------------------------------
procs=(cpu0/p0 cpu0/p1 cpu0/p2 cpu0/p3 hw0/h0 hw0/h1)
files=()
for proc in "${procs[@]}"; do
  dir=$work/run/bench_srcs/$proc/c_files
  mkdir -p "$dir" "$work/run/bench_srcs/$proc/h_files"
  write_c "$dir/a.c" $((lines / 12)) "${proc##*/}a"
  write_c "$dir/b.c" $((lines / 12)) "${proc##*/}b"
  files+=("$dir/a.c" "$dir/b.c")
done
leaf() { echo "<LEAF name = \"$1\" category = \"SW\" cfiles = \"a.c b.c\" copts = \"-DBENCH\"></LEAF>"; }
cat >"$work/run/bench.vyt" <<V
<DESIGN name = "bench">
<PE name = "cpu0" category = "PROCESSOR" type = "SOFTCPU" icachesize = "8K" dcachesize = "8K">
$(leaf p0)$(leaf p1)$(leaf p2)$(leaf p3)
</PE>
<PE name = "hw0" category = "CUSTOMHW" type = "HWACC">
$(leaf h0)$(leaf h1)
</PE>
<BUS name = "amba" category = "BUS" type = "SHARED32"></BUS>
<CONN pe = "cpu0" bus = "amba" peRole = "M" port = "port0"/>
</DESIGN>
V

figures=$(run_velmar "$work/run" bench.vyt)
read -r velmar_s _ <<<"$figures"
clang_s=0
for file in "${files[@]}"; do
  figures=$(measure "$work/run" "$work/clang.out" \
    clang-14 -O0 -c -w -DSC -DBENCH -I"$work/run" "$file" -o "$work/x.o")
  read -r seconds _ <<<"$figures"
  clang_s=$(awk -v a="$clang_s" -v b="$seconds" 'BEGIN { print a + b }')
done
total=$(cat "${files[@]}" | wc -l)
awk -v v="$velmar_s" -v k="$clang_s" -v n="$total" 'BEGIN {
  printf "lines of C: %d\nvelmar: %.2f s CPU\nclang-14 -O0 -c: %.2f s CPU\nratio: %.2f\n", n, v, k, v / k }'

# ---- 2. one large basic block on each scheduler ---------------------------
# block_design DIR PE_ELEMENT FILE: DIR/blk.vyt with one PE of one process
# whose only C file is a copy of FILE.
block_design() {
  local dir=$1 pe=$2 file=$3
  mkdir -p "$dir/blk_srcs/pe0/p0/c_files" "$dir/blk_srcs/pe0/p0/h_files"
  cp "$file" "$dir/blk_srcs/pe0/p0/c_files/b.c"
  cat >"$dir/blk.vyt" <<V
<DESIGN name = "blk">
$pe
<LEAF name = "p0" category = "SW" cfiles = "b.c"></LEAF>
</PE>
<BUS name = "amba" category = "BUS" type = "SHARED32"></BUS>
<CONN pe = "pe0" bus = "amba" peRole = "M" port = "port0"/>
</DESIGN>
V
}

declare -A pes=(
  [PIPELINE]='<PE name = "pe0" category = "PROCESSOR" type = "SOFTCPU" icachesize = "8K" dcachesize = "8K">'
  [LIST_SCHED]='<PE name = "pe0" category = "CUSTOMHW" type = "HWACC">')
printf 'int block(int a, int b) { return a + b; }\n' >"$work/small.c"
for sched in PIPELINE LIST_SCHED; do
  block_design "$work/small_$sched" "${pes[$sched]}" "$work/small.c"
  figures=$(best run_velmar "$work/small_$sched" blk.vyt)
  read -r fixed _ <<<"$figures"
  echo "velmar on one small function, $sched: $fixed s CPU"
  declare "fixed_$sched=$fixed"
done
# shape NAME FILE: clang-14 and velmar on both schedulers on FILE, NAME
# describing it.
shape() {
  local name=$1 file=$2 figures clang_s clang_kb insts sched fixed_name seconds kb
  insts=$(clang-14 -O0 -S -emit-llvm -o - "$file" | grep -c '^  [^ ;]' || true)
  figures=$(best measure "$work" "$work/clang.out" clang-14 -O0 -c "$file" -o "$work/x.o")
  read -r clang_s clang_kb <<<"$figures"
  echo "$name ($insts instructions): clang-14 -O0 -c $clang_s s CPU, peak $((clang_kb / 1024)) MB"
  for sched in PIPELINE LIST_SCHED; do
    fixed_name=fixed_$sched
    block_design "$work/shape_$sched" "${pes[$sched]}" "$file"
    figures=$(best run_velmar "$work/shape_$sched" blk.vyt)
    read -r seconds kb <<<"$figures"
    rm -rf "$work/shape_$sched"
    awk -v s="$seconds" -v f="${!fixed_name}" -v c="$clang_s" -v m="$kb" -v sched="$sched" 'BEGIN {
      printf "  %-10s velmar %.2f s CPU, %.2f s beyond the small run, peak %d MB; ratio to clang %.2f\n",
             sched, s, s - f, m / 1024, (s - f) / c }'
  done
}

for n in "${shapes[@]}"; do
  write_block "$work/block$n.c" "$n"
  shape "one block of $n statements" "$work/block$n.c"
done

# ---- 3. one function with many calls --------------------------------------
for n in "${call_shapes[@]}"; do
  write_calls "$work/calls$n.c" "$n"
  shape "one function of $n calls" "$work/calls$n.c"
done
