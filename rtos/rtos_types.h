// Plain types shared by the RTOS model: its configuration record, the task
// states, the entries of its task queues and the size of its task table.
#ifndef KIV_RTOS_TYPES_H
#define KIV_RTOS_TYPES_H

#include <string>

namespace kiv_rtos {

// Configuration of one RTOS model. Generated code fills it with braces:
// RTOS_Conf conf = {"TINYKERNEL", "PRIORITY", 10000};
struct RTOS_Conf {
  std::string type;         // RTOS type, e.g. "TINYKERNEL" or "EMPTY_RTOS"
  std::string schedPolicy;  // exactly "PRIORITY" selects priority scheduling,
                            // any other text round robin
  int timeSlice;            // round-robin time slice, ns
};

// State of a task, kept in the task thread's `state` field.
enum TaskState : unsigned int {
  STATE_READY = 0,         // in the ready queue, waiting on its schedule event
  STATE_RUNNING = 1,       // holds the CPU; it is the kernel's current task
  STATE_SLEEPING = 2,      // in a timed sleep
  STATE_WAITING = 3,       // blocked until another party makes it ready
  STATE_PENDING = 4,       // gave up the CPU to wait for an interrupt
  STATE_INT_HANDLING = 5,  // handles its interrupt
  STATE_TERMINATED = 6     // its body has returned
};

// Entry of the ready queue and of the lock queue, copied by value.
struct PtrToTCB {
  unsigned int pid;   // index into the kernel's task table
  unsigned int prio;  // priority under which the entry is queued; 0 is the
                      // most urgent
};

// Capacity of the task table of one kernel.
constexpr unsigned int MAX_NUM_OF_THREAD = 128;

}  // namespace kiv_rtos

#endif
