#!/usr/bin/env bash
# Benchmark of the transducer models: the design txp2p of the generator's
# tests (two blocks on two buses joined by one transducer) with a stream of
# KIB KiB each way, generated, built and run as a functional and as a timed
# model. Prints the host seconds of both runs and their ratio (timed over
# functional). Run it by hand:
#   bench/fifo_tx_bench.sh DORVIK DB_ROOT DATA_DIR [KIB]
# DATA_DIR is tests/dorvik/data of the source tree.
set -euo pipefail
dorvik=$1 db=$2 data=$3 kib=${4:-256}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$data/txp2p.vyt" "$data/txp2p_param.xml" .
cp -r "$data/txp2p_srcs" .
cp -r "$data/txp2p_timed_srcs" txp2p_timed_TLM
bytes=$((kib * 1024))
for file in txp2p_srcs/*/*/c_files/*.c txp2p_timed_TLM/*/*/c_files/*.c; do
  sed -i -e "s/^#define AB_BYTES .*/#define AB_BYTES $bytes/" \
    -e "s/^#define BA_BYTES .*/#define BA_BYTES $bytes/" "$file"
done

# Seconds of one run of the model in directory $1; its readers must report
# every byte right.
run_model() {
  local model=$1 start end out
  (cd "$model" && make >make.log 2>&1) || { cat "$model/make.log" >&2; exit 1; }
  start=$(date +%s.%N)
  out=$(cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 timeout 1200 ./tlm)
  end=$(date +%s.%N)
  [ "$(printf '%s\n' "$out" | grep -c " got $bytes bytes, 0 wrong")" = 2 ] ||
    { echo "fifo_tx_bench: $model printed: $out" >&2; exit 1; }
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

export KIV_DB_ROOT=$db KIV_SYSTEMC=/usr
"$dorvik" txp2p.vyt >functional.log || { cat functional.log >&2; exit 1; }
"$dorvik" txp2p.vyt ta -pp txp2p_param.xml >timed.log || { cat timed.log >&2; exit 1; }
functional=$(run_model txp2p_functional_TLM)
timed=$(run_model txp2p_timed_TLM)
printf 'stream of %d bytes each way through one transducer\n' "$bytes"
awk -v f="$functional" -v t="$timed" \
  'BEGIN { printf "functional: %.3f s\ntimed: %.3f s\nratio timed/functional: %.2f\n", f, t, t / f }'
