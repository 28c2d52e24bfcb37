#!/usr/bin/env bash
# Benchmark of a timed model with processors against its functional model:
# generates both models of handover/handover.vyt (the timed one from the
# annotated C and the parameter file beside it) with dorvik, builds them
# against the RTOS library installed from BUILD_DIR, runs each for ROUNDS
# hand-over rounds and prints both host times and their ratio. The timing is
# reported, not judged.
#   rtos_model_bench.sh DORVIK DB_ROOT BUILD_DIR [ROUNDS]
# SANITIZE_FLAGS=F builds the models with F as well (a sanitized library
# needs its runtime in the model).
set -euo pipefail
dorvik=$(realpath "$1") db=$(realpath "$2") build=$(realpath "$3") rounds=${4:-20000}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/handover
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "rtos_model_bench: $*" >&2; exit 1; }
make_flags=()
if [ -n "${SANITIZE_FLAGS:-}" ]; then
  make_flags=(CC="gcc $SANITIZE_FLAGS" CXX="g++ $SANITIZE_FLAGS")
fi

cmake --install "$build" --prefix "$work/root" --component kiv_rtos >/dev/null ||
  fail "cannot install the RTOS library from $build"
cp "$here/handover.vyt" "$here/handover_param.xml" "$work"
cp -r "$here/handover_srcs" "$work"
cp -r "$here/handover_timed_srcs" "$work/handover_timed_TLM"
export KIV_DB_ROOT=$db KIV_SYSTEMC=/usr KIV_PROJECT_ROOT=$work/root
(cd "$work" && "$dorvik" handover.vyt >functional.log) ||
  { cat "$work/functional.log"; fail "dorvik failed on the functional model"; }
(cd "$work" && "$dorvik" handover.vyt ta -pp handover_param.xml >timed.log) ||
  { cat "$work/timed.log"; fail "dorvik failed on the timed model"; }

# Prints the host seconds one run of the model in directory $1 takes.
run_model() {
  local model=$work/$1
  (cd "$model" && make "${make_flags[@]}" >make.log 2>&1 && make install >/dev/null) ||
    { cat "$model/make.log" >&2; fail "$1 does not build"; }
  local begin end
  begin=$(date +%s.%N)
  (cd "$model" && BENCH_ROUNDS=$rounds SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 \
    env -u LD_LIBRARY_PATH timeout 600 ./bin/tlm >run.log 2>&1) ||
    { cat "$model/run.log" >&2; fail "$1 failed"; }
  end=$(date +%s.%N)
  grep -qx "ping: $rounds rounds, counter $((2 * rounds))" "$model/run.log" ||
    { cat "$model/run.log" >&2; fail "$1 did not finish its rounds"; }
  awk -v b="$begin" -v e="$end" 'BEGIN { print e - b }'
}
functional=$(run_model handover_functional_TLM)
timed=$(run_model handover_timed_TLM)
awk -v n="$rounds" -v f="$functional" -v t="$timed" 'BEGIN {
  printf "handover, %d rounds: functional model %.3f s, timed model %.3f s, ratio %.2f\n",
    n, f, t, t / f }'
