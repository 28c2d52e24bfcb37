#!/usr/bin/env bash
# Builds the project twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in both builds;
# runs the main job on an installation of the plain build.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S "$here" -B "$dir" "$@"
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
}

run_suite "$here/build"

# The README's main command, against an installation of the plain build in a
# root of its own: it fails the run as soon as the main job breaks.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$here/build" --prefix "$root" >/dev/null
env -u KIV_DB_ROOT KIV_PROJECT_ROOT="$root" KIV_PREFIX="$root" bash "$here/examples/run.sh"

# Only this build asserts that nothing leaks (the readers' failed parses
# freeing what they built among it): keep it.
run_suite "$here/build-asan" -DKIV_SANITIZE=ON
bash "$here/tests/run-fuzz.sh"
