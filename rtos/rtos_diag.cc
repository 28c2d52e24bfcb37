/*
 * Reports a broken check, then aborts with no unwinding or destructors.
 */
#include "rtos_diag.h"

#include <cstdlib>
#include <iostream>

namespace kiv_rtos {

void stop_with_diagnostic(const std::string& text) {
  std::cout << "check failed: " << text << std::endl;
  std::abort();
}

}  // namespace kiv_rtos
