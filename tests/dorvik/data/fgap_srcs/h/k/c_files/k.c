/* A hardware block written against SystemC: it waits in simulated time,
   which no event of the model fills, and reports when it woke. */
#include <systemc.h>

extern "C" void exit_simulation(void);

extern "C" int k(void) {
  sc_core::wait(3, sc_core::SC_MS);
  std::cout << "k at " << sc_core::sc_time_stamp() << std::endl;
  sc_core::wait(2500, sc_core::SC_US);
  std::cout << "k at " << sc_core::sc_time_stamp() << std::endl;
  exit_simulation();
  return 0;
}
