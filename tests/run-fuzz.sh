#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer): one per reader and one for dorvik's validation
# pass over mutated designs. Replays each seed corpus through its target,
# then runs a campaign per target. Any crash, leak or sanitizer report fails
# the run; the input that caused it is left in a temporary directory the run
# names (nothing is written in the checkout or the current directory). The
# designs the validation pass's campaign kept (seeds and finds) then go
# through the real dorvik with stub process sources: a sample of those it
# accepts must build and run. Then runs the design API's random walk over
# the Python module (in the plain build) with many seeds and steps.
#
# What the suite runs is the same campaign on every run: each starts from a
# fixed seed, with its seed inputs in the order of their names, makes a
# fixed number of runs, takes no mutation from compared values and runs
# without address randomisation where the system allows. Exploring is a
# separate command:
#   tests/run-fuzz.sh --explore SECONDS
# runs each campaign for SECONDS from a seed of the clock; what it finds is
# fixed and its design then added to tests/fuzz/corpus/dorvik_validate.
#   FUZZ_RUNS     runs of each campaign (default 20000, and 2000 for dorvik's
#                 validation pass; 0 skips the campaigns)
#   FUZZ_SEED     seed of each campaign (default 1)
#   BUILD_SAMPLE  accepted designs of the campaign built and run (default 8)
#   WALK_SEEDS    first seed and count of the random walk (default 1:40)
#   WALK_STEPS    steps of each walk (default 120)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KIV_FUZZ_BUILD_DIR:-$here/build-fuzz}
# libFuzzer's options for a campaign: reproducible runs, or time from a
# seed of the clock when exploring.
if [ "${1:-}" = --explore ]; then
  [ "$#" -eq 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: tests/run-fuzz.sh [--explore SECONDS]" >&2
    exit 2
  }
  campaign=(-max_total_time="$2")
  what="for $2 s from a seed of the clock"
  same_addresses=()
elif [ "$#" -eq 0 ]; then
  runs=${FUZZ_RUNS:-20000}
  campaign=()
  # Without mutations taken from compared values, and with the addresses
  # the same on every run, two runs of a target make the same campaign:
  # compared addresses differ from run to run where they are randomised.
  [ "$runs" -gt 0 ] && campaign=(-seed="${FUZZ_SEED:-1}" -runs="$runs" -use_cmp=0)
  same_addresses=(setarch "$(uname -m)" -R)
  if ! "${same_addresses[@]}" true 2>/dev/null; then
    echo "fuzzing: this system does not let a program run without address randomisation;" \
      "dorvik's validation campaign may differ a little between runs"
    same_addresses=()
  fi
  what="$runs runs from seed ${FUZZ_SEED:-1}"
  # dorvik's validation pass is some hundred times slower a run than a
  # reader: its campaign makes fewer runs, unless FUZZ_RUNS says otherwise.
  if [ -z "${FUZZ_RUNS:-}" ]; then
    validate_runs=2000
  else
    validate_runs=$runs
  fi
else
  echo "usage: tests/run-fuzz.sh [--explore SECONDS]" >&2
  exit 2
fi

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DKIV_FUZZ=ON >/dev/null

# target name -> seed directories
declare -A seeds=(
  [design_reader_fuzz]="$here/tests/data/design $here/examples/demo"
  [pum_reader_fuzz]="$here/tests/data/pum"
  [pp_reader_fuzz]="$here/tests/data/pp"
  [qob_reader_fuzz]="$here/tests/data/qob"
  [bus_reader_fuzz]="$here/tests/data/bus"
  [rtos_reader_fuzz]="$here/tests/data/rtosdb"
  [dorvik_validate_fuzz]="$here/tests/fuzz/corpus/dorvik_validate $here/examples/demo
    $here/examples/pingpong $here/tests/dorvik/data $here/tests/data/design"
)
cmake --build "$build" -j"$(nproc)" --target "${!seeds[@]}"

artifacts=$(mktemp -d)
validated=$(mktemp -d)
trap 'rm -rf "$validated"
      if [ -n "$(ls -A "$artifacts")" ]; then echo "fuzzing: failing inputs in $artifacts" >&2;
      else rmdir "$artifacts"; fi' EXIT
for target in "${!seeds[@]}"; do
  # The seeds are handed over as a list in the order of their names: a
  # directory would hand them over in the order the file system lists
  # them, which differs between machines, and so would the campaign.
  seed_list=$(mktemp)
  for dir in ${seeds[$target]}; do
    find "$dir" -maxdepth 1 -type f
  done | LC_ALL=C sort | paste -sd, - >"$seed_list"
  # The campaign's finds.
  corpus=$(mktemp -d)
  fuzzer="$build/tests/fuzz/$target"
  echo "== $target: replaying $(tr , '\n' <"$seed_list" | wc -l) seeds"
  "$fuzzer" -close_fd_mask=2 -artifact_prefix="$artifacts/$target-" -runs=0 \
    -seed_inputs=@"$seed_list" "$corpus"
  this_campaign=("${campaign[@]}")
  this_what=$what
  if [ "${#campaign[@]}" -gt 0 ] && [ "$target" = dorvik_validate_fuzz ] && [ -n "${validate_runs:-}" ]; then
    this_campaign=(-seed="${FUZZ_SEED:-1}" -runs="$validate_runs" -use_cmp=0)
    this_what="$validate_runs runs from seed ${FUZZ_SEED:-1}"
  fi
  if [ "${#this_campaign[@]}" -gt 0 ]; then
    echo "== $target: fuzzing, $this_what"
    log=$(mktemp)
    "${same_addresses[@]}" "$fuzzer" -close_fd_mask=2 -artifact_prefix="$artifacts/$target-" \
      "${this_campaign[@]}" -seed_inputs=@"$seed_list" -print_final_stats=1 "$corpus" >"$log" 2>&1 ||
      { cat "$log" >&2; rm -f "$log"; exit 1; }
    tail -n 3 "$log"
    rm -f "$log"
  fi
  if [ "$target" = dorvik_validate_fuzz ]; then
    # The kept corpus and the campaign's finds, named by their hash; the
    # shipped seeds are built by the tests already.
    find "$here/tests/fuzz/corpus/dorvik_validate" "$corpus" -maxdepth 1 -type f \
      -regextype posix-extended -regex '.*/[0-9a-f]{40}' -exec cp {} "$validated" \;
  fi
  rm -rf "$corpus" "$seed_list"
done
plain=${KIV_BUILD_DIR:-$here/build}
cmake -S "$here" -B "$plain" >/dev/null
cmake --build "$plain" -j"$(nproc)" --target kivxml_module readcheck dorvik
echo "== dorvik_validate_fuzz: of its $(ls "$validated" | wc -l) kept designs, those dorvik accepts build and run"
python3 "$here/tests/fuzz/corpus_builds.py" "$plain/dorvik/dorvik" "$here/db" \
  "${BUILD_SAMPLE:-8}" "$validated"
echo "== design API random walk: seeds ${WALK_SEEDS:-1:40}, ${WALK_STEPS:-120} steps each"
(cd "$plain" && KIV_WALK_SEEDS=${WALK_SEEDS:-1:40} KIV_WALK_STEPS=${WALK_STEPS:-120} \
   ctest -R '^kivxml_test_random_walk$' --output-on-failure)
echo "fuzzing: no findings"
