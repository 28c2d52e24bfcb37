// RTOS model of one processor PE on SystemC: the kernel KIV_RTOS, its task
// threads, task queues, latency models and statistics. Generated timed models
// include this header.
#ifndef KIV_RTOS_H
#define KIV_RTOS_H

#include <deque>
#include <string>
#include <systemc>

#include "rtos_if.h"
#include "rtos_lat.h"
#include "rtos_queue.h"
#include "rtos_stats.h"
#include "rtos_thread.h"
#include "rtos_types.h"

namespace kiv_rtos {

class KIV_RTOS;

// RTOS event: the tasks waiting on it, oldest first, each with its kernel.
// One event may collect tasks of several kernels.
class RT_Event {
 public:
  std::deque<unsigned int> waitPids;
  std::deque<KIV_RTOS*> waitRtos;
};

// The RTOS kernel of one processor PE. Exactly one task, the current task,
// executes process code at a time; every other task is blocked, as a rule on
// its own schedule event. All waiting is SystemC waiting in the caller's
// thread.
class KIV_RTOS : public sc_core::sc_module, public i_KIV_RTOS {
 public:
  RTOS_Stats rtosStats;  // built first: an unsupported type ends the program
  KIV_Thread* curTask;   // holds the CPU; null while the CPU is idle
  KIV_Thread* tcbTable[MAX_NUM_OF_THREAD];          // indexed by pid
  unsigned int tcbTabSize;                          // tasks created
  sc_core::sc_event* schedEvtTable[MAX_NUM_OF_THREAD];  // indexed by pid
  unsigned int numTerminated;
  sc_core::sc_event termEvt;  // notified at every task termination
  std::string peName;         // the name given at construction
  TaskQueue<PtrToTCB>* readyQueue;
  TaskQueue<PtrToTCB>* lockQueue;  // tasks waiting in acquire
  bool locked;
  unsigned int timeSlice;  // ns
  sc_core::sc_event idleEvt;
  bool isRoundRobin;  // the policy is not exactly "PRIORITY"
  bool needResched;   // a more urgent task became ready outside the dispatcher

  KIV_RTOS(sc_core::sc_module_name name, const RTOS_Conf& conf);
  virtual ~KIV_RTOS();

  virtual void start();
  virtual void task_init(unsigned int pid);
  virtual unsigned int task_create(sc_core::sc_module_name name,
                                   unsigned int priority, int (*body)(void),
                                   void* arg);
  virtual void run_sched();
  virtual void task_wait();
  virtual void task_activate(unsigned int pid);
  virtual void task_terminate();
  virtual void task_sleep(unsigned int ns);
  virtual unsigned int pre_int_wait();
  virtual void post_int_wait(unsigned int pid);
  virtual void isr_enter();
  virtual void isr_delay();
  virtual void isr_return();
  virtual void event_wait(RT_Event& evt);
  virtual void event_notify(RT_Event& evt);
  virtual void acquire();
  virtual void release();
  virtual KIV_Thread* get_tcb(unsigned int pid);
  virtual void time_wait(unsigned int ns);
  virtual void prt_sc_time();
  virtual unsigned int get_sys_time();

  // Queues a task as ready; does not dispatch.
  void make_task_ready(KIV_Thread* _thread);
  // Switches from the current task to the head of the ready queue, or makes
  // the CPU idle.
  void task_dispatcher();
  // The calling thread waits ns of simulated time; no kernel state changes.
  void adv_sys_clock(unsigned int ns);
  // Waits until timeSlice ns have passed or idleEvt is notified.
  void cpu_idle();

  // Closed idle intervals and the summed RTOS latencies, ns.
  unsigned long long get_rtos_idle_time();
  unsigned long long get_rtos_overhead();
  // Execution time that round robin has accounted to the tasks that have
  // not terminated but not yet waited (their `cycles`), summed: the time
  // the CPU still owes them, ns; 0 under priority scheduling.
  unsigned long long get_unwaited_time();
  // The computation accounted to this CPU that has not passed yet: from now
  // to the end of the computation the tasks have taken on so far, as if the
  // CPU did nothing else, and never less than get_unwaited_time(); ns. A
  // task in the middle of a time_wait still owes the rest of it.
  unsigned long long get_owed_time();
  // The part of get_owed_time() that follows from computation taken on and
  // from RTOS latencies charged: how far the end of the later of the two
  // lies beyond now, ns.
  unsigned long long get_busy_beyond_now();
  // When the calling thread is this kernel's current task, the round-robin
  // time it has accounted but not yet waited (less than a slice) passes now,
  // as its termination would let it pass; otherwise nothing happens.
  void pass_caller_unwaited();

  // Reports on standard output: the kernel's tasks, current task and ready
  // queue; the calling SystemC process and the current task; the statistics
  // block.
  void dbg_dump_rtos_status();
  void prt_curr_sc_simcontext();
  void dump_rtos_statistics();

 private:
  // What a task in STATE_WAITING waits for. Only the matching wake-up makes
  // it ready: task_activate wakes only tasks blocked in task_wait, never one
  // waiting for the lock or for an RT_Event.
  enum WaitCause { WAIT_NOTHING, WAIT_ACTIVATION, WAIT_EVENT, WAIT_LOCK };
  WaitCause waitCause[MAX_NUM_OF_THREAD];  // indexed by pid

  // Absolute ns at which the computation taken on so far ends if the CPU
  // does nothing else: moved on by every time_wait.
  unsigned long long busyUntil;

  // The `cycles` of the tasks that have not terminated, summed: kept up to
  // date by set_cycles and task_terminate, so that no call walks the tasks.
  unsigned long long unwaitedCycles;
  // Sets a live task's round-robin time not yet waited.
  void set_cycles(KIV_Thread* task, unsigned long long ns);

  // Start barrier: task threads that have reached their wait in task_init.
  unsigned int numInitialized;
  sc_core::sc_event allInitializedEvt;

  // The task that holds the lock; NO_LOCK_HOLDER when the lock is free.
  static constexpr unsigned int NO_LOCK_HOLDER = ~0u;
  unsigned int lockHolder;

  // Marks the current task as waiting for cause; the caller then calls the
  // dispatcher.
  void block_current(WaitCause cause);
  // Tasks that gave the CPU to another task in the dispatcher and wait to be
  // dispatched again; they owe the scheduling latency.
  bool switchedOut[MAX_NUM_OF_THREAD];  // indexed by pid

  // Wakes a dispatched task from its wait on its schedule event; a task that
  // was switched out wakes after the scheduling latency, which is charged.
  void resume(KIV_Thread* task);
  // Makes the head of the ready queue the current task and returns it. The
  // caller wakes it when it is not the caller itself.
  KIV_Thread* dispatch_head(const char* operation);
  // A kernel whose CPU is idle dispatches the head of its ready queue and
  // closes the idle interval; otherwise nothing happens.
  void wake_idle_cpu();
  // The task of this kernel whose SystemC thread is running; null when the
  // caller is no task of this kernel.
  KIV_Thread* calling_task();
  // The task of pid, after checking pid against the number of tasks.
  KIV_Thread* task_of(unsigned int pid, const char* operation);
  // The current task; stops the program when there is none.
  KIV_Thread* current_task(const char* operation);
  [[noreturn]] void fail(const std::string& what) const;
};

}  // namespace kiv_rtos

// Prints the status report and then the statistics of the given kernel.
extern "C" void dump_rtos_status(kiv_rtos::KIV_RTOS* rtos);

#endif
