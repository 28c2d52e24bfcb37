#!/usr/bin/env bash
# Benchmark of the timed model against the functional one: one design of two
# hardware processes on a shared bus (prod computes and sends 64 bytes in
# packets of 16 to cons, cons computes on them and writes 4 bytes into a
# memory, ROUNDS times), generated both ways, built with the models' own
# Makefiles and run PAIRS times each, the two one after the other; prints
# the host CPU time (user and system) of each simulator run, the ratio
# (timed / functional) of each pair, the median of those ratios and the
# figure of dorvik_bench. Run it by hand:
#   bench/timed_vs_functional.sh DORVIK DORVIK_BENCH DB_ROOT [ROUNDS [PAIRS]]
# ROUNDS defaults to 200000, PAIRS to 5.
set -euo pipefail
dorvik=$(realpath "$1") dorvik_bench=$(realpath "$2") db=$(realpath "$3")
rounds=${4:-200000} pairs=${5:-5}
fail() { echo "timed_vs_functional: $*" >&2; exit 1; }
[[ $pairs =~ ^[1-9][0-9]*$ ]] || fail "PAIRS must be a positive number, not $pairs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >bench.vyt <<VYT
<DESIGN name = "bench" tlm_compile_options = "NONE" tlm_link_options = "NONE">
	<PE name = "HW1" category = "CUSTOMHW" type = "HWACC">
		<LEAF name = "prod" category = "HW" cfiles = "prod.c">
			<INTERFACE name = "out" send = "send_c1"/>
		</LEAF>
	</PE>
	<PE name = "HW2" category = "CUSTOMHW" type = "HWACC">
		<LEAF name = "cons" category = "HW" cfiles = "cons.c">
			<INTERFACE name = "in" receive = "recv_c1" write = "write_shm"/>
		</LEAF>
	</PE>
	<PE name = "M" category = "MEMORY" type = "SRAM">
		<MEMORY name = "shm" size = "256">
		</MEMORY>
	</PE>
	<BUS name = "b1" category = "BUS" type = "SHARED32">
		<SYNCTABLE>
			<SYNCENTRY chname = "c1" initiator = "cons" resettor = "prod" type = "INTERRUPT"/>
		</SYNCTABLE>
		<ARBITABLE policy = "FCFS">
		</ARBITABLE>
		<ADDRTABLE>
			<CHP2PENTRY name = "c1" pair = "prod cons"/>
			<MEMENTRY name = "shm" lowaddr = "0x1000" highaddr = "0x10ff"/>
		</ADDRTABLE>
		<PKTTABLE>
			<PKTENTRY chname = "c1" pktsizing = "COMPILE_TIME" pktsize = "16"/>
			<PKTENTRY chname = "cm1" pktsizing = "RUNTIME"/>
		</PKTTABLE>
	</BUS>
	<CONN pe = "HW1" bus = "b1" peRole = "M"/>
	<CONN pe = "HW2" bus = "b1" peRole = "M"/>
	<CONN pe = "M" bus = "b1" peRole = "S"/>
	<ROUTE name = "r_c1" srcpe = "HW1" destpe = "HW2" busses = "b1"/>
	<ROUTE name = "r_cm1" srcpe = "HW2" destpe = "M" busses = "b1"/>
	<CHP2P name = "c1" proc1 = "prod" interface1 = "out" proc2 = "cons" interface2 = "in" routes = "r_c1"/>
	<CHMEM name = "cm1" proc1 = "cons" interface1 = "in" memory = "shm" type = "WR" routes = "r_cm1"/>
</DESIGN>
VYT
cat >bench_param.xml <<XML
<PERF_EST_PARAM>
	<ID_TAB>
		<PE_ID name = "HW1" id = "0" hasprocs = "0 "/>
		<PE_ID name = "HW2" id = "1" hasprocs = "1 "/>
		<PROC_ID name = "prod" id = "0">
			<FUNC_ID name = "prod" refname = "prod" id = "0"/>
		</PROC_ID>
		<PROC_ID name = "cons" id = "1">
			<FUNC_ID name = "cons" refname = "cons" id = "0"/>
		</PROC_ID>
	</ID_TAB>
