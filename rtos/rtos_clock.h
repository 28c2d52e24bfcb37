// Simulated time in nanoseconds for the RTOS model (internal, not
// installed). Every latency and delay of the model is a whole number of ns.
#ifndef KIV_RTOS_CLOCK_H
#define KIV_RTOS_CLOCK_H

#include <systemc>

namespace kiv_rtos {

// ns as a SystemC time. Built from the integer value of one ns, which is
// exact and much cheaper than converting a double on every wait.
inline sc_core::sc_time ns_time(unsigned int ns) {
  static const sc_core::sc_time::value_type one_ns =
      sc_core::sc_time(1, sc_core::SC_NS).value();
  return sc_core::sc_time::from_value(one_ns * ns);
}

// The simulated time in whole ns.
inline unsigned long long now_ns() {
  static const sc_core::sc_time::value_type one_ns =
      sc_core::sc_time(1, sc_core::SC_NS).value();
  return sc_core::sc_time_stamp().value() / one_ns;
}

// The calling SystemC thread waits ns (0 waits one delta cycle).
inline void wait_ns(unsigned int ns) { sc_core::wait(ns_time(ns)); }

}  // namespace kiv_rtos

#endif
