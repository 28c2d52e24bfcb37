#!/usr/bin/env bash
# Runs the tool chain's main job on the bundled example design, using the
# installation that setup.sh made. As far as the road goes today: read the
# design and write it back byte-identical, find the processing-unit model of
# every PE and the bus model of every bus in the bundled component database
# and read them, then generate the design's functional model with dorvik in a
# fresh work directory, build and run it. Then generate, build (make, make
# install) and run the functional model of examples/pingpong. Last, take the
# example the whole timed road: velmar estimates and annotates its processes,
# has dorvik generate the timed model and make build it (with the RTOS model
# library of the installation); the simulator runs and writes its
# statistics. Then the Python road, from examples/pyroad/road.py to its
# running timed simulator.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=${KIV_PROJECT_ROOT:-${KIV_PREFIX:-$here/install}}
db=${KIV_DB_ROOT:-$root/db}
design=$here/examples/demo/demo.vyt

# The installation's programs, among them the LLVM tool stand-ins, come
# before the system's.
export PATH="$root/bin:$PATH"

if [ ! -x "$root/bin/readcheck" ] || [ ! -x "$root/bin/dorvik" ] || [ ! -x "$root/bin/velmar" ]; then
  echo "run: no installation in $root; run setup.sh first" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$root/bin/readcheck" vyt "$design" >"$out"
if ! cmp -s "$out" "$design"; then
  echo "demo: the design read back differs from the file" >&2
  diff "$design" "$out" | head -20 >&2 || true  # the first lines say enough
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
(cd "$work/demo_functional_TLM" && make >make.log 2>&1) || {
  echo "demo: the functional model does not build, see $work/demo_functional_TLM/make.log" >&2
  exit 1
}
echo "demo: functional model built in $work/demo_functional_TLM; its run:"
(cd "$work/demo_functional_TLM" && timeout 300 ./tlm | grep -v '^Info: ')

# pingpong: a model that builds and runs (SystemC from KIV_SYSTEMC, /usr by
# default).
cp -r "$here/examples/pingpong/pingpong.vyt" "$here/examples/pingpong/pingpong_srcs" "$work"
(cd "$work" && KIV_DB_ROOT=$db KIV_SYSTEMC=${KIV_SYSTEMC:-/usr} "$root/bin/dorvik" pingpong.vyt >/dev/null)
(cd "$work/pingpong_functional_TLM" && make >make.log 2>&1 && make install >/dev/null) || {
  echo "pingpong: the model does not build, see $work/pingpong_functional_TLM/make.log" >&2
  exit 1
}
echo "pingpong: model built in $work/pingpong_functional_TLM; its run:"
(cd "$work/pingpong_functional_TLM" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 300 ./bin/tlm)

# The timed road of an example through velmar, in a fresh copy: SystemC from
# KIV_SYSTEMC (/usr by default), its headers and libraries where Debian puts
# them unless KIV_SYSTEMC_INCS and KIV_SYSTEMC_LIBS say otherwise.
timed_road() {
  local name=$1 example=$2
  local dir
  dir=$(mktemp -d)
  cp -r "$example/." "$dir/"
  if ! (cd "$dir" && KIV_DB_ROOT=$db KIV_PROJECT_ROOT=$root KIV_SYSTEMC=${KIV_SYSTEMC:-/usr} \
          KIV_SYSTEMC_INCS=${KIV_SYSTEMC_INCS:-/usr/include} \
          KIV_SYSTEMC_LIBS=${KIV_SYSTEMC_LIBS:-/usr/lib/$(gcc -print-multiarch)} \
          velmar "$name.vyt" >velmar.log 2>&1); then
    tail -n 30 "$dir/velmar.log" >&2
    echo "$name: velmar failed, see $dir/velmar.log" >&2
    exit 1
  fi
  echo "$name: velmar annotated the processes and built the timed model in $dir/${name}_timed_TLM;"
  echo "its run:"
  (cd "$dir/${name}_timed_TLM" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 300 ./tlm) || {
    echo "$name: the timed simulator failed" >&2
    exit 1
  }
  [ -f "$dir/${name}_timed_TLM/$name.pe" ] || {
    echo "$name: the timed simulator wrote no statistics" >&2
    exit 1
  }
  echo "$name: statistics in $dir/${name}_timed_TLM:" \
    "$name.pe (PEs and processes), $name.bus, $name.transducer, $name.cyc"
}

timed_road demo "$here/examples/demo"

# The Python road: a script builds a design through the installed _kivxml,
# checks, saves, reloads and exports it and has velmar take it to its running
# timed simulator.
python3 "$here/examples/pyroad/road.py" "$work/pyroad"
