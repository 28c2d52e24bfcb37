// Scenario harness for the RTOS model library. Builds the scenario named on
// the command line, runs one simulation and prints what happens, each event
// line prefixed with its simulated time. scenario_test.cc runs it once per
// scenario and compares the output.
//
// Every task runs the same C entry function, scripted_task, which looks up
// what the running task does by its name. Scenarios never depend on the order
// of SystemC processes that are runnable in the same delta cycle.
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "harness_support.h"
#include "rtos.h"

using kiv_rtos::KIV_Init_Thread;
using kiv_rtos::KIV_RTOS;
using kiv_rtos::KIV_Thread;
using kiv_rtos::RTOS_Conf;
using kiv_rtos::RTOS_Stats;

// generated_model.cc
void build_generated_model();

namespace {

using namespace harness;

// ---- scenarios ------------------------------------------------------------

void no_tasks(const Args&) { start_kernel(make_kernel("P", "PRIORITY")); }

// args: policy, and "starter-first" to create the thread that calls start
// before the tasks. Priorities 2, 1, 1; nobody blocks.
void three_tasks(const Args& args) {
  KIV_RTOS* os = make_kernel("P", arg(args, 0));
  if (arg(args, 1) == "starter-first") start_kernel(os);
  add_task(os, "T1", 2, worker("T1", 1000));
  add_task(os, "T2", 1, worker("T2", 1000));
  add_task(os, "T3", 1, worker("T3", 1000));
  if (arg(args, 1) != "starter-first") start_kernel(os);
}

// args: policy, priority of W. W blocks in task_wait; A (priority 2)
// activates it.
void activate(const Args& args) {
  KIV_RTOS* os = make_kernel("P", arg(args, 0));
  const unsigned int w = add_task(os, "W", std::stoul(arg(args, 1)), [os] {
    say("W waits");
    os->task_wait();
    say("W resumed");
  });
  add_task(os, "A", 2, [os, w] {
    say("A activates W");
    os->task_activate(w);
    say("A: task_activate returned");
    wait_ns(1000);
    say("A done");
  });
  start_kernel(os);
}

// Activating a task that is ready, running or terminated changes nothing.
void activate_noop(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    os->task_activate(1);
    say("T1 activated the ready T2");
    show_ready_queue(os);
    os->task_activate(0);
    say("T1 activated itself");
    os->get_tcb(0)->prt_info();
  });
  add_task(os, "T2", 2, [os] {
    os->task_activate(0);
    say("T2 activated the terminated T1");
    os->get_tcb(0)->prt_info();
    show_ready_queue(os);
  });
  start_kernel(os);
}

// args: policy. Each task offers the CPU once.
void run_sched(const Args& args) {
  KIV_RTOS* os = make_kernel("P", arg(args, 0));
  for (const char* name : {"T1", "T2"}) {
    add_task(os, name, name[1] == '1' ? 1 : 2, [os, name] {
      say(std::string(name) + " offers the CPU");
      os->run_sched();
      say(std::string(name) + " continues, schedulings so far: " +
          std::to_string(os->rtosStats.numSched));
    });
  }
  start_kernel(os);
}

// T1 releases the lock while T2 waits for it and tries to take it again at
// once: the lock has passed to T2, so T1 waits until T2 releases it.
void lock(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    os->acquire();
    say("T1 holds the lock");
    os->run_sched();
    say("T1 releases the lock");
    os->release();
    os->acquire();
    say("T1 holds the lock again");
    os->release();
    say(std::string("T1 released the lock, lock taken: ") +
        (os->locked ? "yes" : "no"));
  });
  add_task(os, "T2", 1, [os] {
    say("T2 acquires the lock");
    os->acquire();
    say("T2 holds the lock");
    wait_ns(1000);
    os->release();
    say("T2 released the lock");
  });
  start_kernel(os);
}

// task_activate of a task that waits for the lock leaves it waiting; only
// release readies it, once.
void activate_lock_waiter(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    os->acquire();
    os->run_sched();
    os->task_activate(1);
    say("T1 activated T2, which waits for the lock");
    os->get_tcb(1)->prt_info();
    show_ready_queue(os);
    os->release();
    say("T1 released the lock");
    os->get_tcb(1)->prt_info();
    show_ready_queue(os);
  });
  add_task(os, "T2", 1, [os] {
    say("T2 acquires the lock");
    os->acquire();
    say("T2 holds the lock");
    os->release();
  });
  start_kernel(os);
}

