#!/usr/bin/env bash
# The Python road end to end, from an installation made of the build tree:
# examples/pyroad/road.py builds, checks, saves, reloads and exports its
# design and has velmar turn it into a timed simulator that runs; once with
# each task of the processor as the most urgent one. Each process's lines in
# the simulator's output must equal those of a native gcc build of the saved
# sources, and the processor's tasks must print in the order of the
# priorities the script set: the urgent one computes and prints all its lines
# before it first blocks, so the other one prints nothing before it.
# PYTHON runs the script (with the sanitizer runtimes of KIVXML_PRELOAD when
# set); SANITIZE_FLAGS=F has make build the model with F as well.
#   road_test.sh PYTHON BUILD_DIR SOURCE_DIR
set -euo pipefail
python=$1 build=$2 source=$3
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
fail() { echo "pyroad: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/root" >/dev/null || fail "installing the build tree"
if [ -n "${SANITIZE_FLAGS:-}" ]; then
  # Definitions in MAKEFLAGS win over the Makefile's own, as on make's
  # command line.
  export MAKEFLAGS="CC=gcc\\ $SANITIZE_FLAGS CXX=g++\\ $SANITIZE_FLAGS"
  export ASAN_OPTIONS=detect_leaks=0
fi
listing() { find "$source/examples/pyroad" | sort; }
before=$(listing)

# The lines of process PROC (those beginning "PROC: ") in FILE, in order.
lines_of() { grep -E "^$1: " "$2" || true; }

# road.py with the installation's defaults, as a user runs it.
road() {
  env -u PYTHONPATH -u KIV_DB_ROOT -u KIV_SYSTEMC_INCS -u KIV_SYSTEMC_LIBS \
    KIV_PROJECT_ROOT="$work/root" TMPDIR="$work" LD_PRELOAD="${KIVXML_PRELOAD:-}" \
    "$python" "$source/examples/pyroad/road.py" "$@"
}

for urgent in sensor primes; do
  dir=$work/$urgent
  status=0
  road --urgent "$urgent" "$dir" >"$work/$urgent.out" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/$urgent.out"; fail "road.py ended with status $status"; }
  for entry in pyroad.vyt pyroad_srcs .tmp_pyroad_srcs pyroad.tbz pyroad_timed_TLM/tlm; do
    [ -e "$dir/$entry" ] || fail "road.py left no $entry"
  done
  # Each listing is read whole before it is searched: grep -q ends at the
  # first match, and a writer still writing then dies of SIGPIPE, which
  # pipefail would report as a failed check.
  first_line=$(head -n 1 "$dir/pyroad.vyt")
  grep -q '^<!-- KIV API Version:' <<<"$first_line" || fail "pyroad.vyt has no version line"
  listing=$(tar -tjf "$dir/pyroad.tbz") || fail "tar cannot list pyroad.tbz"
  grep -qx 'pyroad_srcs/cpu/sensor/h_files/samples.h' <<<"$listing" ||
    fail "the archive lacks the sensor's header"
  sed '/^\*\*\*Simulation ended\*\*\*$/,$d' "$work/$urgent.out" >"$work/$urgent.sim"
  grep -qx '\*\*\*Simulation ended\*\*\*' "$work/$urgent.out" || fail "the simulation did not end"

  # The native build of the saved sources.
  native=$work/native_$urgent
  mkdir "$native"
  for leaf in cpu/sensor cpu/primes acc/collect; do
    for file in "$dir/pyroad_srcs/$leaf"/c_files/*.c; do
      gcc -c -DSC -I"$dir/pyroad_srcs/$leaf/h_files" "$file" \
        -o "$native/${leaf%/*}_$(basename "$file" .c).o" || fail "native build of $file"
    done
  done
  gcc "$native"/*.o "$source/tests/pyroad/native_driver.c" -o "$native/run" || fail "native link"
  "$native/run" >"$native/out" || fail "the native build ended with status $?"
  for process in sensor primes collect; do
    lines_of "$process" "$native/out" >"$native/want"
    lines_of "$process" "$work/$urgent.sim" >"$native/got"
    [ -s "$native/want" ] || fail "the native build printed no line of $process"
    cmp -s "$native/want" "$native/got" || {
      diff "$native/want" "$native/got" >&2
      fail "urgent $urgent: $process printed other lines than the native build"
    }
  done

  # The processor's tasks in priority order.
  other=$([ "$urgent" = sensor ] && echo primes || echo sensor)
  [ "$(grep -oE '^(sensor|primes)' "$work/$urgent.sim" | uniq | paste -sd' ')" = "$urgent $other" ] || {
    grep -E '^(sensor|primes): ' "$work/$urgent.sim" >&2
    fail "with $urgent most urgent, the tasks printed out of priority order"
  }
  echo "pyroad: $urgent most urgent: saved, exported, simulated; lines as native, tasks in priority order"
done
# A failed step is named and ends the script with status 1: DIR exists.
status=0
road "$work/sensor" >"$work/again.out" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "^road: failed: making $work/sensor: File exists" "$work/again.out" || {
  cat "$work/again.out"
  fail "road.py into an existing directory ended with status $status"
}
[ "$before" = "$(listing)" ] || fail "road.py wrote into the checkout"
