#!/usr/bin/env bash
# Runs the tool chain's main job on the bundled example design, using the
# installation that setup.sh made. Today that is reading the design and
# writing it back: the result must equal the file byte for byte.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${KIV_PROJECT_ROOT:-${KIV_PREFIX:-$here/install}}
design=$here/examples/demo/demo.vyt

if [ ! -x "$root/bin/readcheck" ]; then
  echo "run: no installation in $root; run setup.sh first" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$root/bin/readcheck" vyt "$design" >"$out"
if cmp -s "$out" "$design"; then
  echo "demo: read $(grep -c '<PE ' "$design") PEs, $(grep -c '<LEAF ' "$design") processes," \
       "$(grep -c '<BUS ' "$design") bus; written back byte-identical"
else
  echo "demo: the design read back differs from the file" >&2
  diff "$design" "$out" | head -20 >&2
  exit 1
fi
