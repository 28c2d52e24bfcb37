#!/usr/bin/env bash
# Generates the functional and the timed model of soc.vyt, compiles the main
# source of each against SystemC (tx.cc and the RTOS header, which later
# steps write, as empty stand-ins) and builds and runs ubc_harness.cc against
# each model's ubc.h and ubc.cc.
#   compile_generated.sh DORVIK DATA_DIR HARNESS CXX
set -euo pipefail
dorvik=$1 data=$2 harness=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data/soc.vyt" "$data/soc_param.xml" "$work"
cd "$work"
export KIV_DB_ROOT=$data/db KIV_SYSTEMC=/usr SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1
"$dorvik" soc.vyt >/dev/null
"$dorvik" soc.vyt ta -pp soc_param.xml >/dev/null

fail() { echo "compile_generated: $*" >&2; exit 1; }

for kind in functional timed; do
  model=soc_${kind}_TLM
  : >"$model/srcs/tx.cc"
  echo 'namespace kiv_rtos {}' >"$model/incs/rtos_cpuA.h"
  "$cxx" -std=gnu++17 -fsyntax-only -iquote "$model/incs" -iquote "$model/srcs" "$model/srcs/tlm.cc" ||
    fail "$model/srcs/tlm.cc does not compile"
  "$cxx" -std=gnu++17 -iquote "$model/incs" -iquote "$model/srcs" "$harness" -o "harness_$kind" -lsystemc ||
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
echo "generated headers compile and run"
