#!/usr/bin/env bash
# Generates the functional model of e1.vyt beside its e1_srcs tree, builds it
# with its own Makefile, installs it and runs it: what the processes print
# must arrive.
#   model_runs.sh DORVIK DATA_DIR DB_ROOT
set -euo pipefail
dorvik=$1 data=$2 db=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$data/e1.vyt" "$data/e1_srcs" "$work"
cd "$work"
fail() { echo "model_runs: $*" >&2; exit 1; }
KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" e1.vyt >generate.log || { cat generate.log; fail "dorvik failed"; }
(cd e1_functional_TLM && make >make.log 2>&1) || { cat e1_functional_TLM/make.log; fail "make failed"; }
(cd e1_functional_TLM && make install >/dev/null) || fail "make install failed"
[ -x e1_functional_TLM/bin/tlm ] || fail "make install left no bin/tlm"
out=$(cd e1_functional_TLM && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 60 ./bin/tlm) || fail "the simulator failed: $out"
expected=$'c1:ABCDEFGHIJKLMNOPQRS\nshm:XYZ'
[ "$(printf '%s\n' "$out" | grep -E '^(c1|shm):')" = "$expected" ] || fail "the simulator printed: $out"
echo "e1: generated, built, installed and run"