// Two kernels run side by side and share nothing. P2 starts 500 ns after
// P1, so that no two lines of different kernels fall on the same time.
void two_kernels(const Args&) {
  KIV_RTOS* p1 = make_kernel("P1", "PRIORITY");
  KIV_RTOS* p2 = make_kernel("P2", "ROUND_ROBIN");
  add_task(p1, "A", 0, worker("A", 3000));
  add_task(p2, "B1", 0, worker("B1", 1000));
  add_task(p2, "B2", 0, worker("B2", 1000));
  start_kernel(p1);
  start_kernel(p2, 500);
}

void show_idle(KIV_RTOS* os) {
  std::cout << os->peName << ": current task "
            << (os->curTask ? os->curTask->task_name : "none")
            << ", idle since "
            << (os->rtosStats.idleStamp / 1000) << " ns, closed idle time "
            << os->rtosStats.get_idle_time() << " ns" << std::endl;
}

// P: its only task blocks at 1000 ns. Q, started at 100 ns: U1 blocks, then
// U2 terminates at 2100 ns. Both CPUs fall idle; a probe looks at them at
// 5000 ns.
void idle(const Args&) {
  KIV_RTOS* p = make_kernel("P", "PRIORITY");
  add_task(p, "T1", 1, [p] {
    wait_ns(1000);
    say("T1 waits");
    p->task_wait();
  });
  KIV_RTOS* q = make_kernel("Q", "PRIORITY");
  add_task(q, "U1", 1, [q] {
    say("U1 waits");
    q->task_wait();
  });
  add_task(q, "U2", 2, worker("U2", 2000));
  start_kernel(p);
  start_kernel(q, 100);
  new Actor("probe", [p, q] {
    wait_ns(5000);
    show_idle(p);
    show_idle(q);
    p->get_tcb(0)->prt_info();
  });
}

void too_many_tasks(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  for (int i = 0; i <= 128; ++i) add_task(os, "T" + std::to_string(i), 1, {});
}

void bad_pid(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] { os->task_activate(2); });
  add_task(os, "T2", 1, {});
  start_kernel(os);
}

void get_tcb(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, {});
  add_task(os, "T2", 1, {});
  for (unsigned int pid : {0u, 1u, 2u, 127u, 128u, 4294967295u}) {
    KIV_Thread* task = os->get_tcb(pid);
    std::cout << "get_tcb(" << pid << "): "
              << (task ? task->task_name : "null") << std::endl;
  }
}

void prt_info(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "P1", 2, {});
  KIV_Thread* task = os->get_tcb(0);
  for (unsigned int state = 0; state <= 7; ++state) {
    task->state = static_cast<kiv_rtos::TaskState>(state);
    task->prt_info();
  }
  task->state = kiv_rtos::STATE_READY;
  show_ready_queue(os);
  KIV_Init_Thread* init = new KIV_Init_Thread("init");
  init->rtos_call(*os);
  init->prt_info();
  std::cout << "end of listing" << std::endl;
}

void init_thread(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, worker("T1", 500));
  KIV_Init_Thread* init = new KIV_Init_Thread("init");
  init->rtos_call(*os);
}

void late_start(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, worker("T1", 500));
  start_kernel(os, 10);
  new Actor("probe", [os] {
    wait_ns(1000);
    std::cout << "after the run the current task is "
              << os->curTask->task_name << ", idle interval open: "
              << (os->rtosStats.idleStamp == RTOS_Stats::NO_IDLE_INTERVAL
                      ? "no"
                      : "yes")
              << std::endl;
  });
}

void null_body(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  os->task_create("T1", 0, nullptr, nullptr);
  start_kernel(os);
}

// args: "ready_null", "ready_foreign", "run_sched" or "task_init": kernel
// calls that break their preconditions.
void misuse(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, {});
  const std::string call = arg(args, 0);
  if (call == "ready_null") os->make_task_ready(nullptr);
  if (call == "ready_foreign") {
    KIV_RTOS* other = make_kernel("Q", "PRIORITY");
    add_task(other, "U1", 1, {});
    os->make_task_ready(other->get_tcb(0));
  }
  new Actor("caller", [os, call] {
    if (call == "run_sched") os->run_sched();
    if (call == "task_init") os->task_init(1);
  });
}

// Keeps the compiler from dropping the array.
__attribute__((noinline)) unsigned long checksum(const unsigned char* data,
                                                 std::size_t size) {
  unsigned long sum = 0;
  for (std::size_t i = 0; i < size; i += 4096) sum += data[i];
  return sum;
}

// Process code with a 16 MiB local array.
void big_stack(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [] {
    unsigned char big[16 << 20];
    std::memset(big, 1, sizeof big);
    say("T1 filled its array, checksum " +
        std::to_string(checksum(big, sizeof big)));
  });
  start_kernel(os);
}

