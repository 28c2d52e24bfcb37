// Included ahead of the timed soc model's ubc.cc by compile_generated.sh:
// the bus classes advance the RTOS clock of cpuA, whose RTOS model the
// harness does not link. In a model, tlm.cc includes rtos_cpuA.h first.
#include <systemc.h>

struct RtosClockStandIn {
  void adv_sys_clock(unsigned ns) { wait(ns, SC_NS); }
};
static RtosClockStandIn rtos_clock_of_cpuA;
static RtosClockStandIn* KIV_ptr_cpuA = &rtos_clock_of_cpuA;
