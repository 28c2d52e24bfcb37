#!/usr/bin/env bash
# velmar under a lowered address-space limit (ulimit -v): a design whose one
# process is a single block of STATEMENTS statements, run under limits that
# grow from 64 MB by a tenth at a time until a run succeeds. Whatever the
# limit, velmar ends with status 0 or 1, never with a crash banner or stack
# trace, and leaves nothing in its temporary directory; at least one limit
# lets it read the code but not estimate the block, and that run ends with
# one line naming the process, file, function and block. The stand-in
# llvm-gcc is replaced by a copy of assembly compiled beforehand, so that the
# compiler itself does not run under the limit.
#   out_of_memory.sh VELMAR STANDIN_DIR DB_ROOT [STATEMENTS]
set -euo pipefail
velmar=$1 standins=$2 db=$3 statements=${4:-18000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "out_of_memory: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/run/oom_srcs/cpu0/p0/c_files" "$work/tmp"
src=$work/run/oom_srcs/cpu0/p0/c_files/b.c
{
  echo 'int block(int a, int b) {'
  echo '  int x = a, y = b;'
  for ((i = 0; i < statements; i++)); do
    if ((i % 2 == 0)); then echo "  x = x + y + $i;"; else echo "  y = y ^ x;"; fi
  done
  echo '  return x + y;'
  echo '}'
} >"$src"
(cd "$work" && "$standins/llvm-gcc" -S -w -DSC "$src" -o "$work/b.ll") || fail "cannot compile $src"
cat >"$work/bin/llvm-gcc" <<EOF
#!/bin/sh
# Writes the prepared assembly to the file after -o.
while [ \$# -gt 1 ]; do
  [ "\$1" = -o ] && exec cp '$work/b.ll' "\$2"
  shift
done
exit 1
EOF
# make writes the simulator anew, as a build does.
printf '#!/bin/sh\nrm -f tlm && echo simulator >tlm\n' >"$work/bin/make"
# dorvik makes the timed model directory, where make runs.
printf '#!/bin/sh\nf=${1##*/}\nmkdir -p "${f%%%%.*}_timed_TLM"\n' >"$work/bin/dorvik"
chmod +x "$work/bin"/*
cat >"$work/run/oom.vyt" <<'V'
<DESIGN name = "oom">
<PE name = "cpu0" category = "PROCESSOR" type = "SOFTCPU" icachesize = "8K" dcachesize = "8K">
<LEAF name = "p0" category = "SW" cfiles = "b.c"></LEAF>
</PE>
</DESIGN>
V

wanted="out of memory while estimating process p0, file b.c, function block, block entry"
estimating=0
limit=65536
while :; do
  status=0
  (cd "$work/run" && ulimit -v "$limit" &&
    PATH="$work/bin:$standins:$PATH" KIV_DB_ROOT=$db TMPDIR=$work/tmp \
      "$velmar" oom.vyt >"$work/out" 2>&1) || status=$?
  if grep -q "error while loading shared libraries" "$work/out"; then
    [ "$status" -ne 0 ] || fail "a limit of $limit KB: the loader failed, status 0"
  else
    if grep -q -e "Fatal signal" -e "Segmentation fault detected" -e "Stack trace" "$work/out"; then
      cat "$work/out" >&2
      fail "a limit of $limit KB: a crash banner"
    fi
    [ "$status" -eq 0 ] || [ "$status" -eq 1 ] || fail "a limit of $limit KB: status $status"
    [ -z "$(ls -A "$work/tmp")" ] || fail "a limit of $limit KB left $(ls -A "$work/tmp")"
    if [ "$(tail -n 1 "$work/out")" = "$wanted" ]; then
      [ "$(grep -c "out of memory" "$work/out")" -eq 1 ] || fail "more than one out-of-memory line"
      estimating=$((estimating + 1))
    fi
    [ "$status" -ne 0 ] || break
  fi
  ((limit < 8388608)) || fail "no run succeeded under 8 GB"
  limit=$((limit + limit / 10))
done
[ "$estimating" -gt 0 ] ||
  fail "no limit ran out of memory while estimating the block (succeeded at $limit KB)"
echo "out of memory while estimating under $estimating limits; succeeded at $limit KB"
