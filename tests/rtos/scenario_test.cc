// The kernel's task, dispatch, lock and statistics scenarios of
// rtos_harness with their expected output and exit status.
#include <string>
#include <vector>

#include "expected_timeline.h"
#include "harness_runner.h"

namespace {

using namespace harness_runner;
using namespace expected_timeline;

// Builds the expected output for a task table that overflows: kernel P, the creation of every task
// that fits, then the failed check for the one that does not. No started or stopped text follows,
// because the check fails while tasks are still being created, and the table_full row therefore
// expects ABORTED.
std::string too_many_tasks_output() {
  std::string text = kernel("P");
  // The pid doubles as the number in the task name, so the loop yields T0 with pid 0 up to T127
  // with pid 127. That is 128 creations, which makes T128 the first task refused. The bound, the
  // name T128 and the 128 in the message below have to change together.
  for (int pid = 0; pid < 128; ++pid) text += created("T" + std::to_string(pid), pid, 1);
  return text + "check failed: In P, cannot create task T128: the RTOS already holds 128 tasks\n";
}

// Common opening of both dispatch orders. The priorities 2, 1, 1 are chosen so that the two
// policies give different results: by priority T1 comes last although it was created first, and
// the tie between T2 and T3 shows what happens among equals. With equal priorities throughout, the
// two expected texts would be the same.
const std::string three_tasks = kernel("P", {{"T1", 2}, {"T2", 1}, {"T3", 1}}) + started("P");

// A smaller number is more urgent, so T2 and T3 (both 1) run before T1 (2), and the tied pair
// keeps its creation order. Each worker takes 1 us and the next one starts at the very time the
// last one ended: 0, 1 and 2 us, with the stop at 3 us. A task that starts after another has
// terminated is thus expected to cost no scheduling latency here.
const std::string priority_order = three_tasks + worker("P", "T2", "0 s", "1 us") +
                                   worker("P", "T3", "1 us", "2 us") +
                                   worker("P", "T1", "2 us", "3 us") + stopped("P", "3 us");

// The same tasks with their priorities ignored: T1 runs first despite its 2. Only the order
// differs from priority_order, the end stays at 3 us. The table expects this text for ROUND_ROBIN,
// for "priority" in lower case and for an empty policy, so a policy name that is not exactly
// "PRIORITY" must not select priorities in these cases.
const std::string creation_order = three_tasks + worker("P", "T1", "0 s", "1 us") +
                                   worker("P", "T2", "1 us", "2 us") +
                                   worker("P", "T3", "2 us", "3 us") + stopped("P", "3 us");

// W of the given priority blocks in task_wait; A (priority 2) activates it.
std::string a_activates_waiting_w(int waiter_priority) {
  // W is created before A and so gets the CPU first even when both have priority 2. This matters
  // because W has to be waiting before A activates it. The text stops right after the activation,
  // since what follows depends on whether W preempts A; the callers append their own continuation.
  return kernel("P", {{"W", waiter_priority}, {"A", 2}}) + started("P") +
         R"(In P, task W is starting execution
@0 s W waits
In P, task A is starting execution
@0 s A activates W
)";
}

// A more urgent activated task takes the CPU before task_activate returns;
// each switch back costs the activator 5150 ns of scheduling latency.
const std::string activate_preempts = a_activates_waiting_w(1) + R"(@5150 ns W resumed
In P, Task W is going to be terminated
@10300 ns A: task_activate returned
@11300 ns A done
In P, Task A is going to be terminated
)" + stopped("P", "11300 ns");

// Here A keeps the CPU: task_activate returns at 0 s, A works for 1 us and terminates, and only
// then does W resume, at 1000 + 5150 = 6150 ns. One switch back is charged, against two in
// activate_preempts, which ends at 2 * 5150 + 1000 = 11300 ns.
std::string activate_without_preemption(int waiter_priority) {
  // The priority changes nothing but the kernel's opening text. The table passes 2 for an equal
  // waiter under PRIORITY, and 1 for a more urgent waiter under ROUND_ROBIN, where urgency does
  // not count.
  return a_activates_waiting_w(waiter_priority) + R"(@0 s A: task_activate returned
@1 us A done
In P, Task A is going to be terminated
@6150 ns W resumed
In P, Task W is going to be terminated
)" + stopped("P", "6150 ns");
}

// With no tasks no simulated time passes, so the kernel stops at 0 s. The rows for accepted kernel
// types reuse this text, as they only need to show that the type is taken and the kernel runs.
const std::string start_and_stop_only = kernel("P") + started("P") + stopped("P", "0 s");

