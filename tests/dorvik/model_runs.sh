#!/usr/bin/env bash
# Generates the functional model of DIR/NAME.vyt beside its NAME_srcs tree,
# builds it with its own Makefile, installs it and runs it: what the
# processes print (the simulator's own lines left out) must be EXPECTED and
# its exit status STATUS (0 when not given).
#   model_runs.sh DORVIK DB_ROOT DIR NAME EXPECTED [STATUS]
set -euo pipefail
dorvik=$1 db=$2 dir=$3 name=$4 expected=$5 status=${6:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dir/$name.vyt" "$dir/${name}_srcs" "$work"
cd "$work"
fail() { echo "model_runs: $name: $*" >&2; exit 1; }
model=${name}_functional_TLM
KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" "$name.vyt" >generate.log || { cat generate.log; fail "dorvik failed"; }
(cd "$model" && make >make.log 2>&1) || { cat "$model/make.log"; fail "make failed"; }
(cd "$model" && make install >/dev/null) || fail "make install failed"
[ -x "$model/bin/tlm" ] || fail "make install left no bin/tlm"
set +e
out=$(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 60 ./bin/tlm)
ended=$?
set -e
[ $ended -eq "$status" ] || fail "the simulator ended with $ended, not $status: $out"
printed=$(printf '%s\n' "$out" | grep -v -e '^$' -e '^Info: ' || true)
[ "$printed" = "$(cat "$expected")" ] || fail "the simulator printed: $out"
echo "$name: generated, built, installed and run"
