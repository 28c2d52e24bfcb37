// The RTOS kernel: task creation, start-up, dispatching, blocking,
// activation and termination of tasks, and the kernel lock.
#include "rtos.h"

#include <iostream>

#include "rtos_diag.h"

namespace kiv_rtos {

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
      numInitialized(0),
      allInitializedEvt() {
  std::cout << "Initialize the RTOS kernel for PE, " << peName << std::endl;
  for (unsigned int pid = 0; pid < MAX_NUM_OF_THREAD; ++pid) {
    tcbTable[pid] = nullptr;
    schedEvtTable[pid] = nullptr;
    waitCause[pid] = WAIT_NOTHING;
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
    const PtrToTCB first = readyQueue->get_head();
    curTask = task_of(first.pid, "start");
    curTask->state = STATE_RUNNING;
    readyQueue->del_head();
    schedEvtTable[first.pid]->notify();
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
    const PtrToTCB next = readyQueue->get_head();
    curTask = task_of(next.pid, "task_dispatcher");
    curTask->state = STATE_RUNNING;
    readyQueue->del_head();
    if (curTask == prev) return;
    schedEvtTable[next.pid]->notify();
    sc_core::wait(*schedEvtTable[prev->pid]);
    rtosStats.wait_sched_lat();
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
  adv_sys_clock(task->cycles);
  ++numTerminated;
  termEvt.notify();
  task_dispatcher();
}

void KIV_RTOS::acquire() {
  KIV_Thread* task = current_task("acquire");
  if (!locked) {
    locked = true;
    return;
  }
  block_current(WAIT_LOCK);
  lockQueue->add_tail(PtrToTCB{task->pid, task->priority});
  task_dispatcher();
  // release handed the lock over to this task.
  locked = true;
}

// With a task waiting, the lock passes straight to the oldest (or most
// urgent) waiter and stays taken, so no other task can take it between this
// release and the waiter's dispatch.
void KIV_RTOS::release() {
  if (lockQueue->is_empty()) {
    locked = false;
    return;
  }
  const PtrToTCB next = lockQueue->get_head();
  lockQueue->del_head();
  KIV_Thread* task = task_of(next.pid, "release");
  task->state = STATE_READY;
  waitCause[next.pid] = WAIT_NOTHING;
  readyQueue->add_tail(next);
}

void KIV_RTOS::adv_sys_clock(unsigned int ns) {
  sc_core::wait(sc_core::sc_time(static_cast<double>(ns), sc_core::SC_NS));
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
