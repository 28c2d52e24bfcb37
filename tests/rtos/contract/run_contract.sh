#!/bin/bash
# Builds the hand-written model in contract_timed/ (PE0 with two tasks, a
# double-handshake channel and a FIFO under "PRIORITY"; PE1 without an RTOS
# element, on the empty RTOS) the way its generated
# Makefile does, against the RTOS library installed alone into a fresh root,
# runs it and checks that both tasks finish and that the channel functions
# are exported unmangled.
#
# usage: run_contract.sh BUILD_DIR SYSTEMC_ROOT SYSTEMC_LIBDIR [SANITIZE_FLAGS]
set -euo pipefail

build_dir=$1
systemc_root=$2
systemc_libdir=$3
sanitize=${4:-}
fixture=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d /tmp/rtos_contract_XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "contract test failed: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$work/root" --component kiv_rtos >/dev/null ||
  fail "cannot install the library from $build_dir"
cp -r "$fixture/contract_timed" "$fixture/contract_timed_TLM" "$work/"

# A sanitized library needs its runtime in the model too.
make -C "$work/contract_timed" KIV_ROOT="$work/root" SYSTEMC="$systemc_root" \
  SYSTEMC_LIBDIR="-L$systemc_root/lib-linux -L$systemc_libdir" \
  CC="gcc $sanitize" CXX="g++ $sanitize" >"$work/make.log" 2>&1 || {
  cat "$work/make.log" >&2
  fail "the model does not build"
}

export SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1
(cd "$work/contract_timed" && LD_LIBRARY_PATH="$work/root/lib" ./tlm) \
  >"$work/run.log" 2>&1 || {
  cat "$work/run.log" >&2
  fail "the model exits with an error"
}
cat "$work/run.log"

for line in "receiver got hello" "receiver sum 10" "receiver: FIFO empty" \
  "sender done" "In PE0, Task sender is going to be terminated" \
  "In PE0, Task receiver is going to be terminated" \
  "All of threads in PE0 is complete" "KIV RTOS Statistics for PE, PE0" \
  "worker done" "In PE1, RTOS stops at systemc time 3 us" \
  "KIV RTOS Statistics for PE, PE1"; do
  grep -qxF "$line" "$work/run.log" || fail "missing output line: $line"
done
grep -q '^Idle time:[0-9]*$' "$work/run.log" || fail "no idle time line"
grep -q '^RTOS overhead time:[0-9]*$' "$work/run.log" || fail "no overhead line"

# Symbol tables are read whole before they are searched: a grep -q leaving a
# pipe early would make nm fail under pipefail.
symbols=$(nm "$work/contract_timed/tlm")
for symbol in send_c1 recv_c1 b_put_f1 put_f1 get_f1 nb_get_f1; do
  grep -qE " T $symbol\$" <<<"$symbols" || fail "the model does not export $symbol unmangled"
done
symbols=$(nm -D "$work/root/lib/libkiv_rtos.so")
grep -qE ' T dump_rtos_status$' <<<"$symbols" ||
  fail "the library does not export dump_rtos_status"
echo "contract model passed"