// Expected output of the stats scenario for one kernel type. The caller supplies the dump
// separately because whether one is printed does not follow from the charges: EMPTY_RTOS and
// empty_rtos are charged alike, but only the latter dumps. The "end of dump" line comes even after
// an empty dump.
std::string charges(const std::string& type, const std::string& dump) {
  // The comparison is exact, so any other spelling takes the branch without IPC costs. Both
  // spellings of the empty type rely on that.
  const bool tiny = type == "TINYKERNEL";
  // Pairs such as 2/12974 are a count and the total time charged, so one receive costs 6487 ns.
  // The first overhead is one scheduling, one interrupt, one send and one receive: 5150 + 100 +
  // 9079 + 6487 = 20816 ns. The second receive adds 6487 and gives 27303. In the other branch IPC
  // is free, which leaves 5150 + 100 = 5250 ns, and the second receive does not move the time
  // although it is still counted.
  return std::string(tiny ? R"(@20816 ns overhead 20816
@20816 ns after the zero latencies, delta cycles: 3
@27303 ns after a second receive
sends 1/9079, receives 2/12974, schedulings 1/5150, interrupts 1/100, context switches 1, sem P 1, sem V 1
)"
                          : R"(@5250 ns overhead 5250
@5250 ns after the zero latencies, delta cycles: 3
@5250 ns after a second receive
sends 1/0, receives 2/0, schedulings 1/5150, interrupts 1/100, context switches 1, sem P 1, sem V 1
)") + dump + "end of dump\n";
}

// The statistics dump of the stats scenario after its two IPC overheads, the
// same for both types that dump.
const std::string dump_after_ipc_overheads = R"(Overhead for Context Switches::5150
Overhead for ISR::100
Number of IPC Sends::1
Number of IPC Receives::2
Number of Context Switches::1
Number of Interrupts::1
)";

// The receive figure is the total of both receives, 2 * 6487, and not the cost of one; it must
// agree with the receives 2/12974 in charges. This definition has to stay below
// dump_after_ipc_overheads, because strings at namespace scope are built in the order they are
// written.
const std::string tiny_dump = R"(Overhead for IPC Sends::9079
Overhead for IPC Receives::12974
)" + dump_after_ipc_overheads;

// The IPC overheads are zero while the shared part still reports one send and two receives: the
// operations are counted even when they cost nothing.
const std::string empty_dump = R"(Overhead for IPC Sends::0
Overhead for IPC Receives::0
)" + dump_after_ipc_overheads;

