// The lines an RTOS kernel prints itself, for the expected output of the
// scenario tables: its set-up with the tasks it creates, its start and its
// stop. A table row spells out everything in between, simulated times
// included, and the stop time.
#ifndef KIV_RTOS_EXPECTED_TIMELINE_H
#define KIV_RTOS_EXPECTED_TIMELINE_H

#include <initializer_list>
#include <string>

namespace expected_timeline {

struct Task {
  const char* name;
  int priority;
};

inline std::string created(const std::string& task, int pid, int priority) {
  return "Process, " + task + "(" + std::to_string(pid) + "), is created with " +
         std::to_string(priority) + " priority and hooked up\n";
}

// The creation lines of tasks of one kernel, pids counted from 0 in the
// order given.
inline std::string tasks(std::initializer_list<Task> list) {
  std::string text;
  int pid = 0;
  for (const Task& task : list) text += created(task.name, pid++, task.priority);
  return text;
}

// A kernel for the processor pe, and the tasks created on it.
inline std::string kernel(const std::string& pe, std::initializer_list<Task> list = {}) {
  return "Initialize the RTOS kernel for PE, " + pe + "\n" + tasks(list);
}

// start called: the kernel waits until its task threads are up.
inline std::string started(const std::string& pe) {
  return "Starting RTOS in " + pe + "\nIn " + pe +
         ", RTOS scheduler is waiting until the all threads get initialized\n";
}

// A task that starts, reports "<task> runs" and "<task> done" and ends,
// holding the CPU throughout (as the harness's worker does).
inline std::string worker(const std::string& pe, const std::string& task,
                          const std::string& runs_at, const std::string& done_at) {
  return "In " + pe + ", task " + task + " is starting execution\n@" + runs_at + " " + task +
         " runs\n@" + done_at + " " + task + " done\nIn " + pe + ", Task " + task +
         " is going to be terminated\n";
}

// The last task of the kernel has ended at time.
inline std::string stopped(const std::string& pe, const std::string& time) {
  return "\nAll of threads in " + pe + " is complete\nIn " + pe +
         ", RTOS stops at systemc time " + time + "\n";
}

}  // namespace expected_timeline

#endif
