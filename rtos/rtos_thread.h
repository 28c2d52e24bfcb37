// Task threads: every task of an RTOS model is a module with one SystemC
// thread that runs the task's C entry function between the kernel's
// task_init and task_terminate.
#ifndef KIV_RTOS_THREAD_H
#define KIV_RTOS_THREAD_H

#include <string>
#include <systemc>

#include "rtos_if.h"
#include "rtos_types.h"

namespace kiv_rtos {

class KIV_Thread : public sc_core::sc_module {
 public:
  int (*main_body)(void);  // the task's entry function; not owned
  void* arg;               // stored only; entry functions take no argument
  unsigned int pid;        // index of the task in its kernel's task table
  std::string task_name;   // the name given at creation
  unsigned int priority;   // 0 is the most urgent
  TaskState state;         // set and changed by the kernel
  unsigned int cycles;     // round-robin execution time not yet waited, ns
  sc_core::sc_port<i_KIV_RTOS> rtos_call;  // bound to the kernel

  SC_HAS_PROCESS(KIV_Thread);
  // Only the kernel's task_create builds task threads.
  KIV_Thread(sc_core::sc_module_name name, unsigned int pid,
             unsigned int priority, int (*body)(void), void* arg);

  void main();
  // One line: name, pid, priority, state and cycles.
  void prt_info();
};

// A thread whose only work is to start the RTOS its port is bound to.
class KIV_Init_Thread : public sc_core::sc_module {
 public:
  sc_core::sc_port<i_KIV_RTOS> rtos_call;

  SC_HAS_PROCESS(KIV_Init_Thread);
  explicit KIV_Init_Thread(sc_core::sc_module_name name);

  void main();
  // Prints nothing.
  void prt_info();
};

}  // namespace kiv_rtos

#endif
