#!/usr/bin/env bash
# A design run whose generator step refuses the design or is stopped leaves
# the earlier timed model as it was, byte for byte, although the process C
# changed; the next good run brings the new annotated C. velmar runs with the
# LLVM tool stand-ins, the build tree's dorvik and a make that only writes tlm,
# on a copy of DIR/NAME.vyt and its NAME_srcs; the design's memory size is
# what the refused design changes (velmar does not read it).
#   failed_generator_keeps_model.sh VELMAR STANDIN_DIR DORVIK_DIR DB_ROOT RENAME_FAULT DIR NAME
set -euo pipefail
velmar=$1 standins=$2 dorvik_dir=$3 db=$4 rename_fault=$5
dir=$(cd "$6" && pwd) name=$7
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "failed_generator_keeps_model: $*" >&2; exit 1; }
mkdir "$work/run" "$work/bin" "$work/tmp"
# make writes the simulator anew, as a build does.
printf '#!/bin/sh\nrm -f tlm && echo simulator >tlm\n' >"$work/bin/make"
chmod +x "$work/bin/make"
cp -rL "$dir/$name.vyt" "$dir/${name}_srcs" "$work/run"
model=$work/run/${name}_timed_TLM
source=$(find "$work/run/${name}_srcs" -path '*/c_files/*.c' -print -quit)
annotated=$model/${source#"$work/run/${name}_srcs/"}

# velmar ENV...: the design run with the environment changes ENV; its status.
road() {
  (cd "$work/run" &&
    env PATH="$work/bin:$standins:$dorvik_dir:$PATH" KIV_DB_ROOT=$db KIV_SYSTEMC=/usr \
      KIV_PROJECT_ROOT=$work TMPDIR=$work/tmp "$@" "$velmar" "$name.vyt" >"$work/out" 2>&1)
}
# Every entry of the model with the bytes of its files.
snapshot() { (cd "$model" && find . -print | sort && find . -type f -print0 | sort -z | xargs -0 md5sum); }

road || { cat "$work/out"; fail "the first run ended with status $?"; }
snapshot >"$work/before"
printf '\nint changed_since_the_earlier_model(void) { return 7; }\n' >>"$source"
cp "$work/run/$name.vyt" "$work/design"

# Each failed road: the design change (sed expression) and the environment.
while IFS='|' read -r what change environment; do
  sed -e "$change" "$work/design" >"$work/run/$name.vyt"
  status=0
  # shellcheck disable=SC2086
  road $environment || status=$?
  [ "$status" -eq 1 ] || { cat "$work/out"; fail "$what: status $status"; }
  grep -q "Generating SystemC Code for Communication has Failed" "$work/out" ||
    { cat "$work/out"; fail "$what: no generator failure line"; }
  snapshot | cmp -s - "$work/before" || fail "$what: the earlier model changed"
done <<ROWS
a refused design|s/size = "[0-9]*"/size = "lots"/|
a generator killed before its commit|s/x/x/|LD_PRELOAD=$rename_fault DORVIK_FAULT_FILE=/Makefile DORVIK_FAULT_SIGNAL=9 ASAN_OPTIONS=verify_asan_link_order=0
ROWS

cp "$work/design" "$work/run/$name.vyt"
road || { cat "$work/out"; fail "the good run ended with status $?"; }
grep -q changed_since_the_earlier_model "$annotated" || fail "the good run left the old annotated C"
for entry in "$work"/run/.[!.]*; do
  [ -e "$entry" ] && fail "left beside the model: ${entry##*/}"
done
[ -z "$(ls -A "$work/tmp")" ] || fail "velmar left temporary files"
echo "$name: the earlier model stayed as it was through every failed generator run"
