// The RTOS kernel: task creation, start-up, dispatching, blocking,
// activation and termination of tasks, and the kernel lock.
#include "rtos.h"

#include <cstdlib>
#include <iostream>

#include "rtos_clock.h"
#include "rtos_diag.h"

namespace kiv_rtos {

namespace {

// Largest round-robin time slice accepted. A negative slice of the design
// arrives here as a number above it.
constexpr unsigned long long MAX_TIME_SLICE_NS = 1ULL << 31;

}  // namespace

KIV_RTOS::KIV_RTOS(sc_core::sc_module_name name, const RTOS_Conf& conf)
    : sc_module(name),
      rtosStats(conf, static_cast<const char*>(name)),
      curTask(nullptr),
      tcbTabSize(0),
      numTerminated(0),
      termEvt(),
      peName(static_cast<const char*>(name)),
      readyQueue(nullptr),
      lockQueue(nullptr),
      locked(false),
      timeSlice(static_cast<unsigned int>(conf.timeSlice)),
      idleEvt(),
      isRoundRobin(conf.schedPolicy != "PRIORITY"),
      needResched(false),
      busyUntil(0),
      unwaitedCycles(0),
      numInitialized(0),
      allInitializedEvt(),
      lockHolder(NO_LOCK_HOLDER) {
  // A slice of 0 would never end a round-robin time_wait.
  if (isRoundRobin &&
      (timeSlice == 0 || timeSlice > MAX_TIME_SLICE_NS)) {
    std::cout << "In " << peName << ", the round-robin time slice "
              << conf.timeSlice << " is not supported: it must be 1 to "
              << MAX_TIME_SLICE_NS << " ns" << std::endl;
    std::exit(1);
  }
  std::cout << "Initialize the RTOS kernel for PE, " << peName << std::endl;
  for (unsigned int pid = 0; pid < MAX_NUM_OF_THREAD; ++pid) {
    tcbTable[pid] = nullptr;
    schedEvtTable[pid] = nullptr;
    waitCause[pid] = WAIT_NOTHING;
    switchedOut[pid] = false;
  }
  if (isRoundRobin) {
    readyQueue = new RRQueue<PtrToTCB>();
    lockQueue = new RRQueue<PtrToTCB>();
  } else {
    readyQueue = new PriorQueue<PtrToTCB>();
    lockQueue = new PriorQueue<PtrToTCB>();
  }
}

// Task threads and schedule events stay: SystemC owns the modules and their
// processes until the simulation is torn down.
KIV_RTOS::~KIV_RTOS() {
  delete readyQueue;
  delete lockQueue;
}

unsigned int KIV_RTOS::task_create(sc_core::sc_module_name name,
                                   unsigned int priority, int (*body)(void),
                                   void* arg) {
  if (tcbTabSize >= MAX_NUM_OF_THREAD)
    fail("cannot create task " + std::string(static_cast<const char*>(name)) +
         ": the RTOS already holds " + std::to_string(MAX_NUM_OF_THREAD) +
         " tasks");
  const unsigned int pid = tcbTabSize;
  ++tcbTabSize;
  KIV_Thread* thread = new KIV_Thread(name, pid, priority, body, arg);
  thread->state = STATE_READY;
  tcbTable[pid] = thread;
  schedEvtTable[pid] = new sc_core::sc_event();
  readyQueue->add_tail(PtrToTCB{pid, priority});
  thread->rtos_call(*this);
  return pid;
}

KIV_Thread* KIV_RTOS::get_tcb(unsigned int pid) {
  return pid < tcbTabSize ? tcbTable[pid] : nullptr;
}

void KIV_RTOS::start() {
  std::cout << "Starting RTOS in " << peName << std::endl;
  std::cout << "In " << peName
            << ", RTOS scheduler is waiting until the all threads get "
               "initialized"
            << std::endl;
  if (tcbTabSize != 0) {
    // A dispatch is an immediate notification, which reaches only a thread
    // that already waits; so wait until every task waits in task_init.
    while (numInitialized < tcbTabSize) sc_core::wait(allInitializedEvt);
    KIV_Thread* first = dispatch_head("start");
    resume(first);
    while (numTerminated < tcbTabSize) sc_core::wait(termEvt);
  }
  std::cout << std::endl;
  std::cout << "All of threads in " << peName << " is complete" << std::endl;
  std::cout << "In " << peName << ", RTOS stops at systemc time ";
  sc_core::sc_time_stamp().print(std::cout);
  std::cout << std::endl;
}

void KIV_RTOS::task_init(unsigned int pid) {
  if (pid >= tcbTabSize || schedEvtTable[pid] == nullptr)
    fail("task_init: no schedule event for pid " + std::to_string(pid));
  ++numInitialized;
  if (numInitialized == tcbTabSize) allInitializedEvt.notify();
  sc_core::wait(*schedEvtTable[pid]);
  std::cout << "In " << peName << ", task " << tcbTable[pid]->task_name
            << " is starting execution" << std::endl;
}

void KIV_RTOS::task_dispatcher() {
  KIV_Thread* prev = current_task("task_dispatcher");
  // After the last termination nothing is dispatched and no idle opens.
  if (numTerminated >= tcbTabSize) return;
  // A switch is a hand-over: name the new current task, wake it, and only
  // then block the old one, which pays the scheduling latency when it is
  // dispatched again.
  if (!readyQueue->is_empty()) {
    KIV_Thread* next = dispatch_head("task_dispatcher");
    if (next == prev) return;
    resume(next);
    // The dispatch that picks prev again lets the latency pass before prev
    // resumes here.
    switchedOut[prev->pid] = true;
    sc_core::wait(*schedEvtTable[prev->pid]);
    return;
  }
  // Nothing is ready: the CPU idles until something makes a task current.
  if (prev->state == STATE_WAITING) {
    rtosStats.set_idle_start();
    curTask = nullptr;
    sc_core::wait(*schedEvtTable[prev->pid]);
    if (curTask == nullptr) rtosStats.set_idle_end();
    return;
  }
  curTask = nullptr;
  rtosStats.set_idle_start();
}

void KIV_RTOS::make_task_ready(KIV_Thread* _thread) {
  if (_thread == nullptr) fail("TCB for context-saved thread cannot be NULL");
  if (_thread->pid >= tcbTabSize || tcbTable[_thread->pid] != _thread)
    fail("make_task_ready: task " + _thread->task_name +
         " is not a task of this RTOS");
  readyQueue->add_tail(PtrToTCB{_thread->pid, _thread->priority});
  _thread->state = STATE_READY;
  waitCause[_thread->pid] = WAIT_NOTHING;
}

void KIV_RTOS::run_sched() {
  KIV_Thread* task = current_task("run_sched");
  if (readyQueue->is_empty()) {
    task->state = STATE_RUNNING;
    return;
  }
  make_task_ready(task);
  task_dispatcher();
}

void KIV_RTOS::task_wait() {
  current_task("task_wait");
  block_current(WAIT_ACTIVATION);
  task_dispatcher();
}

void KIV_RTOS::task_activate(unsigned int pid) {
  KIV_Thread* task = task_of(pid, "task_activate");
  if (task->state != STATE_WAITING || waitCause[pid] != WAIT_ACTIVATION)
    return;
  make_task_ready(task);
  if (!isRoundRobin && curTask != nullptr && task->priority < curTask->priority)
    run_sched();
}

void KIV_RTOS::task_terminate() {
  KIV_Thread* task = current_task("task_terminate");
  std::cout << "In " << peName << ", "
            << "Task " << task->task_name << " is going to be terminated"
            << std::endl;
  task->state = STATE_TERMINATED;
  unwaitedCycles -= task->cycles;
  adv_sys_clock(task->cycles);
  ++numTerminated;
  termEvt.notify();
  task_dispatcher();
}

void KIV_RTOS::acquire() {
  KIV_Thread* task = current_task("acquire");
  if (!locked) {
    locked = true;
    lockHolder = task->pid;
    return;
  }
  // The lock is not recursive: waiting for it would wait forever.
  if (lockHolder == task->pid)
    fail("acquire: task " + task->task_name +
         " acquires the lock it already holds");
  block_current(WAIT_LOCK);
  lockQueue->add_tail(PtrToTCB{task->pid, task->priority});
  task_dispatcher();
  // release handed the lock over to this task.
  locked = true;
  lockHolder = task->pid;
}

// With a task waiting, the lock passes straight to the oldest (or most
// urgent) waiter and stays taken, so no other task can take it between this
// release and the waiter's dispatch.
void KIV_RTOS::release() {
  if (lockQueue->is_empty()) {
    locked = false;
    lockHolder = NO_LOCK_HOLDER;
    return;
  }
  const PtrToTCB next = lockQueue->get_head();
  lockQueue->del_head();
  lockHolder = next.pid;
  KIV_Thread* task = task_of(next.pid, "release");
  task->state = STATE_READY;
  waitCause[next.pid] = WAIT_NOTHING;
  readyQueue->add_tail(next);
}

void KIV_RTOS::adv_sys_clock(unsigned int ns) {
  wait_ns(ns);
}

void KIV_RTOS::cpu_idle() {
  sc_core::wait(ns_time(timeSlice), idleEvt);
}

void KIV_RTOS::time_wait(unsigned int ns) {
  // The CPU is busy at least until what it owes now and this delay have
  // passed, whoever gets it in between.
  const unsigned long long end = now_ns() + get_unwaited_time() + ns;
  if (end > busyUntil) busyUntil = end;
  if (!isRoundRobin) {
    adv_sys_clock(ns);
    // A task that woke from a sleep or an interrupt and is more urgent takes
    // the CPU here.
    if (needResched) {
      needResched = false;
      run_sched();
    }
    return;
  }
  // Round robin: time passes in whole slices, each followed by a
  // rescheduling; the remainder waits for later calls or termination. The
  // sum is kept in 64 bits so that a long delay cannot wrap it.
  KIV_Thread* task = current_task("time_wait");
  unsigned long long pending = static_cast<unsigned long long>(task->cycles) + ns;
  while (pending >= timeSlice) {
    pending -= timeSlice;
    set_cycles(task, pending);
    adv_sys_clock(timeSlice);
    run_sched();
    task = current_task("time_wait");
  }
  set_cycles(task, pending);
}

void KIV_RTOS::set_cycles(KIV_Thread* task, unsigned long long ns) {
  const unsigned int cycles = ns > ~0u ? ~0u : static_cast<unsigned int>(ns);
  unwaitedCycles -= task->cycles;
  unwaitedCycles += cycles;
  task->cycles = cycles;
}

void KIV_RTOS::task_sleep(unsigned int ns) {
  // Polling code sleeps between pre_int_wait and post_int_wait, when its
  // task holds no CPU: such a caller only lets the time pass.
  KIV_Thread* sleeper = calling_task();
  if (sleeper == nullptr || sleeper != curTask) {
    adv_sys_clock(ns);
    return;
  }
  sleeper->state = STATE_SLEEPING;
  const unsigned int pid = sleeper->pid;
  if (!readyQueue->is_empty()) {
    KIV_Thread* next = dispatch_head("task_sleep");
    resume(next);
  } else {
    curTask = nullptr;
    rtosStats.set_idle_start();
  }
  adv_sys_clock(ns);
  KIV_Thread* task = task_of(pid, "task_sleep");
  if (curTask == nullptr) {
    task->state = STATE_RUNNING;
    curTask = task;
    needResched = false;
    rtosStats.set_idle_end();
    return;
  }
  task->state = STATE_READY;
  readyQueue->add_tail(PtrToTCB{pid, task->priority});
  if (task->priority < curTask->priority) needResched = true;
  sc_core::wait(*schedEvtTable[pid]);
}

unsigned int KIV_RTOS::pre_int_wait() {
  KIV_Thread* task = current_task("pre_int_wait");
  task->state = STATE_PENDING;
  const unsigned int pid = task->pid;
  if (readyQueue->is_empty()) {
    curTask = nullptr;
    rtosStats.set_idle_start();
  } else {
    KIV_Thread* next = dispatch_head("pre_int_wait");
    resume(next);
  }
  return pid;
}

void KIV_RTOS::post_int_wait(unsigned int pid) {
  KIV_Thread* task = task_of(pid, "post_int_wait");
  task->state = STATE_INT_HANDLING;
  if (curTask == nullptr) {
    curTask = task;
    needResched = false;
    rtosStats.set_idle_end();
    return;
  }
  if (rtosStats.idleStamp != RTOS_Stats::NO_IDLE_INTERVAL)
    fail("post_int_wait: an idle interval is open while task " +
         curTask->task_name + " holds the CPU");
  // Interrupt handling is queued ahead of every task of priority 1 or more.
  readyQueue->add_tail(PtrToTCB{pid, 0});
  if (task->priority < curTask->priority) needResched = true;
  sc_core::wait(*schedEvtTable[pid]);
}

void KIV_RTOS::isr_enter() {}

void KIV_RTOS::isr_delay() { rtosStats.wait_isr_lat(); }

void KIV_RTOS::isr_return() {
  current_task("isr_return");
  run_sched();
  if (curTask == nullptr || curTask->state != STATE_RUNNING)
    fail("isr_return: the interrupted task is not running again");
}

void KIV_RTOS::event_wait(RT_Event& evt) {
  KIV_Thread* task = current_task("event_wait");
  block_current(WAIT_EVENT);
  evt.waitPids.push_back(task->pid);
  evt.waitRtos.push_back(this);
  task_dispatcher();
}

// Releases every waiter into its own kernel, oldest first; the caller keeps
// the CPU. A kernel whose CPU is idle has nobody who would dispatch the
// released task, so it dispatches its head itself.
void KIV_RTOS::event_notify(RT_Event& evt) {
  const std::size_t waiters = evt.waitPids.size() < evt.waitRtos.size()
                                  ? evt.waitPids.size()
                                  : evt.waitRtos.size();
  for (std::size_t i = 0; i < waiters; ++i) {
    const unsigned int pid = evt.waitPids[i];
    KIV_RTOS* kernel = evt.waitRtos[i];
    KIV_Thread* task = kernel->task_of(pid, "event_notify");
    if (task->state == STATE_WAITING && kernel->waitCause[pid] == WAIT_EVENT)
      kernel->make_task_ready(task);
  }
  // Only after every waiter is queued, so that an idle kernel dispatches the
  // most urgent of its released tasks. A kernel that is busy again ignores
  // further calls.
  for (std::size_t i = 0; i < waiters; ++i) evt.waitRtos[i]->wake_idle_cpu();
  evt.waitPids.clear();
  evt.waitRtos.clear();
}

unsigned long long KIV_RTOS::get_rtos_idle_time() {
  return rtosStats.get_idle_time();
}

unsigned long long KIV_RTOS::get_rtos_overhead() {
  return rtosStats.get_overhead();
}

unsigned long long KIV_RTOS::get_unwaited_time() { return unwaitedCycles; }

// The CPU is busy until its computation taken on and the RTOS latencies
// charged so far have passed.
unsigned long long KIV_RTOS::get_busy_beyond_now() {
  const unsigned long long now = now_ns();
  const unsigned long long charged = rtosStats.get_charged_until();
  const unsigned long long until = charged > busyUntil ? charged : busyUntil;
  return until > now ? until - now : 0;
}

void KIV_RTOS::pass_caller_unwaited() {
  KIV_Thread* task = calling_task();
  if (task == nullptr || task != curTask || task->cycles == 0) return;
  const unsigned int unwaited = task->cycles;
  set_cycles(task, 0);
  adv_sys_clock(unwaited);
}

unsigned long long KIV_RTOS::get_owed_time() {
  const unsigned long long beyond = get_busy_beyond_now();
  const unsigned long long unwaited = get_unwaited_time();
  return beyond > unwaited ? beyond : unwaited;
}

unsigned int KIV_RTOS::get_sys_time() {
  return static_cast<unsigned int>(sc_core::sc_time_stamp().value());
}

KIV_Thread* KIV_RTOS::dispatch_head(const char* operation) {
  const PtrToTCB head = readyQueue->get_head();
  KIV_Thread* task = task_of(head.pid, operation);
  readyQueue->del_head();
  curTask = task;
  task->state = STATE_RUNNING;
  // A pending preemption was meant for the task that just lost the CPU; the
  // task dispatched now is at least as urgent as every queued one.
  needResched = false;
  return task;
}

void KIV_RTOS::resume(KIV_Thread* task) {
  sc_core::sc_event& event = *schedEvtTable[task->pid];
  if (!switchedOut[task->pid]) {
    event.notify();
    return;
  }
  // Same as resuming at once and then waiting the latency, with one thread
  // switch less.
  switchedOut[task->pid] = false;
  event.notify(ns_time(rtosStats.charge_sched_lat()));
}

void KIV_RTOS::wake_idle_cpu() {
  if (curTask != nullptr || readyQueue->is_empty() ||
      rtosStats.idleStamp == RTOS_Stats::NO_IDLE_INTERVAL)
    return;
  KIV_Thread* next = dispatch_head("event_notify");
  rtosStats.set_idle_end();
  resume(next);
}

KIV_Thread* KIV_RTOS::calling_task() {
  sc_core::sc_process_handle process = sc_core::sc_get_current_process_handle();
  if (!process.valid()) return nullptr;
  KIV_Thread* task = dynamic_cast<KIV_Thread*>(process.get_parent_object());
  if (task == nullptr || task->pid >= tcbTabSize || tcbTable[task->pid] != task)
    return nullptr;
  return task;
}

void KIV_RTOS::block_current(WaitCause cause) {
  KIV_Thread* task = current_task("block_current");
  task->state = STATE_WAITING;
  waitCause[task->pid] = cause;
}

KIV_Thread* KIV_RTOS::task_of(unsigned int pid, const char* operation) {
  if (pid >= tcbTabSize)
    fail(std::string(operation) + ": no task with pid " + std::to_string(pid) +
         " (the RTOS has " + std::to_string(tcbTabSize) + " tasks)");
  return tcbTable[pid];
}

KIV_Thread* KIV_RTOS::current_task(const char* operation) {
  if (curTask == nullptr)
    fail(std::string(operation) + " called without a current task");
  return curTask;
}

void KIV_RTOS::fail(const std::string& what) const {
  stop_with_diagnostic("In " + peName + ", " + what);
}

}  // namespace kiv_rtos
