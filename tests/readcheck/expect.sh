#!/usr/bin/env bash
# expect.sh [--stderr EXPECTED_STDERR_FILE] EXPECTED_STATUS EXPECTED_STDOUT_FILE COMMAND ARGS...
# Runs the command and fails unless it exits with EXPECTED_STATUS and writes
# exactly the bytes of EXPECTED_STDOUT_FILE on standard output (and, with
# --stderr, exactly those of EXPECTED_STDERR_FILE on standard error).
set -u
expected_err=
if [ "$1" = --stderr ]; then
  expected_err=$2
  shift 2
fi
status=$1 expected=$2
shift 2
actual=$(mktemp)
actual_err=$(mktemp)
trap 'rm -f "$actual" "$actual_err"' EXIT
"$@" >"$actual" 2>"$actual_err"
got=$?
# Without a stderr expectation the command's diagnostics still reach the log.
[ -n "$expected_err" ] || cat "$actual_err" >&2
if [ "$got" -ne "$status" ]; then
  echo "exit status $got, expected $status: $*" >&2
  exit 1
fi
if ! cmp -s "$actual" "$expected"; then
  echo "output differs from $expected:" >&2
  diff "$expected" "$actual" | head -20 >&2
  exit 1
fi
if [ -n "$expected_err" ] && ! cmp -s "$actual_err" "$expected_err"; then
  echo "standard error differs from $expected_err:" >&2
  diff "$expected_err" "$actual_err" | head -20 >&2
  exit 1
fi
