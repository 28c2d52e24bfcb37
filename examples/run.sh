#!/usr/bin/env bash
# Runs the tool chain's main job on the bundled example design, using the
# installation that setup.sh made. As far as the road goes today: read the
# design and write it back byte-identical, find the processing-unit model of
# every PE and the bus model of every bus in the bundled component database
# and read them, then generate the design's functional model with dorvik in a
# fresh work directory and list its tree; generate, build and run its timed
# model. Then generate, build (make, make install) and run the functional
# model of examples/pingpong.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${KIV_PROJECT_ROOT:-${KIV_PREFIX:-$here/install}}
db=${KIV_DB_ROOT:-$root/db}
design=$here/examples/demo/demo.vyt

# The installation's programs, among them the LLVM tool stand-ins, come
# before the system's.
export PATH="$root/bin:$PATH"

if [ ! -x "$root/bin/readcheck" ] || [ ! -x "$root/bin/dorvik" ]; then
  echo "run: no installation in $root; run setup.sh first" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$root/bin/readcheck" vyt "$design" >"$out"
if ! cmp -s "$out" "$design"; then
  echo "demo: the design read back differs from the file" >&2
  diff "$design" "$out" | head -20 >&2
  exit 1
fi
echo "demo: design read and written back byte-identical"

# "<element>::<attribute> is <value>" lines of the design's debug dump give
# each PE's and bus's name, category and type in order.
"$root/bin/readcheck" vyt --dump "$design" >"$out"
while read -r kind name category type; do
  case $kind in
    pe) lookup=pum format=pum ;;
    bus) lookup=bus format=bus ;;
  esac
  model=$("$root/bin/dbquery" "$db/kiv.qob" "$lookup" "$category" "$type")
  if [ -z "$model" ]; then
    echo "demo: no model for $kind $name ($category $type) in $db" >&2
    exit 1
  fi
  "$root/bin/readcheck" "$format" "$model" >/dev/null
  echo "demo: $kind $name ($category $type): ${model#"$db"/}"
done < <(awk -F' is ' '
  /^(pe|bus)::name is /     { split($1, k, "::"); kind = k[1]; name = $2 }
  /^(pe|bus)::category is / { category = $2 }
  /^(pe|bus)::type is /     { print kind, name, category, $2 }' "$out")

# The functional model, written into a work directory that is kept for a look.
# The process sources lie beside the design, as dorvik expects them.
work=$(mktemp -d)
cp -r "$design" "$here/examples/demo/demo_srcs" "$work"
(cd "$work" && KIV_DB_ROOT=$db KIV_SYSTEMC=${KIV_SYSTEMC:-/usr} "$root/bin/dorvik" demo.vyt)
# (Its FIFO channel's functions are not generated yet: the model does not
# build yet.)
echo "demo: functional model in $work/demo_functional_TLM:"
(cd "$work" && find demo_functional_TLM | sort)

# The demo's timed model: its processors run their processes as tasks of RTOS
# models. The annotated C and the parameter file lie in examples/demo until
# the estimator writes them.
cp "$here/examples/demo/demo_param.xml" "$work"
cp -r "$here/examples/demo/demo_timed_srcs" "$work/demo_timed_TLM"
(cd "$work" && KIV_DB_ROOT=$db KIV_SYSTEMC=${KIV_SYSTEMC:-/usr} KIV_PROJECT_ROOT=$root \
  "$root/bin/dorvik" demo.vyt ta -pp demo_param.xml >demo_timed.log) ||
  { cat "$work/demo_timed.log" >&2; echo "demo: no timed model" >&2; exit 1; }
(cd "$work/demo_timed_TLM" && make >make.log 2>&1 && make install >/dev/null) ||
  { echo "demo: the timed model does not build, see $work/demo_timed_TLM/make.log" >&2; exit 1; }
echo "demo: timed model built in $work/demo_timed_TLM; its run:"
(cd "$work/demo_timed_TLM" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 60 ./bin/tlm) |
  tee "$work/demo_timed.out"
grep -q '^KIV RTOS Statistics for PE, cpu1$' "$work/demo_timed.out" ||
  { echo "demo: the timed model printed no RTOS statistics" >&2; exit 1; }

# pingpong: a model that builds and runs (SystemC from KIV_SYSTEMC, /usr by
# default).
cp -r "$here/examples/pingpong/pingpong.vyt" "$here/examples/pingpong/pingpong_srcs" "$work"
(cd "$work" && KIV_DB_ROOT=$db KIV_SYSTEMC=${KIV_SYSTEMC:-/usr} "$root/bin/dorvik" pingpong.vyt >/dev/null)
(cd "$work/pingpong_functional_TLM" && make >make.log 2>&1 && make install >/dev/null) || {
  echo "pingpong: the model does not build, see $work/pingpong_functional_TLM/make.log" >&2
  exit 1
}
echo "pingpong: model built in $work/pingpong_functional_TLM; its run:"
(cd "$work/pingpong_functional_TLM" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 60 ./bin/tlm)
