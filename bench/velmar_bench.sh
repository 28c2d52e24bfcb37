#!/usr/bin/env bash
# Benchmark of the timing estimator: the time velmar takes for a design of
# six processes (four on a processor, two on custom hardware) with about
# LINES lines of C in all, against clang-14 -O0 -c of the same files with the
# same flags, in one run; dorvik and make are replaced by programs that end
# with status 0. Prints both times and their ratio. Run it by hand:
#   bench/velmar_bench.sh VELMAR STANDIN_DIR DB_ROOT [LINES]
set -euo pipefail
velmar=$1 standins=$2 db=$3 lines=${4:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/run"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/dorvik"
cp "$work/bin/dorvik" "$work/bin/make"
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

now() { date +%s.%N; }
start=$(now)
(cd "$work/run" && PATH="$work/bin:$standins:$PATH" KIV_DB_ROOT=$db "$velmar" bench.vyt >"$work/velmar.out") ||
  { cat "$work/velmar.out"; exit 1; }
mid=$(now)
for file in "${files[@]}"; do
  clang-14 -O0 -c -w -DSC -DBENCH -I"$work/run" "$file" -o "$work/x.o"
done
end=$(now)
total=$(cat "${files[@]}" | wc -l)
awk -v a="$start" -v b="$mid" -v c="$end" -v n="$total" 'BEGIN {
  v = b - a; k = c - b;
  printf "lines of C: %d\nvelmar: %.2f s\nclang-14 -O0 -c: %.2f s\nratio: %.2f\n", n, v, k, v / k }'
