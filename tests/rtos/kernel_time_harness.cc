// Scenarios of time consumption, sleeping, interrupts, RTOS events and the
// kernel's reports.
#include <iostream>
#include <string>

#include "harness_support.h"

namespace harness {

namespace {

using kiv_rtos::KIV_Thread;
using kiv_rtos::RT_Event;

void show_cycles(KIV_RTOS* os, const std::string& task) {
  say(task + " keeps " + std::to_string(os->curTask->cycles) + " ns in cycles");
}

void show_figures(KIV_RTOS* os) {
  std::cout << os->peName << ": idle time " << os->get_rtos_idle_time()
            << " ns, RTOS overhead " << os->get_rtos_overhead() << " ns"
            << std::endl;
}

// Round robin with a 1000 ns slice, one task: whole slices pass, the
// remainder waits for later calls and for termination; a delay below a slice
// passes no time.
void rr_slices(const Args&) {
  KIV_RTOS* os = make_kernel("P", "ROUND_ROBIN");
  add_task(os, "T1", 0, [os] {
    os->time_wait(2500);
    show_cycles(os, "T1");
    os->time_wait(600);
    show_cycles(os, "T1");
    os->time_wait(800);
    show_cycles(os, "T1");
  });
  start_kernel(os);
}

// Round robin with a 1000 ns slice, two tasks of 2500 ns each: every slice
// end hands the CPU over, and the task that gets it back pays the
// scheduling latency.
void rr_hand_over(const Args&) {
  KIV_RTOS* os = make_kernel("P", "ROUND_ROBIN");
  for (const char* name : {"T1", "T2"}) {
    add_task(os, name, 0, [os, name] {
      os->time_wait(2500);
      show_cycles(os, name);
    });
  }
  start_kernel(os);
}

// Round robin with a 1000 ns slice: T1 computes 1500 ns, waits one slice
// and hands the CPU to T2 with 500 ns owed; T2 computes 700 ns below a slice.
// The kernel owes both (1200 ns) until T2's termination waits its 700 and
// T1's its 500. Under priority scheduling nothing is ever owed.
void rr_unwaited(const Args&) {
  KIV_RTOS* os = make_kernel("P", "ROUND_ROBIN");
  auto owed = [os](const std::string& who) {
    say(who + ": the kernel owes " + std::to_string(os->get_unwaited_time()) + " ns");
  };
  add_task(os, "T1", 0, [os, owed] {
    os->time_wait(1500);
    owed("T1");
  });
  add_task(os, "T2", 0, [os, owed] {
    os->time_wait(700);
    owed("T2");
  });
  start_kernel(os);
  KIV_RTOS* prio = make_kernel("Q", "PRIORITY");
  add_task(prio, "U1", 0, [prio] {
    prio->time_wait(700);
    say("U1: the kernel owes " + std::to_string(prio->get_unwaited_time()) + " ns");
  });
  start_kernel(prio);
}

// args: P's policy. U1 on Q looks at P at 1200 ns, while P's task T1 is in
// the middle of a 2500 ns computation: P owes the rest of it, 1300 ns, under
// round robin with 1000 ns slices (T1's account holds 500 ns of it) and
// under priority scheduling (no account) alike.
void owed_mid_computation(const Args& args) {
  KIV_RTOS* p = make_kernel("P", arg(args, 0));
  add_task(p, "T1", 0, [p] { p->time_wait(2500); });
  start_kernel(p);
  KIV_RTOS* q = make_kernel("Q", "PRIORITY");
  add_task(q, "U1", 0, [p, q] {
    q->time_wait(1200);
    say("U1: P owes " + std::to_string(p->get_owed_time()) + " ns, " +
        std::to_string(p->get_busy_beyond_now()) + " ns beyond now, " +
        std::to_string(p->get_unwaited_time()) + " ns unwaited");
  });
  start_kernel(q);
}

// Round robin with the largest slice: the account of a task holds more than
// 32 bits' worth of delay and still passes it in whole slices.
void rr_long_delay(const Args&) {
  KIV_RTOS* os = make_kernel("P", "ROUND_ROBIN", "TINYKERNEL", 2147483647);
  add_task(os, "T1", 0, [os] {
    os->time_wait(2147483646u);
    show_cycles(os, "T1");
    os->time_wait(4294967295u);
    show_cycles(os, "T1");
  });
  start_kernel(os);
}

// prt_curr_sc_simcontext while no SystemC process runs (elaboration).
void simcontext_outside_process(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  os->prt_curr_sc_simcontext();
}

// args: time slice, as the int of RTOS_Conf takes it (2147483648 arrives
// as -2147483648). A round-robin kernel with that slice.
void rr_slice_config(const Args& args) {
  make_kernel("P", arg(args, 1).empty() ? "ROUND_ROBIN" : arg(args, 1),
              "TINYKERNEL", static_cast<int>(std::stoll(arg(args, 0))));
  std::cout << "kernel built" << std::endl;
}

// Priority: H sleeps and wakes while the less urgent L runs; H takes the
// CPU at the end of L's time_wait, not at its wake-up.
void sleep_preemption(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "H", 1, [os] {
    say("H sleeps");
    os->task_sleep(1500);
    say("H resumed");
  });
  add_task(os, "L", 2, [os] {
    say("L runs");
    os->time_wait(1000);
    say("L continues");
    os->time_wait(1000);
    say("L continues after its second time_wait");
  });
  start_kernel(os);
}

// A task that sleeps with nothing else ready leaves the CPU idle and goes on
// at once when it wakes.
void sleep_idle(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    os->task_sleep(1500);
    say("T1 resumed");
    show_figures(os);
  });
  start_kernel(os);
}

