#!/usr/bin/env bash
# Generates the functional model of DIR/NAME.vyt beside its NAME_srcs tree,
# builds it with its own Makefile, installs it and runs it: what the
# processes print (the simulator's own lines left out) must be EXPECTED and
# its exit status STATUS (0 when not given).
#   model_runs.sh DORVIK DB_ROOT DIR NAME EXPECTED [STATUS]
# With TIMED=1 it generates the timed model from NAME_param.xml and the
# annotated C of NAME_timed_srcs (placed where the estimator leaves it);
# EXPECTED is then a directory holding "stdout" (everything the simulator
# prints but SystemC's Info lines) and every statistics file it writes
# (those of NAME.pe, NAME.bus, NAME.transducer, NAME.cyc that it lacks must
# not be written). With REPEAT=1 the simulator runs twice and must print and
# write the same bytes both times. With INTERRUPT=1 as well, the simulator gets SIGINT
# once it catches it and every number is compared as "N" (but by a
# "stdout.check" or a statistics file's ".check"). With DESIGN_DIR=D
# the design is given as D/NAME.vyt (its statistics files then go below D
# relative to the model directory). An "stderr" in EXPECTED is compared
# with what the simulator prints there. An EXPECTED holding "lines" instead
# of "stdout" fixes only those lines of the output (each must be printed)
# and needs every statistics file written.
# With SOURCES=OTHER the process sources (and the parameter file) are those
# of the design OTHER in DIR. With EDIT=FILE the design is first changed
# by the sed script FILE (a variant of a shipped design).
# Where EXPECTED holds "stdout.check" instead, the output is matched with
# FileCheck (FILECHECK names it). With STDERR_CHECK=FILE, functional or
# timed, what the simulator prints on stderr is matched with FileCheck
# against FILE.
# A model with processors links the RTOS library: RTOS_BUILD=B installs it
# from the build directory B into a fresh root that the Makefile names;
# SANITIZE_FLAGS=F builds the model with F as well (a sanitized library needs
# its runtime in the model). The simulator always runs with LD_LIBRARY_PATH
# unset: it finds its libraries through the Makefile's rpath.
set -euo pipefail
dorvik=$1 db=$2 dir=$3 name=$4 expected=$5 status=${6:-0}
sources=${SOURCES:-$name}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dir/$name.vyt" "$work"
cd "$work"
fail() { echo "model_runs: $name: $*" >&2; exit 1; }
if [ -n "${EDIT:-}" ]; then
  sed -i -f "$EDIT" "$work/$name.vyt"
  ! cmp -s "$dir/$name.vyt" "$work/$name.vyt" || fail "the edit changed nothing"
fi
if [ -n "${RTOS_BUILD:-}" ]; then
  cmake --install "$RTOS_BUILD" --prefix "$work/root" --component kiv_rtos >/dev/null ||
    fail "cannot install the RTOS library from $RTOS_BUILD"
  export KIV_PROJECT_ROOT=$work/root
fi
make_flags=()
if [ -n "${SANITIZE_FLAGS:-}" ]; then
  make_flags=(CC="gcc $SANITIZE_FLAGS" CXX="g++ $SANITIZE_FLAGS")
fi
if [ "${TIMED:-0}" = 1 ]; then
  model=${name}_timed_TLM
  cp "$dir/${sources}_param.xml" "${name}_param.xml"
  cp -r "$dir/${sources}_timed_srcs" "$model"
  design=$name.vyt
  if [ -n "${DESIGN_DIR:-}" ]; then
    mkdir -p "$DESIGN_DIR"
    mv "$name.vyt" "$DESIGN_DIR/"
    design=$DESIGN_DIR/$name.vyt
  fi
  KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" "$design" ta -pp "${name}_param.xml" >generate.log ||
    { cat generate.log; fail "dorvik failed"; }
else
  model=${name}_functional_TLM
  cp -r "$dir/${sources}_srcs" "${name}_srcs"
  KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" "$name.vyt" >generate.log || { cat generate.log; fail "dorvik failed"; }
