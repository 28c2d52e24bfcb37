/*
 * Wraps a C entry function in a SystemC thread and brackets it with kernel calls. Construction
 * only records the task's data and registers the thread; when the simulation runs it, it announces
 * itself through the port, executes the body and reports termination. A separate small module uses
 * the same port type to start the kernel.
 */
#include "rtos_thread.h"

#include <iostream>

#include "rtos_diag.h"

namespace kiv_rtos {

namespace {

// Process code runs on the task thread's stack, and real process code keeps
// large arrays there; every other process thread of a generated model gets
// this size too.
constexpr std::size_t TASK_STACK_SIZE = 0x5000000;

// A value outside the enumeration falls through the switch and yields an empty string.
const char* state_text(TaskState state) {
  switch (state) {
    case STATE_READY: return "READY";
    case STATE_RUNNING: return "RUNNING";
    case STATE_SLEEPING: return "SLEEPING";
    case STATE_WAITING: return "WAITING";
    case STATE_PENDING: return "PENDING";
    case STATE_INT_HANDLING: return "INT_HANDLING";
    case STATE_TERMINATED: return "TERMINATED";
  }
  return "";
}

}  // namespace

// The port starts unbound and must be bound to a kernel before the thread runs, because main calls
// through it at once.
KIV_Thread::KIV_Thread(sc_core::sc_module_name name, unsigned int pid,
                       unsigned int priority, int (*body)(void), void* arg)
    : sc_module(name),
      main_body(body),
      arg(arg),
      pid(pid),
      task_name(static_cast<const char*>(name)),
      priority(priority),
      state(STATE_READY),
      cycles(0),
      rtos_call() {
  std::cout << "Process, " << task_name << "(" << pid << "), is created with "
            << priority << " priority and hooked up" << std::endl;
  SC_THREAD(main);
  // Applies to the process registered last, so it must follow SC_THREAD. The size is 80 MiB.
  set_stack_size(TASK_STACK_SIZE);
}

// task_init comes first so that the kernel knows the task before its body runs. The body's return
// value is dropped, and a body that never returns never reaches task_terminate.
void KIV_Thread::main() {
  rtos_call->task_init(pid);
  // Checked only here, so a task without an entry function can be created and stops the program
  // when it first runs.
  if (main_body == nullptr)
    stop_with_diagnostic("In task " + task_name +
                         ", Thread cannot be NULL: no entry function");
  main_body();
  rtos_call->task_terminate();
}

void KIV_Thread::prt_info() {
  std::cout << "name(" << task_name << ")"
            << ", pid(" << pid << ")"
            << ", priority(" << priority << ")"
            << ", state(" << state_text(state) << ")"
            << ", cycles(" << cycles << ")\n";
}

KIV_Init_Thread::KIV_Init_Thread(sc_core::sc_module_name name)
    : sc_module(name), rtos_call() {
  SC_THREAD(main);
}

void KIV_Init_Thread::main() { rtos_call->start(); }

void KIV_Init_Thread::prt_info() {}

}  // namespace kiv_rtos
