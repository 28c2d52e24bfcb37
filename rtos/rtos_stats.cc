/*
 * Turns kernel activity into simulated delay and running totals. The configuration selects a
 * latency model, which the charging methods consult before they count the operation and suspend
 * the caller. Scheduling, interrupt and IPC charges also feed the overhead sums and the
 * charged-until time, while context-switch and semaphore charges are only counted and waited. Idle
 * time is measured separately, by strictly paired start and end calls.
 */
#include "rtos_stats.h"

#include <strings.h>

#include <cstdlib>
#include <iostream>
#include <systemc>

#include "rtos_clock.h"
#include "rtos_diag.h"

namespace kiv_rtos {

namespace {

// Interrupt service latency; the same for every RTOS type.
constexpr unsigned int ISR_LATENCY_NS = 100;

// Raw integer in resolution units: at the default 1 ps, 3 ns reads as 3000.
unsigned long long time_stamp() { return sc_core::sc_time_stamp().value(); }

}  // namespace

// rtosLat must be null before set_rtos_conf runs, because that method deletes the previous model.
RTOS_Stats::RTOS_Stats(const RTOS_Conf& conf, const std::string& peName)
    : idleStamp(NO_IDLE_INTERVAL),
      rtosType(),
      rtosLat(nullptr),
      numSemP(0),
      numSemV(0),
      numContextSwitch(0),
      numIsr(0),
      numIpcSend(0),
      numIpcRecv(0),
      numSched(0),
      ipcSendOverhead(0),
      ipcRecvOverhead(0),
      schedOverhead(0),
      isrOverhead(0),
      idleTime(0),
      peName(peName),
      chargedUntil(0) {
  set_rtos_conf(conf);
}

RTOS_Stats::~RTOS_Stats() { delete rtosLat; }

// Replaces the latency model but keeps the counters and sums, so totals carry on across a change
// of configuration.
void RTOS_Stats::set_rtos_conf(const RTOS_Conf& conf) {
  rtosType = conf.type;
  RTOS_Lat* model = nullptr;
  // The comparison ignores case, so "tinykernel" selects this model too.
  if (strcasecmp(rtosType.c_str(), "TINYKERNEL") == 0) {
    model = new TinykernelLat(conf);
  } else if (strcasecmp(rtosType.c_str(), "EMPTY_RTOS") == 0) {
    model = new EmptyRTOS(conf);
  } else {
    std::cout << rtosType << " is not yet supported" << std::endl;
    std::exit(1);
  }
  delete rtosLat;
  rtosLat = model;
}

void RTOS_Stats::wait_sched_lat() { wait_ns(charge_sched_lat()); }

unsigned int RTOS_Stats::charge_sched_lat() {
  ++numSched;
  schedOverhead += rtosLat->schedLat;
  // Noted at the moment of charging, so a caller that lets the returned latency pass later does
  // not shift the recorded end.
  note_charge(rtosLat->schedLat);
  return rtosLat->schedLat;
}

void RTOS_Stats::wait_isr_lat() {
  ++numIsr;
  isrOverhead += ISR_LATENCY_NS;
  // Must precede the wait, since the end is computed from the current time: at 500 ns this records
  // 600, whereas after the wait it would record 700.
  note_charge(ISR_LATENCY_NS);
  wait_ns(ISR_LATENCY_NS);
}

void RTOS_Stats::wait_ipc_send_lat(const unsigned int& size) {
  const unsigned int latency = rtosLat->get_send_lat(size);
  ++numIpcSend;
  ipcSendOverhead += latency;
  note_charge(latency);
  wait_ns(latency);
}

void RTOS_Stats::wait_ipc_recv_lat(const unsigned int& size) {
  const unsigned int latency = rtosLat->get_recv_lat(size);
  ++numIpcRecv;
  ipcRecvOverhead += latency;
  note_charge(latency);
  wait_ns(latency);
}

// Keeps the latest end, because charges from different threads can overlap: 300 ns charged at 1000
// gives 1300, and 100 ns charged at 1100 ends at 1200 and leaves 1300 in place.
void RTOS_Stats::note_charge(unsigned long long latency) {
  const unsigned long long end = now_ns() + latency;
  if (end > chargedUntil) chargedUntil = end;
}

unsigned long long RTOS_Stats::get_charged_until() const { return chargedUntil; }

void RTOS_Stats::wait_context_switch_lat() {
  ++numContextSwitch;
  wait_ns(rtosLat->contextSwitchLat);
}

void RTOS_Stats::wait_sem_p_lat() {
  ++numSemP;
  wait_ns(rtosLat->semPLat);
}

void RTOS_Stats::wait_sem_v_lat() {
  ++numSemV;
  wait_ns(rtosLat->semVLat);
}

void RTOS_Stats::set_idle_start() {
  if (idleStamp != NO_IDLE_INTERVAL)
    fail("set_idle_start cannot be called again before calling set_idle_end");
  idleStamp = time_stamp();
}

void RTOS_Stats::set_idle_end() {
  const unsigned long long now = time_stamp();
  // No open interval counts as a start in the future.
  if (idleStamp == NO_IDLE_INTERVAL || now < idleStamp)
    fail("idle time cannot be negative");
  // A start and end at the same time stamp are valid and add 0.
  acc_idle_time(now - idleStamp);
  idleStamp = NO_IDLE_INTERVAL;
}

void RTOS_Stats::acc_idle_time(unsigned long long units) { idleTime += units; }

// Integer division drops any part below 1 ns: 2500 units give 2.
unsigned long long RTOS_Stats::get_idle_time() { return idleTime / 1000; }

unsigned long long RTOS_Stats::get_overhead() {
  return ipcSendOverhead + ipcRecvOverhead + schedOverhead + isrOverhead;
}

void RTOS_Stats::dump_rtos_statistics(const std::string&) {
  if (rtosType == "EMPTY_RTOS") return;
  std::cout << "Overhead for IPC Sends::" << ipcSendOverhead << std::endl
            << "Overhead for IPC Receives::" << ipcRecvOverhead << std::endl
            << "Overhead for Context Switches::" << schedOverhead << std::endl
            << "Overhead for ISR::" << isrOverhead << std::endl
            << "Number of IPC Sends::" << numIpcSend << std::endl
            << "Number of IPC Receives::" << numIpcRecv << std::endl
            << "Number of Context Switches::" << numSched << std::endl
            << "Number of Interrupts::" << numIsr << std::endl;
}

void RTOS_Stats::fail(const std::string& what) const {
  stop_with_diagnostic("In " + peName + ", " + what);
}

}  // namespace kiv_rtos