// The interrupt sequence as generated code issues it. R and Q sleep at
// first, I waits for an interrupt that a bus raises at 1000 ns while R runs.
// args: priority of I (1: more urgent than R and Q, 3: less urgent).
void interrupt(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  static sc_core::sc_event interrupt_event;
  sc_core::sc_event* irq = &interrupt_event;
  add_task(os, "I", std::stoul(arg(args, 0)), [os, irq] {
    const unsigned int id = os->pre_int_wait();
    say("I waits for its interrupt");
    sc_core::wait(*irq);
    say("I is interrupted");
    os->post_int_wait(id);
    say("I handles its interrupt");
    os->isr_enter();
    os->isr_delay();
    os->isr_return();
    say("I returned from its interrupt");
    os->get_tcb(0)->prt_info();
  });
  add_task(os, "R", 2, [os] {
    os->task_sleep(200);
    say("R runs");
    os->time_wait(3000);
    say("R done");
  });
  add_task(os, "Q", 2, [os] {
    os->task_sleep(300);
    say("Q runs");
    os->time_wait(500);
    say("Q done");
  });
  start_kernel(os);
  new Actor("bus", [irq] {
    wait_ns(1000);
    say("the bus raises the interrupt");
    irq->notify();
  });
  new Actor("statistics", [os] {
    wait_ns(20000);
    show_figures(os);
    os->dump_rtos_statistics();
  });
}

// The interrupt arrives while the CPU is idle: post_int_wait returns at once
// and closes the idle interval.
void interrupt_idle(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  static sc_core::sc_event interrupt_event;
  sc_core::sc_event* irq = &interrupt_event;
  add_task(os, "I", 1, [os, irq] {
    const unsigned int id = os->pre_int_wait();
    sc_core::wait(*irq);
    os->post_int_wait(id);
    say("I handles its interrupt");
    show_figures(os);
    os->isr_enter();
    os->isr_delay();
    os->isr_return();
    say("I returned from its interrupt");
    show_figures(os);
  });
  start_kernel(os);
  new Actor("bus", [irq] {
    wait_ns(700);
    irq->notify();
  });
}

// Generated polling code: the pending task I sleeps between its polls while
// W holds the CPU. Its sleeps only let time pass; W keeps running.
void polling(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  static bool raised = false;
  bool* flag = &raised;
  add_task(os, "I", 1, [os, flag] {
    const unsigned int id = os->pre_int_wait();
    while (!*flag) {
      say("I polls");
      os->task_sleep(400);
    }
    os->post_int_wait(id);
    say("I handles its interrupt");
    os->isr_enter();
    os->isr_delay();
    os->isr_return();
    say("I done");
  });
  add_task(os, "W", 2, [os] {
    say("W runs");
    os->time_wait(3000);
    say("W done");
  });
  start_kernel(os);
  new Actor("bus", [flag] {
    wait_ns(1000);
    *flag = true;
  });
}

// A task waiting for an interrupt sleeps while no task holds the CPU.
void polling_idle(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "I", 1, [os] {
    const unsigned int id = os->pre_int_wait();
    os->task_sleep(400);
    say("I slept while the CPU was idle");
    os->post_int_wait(id);
    os->isr_return();
    show_figures(os);
  });
  start_kernel(os);
}

// A preemption that became due is dropped when a dispatch hands the CPU to
// the task it was meant for: S (priority 0) wakes while A runs, A then
// blocks and S runs at once. B's later time_wait must not yield to its
// equal C.
void resched_cleared(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "S", 0, [os] {
    os->task_sleep(100);
    say("S runs");
  });
  add_task(os, "A", 1, [os] {
    say("A runs");
    wait_ns(200);
    say("A sleeps");
    os->task_sleep(5000);
    say("A done");
  });
  add_task(os, "B", 2, [os] {
    say("B runs");
    os->time_wait(1000);
    say("B done");
  });
  add_task(os, "C", 2, worker("C", 100));
  start_kernel(os);
}

// N notifies before anyone waits (nothing happens), then W waits and is
// released by the next notification; N keeps the CPU.
void event_same_kernel(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  static RT_Event event;
  RT_Event* evt = &event;
  add_task(os, "N", 1, [os, evt] {
    os->event_notify(*evt);
    say("N notified nobody");
    os->time_wait(1000);
    os->task_sleep(2000);
    os->event_notify(*evt);
    say("N notified, W is " +
        std::string(os->get_tcb(1)->state == kiv_rtos::STATE_READY
                        ? "ready"
                        : "not ready"));
    os->time_wait(500);
    say("N done");
  });
  add_task(os, "W", 0 + 2, [os, evt] {
    say("W waits");
    os->event_wait(*evt);
    say("W released");
    show_figures(os);
  });
  start_kernel(os);
}

