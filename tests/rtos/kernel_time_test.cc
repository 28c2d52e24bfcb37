// Time, sleep, interrupt, event and report scenarios of rtos_harness with
// their expected output and exit status.
#include <string>
#include <vector>

#include "expected_timeline.h"
#include "harness_runner.h"

namespace {

using namespace harness_runner;
using namespace expected_timeline;

// The figures of P after the interrupt scenario, the same whether I preempts
// R or not.
const std::string interrupt_figures = R"(P: idle time 200 ns, RTOS overhead 5250 ns
KIV RTOS Statistics for PE, P
Overhead for IPC Sends::0
Overhead for IPC Receives::0
Overhead for Context Switches::5150
Overhead for ISR::100
Number of IPC Sends::0
Number of IPC Receives::0
Number of Context Switches::1
Number of Interrupts::1
)";

// U1 on Q looks at P 1200 ns into T1's computation of 2500 ns: P owes the
// 1300 ns left, of which `unwaited` are on T1's round-robin account.
std::string owes_rest_of_computation(const std::string& unwaited) {
  return kernel("P", {{"T1", 0}}) + kernel("Q", {{"U1", 0}}) + started("P") + started("Q") +
         "In P, task T1 is starting execution\nIn Q, task U1 is starting execution\n"
         "@1200 ns U1: P owes 1300 ns, 1300 ns beyond now, " + unwaited + " ns unwaited\n"
         "In Q, Task U1 is going to be terminated\n" + stopped("Q", "1200 ns") +
         "In P, Task T1 is going to be terminated\n" + stopped("P", "2500 ns");
}

// N on P1 notifies the waiters W0 on P1 and W1, W2 on P2 (started 100 ns
// later): up to W1's start on P2.
const std::string n_notifies_two_kernels =
    kernel("P1") + kernel("P2") + tasks({{"N", 1}, {"W0", 2}}) + tasks({{"W1", 1}, {"W2", 2}}) +
    started("P1") + R"(In P1, task N is starting execution
In P1, task W0 is starting execution
@0 s W0 waits
)" + started("P2") + "In P2, task W1 is starting execution\n";

// P1 after N's notification: N ends its time_wait, then W0 runs.
const std::string p1_ends_after_n = R"(@1500 ns N done
In P1, Task N is going to be terminated
@1500 ns W0 released
In P1, Task W0 is going to be terminated
)" + stopped("P1", "1500 ns");

