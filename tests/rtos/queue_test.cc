// Service orders and listings of the kernel's task queues.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "rtos_queue.h"
#include "rtos_types.h"

using kiv_rtos::PriorQueue;
using kiv_rtos::PtrToTCB;
using kiv_rtos::RRQueue;
using kiv_rtos::TaskQueue;

namespace {

// Takes every entry off the queue in serving order and returns the pids.
std::vector<unsigned int> drain(TaskQueue<PtrToTCB>& queue) {
  std::vector<unsigned int> pids;
  // The head has to be read before del_head removes it. The loop relies on is_empty, because
  // del_head returns 0 on an empty queue too.
  while (!queue.is_empty()) {
    pids.push_back(queue.get_head().pid);
    EXPECT_EQ(queue.del_head(), 0);
  }
  return pids;
}

void fill(TaskQueue<PtrToTCB>& queue, const std::vector<PtrToTCB>& entries) {
  for (const PtrToTCB& entry : entries) EXPECT_EQ(queue.add_tail(entry), 1);
}

// Entries are {pid, priority}; pids 5 and 7 tie at priority 1, so their relative order shows how
// equals are treated.
const std::vector<PtrToTCB> four_tasks = {{4, 3}, {5, 1}, {6, 2}, {7, 1}};

TEST(PriorQueue, ServesSmallestPriorityFirstAndEqualsInArrivalOrder) {
  PriorQueue<PtrToTCB> queue;
  fill(queue, four_tasks);
  EXPECT_EQ(drain(queue), (std::vector<unsigned int>{5, 7, 6, 4}));
}

TEST(PriorQueue, PriorityZeroGoesBehindEarlierZerosAndAheadOfOnes) {
  PriorQueue<PtrToTCB> queue;
  fill(queue, {{1, 1}, {2, 0}, {3, 1}, {4, 0}});
  // Pid 9 arrives when the queue holds 2, 4, 1, 3, so it must be inserted in the middle, at third
  // place.
  queue.add_tail({9, 0});
  EXPECT_EQ(drain(queue), (std::vector<unsigned int>{2, 4, 9, 1, 3}));
}

TEST(PriorQueue, LargestPriorityValueIsServedLast) {
  PriorQueue<PtrToTCB> queue;
  // Compared as signed numbers, UINT_MAX would become -1 and pid 1 would wrongly come first.
  fill(queue, {{1, UINT_MAX}, {2, 7}, {3, UINT_MAX - 1}});
  EXPECT_EQ(drain(queue), (std::vector<unsigned int>{2, 3, 1}));
}

TEST(RRQueue, ServesInArrivalOrderWhateverThePriorities) {
  RRQueue<PtrToTCB> queue;
  fill(queue, four_tasks);
  EXPECT_EQ(drain(queue), (std::vector<unsigned int>{4, 5, 6, 7}));
}

// Both kinds of queue give the null entry on an empty queue and deleting the
// head of an empty queue changes nothing.
template <class Queue>
void check_empty_queue() {
  Queue queue;
  EXPECT_TRUE(queue.is_empty());
  // Pid 0 is also a valid task pid, so only is_empty tells the null entry from a real one.
  EXPECT_EQ(queue.get_head().pid, 0u);
  EXPECT_EQ(queue.get_head().prio, 0u);
  EXPECT_EQ(queue.del_head(), 0);
  EXPECT_TRUE(queue.is_empty());
  // Adding after the delete on an empty queue shows that the queue still works.
  queue.add_tail({3, 2});
  EXPECT_EQ(queue.get_head().pid, 3u);
  EXPECT_EQ(queue.get_head().prio, 2u);
}

TEST(PriorQueue, EmptyQueueGivesNullEntry) {
  check_empty_queue<PriorQueue<PtrToTCB>>();
}

TEST(RRQueue, EmptyQueueGivesNullEntry) { check_empty_queue<RRQueue<PtrToTCB>>(); }

template <class Queue>
void check_listing() {
  Queue queue;
  // GoogleTest allows one stdout capture at a time, so each must be fetched before the next
  // starts.
  testing::internal::CaptureStdout();
  queue.prt_content();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Queue is empty\n");

  fill(queue, {{3, 2}, {1, 1}, {8, 2}});
  const PtrToTCB head = queue.get_head();
  testing::internal::CaptureStdout();
  queue.prt_content();
  const std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_EQ(queue.get_head().pid, head.pid);
  std::string expected;
  // Draining empties the queue, so it comes after the listing and the head check. It yields 1, 3,
  // 8 by priority and 3, 1, 8 by arrival.
  for (unsigned int pid : drain(queue))
    expected += "pid(" + std::to_string(pid) + ")::prior(" +
                (pid == 1 ? "1" : "2") + ")\n";
  EXPECT_EQ(listing, expected);
}

TEST(PriorQueue, ListsEntriesInServingOrderAndKeepsThem) {
  check_listing<PriorQueue<PtrToTCB>>();
}

TEST(RRQueue, ListsEntriesInServingOrderAndKeepsThem) {
  check_listing<RRQueue<PtrToTCB>>();
}

// The literal text pins the order itself; check_listing takes its order from the queue, so an
// error shared by listing and draining would pass there.
TEST(PriorQueue, ListingIsExact) {
  PriorQueue<PtrToTCB> queue;
  fill(queue, {{3, 2}, {1, 1}, {8, 2}});
  testing::internal::CaptureStdout();
  queue.prt_content();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "pid(1)::prior(1)\npid(3)::prior(2)\npid(8)::prior(2)\n");
}

}  // namespace