// One notifier on P1 releases waiters of P1 and of P2. P2's CPU is idle, so
// it dispatches the most urgent released task at once; P1's waiter runs when
// N ends.
void event_two_kernels(const Args& args) {
  KIV_RTOS* p1 = make_kernel("P1", "PRIORITY");
  KIV_RTOS* p2 = make_kernel("P2", "PRIORITY");
  static RT_Event event;
  RT_Event* evt = &event;
  add_task(p1, "N", 1, [p1, evt] {
    p1->task_sleep(1000);
    say("N notifies");
    p1->event_notify(*evt);
    say("N keeps the CPU");
    p1->time_wait(500);
    say("N done");
  });
  add_task(p1, "W0", 2, [p1, evt] {
    say("W0 waits");
    p1->event_wait(*evt);
    say("W0 released");
  });
  // With "urgent-later", W1 sleeps first, so the less urgent W2 waits
  // before it; P2 still dispatches the more urgent W1 first.
  const bool urgent_later = arg(args, 0) == "urgent-later";
  for (const char* name : {"W1", "W2"}) {
    add_task(p2, name, name[1] == '1' ? 1 : 2, [p2, evt, name, urgent_later] {
      if (urgent_later && name[1] == '1') p2->task_sleep(50);
      say(std::string(name) + " waits");
      p2->event_wait(*evt);
      say(std::string(name) + " released");
    });
  }
  start_kernel(p1);
  start_kernel(p2, 100);
  new Actor("statistics", [p1, p2] {
    wait_ns(20000);
    show_figures(p1);
    show_figures(p2);
  });
}

// A harness thread (no task) notifies a kernel whose only task waits.
void event_from_outside(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  static RT_Event event;
  RT_Event* evt = &event;
  add_task(os, "W", 1, [os, evt] {
    os->event_wait(*evt);
    say("W released");
  });
  start_kernel(os);
  new Actor("writer", [os, evt] {
    wait_ns(700);
    os->event_notify(*evt);
  });
}

// The reports: current time, system time, status dumps with and without a
// current task, the running process, statistics.
void reports(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    wait_ns(5);
    os->prt_sc_time();
    std::cout << "system time " << os->get_sys_time() << std::endl;
    os->dbg_dump_rtos_status();
    os->prt_curr_sc_simcontext();
    os->task_sleep(100);
  });
  add_task(os, "T2", 2, [os] {
    os->task_wait();
  });
  start_kernel(os);
  new Actor("probe", [os] {
    wait_ns(50);
    dump_rtos_status(os);
    os->prt_curr_sc_simcontext();
    wait_ns(4294967);
    std::cout << "system time " << os->get_sys_time() << std::endl;
  });
}

// cpu_idle waits one time slice, or less when idleEvt is notified.
void cpu_idle(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY", "TINYKERNEL", 700);
  new Actor("idler", [os] {
    os->cpu_idle();
    say("one slice passed");
    os->cpu_idle();
    say("idleEvt ended the wait");
  });
  new Actor("waker", [os] {
    wait_ns(900);
    os->idleEvt.notify();
  });
}

// A task that holds the lock acquires it again.
void acquire_twice(const Args&) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, [os] {
    os->acquire();
    say("T1 holds the lock");
    os->acquire();
  });
  start_kernel(os);
}

// args: "pre_int_wait" or "isr_return": called outside every task.
void interrupt_misuse(const Args& args) {
  KIV_RTOS* os = make_kernel("P", "PRIORITY");
  add_task(os, "T1", 1, {});
  const std::string call = arg(args, 0);
  new Actor("caller", [os, call] {
    if (call == "pre_int_wait") os->pre_int_wait();
    if (call == "isr_return") os->isr_return();
    if (call == "post_int_wait") os->post_int_wait(3);
  });
}

}  // namespace

const std::vector<Scenario>& kernel_time_scenarios() {
  static const std::vector<Scenario> scenarios = {
      {"rr_slices", rr_slices},
      {"rr_hand_over", rr_hand_over},
      {"rr_slice_config", rr_slice_config},
      {"rr_long_delay", rr_long_delay},
      {"rr_unwaited", rr_unwaited},
      {"owed_mid_computation", owed_mid_computation},
      {"simcontext_outside_process", simcontext_outside_process},
      {"sleep_preemption", sleep_preemption},
      {"sleep_idle", sleep_idle},
      {"interrupt", interrupt},
      {"interrupt_idle", interrupt_idle},
      {"polling", polling},
      {"polling_idle", polling_idle},
      {"resched_cleared", resched_cleared},
      {"event_same_kernel", event_same_kernel},
      {"event_two_kernels", event_two_kernels},
      {"event_from_outside", event_from_outside},
      {"reports", reports},
      {"cpu_idle", cpu_idle},
      {"acquire_twice", acquire_twice},
      {"interrupt_misuse", interrupt_misuse},
  };
  return scenarios;
}

}  // namespace harness
