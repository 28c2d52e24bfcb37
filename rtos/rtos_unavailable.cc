// Kernel operations for time consumption, sleeping, interrupts, RTOS events
// and status reports are not provided by this version of the library. Each
// stops the program with a diagnostic naming the operation, so that a model
// reaching one fails at once instead of running with wrong timing.
#include "rtos.h"

#include "rtos_diag.h"

namespace kiv_rtos {

namespace {

[[noreturn]] void unavailable(const std::string& peName, const char* operation) {
  stop_with_diagnostic("In " + peName + ", " + operation +
                       " is not provided by this version of the RTOS library");
}

}  // namespace

void KIV_RTOS::time_wait(unsigned int) { unavailable(peName, "time_wait"); }
void KIV_RTOS::task_sleep(unsigned int) { unavailable(peName, "task_sleep"); }
unsigned int KIV_RTOS::pre_int_wait() { unavailable(peName, "pre_int_wait"); }
void KIV_RTOS::post_int_wait(unsigned int) {
  unavailable(peName, "post_int_wait");
}
void KIV_RTOS::isr_enter() { unavailable(peName, "isr_enter"); }
void KIV_RTOS::isr_delay() { unavailable(peName, "isr_delay"); }
void KIV_RTOS::isr_return() { unavailable(peName, "isr_return"); }
void KIV_RTOS::event_wait(RT_Event&) { unavailable(peName, "event_wait"); }
void KIV_RTOS::event_notify(RT_Event&) { unavailable(peName, "event_notify"); }
void KIV_RTOS::prt_sc_time() { unavailable(peName, "prt_sc_time"); }
unsigned int KIV_RTOS::get_sys_time() { unavailable(peName, "get_sys_time"); }

}  // namespace kiv_rtos
