#!/usr/bin/env bash
# velmar ended from outside by SIGTERM, SIGHUP or SIGINT while it waits for
# the compiler it started: the compiler gets the same signal, the private
# directory in TMPDIR is removed, and velmar ends by that signal (a shell
# sees status 128 + its number). Also when the signal comes the instant
# velmar has made its private directory or the temporary of its parameter
# file, before it has noted it (the preloaded SHIM raises the signal there).
#   end_signals.sh VELMAR STANDIN_DIR DB_ROOT SHIM
set -euo pipefail
set -m  # background jobs keep SIGINT
velmar=$1 standins=$2 db=$3 shim=$4
work=$(mktemp -d)
[ -d "$work" ] || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "end_signals: $*" >&2; exit 1; }

mkdir -p "$work/bin" "$work/run/s_srcs/cpu0/p0/c_files" "$work/tmp"
echo 'int f(void) { return 1; }' >"$work/run/s_srcs/cpu0/p0/c_files/f.c"
cat >"$work/run/s.vyt" <<'V'
<DESIGN name = "s">
<PE name = "cpu0" category = "PROCESSOR" type = "SOFTCPU" icachesize = "8K" dcachesize = "8K">
<LEAF name = "p0" category = "SW" cfiles = "f.c"></LEAF>
</PE>
</DESIGN>
V
# A compiler that notes its process id and waits: a signal it gets is noted
# and ends it; without one it ends after five minutes, so that a velmar that
# passes nothing on ends as well and the test sees no signal noted.
cat >"$work/bin/llvm-gcc" <<SH
#!/bin/sh
for signal in TERM HUP INT; do
  trap "echo \$signal >'$work/compiler.signal'; kill \\\$waiting 2>/dev/null; exit 1" \$signal
done
echo \$\$ >"$work/compiler.pid"
sleep 300 &
waiting=\$!
wait \$waiting
SH
chmod +x "$work/bin/llvm-gcc"

for signal in TERM HUP INT; do
  rm -f "$work/compiler.pid" "$work/compiler.signal"
  (cd "$work/run" && PATH="$work/bin:$standins:$PATH" KIV_DB_ROOT=$db TMPDIR=$work/tmp \
    exec "$velmar" s.vyt >"$work/out" 2>&1) &
  pid=$!
  # Polled; the limit is only a safety net.
  for ((i = 0; i < 3000; i++)); do
    [ ! -s "$work/compiler.pid" ] || break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/compiler.pid" ] || fail "SIG$signal: the compiler did not start"
  [ -n "$(ls -A "$work/tmp")" ] || fail "SIG$signal: no private directory while compiling"
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
  [ "$(cat "$work/compiler.signal" 2>/dev/null)" = "$signal" ] ||
    fail "SIG$signal: the compiler was not sent SIG$signal"
  ! kill -0 "$(cat "$work/compiler.pid")" 2>/dev/null || fail "SIG$signal: the compiler still runs"
  [ -z "$(ls -A "$work/tmp")" ] || fail "SIG$signal left $(ls -A "$work/tmp")"
done

# A translator that writes the annotated C at once, so that the run reaches
# its parameter file.
mkdir "$work/translator"
printf '#!/bin/sh\necho "int f(void) { return 1; }" >"$5"\n' >"$work/translator/llc"
chmod +x "$work/translator/llc"
for made in /velmar.XXXXXX s_param.xml.XXXXXX; do
  status=0
  (cd "$work/run" && PATH="$work/translator:$standins:$PATH" KIV_DB_ROOT=$db TMPDIR=$work/tmp \
    LD_PRELOAD=$shim ASAN_OPTIONS=verify_asan_link_order=0 VELMAR_FAULT_TEMPLATE=$made \
    VELMAR_FAULT_SIGNAL=$(kill -l TERM) exec "$velmar" s.vyt >"$work/out" 2>&1) || status=$?
  [ "$status" -eq $((128 + $(kill -l TERM))) ] || { cat "$work/out"; fail "SIGTERM as $made is made: status $status"; }
  [ -z "$(ls -A "$work/tmp")" ] || fail "SIGTERM as $made is made left $(ls -A "$work/tmp")"
  for entry in "$work"/run/s_param.xml*; do
    [ ! -e "$entry" ] || fail "SIGTERM as $made is made left ${entry##*/}"
  done
done
echo "SIGTERM, SIGHUP and SIGINT end velmar with its private directory removed"
