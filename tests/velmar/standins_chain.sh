#!/usr/bin/env bash
# standins_chain.sh STANDIN_DIR INSERTER DATA_DIR
# Carries C through the LLVM tool stand-ins as the estimator does, with the
# stand-ins first on PATH: llvm-gcc, timing calls inserted into the module,
# llvm-as, llc -f -march=c, then gcc in two modes and a link with recording
# stubs. The programs must print what a plain gcc build prints, and the stubs
# must see the constants. Then the failures: nothing may be written.
set -euo pipefail
standins=$1 inserter=$2 data=$3
export PATH="$standins:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in llvm-gcc llvm-as llc; do
  [ "$(command -v "$tool")" = "$standins/$tool" ] || fail "$tool on PATH is $(command -v "$tool")"
done

# One argument with blanks, quotes and a "$", passed through unchanged.
greeting='-DGREETING="hi \"there\", $HOME  two blanks"'

# The assembly file is named after the file name less its last extension and
# written into the working directory.
mkdir src out
cp "$data/chain.c" src/chain.v1.c
llvm-gcc -S -w "$greeting" src/chain.v1.c || fail "llvm-gcc"
[ -f chain.v1.s ] || fail "llvm-gcc wrote no ./chain.v1.s"
grep -q 'fmul float' chain.v1.s || fail "a*b+c was contracted"
"$inserter" chain.v1.s __chain.v1.s || fail "inserting the timing calls"
llvm-as __chain.v1.s -o ___chain.v1.o || fail "llvm-as"
llc -f -march=c ___chain.v1.o -o out/__chain.v1.c || fail "llc -march=c"
[ "$(ls -A out)" = __chain.v1.c ] || fail "llc left other files: $(ls -A out)"
[ "$(stat -c %a out/__chain.v1.c)" = "$(printf '%o' $((0666 & ~$(umask))))" ] ||
  fail "the C file has mode $(stat -c %a out/__chain.v1.c)"

gcc -w -c "$data/stubs.c" -o stubs.o
gcc -w "$greeting" src/chain.v1.c -o plain
./plain >plain.txt
for mode in "-g -DSC" "-std=c99"; do
  # shellcheck disable=SC2086
  gcc $mode -c out/__chain.v1.c -o annotated.o || fail "gcc $mode"
  gcc annotated.o stubs.o -o annotated
  ./annotated >annotated.txt 2>calls.txt || fail "the annotated program ($mode) failed"
  cmp plain.txt annotated.txt || fail "the annotated program ($mode) prints otherwise"
  grep -qx 'update_bus_access -1 11 22 33' calls.txt || fail "no update_bus_access constants ($mode)"
  grep -qx 'waitfor 7 [0-9]* [0-9]*' calls.txt || fail "no waitfor constants ($mode)"
  [ "$(grep -c '^waitfor' calls.txt)" = "$(grep -c '^update_bus_access' calls.txt)" ] ||
    fail "unpaired timing calls ($mode)"
done
grep -q '??=' plain.txt || fail "the trigraph did not survive"

# A caller's own -o wins.
llvm-gcc -S -w "$data/chain.c" -o own.ll || fail "llvm-gcc -o"
[ -f own.ll ] && [ ! -e chain.s ] || fail "llvm-gcc ignored -o"

# Bad C: non-zero status, nothing written.
printf 'int main( {\n' >bad.c
if llvm-gcc -S -w bad.c 2>/dev/null; then fail "llvm-gcc accepted bad C"; fi
[ ! -e bad.s ] || fail "llvm-gcc wrote bad.s"

# Junk bitcode, a missing input, a missing directory: non-zero status, the
# output as it was, no temporary left, no directory created.
printf 'junk' >junk.o
echo keep >out/keep.c
before=$(ls -A out)
if llc -f -march=c junk.o -o out/junk.c 2>/dev/null; then fail "llc accepted junk"; fi
if llc -f -march=c junk.o -o out/keep.c 2>/dev/null; then fail "llc accepted junk"; fi
if llc -f -march=c missing.o -o out/m.c 2>/dev/null; then fail "llc accepted a missing file"; fi
if llc -f -march=c ___chain.v1.o -o nodir/x.c 2>/dev/null; then fail "llc wrote into no directory"; fi
[ "$(ls -A out)" = "$before" ] || fail "llc left files: $(ls -A out)"
[ "$(cat out/keep.c)" = keep ] || fail "llc changed an output it failed to write"
[ ! -e nodir ] || fail "llc created a directory"

# Without -march=c the arguments go to LLVM 14's llc.
llc ___chain.v1.o -o real.s || fail "llc without -march=c"
grep -q 'main:' real.s || fail "llc without -march=c wrote no assembly"
echo "stand-ins chain: ok"