const Case cases[] = {
    // time_wait(2500) waits two slices and keeps 500 ns, time_wait(600) one slice
    // and keeps 100 ns, time_wait(800) no time; termination waits the last 900 ns.
    {"round_robin_whole_slices", {"rr_slices"}, kernel("P", {{"T1", 0}}) + started("P") + R"(In P, task T1 is starting execution
@2 us T1 keeps 500 ns in cycles
@3 us T1 keeps 100 ns in cycles
@3 us T1 keeps 900 ns in cycles
In P, Task T1 is going to be terminated
)" + stopped("P", "3900 ns"), 0, 0},
    // Each slice end hands the CPU to the other task, which pays 5150 ns when it gets the CPU back.
    {"round_robin_slice_end_hands_over", {"rr_hand_over"}, kernel("P", {{"T1", 0}, {"T2", 0}}) + started("P") + R"(In P, task T1 is starting execution
In P, task T2 is starting execution
@19450 ns T1 keeps 500 ns in cycles
In P, Task T1 is going to be terminated
@25100 ns T2 keeps 500 ns in cycles
In P, Task T2 is going to be terminated
)" + stopped("P", "25600 ns"), 0, 0},
    // The account reaches 6442450941 ns, more than 32 bits hold: three whole slices pass.
    {"round_robin_long_delay_does_not_wrap", {"rr_long_delay"}, kernel("P", {{"T1", 0}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 keeps 2147483646 ns in cycles
@6442450941 ns T1 keeps 0 ns in cycles
In P, Task T1 is going to be terminated
)" + stopped("P", "6442450941 ns"), 0, 0},
    // Round robin owes T1's 500 ns and T2's 700 ns when T2 asks (T1 was switched
    // out at its slice end); T2's termination waits its 700, T1 resumes after the
    // latency owing 500. Priority scheduling never owes anything.
    {"round_robin_unwaited_time", {"rr_unwaited"}, kernel("P", {{"T1", 0}, {"T2", 0}}) + kernel("Q", {{"U1", 0}}) + started("P") + started("Q") + R"(In P, task T1 is starting execution
In Q, task U1 is starting execution
@700 ns U1: the kernel owes 0 ns
In Q, Task U1 is going to be terminated
)" + stopped("Q", "700 ns") + R"(In P, task T2 is starting execution
@1 us T2: the kernel owes 1200 ns
In P, Task T2 is going to be terminated
@6850 ns T1: the kernel owes 500 ns
In P, Task T1 is going to be terminated
)" + stopped("P", "7350 ns"), 0, 0},
    {"round_robin_owes_the_rest_of_a_computation", {"owed_mid_computation", "ROUND_ROBIN"}, owes_rest_of_computation("500"), 0, 0},
    {"priority_owes_the_rest_of_a_computation", {"owed_mid_computation", "PRIORITY"}, owes_rest_of_computation("0"), 0, 0},
    {"simcontext_report_outside_any_process", {"simcontext_outside_process"}, kernel("P") + "process_handle is NULL\n", 1, 0},
    {"round_robin_slice_zero_is_refused", {"rr_slice_config", "0"}, R"(In P, the round-robin time slice 0 is not supported: it must be 1 to 2147483648 ns
)", 1, 0},
    // A negative slice of the design arrives as a number above 2^31.
    {"round_robin_negative_slice_is_refused", {"rr_slice_config", "-1"}, R"(In P, the round-robin time slice -1 is not supported: it must be 1 to 2147483648 ns
)", 1, 0},
    {"round_robin_slice_below_2_31_is_accepted", {"rr_slice_config", "2147483647"}, kernel("P") + "kernel built\n", 0, 0},
    // The largest slice the message names, 2^31 ns, is accepted; one more is refused.
    {"round_robin_largest_slice_is_accepted", {"rr_slice_config", "2147483648"}, kernel("P") + "kernel built\n", 0, 0},
    {"round_robin_slice_above_largest_is_refused", {"rr_slice_config", "2147483649"}, R"(In P, the round-robin time slice -2147483647 is not supported: it must be 1 to 2147483648 ns
)", 1, 0},
    {"priority_ignores_slice_zero", {"rr_slice_config", "0", "PRIORITY"}, kernel("P") + "kernel built\n", 0, 0},
    // H wakes at 1500 ns while L runs and takes the CPU only at the end of L's time_wait.
    {"sleeper_preempts_at_time_wait_end", {"sleep_preemption"}, kernel("P", {{"H", 1}, {"L", 2}}) + started("P") + R"(In P, task H is starting execution
@0 s H sleeps
In P, task L is starting execution
@0 s L runs
@1 us L continues
@2 us H resumed
In P, Task H is going to be terminated
@7150 ns L continues after its second time_wait
In P, Task L is going to be terminated
)" + stopped("P", "7150 ns"), 0, 0},
    {"sleeper_on_idle_cpu_continues_at_once", {"sleep_idle"}, kernel("P", {{"T1", 1}}) + started("P") + R"(In P, task T1 is starting execution
@1500 ns T1 resumed
P: idle time 1500 ns, RTOS overhead 0 ns
In P, Task T1 is going to be terminated
)" + stopped("P", "1500 ns"), 0, 0},
    // I is queued with priority 0 ahead of Q and preempts R at the end of R's time_wait.
    {"interrupt_of_more_urgent_task", {"interrupt", "1"}, kernel("P", {{"I", 1}, {"R", 2}, {"Q", 2}}) + started("P") + R"(In P, task I is starting execution
@0 s I waits for its interrupt
In P, task R is starting execution
In P, task Q is starting execution
@200 ns R runs
@1 us the bus raises the interrupt
@1 us I is interrupted
@3200 ns I handles its interrupt
@3300 ns I returned from its interrupt
name(I), pid(0), priority(1), state(RUNNING), cycles(0)
In P, Task I is going to be terminated
@3300 ns Q runs
@3800 ns Q done
In P, Task Q is going to be terminated
@8950 ns R done
In P, Task R is going to be terminated
)" + stopped("P", "8950 ns") + interrupt_figures, 0, 0},
    // I is queued ahead of Q but does not preempt R; isr_return hands the CPU to Q.
    {"interrupt_of_less_urgent_task", {"interrupt", "3"}, kernel("P", {{"I", 3}, {"R", 2}, {"Q", 2}}) + started("P") + R"(In P, task R is starting execution
In P, task Q is starting execution
In P, task I is starting execution
@0 s I waits for its interrupt
@200 ns R runs
@1 us the bus raises the interrupt
@1 us I is interrupted
@3200 ns R done
In P, Task R is going to be terminated
@3200 ns I handles its interrupt
@3300 ns Q runs
@3800 ns Q done
In P, Task Q is going to be terminated
@8950 ns I returned from its interrupt
name(I), pid(0), priority(3), state(RUNNING), cycles(0)
In P, Task I is going to be terminated
)" + stopped("P", "8950 ns") + interrupt_figures, 0, 0},
    {"interrupt_on_idle_cpu_returns_at_once", {"interrupt_idle"}, kernel("P", {{"I", 1}}) + started("P") + R"(In P, task I is starting execution
@700 ns I handles its interrupt
P: idle time 700 ns, RTOS overhead 0 ns
@800 ns I returned from its interrupt
P: idle time 700 ns, RTOS overhead 100 ns
In P, Task I is going to be terminated
)" + stopped("P", "800 ns"), 0, 0},
    // The pending task's sleeps only pass time; W keeps the CPU.
    {"polling_task_sleeps_without_taking_the_cpu", {"polling"}, kernel("P", {{"I", 1}, {"W", 2}}) + started("P") + R"(In P, task I is starting execution
@0 s I polls
In P, task W is starting execution
@0 s W runs
@400 ns I polls
@800 ns I polls
@3 us I handles its interrupt
@3100 ns I done
In P, Task I is going to be terminated
@8250 ns W done
In P, Task W is going to be terminated
)" + stopped("P", "8250 ns"), 0, 0},
    {"polling_task_sleeps_while_cpu_idle", {"polling_idle"}, kernel("P", {{"I", 1}}) + started("P") + R"(In P, task I is starting execution
@400 ns I slept while the CPU was idle
P: idle time 400 ns, RTOS overhead 0 ns
In P, Task I is going to be terminated
)" + stopped("P", "400 ns"), 0, 0},
    // The preemption due when S woke is spent when S is dispatched; B's time_wait does not yield to C.
    {"dispatch_clears_pending_preemption", {"resched_cleared"}, kernel("P", {{"S", 0}, {"A", 1}, {"B", 2}, {"C", 2}}) + started("P") + R"(In P, task S is starting execution
In P, task A is starting execution
@0 s A runs
@200 ns A sleeps
@200 ns S runs
In P, Task S is going to be terminated
)" + worker("P", "B", "200 ns", "1200 ns") + worker("P", "C", "1200 ns", "1300 ns") + R"(@5200 ns A done
In P, Task A is going to be terminated
)" + stopped("P", "5200 ns"), 0, 0},
    {"event_waiter_released_by_next_notification", {"event_same_kernel"}, kernel("P", {{"N", 1}, {"W", 2}}) + started("P") + R"(In P, task N is starting execution
@0 s N notified nobody
In P, task W is starting execution
@1 us W waits
@3 us N notified, W is ready
@3500 ns N done
In P, Task N is going to be terminated
@3500 ns W released
P: idle time 2000 ns, RTOS overhead 0 ns
In P, Task W is going to be terminated
)" + stopped("P", "3500 ns"), 0, 0},
    // P2 is idle and dispatches W1 at once (W1 was switched out for W2 and pays the scheduling latency); W0 waits until N ends.
    {"event_releases_waiters_of_two_kernels", {"event_two_kernels"}, n_notifies_two_kernels + R"(@100 ns W1 waits
In P2, task W2 is starting execution
@100 ns W2 waits
@1 us N notifies
@1 us N keeps the CPU
)" + p1_ends_after_n + R"(@6150 ns W1 released
In P2, Task W1 is going to be terminated
@6150 ns W2 released
In P2, Task W2 is going to be terminated
)" + stopped("P2", "6150 ns") + R"(P1: idle time 1000 ns, RTOS overhead 0 ns
P2: idle time 900 ns, RTOS overhead 5150 ns
)", 0, 0},
    // W2 waits before the more urgent W1; the idle P2 dispatches W1 first. Neither was switched out, so neither pays a scheduling latency.
    {"event_releases_most_urgent_waiter_first_on_idle_kernel", {"event_two_kernels", "urgent-later"}, n_notifies_two_kernels + R"(In P2, task W2 is starting execution
@100 ns W2 waits
@150 ns W1 waits
@1 us N notifies
@1 us N keeps the CPU
@1 us W1 released
In P2, Task W1 is going to be terminated
@1 us W2 released
In P2, Task W2 is going to be terminated
)" + stopped("P2", "1 us") + p1_ends_after_n + R"(P1: idle time 1000 ns, RTOS overhead 0 ns
P2: idle time 900 ns, RTOS overhead 0 ns
)", 0, 0},
    {"event_from_thread_outside_kernel_wakes_idle_kernel", {"event_from_outside"}, kernel("P", {{"W", 1}}) + started("P") + R"(In P, task W is starting execution
@700 ns W released
In P, Task W is going to be terminated
)" + stopped("P", "700 ns"), 0, 0},
    // System time is in picoseconds, low 32 bits. The probe (SystemC process 3)
    // reports while no task holds the CPU.
    {"reports", {"reports"}, kernel("P", {{"T1", 1}, {"T2", 2}}) + started("P") + R"(In P, task T1 is starting execution
In P, At Time :: 5 ns
system time 5000
******************************************
RTOS P, at 5 ns, 1
name(T1), pid(0), priority(1), state(RUNNING), cycles(0)
name(T2), pid(1), priority(2), state(READY), cycles(0)
---------------
curTask is name(T1), pid(0), priority(1), state(RUNNING), cycles(0)
In Ready Queue;
pid(1)::prior(2)
******************************************

In P :: sc_thread's pid:0, thread's name:T1, thread's id:0
sc module name is P
In P, task T2 is starting execution
******************************************
RTOS P, at 50 ns, 2
name(T1), pid(0), priority(1), state(SLEEPING), cycles(0)
name(T2), pid(1), priority(2), state(WAITING), cycles(0)
---------------
curTask is NULL
In Ready Queue;
Queue is empty
******************************************

KIV RTOS Statistics for PE, P
Overhead for IPC Sends::0
Overhead for IPC Receives::0
Overhead for Context Switches::0
Overhead for ISR::0
Number of IPC Sends::0
Number of IPC Receives::0
Number of Context Switches::0
Number of Interrupts::0
In P :: sc_thread's pid:3, thread's name:NULL, thread's id:NULL
sc module name is P
In P, Task T1 is going to be terminated
system time 49704
)", 0, 0},
    {"cpu_idle_waits_one_slice_or_idle_event", {"cpu_idle"}, kernel("P") + R"(@700 ns one slice passed
@900 ns idleEvt ended the wait
)", 0, 0},
    {"acquire_of_held_lock_stops", {"acquire_twice"}, kernel("P", {{"T1", 1}}) + started("P") + R"(In P, task T1 is starting execution
@0 s T1 holds the lock
check failed: In P, acquire: task T1 acquires the lock it already holds
)", 0, ABORTED},
    {"pre_int_wait_without_current_task", {"interrupt_misuse", "pre_int_wait"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, pre_int_wait called without a current task\n", 0, ABORTED},
    {"isr_return_without_current_task", {"interrupt_misuse", "isr_return"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, isr_return called without a current task\n", 0, ABORTED},
    {"post_int_wait_of_unknown_pid", {"interrupt_misuse", "post_int_wait"}, kernel("P", {{"T1", 1}}) +
     "check failed: In P, post_int_wait: no task with pid 3 (the RTOS has 1 tasks)\n", 0, ABORTED},
};

INSTANTIATE_TEST_SUITE_P(KernelTime, ScenarioTest, testing::ValuesIn(cases),
                         case_name);

}  // namespace
