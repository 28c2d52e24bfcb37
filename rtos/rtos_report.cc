// Printed reports of the RTOS kernel: the current time, the kernel's status,
// the calling SystemC process and the statistics block.
#include <cstdlib>
#include <iostream>

#include "rtos.h"

namespace kiv_rtos {

namespace {

const char* const STARS = "******************************************";

}  // namespace

// Relies on print writing the time with its unit but no newline, so the line is ended separately.
void KIV_RTOS::prt_sc_time() {
  std::cout << "In " << peName << ", "
            << "At Time :: ";
  sc_core::sc_time_stamp().print(std::cout);
  std::cout << std::endl;
}

// Walks the task table in pid order, then shows the current task and the ready queue. Each slot
// below tcbTabSize is dereferenced unchecked, so it must hold a task; a null curTask is reported
// as a normal state.
void KIV_RTOS::dbg_dump_rtos_status() {
  std::cout << STARS << "\n";
  std::cout << "RTOS " << peName << ", at ";
  sc_core::sc_time_stamp().print(std::cout);
  // The delta count tells apart dumps taken at the same simulated time.
  std::cout << ", " << sc_core::sc_delta_count() << "\n";
  for (unsigned int pid = 0; pid < tcbTabSize; ++pid) tcbTable[pid]->prt_info();
  std::cout << "---------------\n";
  if (curTask == nullptr) {
    std::cout << "curTask is NULL\n";
  } else {
    std::cout << "curTask is ";
    curTask->prt_info();
  }
  std::cout << "In Ready Queue;\n";
  readyQueue->prt_content();
  std::cout << STARS << "\n" << std::endl;
}

// Needs a running SystemC process: without a context or a process handle it prints the reason and
// exits with status 1. A null curTask is accepted and shown as "NULL".
void KIV_RTOS::prt_curr_sc_simcontext() {
  if (sc_core::sc_curr_simcontext == nullptr) {
    std::cout << "ptr_context is NULL" << std::endl;
    std::exit(1);
  }
  sc_core::sc_process_b* process =
      sc_core::sc_curr_simcontext->get_curr_proc_info()->process_handle;
  if (process == nullptr) {
    std::cout << "process_handle is NULL" << std::endl;
    std::exit(1);
  }
  std::cout << "In " << peName << " :: "
            << "sc_thread's pid:" << process->proc_id << ", "
            << "thread's name:" << (curTask ? curTask->task_name : "NULL")
            << ", "
            << "thread's id:";
  // A conditional expression cannot mix the numeric pid with a string, hence the branch.
  if (curTask)
    std::cout << curTask->pid;
  else
    std::cout << "NULL";
  std::cout << std::endl;
  std::cout << "sc module name is " << name() << std::endl;
}

void KIV_RTOS::dump_rtos_statistics() {
  std::cout << "KIV RTOS Statistics for PE, " << peName << std::endl;
  rtosStats.dump_rtos_statistics("");
}

}  // namespace kiv_rtos

// C linkage keeps the symbol unmangled. The pointer is used unchecked, so it must refer to a live
// kernel.
extern "C" void dump_rtos_status(kiv_rtos::KIV_RTOS* rtos) {
  rtos->dbg_dump_rtos_status();
  rtos->dump_rtos_statistics();
}