fi
(cd "$model" && make "${make_flags[@]}" >make.log 2>&1) || { cat "$model/make.log"; fail "make failed"; }
(cd "$model" && make install >/dev/null) || fail "make install failed"
[ -x "$model/bin/tlm" ] || fail "make install left no bin/tlm"
set +e
if [ -n "${INTERRUPT:-}" ]; then
  # One SIGINT, sent once the simulator catches it: before its handler is in
  # place the signal is lost (a background job starts with SIGINT ignored).
  (cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 exec env -u LD_LIBRARY_PATH ./bin/tlm \
    >"$work/stdout" 2>"$work/stderr") &
  simulator=$!
  catches_sigint() {
    local comm mask
    comm=$(cat "/proc/$simulator/comm" 2>/dev/null) || return 1
    mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$simulator/status" 2>/dev/null) || return 1
    [ "$comm" = tlm ] && [ -n "$mask" ] && (( 0x$mask & 2 ))
  }
  # Polled; the limit is only a safety net against a simulator that never
  # gets there.
  for ((poll = 0; poll < 3000; poll++)); do
    catches_sigint && break
    kill -0 "$simulator" 2>/dev/null || break
    sleep 0.1
  done
  catches_sigint || { kill -KILL "$simulator" 2>/dev/null; fail "the simulator never caught SIGINT"; }
  kill -INT "$simulator"
  wait "$simulator"
  ended=$?
  out=$(cat "$work/stdout")
else
  out=$(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 env -u LD_LIBRARY_PATH timeout 300 ./bin/tlm 2>"$work/stderr")
  ended=$?
fi
set -e
[ $ended -eq "$status" ] || fail "the simulator ended with $ended, not $status: $out $(cat "$work/stderr" 2>/dev/null)"
if [ -n "${STDERR_CHECK:-}" ]; then
  "$FILECHECK" --match-full-lines "$STDERR_CHECK" <"$work/stderr" ||
    fail "the simulator's stderr: $(cat "$work/stderr")"
fi
if [ "${TIMED:-0}" = 1 ]; then
  numbers() { if [ -n "${INTERRUPT:-}" ]; then sed 's/[0-9][0-9]*/N/g'; else cat; fi; }
  printed=$(printf '%s\n' "$out" | grep -v '^Info: ' | numbers || true)
  if [ -e "$expected/lines" ]; then
    # Only these lines are fixed (the times are not): each must be printed,
    # and every statistics file must be written.
    while IFS= read -r line; do
      grep -Fxq -- "$line" <<<"$printed" || fail "no line '$line' in: $out"
    done <"$expected/lines"
    for kind in pe bus transducer cyc; do
      [ -s "$model/$name.$kind" ] || fail "no $name.$kind written"
    done
    echo "$name: timed model generated, built, installed and run"
    exit 0
  fi
  if [ -e "$expected/stdout.check" ]; then
    # FileCheck sees the numbers: its patterns leave open what may vary.
    grep -v '^Info: ' <<<"$out" | "$FILECHECK" --match-full-lines "$expected/stdout.check" ||
      fail "the simulator printed: $out"
  else
    [ "$printed" = "$(cat "$expected/stdout")" ] || fail "the simulator printed: $out"
  fi
  if [ -e "$expected/stderr" ]; then
    cmp "$expected/stderr" "$work/stderr" || fail "the simulator's stderr: $(cat "$work/stderr")"
  fi
  for kind in pe bus transducer cyc; do
    file=$name.$kind
    if [ -e "$expected/$file.check" ]; then
      [ -e "$model/$file" ] || fail "no $file written"
      "$FILECHECK" --match-full-lines "$expected/$file.check" <"$model/$file" || fail "$file differs"
    elif [ -e "$expected/$file" ]; then
      [ -e "$model/$file" ] || fail "no $file written"
      numbers <"$model/$file" | cmp "$expected/$file" - || fail "$file differs"
    else
      [ ! -e "$model/$file" ] || fail "$file written"
    fi
  done
  if [ "${REPEAT:-0}" = 1 ]; then
    # A second run writes the same bytes.
    mkdir "$work/first"
    for kind in pe bus transducer cyc; do
      [ ! -e "$model/$name.$kind" ] || mv "$model/$name.$kind" "$work/first/"
    done
    again=$(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 300 ./bin/tlm 2>/dev/null) ||
      fail "the second run ended with $?"
    [ "$again" = "$out" ] || fail "the second run printed: $again"
    for file in "$work"/first/*; do
      cmp "$file" "$model/$(basename "$file")" || fail "the second run wrote another $(basename "$file")"
    done
  fi
  echo "$name: timed model generated, built, installed and run"
  exit 0
fi
printed=$(printf '%s\n' "$out" | grep -v -e '^$' -e '^Info: ' || true)
[ "$printed" = "$(cat "$expected")" ] || fail "the simulator printed: $out"
echo "$name: generated, built, installed and run"
