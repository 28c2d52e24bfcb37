// Building blocks of the RTOS scenario harness: task scripts looked up by
// task name, harness threads that are no tasks, kernels with a given policy,
// and time-stamped output lines.
#ifndef KIV_RTOS_HARNESS_SUPPORT_H
#define KIV_RTOS_HARNESS_SUPPORT_H

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "rtos.h"

extern "C" int scripted_task(void);

namespace harness {

using kiv_rtos::KIV_RTOS;
using Args = std::vector<std::string>;
using Script = std::function<void()>;

// A scenario builds its modules during elaboration; the harness then runs
// the simulation.
struct Scenario {
  const char* name;
  void (*build)(const Args&);
};

// What each task does, by task name; scripted_task runs the entry.
std::map<std::string, Script>& task_scripts();

// Prints "@<time> <text>".
void say(const std::string& text);
void wait_ns(unsigned int ns);

// A SystemC thread of the harness itself (not a task) that runs a script.
class Actor : public sc_core::sc_module {
 public:
  SC_HAS_PROCESS(Actor);
  Actor(sc_core::sc_module_name name, Script script)
      : sc_module(name), script_(std::move(script)) {
    SC_THREAD(run);
  }

 private:
  void run() { script_(); }
  Script script_;
};

KIV_RTOS* make_kernel(const char* name, const std::string& policy,
                      const std::string& type = "TINYKERNEL",
                      int time_slice = 1000);

unsigned int add_task(KIV_RTOS* os, const std::string& name,
                      unsigned int priority, Script script);

// Starts the kernel from a harness thread after delay_ns.
void start_kernel(KIV_RTOS* os, unsigned int delay_ns = 0);

// A task that reports its start, works for work_ns and reports its end.
Script worker(const std::string& name, unsigned int work_ns);

void show_ready_queue(KIV_RTOS* os);

// args[i], or an empty text.
const std::string& arg(const Args& args, std::size_t i);

// Scenario tables of the other harness files.
const std::vector<Scenario>& kernel_time_scenarios();
const std::vector<Scenario>& channel_scenarios();

}  // namespace harness

#endif