// args: RTOS type. A kernel without tasks.
void kernel_type(const Args& args) {
  start_kernel(make_kernel("P", "PRIORITY", arg(args, 0)));
}

void show_counts(const RTOS_Stats& stats) {
  std::cout << "sends " << stats.numIpcSend << "/" << stats.ipcSendOverhead
            << ", receives " << stats.numIpcRecv << "/" << stats.ipcRecvOverhead
            << ", schedulings " << stats.numSched << "/" << stats.schedOverhead
            << ", interrupts " << stats.numIsr << "/" << stats.isrOverhead
            << ", context switches " << stats.numContextSwitch
            << ", sem P " << stats.numSemP << ", sem V " << stats.numSemV
            << std::endl;
}

// args: RTOS type. Every latency charge once, then a second receive.
void stats(const Args& args) {
  RTOS_Stats* s = new RTOS_Stats(RTOS_Conf{arg(args, 0), "PRIORITY", 1000}, "P");
  new Actor("charger", [s] {
    s->wait_ipc_send_lat(4);
    s->wait_ipc_recv_lat(4);
    s->wait_sched_lat();
    s->wait_isr_lat();
    say("overhead " + std::to_string(s->get_overhead()));
    const sc_dt::uint64 deltas = sc_core::sc_delta_count();
    s->wait_context_switch_lat();
    s->wait_sem_p_lat();
    s->wait_sem_v_lat();
    say("after the zero latencies, delta cycles: " +
        std::to_string(sc_core::sc_delta_count() - deltas));
    s->wait_ipc_recv_lat(4);
    say("after a second receive");
    show_counts(*s);
    s->dump_rtos_statistics("");
    std::cout << "end of dump" << std::endl;
  });
}

// Idle intervals of 2500 ns and of 5 ms.
void idle_time(const Args&) {
  RTOS_Stats* s = new RTOS_Stats(RTOS_Conf{"TINYKERNEL", "PRIORITY", 1000}, "P");
  new Actor("idler", [s] {
    wait_ns(1000);
    s->set_idle_start();
    wait_ns(2500);
    s->set_idle_end();
    say("idle time " + std::to_string(s->get_idle_time()) + " ns, " +
        std::to_string(s->idleTime) + " units");
    s->set_idle_start();
    wait_ns(5000000);
    say("open interval not counted: " + std::to_string(s->get_idle_time()) +
        " ns");
    s->set_idle_end();
    say("idle time " + std::to_string(s->get_idle_time()) + " ns");
  });
}

// args: "start" (opened twice) or "end" (closed without being opened).
void idle_misuse(const Args& args) {
  RTOS_Stats* s = new RTOS_Stats(RTOS_Conf{"TINYKERNEL", "PRIORITY", 1000}, "P");
  const bool twice = arg(args, 0) == "start";
  new Actor("idler", [s, twice] {
    wait_ns(1000);
    if (twice) {
      s->set_idle_start();
      s->set_idle_start();
    } else {
      s->set_idle_end();
    }
    say("not reached");
  });
}

const Scenario scenarios[] = {
    {"no_tasks", no_tasks},
    {"three_tasks", three_tasks},
    {"activate", activate},
    {"activate_noop", activate_noop},
    {"run_sched", run_sched},
    {"lock", lock},
    {"activate_lock_waiter", activate_lock_waiter},
    {"two_kernels", two_kernels},
    {"idle", idle},
    {"too_many_tasks", too_many_tasks},
    {"bad_pid", bad_pid},
    {"get_tcb", get_tcb},
    {"prt_info", prt_info},
    {"init_thread", init_thread},
    {"late_start", late_start},
    {"null_body", null_body},
    {"misuse", misuse},
    {"generated_model", [](const Args&) { build_generated_model(); }},
    {"big_stack", big_stack},
    {"kernel_type", kernel_type},
    {"stats", stats},
    {"idle_time", idle_time},
    {"idle_misuse", idle_misuse},
};

}  // namespace

int sc_main(int argc, char* argv[]) {
  if (argc < 2) {
    std::cerr << "usage: rtos_harness SCENARIO [ARG...]" << std::endl;
    return 2;
  }
  std::vector<Scenario> all(std::begin(scenarios), std::end(scenarios));
  for (const auto* more : {&kernel_time_scenarios(), &channel_scenarios()})
    all.insert(all.end(), more->begin(), more->end());
  for (const Scenario& scenario : all) {
    if (std::strcmp(scenario.name, argv[1]) != 0) continue;
    scenario.build(Args(argv + 2, argv + argc));
    sc_core::sc_start();
    return 0;
  }
  std::cerr << "rtos_harness: unknown scenario " << argv[1] << std::endl;
  return 2;
}
