// Accounting of one RTOS model: charges the RTOS's own latencies as simulated
// time, counts and sums them, measures the idle time of the processor and
// prints the overhead summary.
#ifndef KIV_RTOS_STATS_H
#define KIV_RTOS_STATS_H

#include <string>

#include "rtos_lat.h"
#include "rtos_types.h"

namespace kiv_rtos {

class RTOS_Stats {
 public:
  // Time stamp (in units of SystemC's time resolution) at which the open
  // idle interval began; NO_IDLE_INTERVAL when none is open.
  unsigned long long idleStamp;
  std::string rtosType;
  RTOS_Lat* rtosLat;  // owned; chosen from the RTOS type
  unsigned int numSemP;
  unsigned int numSemV;
  unsigned int numContextSwitch;
  unsigned int numIsr;
  unsigned int numIpcSend;
  unsigned int numIpcRecv;
  unsigned int numSched;
  unsigned long long ipcSendOverhead;  // ns
  unsigned long long ipcRecvOverhead;  // ns
  unsigned long long schedOverhead;    // ns
  unsigned long long isrOverhead;      // ns
  unsigned long long idleTime;         // closed idle intervals, resolution units

  static constexpr unsigned long long NO_IDLE_INTERVAL = ~0ULL;

  // peName names the PE in diagnostics. An unsupported RTOS type ends the
  // program with exit status 1.
  explicit RTOS_Stats(const RTOS_Conf& conf,
                      const std::string& peName = std::string());
  ~RTOS_Stats();
  RTOS_Stats(const RTOS_Stats&) = delete;
  RTOS_Stats& operator=(const RTOS_Stats&) = delete;

  void set_rtos_conf(const RTOS_Conf& conf);

  // Each charge counts itself, adds its latency to its sum where there is
  // one, and then makes the calling SystemC thread wait the latency (a
  // latency of 0 still waits one delta cycle).
  void wait_sched_lat();
  // Counts one scheduling and adds its latency like wait_sched_lat, without
  // waiting; returns the latency, ns, for the caller to let pass.
  unsigned int charge_sched_lat();
  void wait_isr_lat();
  void wait_ipc_send_lat(const unsigned int& size);
  void wait_ipc_recv_lat(const unsigned int& size);
  void wait_context_switch_lat();
  void wait_sem_p_lat();
  void wait_sem_v_lat();

  void set_idle_start();
  void set_idle_end();
  // Adds one closed idle interval, in resolution units, at full 64-bit width.
  void acc_idle_time(unsigned long long units);

  // Closed idle intervals in ns (at SystemC's default resolution of 1 ps).
  unsigned long long get_idle_time();
  // Sum of IPC send, IPC receive, scheduling and interrupt latencies, ns.
  unsigned long long get_overhead();
  // The absolute time, ns, at which the latest summed latency charged so far
  // has passed; 0 before any.
  unsigned long long get_charged_until() const;

  // Prints the eight overhead lines; nothing for the type "EMPTY_RTOS".
  // name is not used.
  void dump_rtos_statistics(const std::string& name);

 private:
  std::string peName;
  unsigned long long chargedUntil;  // see get_charged_until
  // A summed latency of `latency` ns begins now.
  void note_charge(unsigned long long latency);
  [[noreturn]] void fail(const std::string& what) const;
};

}  // namespace kiv_rtos

#endif