// Each row holds a test name, the scenario with its arguments, the expected output, the exit
// status and the expected abort, if there is one. Rows with ABORTED end at the failed check and
// have no stopped text. The times can be checked by adding 5150 ns per charged switch: in
// lock_passes_to_waiter, T1 is back at 5150, T2 has the lock at 10300, works 1 us until 11300, and
// T1 resumes at 16450. The strings used here must be defined above the table.
const Case cases[] = {
    {"kernel_without_tasks", {"no_tasks"}, start_and_stop_only, 0, 0},
    {"priority_dispatch_order", {"three_tasks", "PRIORITY"}, priority_order, 0, 0},
    // The thread that calls start may run before any task thread has.
    {"start_before_task_threads", {"three_tasks", "PRIORITY", "starter-first"}, priority_order, 0, 0},
    {"round_robin_dispatch_order", {"three_tasks", "ROUND_ROBIN"}, creation_order, 0, 0},
    {"lower_case_policy_is_round_robin", {"three_tasks", "priority"}, creation_order, 0, 0},
    {"empty_policy_is_round_robin", {"three_tasks", ""}, creation_order, 0, 0},
    {"activate_more_urgent_preempts", {"activate", "PRIORITY", "1"}, activate_preempts, 0, 0},
    {"activate_equal_priority_does_not_preempt", {"activate", "PRIORITY", "2"}, activate_without_preemption(2), 0, 0},
    {"activate_under_round_robin_does_not_preempt", {"activate", "ROUND_ROBIN", "1"}, activate_without_preemption(1), 0, 0},
    {"activate_ready_running_terminated_changes_nothing", {"activate_noop"}, kernel("P", {{"T1", 1}, {"T2", 2}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 activated the ready T2
ready queue of P:
pid(1)::prior(2)
@0 s T1 activated itself
name(T1), pid(0), priority(1), state(RUNNING), cycles(0)
In P, Task T1 is going to be terminated
In P, task T2 is starting execution
@0 s T2 activated the terminated T1
name(T1), pid(0), priority(1), state(TERMINATED), cycles(0)
ready queue of P:
Queue is empty
In P, Task T2 is going to be terminated
)" + stopped("P", "0 s"), 0, 0},
    // The caller is queued ahead of the less urgent T2 and keeps the CPU;
    // T2 then finds the queue empty. Neither is charged a scheduling.
    {"run_sched_keeps_the_cpu", {"run_sched", "PRIORITY"}, kernel("P", {{"T1", 1}, {"T2", 2}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 offers the CPU
@0 s T1 continues, schedulings so far: 0
In P, Task T1 is going to be terminated
In P, task T2 is starting execution
@0 s T2 offers the CPU
@0 s T2 continues, schedulings so far: 0
In P, Task T2 is going to be terminated
)" + stopped("P", "0 s"), 0, 0},
    {"run_sched_round_robin_hands_over", {"run_sched", "ROUND_ROBIN"}, kernel("P", {{"T1", 1}, {"T2", 2}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 offers the CPU
In P, task T2 is starting execution
@0 s T2 offers the CPU
@5150 ns T1 continues, schedulings so far: 1
In P, Task T1 is going to be terminated
@10300 ns T2 continues, schedulings so far: 2
In P, Task T2 is going to be terminated
)" + stopped("P", "10300 ns"), 0, 0},
    // T1 cannot take the lock back before T2, which waited for it, has had it.
    {"lock_passes_to_waiter", {"lock"}, kernel("P", {{"T1", 1}, {"T2", 1}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 holds the lock
In P, task T2 is starting execution
@0 s T2 acquires the lock
@5150 ns T1 releases the lock
@10300 ns T2 holds the lock
@11300 ns T2 released the lock
In P, Task T2 is going to be terminated
@16450 ns T1 holds the lock again
@16450 ns T1 released the lock, lock taken: no
In P, Task T1 is going to be terminated
)" + stopped("P", "16450 ns"), 0, 0},
    {"activate_leaves_lock_waiter_waiting", {"activate_lock_waiter"}, kernel("P", {{"T1", 1}, {"T2", 1}}) + started("P") + R"(In P, task T1 is starting execution
In P, task T2 is starting execution
@0 s T2 acquires the lock
@5150 ns T1 activated T2, which waits for the lock
name(T2), pid(1), priority(1), state(WAITING), cycles(0)
ready queue of P:
Queue is empty
@5150 ns T1 released the lock
name(T2), pid(1), priority(1), state(READY), cycles(0)
ready queue of P:
pid(1)::prior(1)
In P, Task T1 is going to be terminated
@10300 ns T2 holds the lock
In P, Task T2 is going to be terminated
)" + stopped("P", "10300 ns"), 0, 0},
    {"two_kernels_run_independently", {"two_kernels"}, kernel("P1") + kernel("P2") + tasks({{"A", 0}}) + tasks({{"B1", 0}, {"B2", 0}}) + started("P1") + R"(In P1, task A is starting execution
@0 s A runs
)" + started("P2") + worker("P2", "B1", "500 ns", "1500 ns") + worker("P2", "B2", "1500 ns", "2500 ns") + stopped("P2", "2500 ns") + R"(@3 us A done
In P1, Task A is going to be terminated
)" + stopped("P1", "3 us"), 0, 0},
    // A task blocking with nothing ready, and a task terminating with only
    // waiting tasks left, leave the CPU idle; the open interval is not yet
    // counted.
    {"cpu_falls_idle", {"idle"}, kernel("P", {{"T1", 1}}) + kernel("Q", {{"U1", 1}, {"U2", 2}}) + started("P") + "In P, task T1 is starting execution\n" + started("Q") + R"(In Q, task U1 is starting execution
@100 ns U1 waits
In Q, task U2 is starting execution
@100 ns U2 runs
@1 us T1 waits
@2100 ns U2 done
In Q, Task U2 is going to be terminated
P: current task none, idle since 1000 ns, closed idle time 0 ns
Q: current task none, idle since 2100 ns, closed idle time 0 ns
name(T1), pid(0), priority(1), state(WAITING), cycles(0)
)", 0, 0},
    {"start_through_init_thread", {"init_thread"}, kernel("P", {{"T1", 1}}) + started("P") + worker("P", "T1", "0 s", "500 ns") + stopped("P", "500 ns"), 0, 0},
    {"start_after_task_threads_wait", {"late_start"}, kernel("P", {{"T1", 1}}) + started("P") + worker("P", "T1", "10 ns", "510 ns") + stopped("P", "510 ns") +
     "after the run the current task is T1, idle interval open: no\n", 0, 0},
    {"get_tcb_checks_pid_against_task_count", {"get_tcb"}, kernel("P", {{"T1", 1}, {"T2", 1}}) + R"(get_tcb(0): T1
get_tcb(1): T2
get_tcb(2): null
get_tcb(127): null
get_tcb(128): null
get_tcb(4294967295): null
)", 0, 0},
    {"prt_info_of_every_state", {"prt_info"}, kernel("P", {{"P1", 2}}) + R"(name(P1), pid(0), priority(2), state(READY), cycles(0)
name(P1), pid(0), priority(2), state(RUNNING), cycles(0)
name(P1), pid(0), priority(2), state(SLEEPING), cycles(0)
name(P1), pid(0), priority(2), state(WAITING), cycles(0)
name(P1), pid(0), priority(2), state(PENDING), cycles(0)
name(P1), pid(0), priority(2), state(INT_HANDLING), cycles(0)
name(P1), pid(0), priority(2), state(TERMINATED), cycles(0)
name(P1), pid(0), priority(2), state(), cycles(0)
ready queue of P:
pid(0)::prior(2)
end of listing
)" + started("P") + R"(In P, task P1 is starting execution
In P, Task P1 is going to be terminated
)" + stopped("P", "0 s"), 0, 0},
    {"task_table_full", {"too_many_tasks"}, too_many_tasks_output(), 0, ABORTED},
    {"activate_unknown_pid", {"bad_pid"}, kernel("P", {{"T1", 1}, {"T2", 1}}) + started("P") + R"(In P, task T1 is starting execution
check failed: In P, task_activate: no task with pid 2 (the RTOS has 2 tasks)
)", 0, ABORTED},
    {"task_without_entry_function", {"null_body"}, kernel("P", {{"T1", 0}}) + started("P") + R"(In P, task T1 is starting execution
check failed: In task T1, Thread cannot be NULL: no entry function
)", 0, ABORTED},
    {"make_task_ready_without_task", {"misuse", "ready_null"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, TCB for context-saved thread cannot be NULL\n", 0, ABORTED},
    {"make_task_ready_with_task_of_other_rtos", {"misuse", "ready_foreign"}, kernel("P", {{"T1", 1}}) + kernel("Q", {{"U1", 1}}) +
     "check failed: In P, make_task_ready: task U1 is not a task of this RTOS\n", 0, ABORTED},
    {"run_sched_without_current_task", {"misuse", "run_sched"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, run_sched called without a current task\n", 0, ABORTED},
    {"task_init_of_unknown_pid", {"misuse", "task_init"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, task_init: no schedule event for pid 1\n", 0, ABORTED},
    {"generated_model_shape", {"generated_model"}, kernel("PE0", {{"proc0", 0}}) + started("PE0") + R"(In PE0, task proc0 is starting execution
proc0 runs as task proc0
In PE0, Task proc0 is going to be terminated
)" + stopped("PE0", "0 s"), 0, 0},
    {"task_with_large_local_array", {"big_stack"}, kernel("P", {{"T1", 1}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 filled its array, checksum 4096
In P, Task T1 is going to be terminated
)" + stopped("P", "0 s"), 0, 0},
    {"type_in_lower_case_is_accepted", {"kernel_type", "tinykernel"}, start_and_stop_only, 0, 0},
    {"empty_rtos_type_is_accepted", {"kernel_type", "Empty_Rtos"}, start_and_stop_only, 0, 0},
    {"type_with_trailing_blank_is_not_supported", {"kernel_type", "tinykernel "}, "tinykernel  is not yet supported\n", 1, 0},
    {"unknown_type_is_not_supported", {"kernel_type", "RTOS_X"}, "RTOS_X is not yet supported\n", 1, 0},
    {"tinykernel_charges", {"stats", "TINYKERNEL"}, charges("TINYKERNEL", tiny_dump), 0, 0},
    {"empty_rtos_charges_without_dump", {"stats", "EMPTY_RTOS"}, charges("EMPTY_RTOS", ""), 0, 0},
    {"lower_case_empty_rtos_still_dumps", {"stats", "empty_rtos"}, charges("empty_rtos", empty_dump), 0, 0},
    // The second interval is 5 ms, longer than 32 bits of picoseconds.
    {"idle_time_in_64_bits", {"idle_time"}, R"(@3500 ns idle time 2500 ns, 2500000 units
@5003500 ns open interval not counted: 2500 ns
@5003500 ns idle time 5002500 ns
)", 0, 0},
    {"idle_interval_opened_twice", {"idle_misuse", "start"},
     "check failed: In P, set_idle_start cannot be called again before calling set_idle_end\n", 0, ABORTED},
    {"idle_interval_closed_unopened", {"idle_misuse", "end"},
     "check failed: In P, idle time cannot be negative\n", 0, ABORTED},
};

// Every row becomes a test of its own, so a new scenario needs only a new row. GoogleTest requires
// the names that case_name returns to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rtos, ScenarioTest, testing::ValuesIn(cases),
                         case_name);

}  // namespace