</PERF_EST_PARAM>
XML

# The process C of both models, TIMING(pid, cycles) being the estimator's
# waitfor call in the timed model and nothing in the functional one.
write_sources() {
  local tree=$1 timing=$2
  mkdir -p "$tree/HW1/prod/c_files" "$tree/HW2/cons/c_files"
  cat >"$tree/HW1/prod/c_files/prod.c" <<C
extern void waitfor(int pid, int fid, int delay);
void send_c1(void *ptr, int size);
#define TIMING(pid, cycles) $timing
int prod(void) {
  unsigned char data[64];
  int round, i;
  for (round = 0; round < $rounds; ++round) {
    for (i = 0; i < 64; ++i) data[i] = (unsigned char)(round + i);
    TIMING(0, 70);
    send_c1(data, sizeof data);
  }
  return 0;
}
C
  cat >"$tree/HW2/cons/c_files/cons.c" <<C
#include <stdio.h>
extern void waitfor(int pid, int fid, int delay);
void recv_c1(void *ptr, int size);
void write_shm(void *ptr, int offset, unsigned int size);
void exit_simulation(void);
#define TIMING(pid, cycles) $timing
int cons(void) {
  unsigned char data[64];
  unsigned int sum = 0;
  int round, i;
  for (round = 0; round < $rounds; ++round) {
    recv_c1(data, sizeof data);
    for (i = 0; i < 64; ++i) sum += data[i];
    TIMING(1, 90);
    write_shm(&sum, 0, sizeof sum);
  }
  printf("sum %u\n", sum);
  exit_simulation();
  return 0;
}
C
}
write_sources bench_srcs ""
write_sources bench_timed_TLM "waitfor(pid, 0, cycles)"

export KIV_DB_ROOT=$db KIV_SYSTEMC=/usr SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1
"$dorvik" bench.vyt >functional.log || { cat functional.log; fail "dorvik failed (functional)"; }
"$dorvik" bench.vyt ta -pp bench_param.xml >timed.log || { cat timed.log; fail "dorvik failed (timed)"; }

build_model() {
  (cd "$1" && make >make.log 2>&1 && make install >/dev/null) ||
    { cat "$1/make.log"; fail "$1 does not build"; }
}

# CPU seconds (user and system) of one simulator run of MODEL, so that
# other load on the machine does not count; its output goes to MODEL/run.out.
run_model() {
  local model=$1 status=0
  TIMEFORMAT='%3U %3S'
  { time (cd "$model" && ./bin/tlm >run.out); } 2>"$model/cpu.txt" || status=$?
  [ "$status" -eq 0 ] || fail "$model ended with status $status"
  grep -q "^sum " "$model/run.out" || fail "$model did not finish"
  awk '{ print $1 + $2 }' "$model/cpu.txt"
}
build_model bench_functional_TLM
build_model bench_timed_TLM
: >ratios
for ((pair = 1; pair <= pairs; ++pair)); do
  functional=$(run_model bench_functional_TLM)
  timed=$(run_model bench_timed_TLM)
  printf '%d rounds: functional model %.3f s CPU, timed model %.3f s CPU, timed / functional %.2f\n' \
    "$rounds" "$functional" "$timed" "$(awk -v t="$timed" -v f="$functional" 'BEGIN { print t / f }')"
  awk -v t="$timed" -v f="$functional" 'BEGIN { print t / f }' >>ratios
done
sort -g ratios | awk '{ r[NR] = $1 }
  END { printf "median of %d pairs, timed / functional: %.2f\n", NR,
        NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
"$dorvik_bench" "$dorvik" "$db"
