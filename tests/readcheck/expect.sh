#!/usr/bin/env bash
# expect.sh EXPECTED_STATUS EXPECTED_STDOUT_FILE COMMAND ARGS...
# Runs the command and fails unless it exits with EXPECTED_STATUS and writes
# exactly the bytes of EXPECTED_STDOUT_FILE on standard output.
set -u
status=$1 expected=$2
shift 2
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" >"$actual"
got=$?
if [ "$got" -ne "$status" ]; then
  echo "exit status $got, expected $status: $*" >&2
  exit 1
fi
if ! cmp -s "$actual" "$expected"; then
  echo "output differs from $expected:" >&2
  diff "$expected" "$actual" | head -20 >&2
  exit 1
fi
