// Channel scenarios of rtos_harness with their expected output and exit
// status. Latencies of the tinykernel RTOS: send 9079 ns, receive 5810 ns
// plus the copy overhead of the size, scheduling 5150 ns.
#include <string>
#include <vector>

#include "expected_timeline.h"
#include "harness_runner.h"

namespace {

using namespace harness_runner;
using namespace expected_timeline;

std::string fifo_created(int from, int to) {
  return "FIFO Channel from (" + std::to_string(from) + ") to (" + std::to_string(to) +
         ") is created\n";
}

std::string dh_created(int from, int to) {
  return "DH Channel from (" + std::to_string(from) + ") to (" + std::to_string(to) +
         ") is created\n";
}

// The FIFO scenarios of one task T.
const std::string fifo_of_t = kernel("P", {{"T", 1}}) + fifo_created(0, 0);

// R (more urgent) blocks in b_read of 4 bytes on the empty FIFO; W writes 2
// bytes, then 2 more.
const std::string r_blocks_on_empty_fifo =
    kernel("P", {{"R", 1}, {"W", 2}}) + fifo_created(1, 0) + started("P") +
    R"(In P, task R is starting execution
@0 s R reads 4 bytes
In P, task W is starting execution
@0 s W writes 2 bytes
)";

// W (more urgent) fills the FIFO of 4 bytes and blocks in its b_write of 3
// more until R has read 3.
const std::string w_blocks_on_full_fifo =
    kernel("P", {{"W", 1}, {"R", 2}}) + fifo_created(0, 1) + started("P") +
    R"(In P, task W is starting execution
@15566 ns W wrote 4 bytes, writes 3 more
In P, task R is starting execution
@15566 ns R reads 3 bytes
@42557 ns W done
In P, Task W is going to be terminated
)";

// S (more urgent) sends to R over a double handshake.
const std::string s_sends_to_r = kernel("P", {{"S", 1}, {"R", 2}}) + dh_created(0, 1) + started("P");

