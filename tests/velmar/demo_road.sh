#!/usr/bin/env bash
# The example's road as far as it goes today: velmar on a copy of the demo
# design, with the LLVM tool stand-ins and the generator of the build tree on
# PATH, annotates every process, writes the parameter file, has dorvik write
# the timed model tree with its Makefile, and starts make in it. The timed
# model lacks its FIFO functions and timing callbacks yet, so make fails and
# velmar ends with status 1 after saying so.
#   demo_road.sh VELMAR STANDIN_DIR DORVIK_DIR DB_ROOT DEMO_DIR
set -euo pipefail
velmar=$1 standins=$2 dorvik_dir=$3 db=$4 demo=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The design and its sources only: the annotated C and parameter file kept
# beside them are what velmar writes here.
cp -r "$demo/demo.vyt" "$demo/demo_srcs" "$work/"
cd "$work"
status=0
PATH="$standins:$dorvik_dir:$PATH" KIV_DB_ROOT=$db KIV_SYSTEMC=/usr KIV_PROJECT_ROOT=$work/root \
  TMPDIR=$work \
  "$velmar" demo.vyt >out.txt 2>err.txt || status=$?
fail() { echo "demo_road: $*" >&2; cat out.txt err.txt >&2; exit 1; }
[ "$status" -eq 1 ] || fail "status $status, expected 1 (make of an incomplete model)"
grep -qx 'Phase 2 is complete' out.txt || fail "phase 2 not complete"
grep -qx 'TLM Generation done' out.txt || fail "dorvik did not run"
tail -n 1 out.txt | grep -qx 'Compiling SystemC Code for Communiction is Failed' ||
  fail "no make failure line at the end"
for file in cpu0/producer/c_files/producer.c cpu1/consumer/c_files/consumer.c \
            cpu1/filter/c_files/filter.c; do
  [ -f "demo_timed_TLM/$file" ] || fail "no annotated $file"
  gcc -c "demo_timed_TLM/$file" -o /dev/null || fail "annotated $file does not compile"
done
grep -q 'waitfor_cpu1_filter' demo_timed_TLM/cpu1/filter/c_files/filter.c ||
  fail "filter does not call its timing wrapper"
grep -q '<PROC_ID name = "filter" id = "2">' demo_param.xml || fail "parameter file"
leftover=$(ls -A | grep -v -x -e demo.vyt -e demo_srcs -e demo_timed_TLM -e demo_param.xml \
           -e out.txt -e err.txt || true)
[ -z "$leftover" ] || fail "left behind: $leftover"
echo "demo_road: velmar and dorvik ran; make failed as expected on the incomplete model"
