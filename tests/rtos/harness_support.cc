/*
 * Connects kernel tasks to C++ closures, since a task entry takes no arguments. add_task files the
 * script under the task's name and creates the task with the shared entry scripted_task, which
 * finds its own name at run time and runs the matching script. Kernels are started from separate
 * Actor threads.
 */
#include "harness_support.h"

#include <iostream>

namespace harness {

std::map<std::string, Script>& task_scripts() {
  static std::map<std::string, Script> scripts;
  return scripts;
}

void say(const std::string& text) {
  std::cout << "@" << sc_core::sc_time_stamp() << " " << text << std::endl;
}

void wait_ns(unsigned int ns) {
  sc_core::wait(sc_core::sc_time(static_cast<double>(ns), sc_core::SC_NS));
}

KIV_RTOS* make_kernel(const char* name, const std::string& policy,
                      const std::string& type, int time_slice) {
  return new KIV_RTOS(name, kiv_rtos::RTOS_Conf{type, policy, time_slice});
}

unsigned int add_task(KIV_RTOS* os, const std::string& name,
                      unsigned int priority, Script script) {
  // Names are shared by all kernels: adding a second task with the same name replaces the first
  // one's script.
  task_scripts()[name] = std::move(script);
  return os->task_create(name.c_str(), priority, scripted_task, nullptr);
}

void start_kernel(KIV_RTOS* os, unsigned int delay_ns) {
  // The lambda copies os and delay_ns because it runs during simulation, after this function has
  // returned.
  new Actor(("start_" + os->peName).c_str(), [os, delay_ns] {
    if (delay_ns != 0) wait_ns(delay_ns);
    os->start();
  });
}

Script worker(const std::string& name, unsigned int work_ns) {
  return [name, work_ns] {
    say(name + " runs");
    wait_ns(work_ns);
    say(name + " done");
  };
}

void show_ready_queue(KIV_RTOS* os) {
  std::cout << "ready queue of " << os->peName << ":" << std::endl;
  os->readyQueue->prt_content();
}

const std::string& arg(const Args& args, std::size_t i) {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  return i < args.size() ? args[i] : none;
}

}  // namespace harness

// Every task runs this entry and looks up its script by its task name.
extern "C" int scripted_task(void) {
  // The running process is a child of its KIV_Thread module, so the parent object identifies the
  // task.
  sc_core::sc_object* owner =
      sc_core::sc_get_current_process_handle().get_parent_object();
  kiv_rtos::KIV_Thread* task = dynamic_cast<kiv_rtos::KIV_Thread*>(owner);
  auto script = harness::task_scripts().find(task->task_name);
  // A task added with an empty script ends at once.
  if (script != harness::task_scripts().end() && script->second)
    script->second();
  return 0;
}
