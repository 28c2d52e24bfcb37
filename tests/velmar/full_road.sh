#!/usr/bin/env bash
# The whole road on DIR/NAME.vyt and its NAME_srcs tree, in a copy: velmar
# (with the LLVM tool stand-ins and the build tree's dorvik on PATH) annotates
# every process, has dorvik write the timed model and make build it; then the
# simulator runs under a timeout. What the processes print must be the lines
# of EXPECTED or, without it, what a native gcc build of the same sources with
# DIR/native_driver.c prints. The lines are compared as sets (processes on
# several PEs interleave); each begins with its process's name and a colon,
# which tells it from the simulator's and the RTOS model's own lines. The PE
# statistics must show computation time for every process; every process on
# a processor calls its PE's and its own timing wrapper; velmar leaves
# nothing but the model directory and the parameter file beside the design.
# The RTOS model library's headers and shared library come from RTOS_INC_DIR
# and RTOS_LIB_DIR, through a project root made of the two; SANITIZE_FLAGS=F
# has make build the model with F as well (a sanitized library needs its
# runtime in the model). ENDS_BY_RETURN=1 is for a design whose processes
# all return without calling exit_simulation: its run ends without the end
# of simulation and statistics, which are then not looked for.
#   full_road.sh VELMAR STANDIN_DIR DORVIK_DIR DB_ROOT RTOS_INC_DIR RTOS_LIB_DIR DIR NAME [EXPECTED]
set -euo pipefail
velmar=$1 standins=$2 dorvik_dir=$3 db=$4 rtos_inc=$5 rtos_lib=$6
dir=$(cd "$7" && pwd) name=$8 expected=${9:-}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
fail() { echo "full_road: $name: $*" >&2; exit 1; }
mkdir "$work/run" "$work/root" "$work/tmp" "$work/native"
ln -s "$rtos_inc" "$work/root/inc"
ln -s "$rtos_lib" "$work/root/lib"
cp -rL "$dir/$name.vyt" "$dir/${name}_srcs" "$work/run"
design=$work/run/$name.vyt
model=$work/run/${name}_timed_TLM

# "PE category leaf copts" for every leaf of the design, in design order,
# but FIFO managers (category FM), whose body the model brings.
leaves() {
  awk 'function value(attr) {
         if (!match($0, attr " = \"[^\"]*\"")) return ""
         return substr($0, RSTART + length(attr) + 4, RLENGTH - length(attr) - 5)
       }
       /<PE name = /   { pe = value("name"); category = value("category") }
       /<LEAF name = / && value("category") != "FM" { print pe, category, value("name"), value("copts") }' "$design"
}

if [ -n "$expected" ]; then
  sort "$expected" >"$work/wanted.sorted"
else
  # The native build: each process's files with -DSC, its copts and its
  # header directory, linked with the driver.
  while read -r pe _ leaf copts; do
    srcs=$work/run/${name}_srcs/$pe/$leaf
    for file in "$srcs"/c_files/*.c; do
      # shellcheck disable=SC2086
      gcc -c -DSC $copts -I"$srcs/h_files" "$file" \
        -o "$work/native/${pe}_${leaf}_$(basename "$file" .c).o" || fail "native build of $file"
    done
  done < <(leaves)
  gcc "$work"/native/*.o "$dir/native_driver.c" -o "$work/native/run" || fail "native link"
  "$work/native/run" >"$work/native.out" || fail "the native build ended with status $?"
  sort "$work/native.out" >"$work/wanted.sorted"
fi

if [ -n "${SANITIZE_FLAGS:-}" ]; then
  # Definitions in MAKEFLAGS win over the Makefile's own, as on make's
  # command line.
  export MAKEFLAGS="CC=gcc\\ $SANITIZE_FLAGS CXX=g++\\ $SANITIZE_FLAGS"
fi
status=0
(cd "$work/run" &&
  PATH="$standins:$dorvik_dir:$PATH" KIV_DB_ROOT=$db KIV_SYSTEMC=/usr \
    KIV_SYSTEMC_INCS=/usr/include KIV_SYSTEMC_LIBS=/usr/lib/$(gcc -print-multiarch) \
    KIV_PROJECT_ROOT=$work/root TMPDIR=$work/tmp \
    "$velmar" "$name.vyt" >"$work/velmar.out" 2>&1) || status=$?
[ "$status" -eq 0 ] || { cat "$work/velmar.out"; fail "velmar ended with status $status"; }
[ -x "$model/tlm" ] || fail "make left no simulator"
for entry in "$work"/run/* "$work"/run/.[!.]*; do
  [ -e "$entry" ] || continue
  case ${entry##*/} in
    "$name.vyt" | "${name}_srcs" | "${name}_timed_TLM" | "${name}_param.xml") ;;
    *) fail "velmar left behind ${entry##*/}" ;;
  esac
done
[ -z "$(ls -A "$work/tmp")" ] || fail "velmar left temporary files: $(ls -A "$work/tmp")"

status=0
(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 300 ./tlm >"$work/sim.out" 2>"$work/sim.err") ||
  status=$?
[ "$status" -eq 0 ] || { cat "$work/sim.out" "$work/sim.err"; fail "the simulator ended with status $status"; }
if [ -z "${ENDS_BY_RETURN:-}" ]; then
  grep -qx '\*\*\*Simulation ended\*\*\*' "$work/sim.out" ||
    { cat "$work/sim.out"; fail "no end of simulation"; }
fi
pattern=$(leaves | awk '{ printf "%s%s", sep, $3; sep = "|" }')
sed '/^\*\*\*Simulation ended\*\*\*$/,$d' "$work/sim.out" | grep -E "^($pattern): " |
  sort >"$work/sim.sorted" || true
cmp -s "$work/wanted.sorted" "$work/sim.sorted" || {
  diff "$work/wanted.sorted" "$work/sim.sorted" >&2
  fail "the simulator's processes printed other lines than expected"
}

if [ -n "${ENDS_BY_RETURN:-}" ]; then
  echo "$name: velmar, dorvik, make and the simulator ran; the processes printed what was expected"
  exit 0
fi
# Every process has computation time in the statistics file; processes on a
# processor account their time through their RTOS wrapper.
[ -f "$model/$name.pe" ] || fail "no statistics file $name.pe"
while read -r pe category leaf _; do
  time=$(awk -v section="$pe.computation" -v leaf="$leaf" '
    $0 == section { inside = 1; next }
    /^[^\t]/      { inside = 0 }
    inside && $1 == leaf { print $2 }' "$model/$name.pe")
  if [ -z "$time" ] || [ "$time" -le 0 ]; then
    cat "$model/$name.pe"
    fail "no computation time for $pe/$leaf"
  fi
  if [ "$category" = PROCESSOR ]; then
    grep -rq "waitfor_${pe}_$leaf" "$model/$pe/$leaf/c_files" || fail "$leaf does not call its RTOS wrapper"
  fi
done < <(leaves)
echo "$name: velmar, dorvik, make and the simulator ran; the processes printed what was expected"
