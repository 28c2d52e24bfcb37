#!/usr/bin/env bash
# The whole road on DIR/NAME.vyt and its NAME_srcs tree, in a copy: velmar
# (with the LLVM tool stand-ins and the build tree's dorvik on PATH) annotates
# every process, has dorvik write the timed model and make build it; then the
# simulator runs under a timeout. What the processes print must be what a
# native gcc build of the same sources with DIR/native_driver.c prints (the
# lines compared as sets: processes on several PEs interleave), and the PE
# statistics must show computation time for every process.
#   full_road.sh VELMAR STANDIN_DIR DORVIK_DIR DB_ROOT PROJECT_ROOT DIR NAME
set -euo pipefail
velmar=$1 standins=$2 dorvik_dir=$3 db=$4 project_root=$5 dir=$(cd "$6" && pwd) name=$7
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
cp -r "$dir/$name.vyt" "$dir/${name}_srcs" "$work"
cd "$work"
fail() { echo "full_road: $name: $*" >&2; exit 1; }

# "PE leaf copts" for every leaf of the design, in design order.
leaves() {
  awk '/<PE name = /   { match($0, /name = "[^"]*"/); pe = substr($0, RSTART + 8, RLENGTH - 9) }
       /<LEAF name = / { match($0, /name = "[^"]*"/); leaf = substr($0, RSTART + 8, RLENGTH - 9)
                         copts = ""
                         if (match($0, /copts = "[^"]*"/)) copts = substr($0, RSTART + 9, RLENGTH - 10)
                         print pe, leaf, copts }' "$design"
}

# The native build: each process's files with -DSC, its copts and its header
# directory, linked with the driver.
design=$name.vyt
mkdir native
while read -r pe leaf copts; do
  srcs=${name}_srcs/$pe/$leaf
  for file in "$srcs"/c_files/*.c; do
    # shellcheck disable=SC2086
    gcc -c -DSC $copts -I"$srcs/h_files" "$file" -o "native/${pe}_${leaf}_$(basename "$file" .c).o" ||
      fail "native build of $file"
  done
done < <(leaves)
gcc native/*.o "$dir/native_driver.c" -o native/run || fail "native link"
./native/run >native.out || fail "the native build ended with status $?"

status=0
PATH="$standins:$dorvik_dir:$PATH" KIV_DB_ROOT=$db KIV_SYSTEMC=/usr \
  KIV_SYSTEMC_INCS=/usr/include KIV_SYSTEMC_LIBS=/usr/lib/$(gcc -print-multiarch) \
  KIV_PROJECT_ROOT=$project_root TMPDIR=$work \
  "$velmar" "$design" >velmar.out 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat velmar.out; cat "${name}_timed_TLM/make.log" 2>/dev/null; fail "velmar ended with status $status"; }
model=${name}_timed_TLM
[ -x "$model/tlm" ] || fail "make left no simulator"

status=0
(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 60 ./tlm >../sim.out 2>../sim.err) || status=$?
[ "$status" -eq 0 ] || { cat sim.out sim.err; fail "the simulator ended with status $status"; }
# The processes' lines come before the simulator's end line.
sed '/^\*\*\*Simulation ended\*\*\*$/,$d' sim.out | grep -v -e '^Info: ' -e '^$' | sort >sim.sorted || true
sort native.out >native.sorted
cmp -s native.sorted sim.sorted || { diff native.sorted sim.sorted >&2; fail "the simulator printed other lines than the native build"; }
grep -qx '\*\*\*Simulation ended\*\*\*' sim.out || fail "no end of simulation"

# Every process of every PE has computation time, in the statistics file.
[ -f "$model/$name.pe" ] || fail "no statistics file $name.pe"
while read -r pe leaf _; do
  time=$(awk -v section="$pe.computation" -v leaf="$leaf" '
    $0 == section { inside = 1; next }
    /^[^\t]/      { inside = 0 }
    inside && $1 == leaf { print $2 }' "$model/$name.pe")
  [ -n "$time" ] && [ "$time" -gt 0 ] || { cat "$model/$name.pe"; fail "no computation time for $pe/$leaf"; }
done < <(leaves)
echo "$name: velmar, dorvik, make and the simulator ran; the processes printed what a native build prints"
