#!/usr/bin/env bash
# The example's process C against the functional model that dorvik generates
# for the example: every C-linkage function the model's "tlm.cc" declares or
# defines becomes a C prototype, and each process file must compile with all
# of them in scope (a channel function declared with other parameter or
# return types is a compile error). The functions NAMES must be among them.
#   demo_signatures.sh DORVIK DB_ROOT DEMO_DIR NAMES...
set -euo pipefail
dorvik=$1 db=$2 demo=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo/." "$work/"
cd "$work"
fail() { echo "demo_signatures: $*" >&2; exit 1; }
KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" demo.vyt >generate.log 2>&1 ||
  { cat generate.log; fail "dorvik failed"; }
sed -nE 's/^extern "C" ([^{;]*\))[[:space:]]*[{;]?.*$/\1;/p' \
  demo_functional_TLM/srcs/tlm.cc >model_prototypes.h
for name in "$@"; do
  grep -Eq "[ *]$name\(" model_prototypes.h || fail "the model declares no $name"
done
found=0
while IFS= read -r -d '' file; do
  gcc -fsyntax-only -Wall -Werror -DSC -include stdbool.h -include model_prototypes.h "$file" ||
    fail "$file does not agree with the model's declarations"
  found=$((found + 1))
done < <(find demo_srcs -name '*.c' -print0)
[ "$found" -gt 0 ] || fail "no process C files in $demo"
echo "demo_signatures: $found process files agree with the model's functions"