const Case cases[] = {
    // Size 8, ring of 9 bytes. Every non-blocking transfer, write or read, charges the receive latency of its whole size (6699, 6593, 6805, 6169, 6275 ns).
    {"fifo_ring_wraps_and_charges_receive_latency", {"fifo_ring"}, fifo_of_t + started("P") + R"(In P, task T is starting execution
FIFO is empty. front::0, rear::0
front 0, rear 0, free 8, used 0
@6699 ns nb_write of 6: true
@13398 ns nb_read of 6: true abcdef
front 6, rear 6, free 8, used 0
@19991 ns nb_write of 5: true
front 2, rear 6, free 3, used 5
FIFO:g|h|i|j|k|
@26584 ns nb_read of 5: true ghijk
front 2, rear 2, free 8, used 0
@33389 ns nb_write of 7 up to the end: true
front 0, rear 2, free 1, used 7
@33389 ns nb_write of 2 into 1 free byte: false
@39558 ns nb_write of 1: true
front 1, rear 2, free 0, used 8
@39558 ns nb_read of 9 from 8 bytes: false
@39558 ns nb_read of 0: true
@39558 ns nb_write of 0: true
front 0, rear 0, free 8, used 0
FIFO:a|b|
P: sends 0/0 ns, receives 7/45833 ns, schedulings 0/0 ns, idle 0 ns
In P, Task T is going to be terminated
)" + stopped("P", "45833 ns"), 0, 0},
    {"fifo_of_size_zero_holds_1024_bytes", {"fifo_default_size"}, fifo_of_t + started("P") + R"(In P, task T is starting execution
@21341 ns nb_write of 1024: true
@21341 ns nb_write of 1: false
front 1024, rear 0, free 0, used 1024
@21341 ns b_write of 1025: false
@21341 ns b_read of 1025: false
@21341 ns b_write of 0: true
@21341 ns b_read of 0: true
P: sends 0/0 ns, receives 1/21341 ns, schedulings 0/0 ns, idle 0 ns
In P, Task T is going to be terminated
)" + stopped("P", "21341 ns"), 0, 0},
    // A negative size of the design arrives as 4294967295, which would wrap the ring to 0 bytes.
    {"fifo_size_minus_one_is_refused", {"fifo_size", "-1"}, fifo_of_t + R"(FIFO channel FIFO_CH_f: size 4294967295 is not supported: at most 2147483647 bytes
)", 1, 0},
    {"fifo_size_above_largest_is_refused", {"fifo_size", "2147483648"}, fifo_of_t + R"(FIFO channel FIFO_CH_f: size 2147483648 is not supported: at most 2147483647 bytes
)", 1, 0},
    // The largest size is created: its ring of 2^31 bytes is allocated, never touched.
    {"fifo_of_largest_size_is_created", {"fifo_size", "2147483647"}, fifo_of_t + "capacity 2147483647\n", 0, 0},
    {"fifo_size_seven_holds_seven_bytes", {"fifo_size", "7"}, fifo_of_t + "capacity 7\n", 0, 0},
    // R's b_read blocks on the empty FIFO; W's first b_write of 2 bytes wakes it (R tries, blocks again), the second completes the read. A blocking read charges the receive latency twice, a blocking write the receive and the send latency.
    {"fifo_b_read_waits_for_b_write", {"fifo_reader_blocks", "blocking"}, r_blocks_on_empty_fifo + R"(@25654 ns W writes 2 more bytes
@50053 ns R got abcd
In P, Task R is going to be terminated
@64282 ns W done
P: sends 2/18158 ns, receives 4/25524 ns, schedulings 4/20600 ns, idle 0 ns
In P, Task W is going to be terminated
)" + stopped("P", "64282 ns"), 0, 0},
    // nb_write wakes R once its 4 bytes are there; without it R would stay blocked.
    {"fifo_nb_write_wakes_blocked_reader", {"fifo_reader_blocks", "non-blocking"}, r_blocks_on_empty_fifo + R"(@6275 ns W writes 2 more bytes
@30674 ns R got abcd
In P, Task R is going to be terminated
@35824 ns W done
P: sends 0/0 ns, receives 4/25524 ns, schedulings 2/10300 ns, idle 0 ns
In P, Task W is going to be terminated
)" + stopped("P", "35824 ns"), 0, 0},
    {"fifo_b_write_waits_for_b_read", {"fifo_writer_blocks", "blocking"}, w_blocks_on_full_fifo + R"(@54088 ns R got abc
P: sends 2/18158 ns, receives 4/25630 ns, schedulings 2/10300 ns, idle 0 ns
In P, Task R is going to be terminated
)" + stopped("P", "54088 ns"), 0, 0},
    // nb_read makes room and wakes W, which finishes its b_write before R goes on.
    {"fifo_nb_read_wakes_blocked_writer", {"fifo_writer_blocks", "non-blocking"}, w_blocks_on_full_fifo + R"(@47707 ns R got abc
P: sends 2/18158 ns, receives 3/19249 ns, schedulings 2/10300 ns, idle 0 ns
In P, Task R is going to be terminated
)" + stopped("P", "47707 ns"), 0, 0},
    // L's b_write wakes the blocked M once: M runs at once (switch, 5150 ns), takes 6 bytes at 25459 ns and blocks again in b_read(5) with 2 bytes stored; L gets the CPU back (5150 ns) and pays its send latency of 8 bytes (9079 ns): 25459 + 5150 + 9079 = 39688 ns. Two switches, not four: M is not woken a second time for nothing.
    {"fifo_b_write_wakes_blocked_reader_once", {"fifo_blocking_wakes_once", "write"}, kernel("P", {{"M", 1}, {"L", 2}}) + fifo_created(1, 0) + started("P") + R"(In P, task M is starting execution
@0 s M reads 6 bytes
In P, task L is starting execution
@0 s L writes 8 bytes
@25459 ns M got 6 bytes, reads 5
@39688 ns L: b_write returned
P: sends 1/9079 ns, receives 3/20309 ns, schedulings 2/10300 ns, idle 0 ns
@64405 ns M done
In P, Task M is going to be terminated
@78634 ns L done
In P, Task L is going to be terminated
)" + stopped("P", "78634 ns"), 0, 0},
    // The mirror: L's b_read of 8 bytes from the full ring wakes the blocked writer M once; M writes 6, blocks in b_write(5) with 2 bytes free, and L's b_read returns after one switch back and its second receive latency.
    {"fifo_b_read_wakes_blocked_writer_once", {"fifo_blocking_wakes_once", "read"}, kernel("P", {{"M", 1}, {"L", 2}}) + fifo_created(0, 1) + started("P") + R"(In P, task M is starting execution
@7123 ns M fills the ring: true
@7123 ns M writes 6 bytes
In P, task L is starting execution
@7123 ns L reads 8 bytes
@34962 ns M wrote 6 bytes, writes 5
@47023 ns L: b_read returned
P: sends 1/9079 ns, receives 4/27644 ns, schedulings 2/10300 ns, idle 0 ns
@74226 ns M done
In P, Task M is going to be terminated
@85757 ns L done
In P, Task L is going to be terminated
)" + stopped("P", "85757 ns"), 0, 0},
    // A send of 0 bytes returns 0 and wakes nobody. send returns only after R
    // copied; each side charges its latency after the rendezvous.
    {"dh_receiver_first", {"dh", "2"}, kernel("P", {{"R", 1}, {"S", 2}}) + dh_created(1, 0) + started("P") + R"(In P, task R is starting execution
@0 s R receives
In P, task S is starting execution
@0 s S sends with size 0: 0
@0 s S sends
@11637 ns R got 4 bytes: ping
In P, Task R is going to be terminated
@25866 ns S: send returned 4
P: sends 1/9079 ns, receives 1/6487 ns, schedulings 2/10300 ns, idle 0 ns
In P, Task S is going to be terminated
)" + stopped("P", "25866 ns"), 0, 0},
    // A recv of 0 bytes returns 0 at once; S waits until R copied.
    {"dh_sender_first", {"dh_sender_first"}, s_sends_to_r + R"(In P, task S is starting execution
@0 s S sends
In P, task R is starting execution
@0 s R receives with size 0: 0
@0 s R receives
@14229 ns S: send returned 4
In P, Task S is going to be terminated
@25866 ns R got 4 bytes: pong
P: sends 1/9079 ns, receives 1/6487 ns, schedulings 2/10300 ns, idle 0 ns
In P, Task R is going to be terminated
)" + stopped("P", "25866 ns"), 0, 0},
    {"dh_message_longer_than_receive_buffer_stops", {"dh_buffer", "16", "4"}, s_sends_to_r + R"(In P, task S is starting execution
In P, task R is starting execution
DH channel DH_CH_c: message of 16 bytes does not fit the receive buffer of 4 bytes
)", 1, 0},
    // A message that exactly fills the receive buffer is delivered whole: S's
    // send returns at 14229 ns as in dh_sender_first, R gets the CPU back
    // (5150 ns) and pays the receive latency of 16 bytes (5810 + 600 ns).
    {"dh_message_filling_the_receive_buffer_is_delivered", {"dh_buffer", "16", "16"}, s_sends_to_r + R"(In P, task S is starting execution
In P, task R is starting execution
In P, Task S is going to be terminated
@25789 ns R got 16 bytes: 0123456789abcdef
In P, Task R is going to be terminated
)" + stopped("P", "25789 ns"), 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Channel, ScenarioTest, testing::ValuesIn(cases),
                         case_name);

}  // namespace
