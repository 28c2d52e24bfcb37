// Always-on checks of the RTOS model (internal, not installed).
#ifndef KIV_RTOS_DIAG_H
#define KIV_RTOS_DIAG_H

#include <string>

namespace kiv_rtos {

// Prints "check failed: " and the text on standard output, flushes it and
// aborts. Used for broken preconditions that only a faulty caller causes;
// unlike assert it stays in release builds, and the flush keeps every report
// line printed before it.
[[noreturn]] void stop_with_diagnostic(const std::string& text);

}  // namespace kiv_rtos

#endif
