// The bus element: heap C string values where NULL means absent, the five
// functions of every attribute, deep copy, debug dump, writer, and the
// reader's bag of bus elements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "busdb_reader.h"
#include "reader_test_support.h"

namespace {

using kiv_test::written;

TEST(BusElement, NewBusHasNoValues) {
  qob_bus::bus b;
  EXPECT_EQ(b.get_type(), nullptr);
  EXPECT_EQ(b.get_data_bus_width(), nullptr);
  EXPECT_EQ(b.get_address_data_pipelining(), nullptr);
  EXPECT_EQ(written(b), "<BUS/>\n");
}

// An empty string and NULL both remove the value, so a getter returns either NULL or a text with
// at least one character.
TEST(BusElement, SetCopiesReplacesAndTreatsEmptyAsAbsent) {
  qob_bus::bus b;
  char value[] = "AHB";
  b.set_type(value);
  value[0] = 'X';  // the element holds its own copy
  EXPECT_STREQ(b.get_type(), "AHB");
  b.set_type("APB");
  EXPECT_STREQ(b.get_type(), "APB");
  b.set_type("");
  EXPECT_EQ(b.get_type(), nullptr);
  b.set_type("APB");
  b.set_type(nullptr);
  EXPECT_EQ(b.get_type(), nullptr);
  b.set_burst_mode("true");
  // The argument points into the element's own storage. A setter that freed the old value before
  // copying the new one would read freed memory here.
  b.set_burst_mode(b.get_burst_mode());  // its own stored string
  EXPECT_STREQ(b.get_burst_mode(), "true");
}

// The copy comes from malloc and is the caller's to free, while the pointer from a getter still
// belongs to the element.
TEST(BusElement, DupGivesTheCallerAFreshCopy) {
  qob_bus::bus b;
  EXPECT_EQ(b.dup_type(), nullptr);
  b.set_retry_cycles("7");
  char* copy = b.dup_retry_cycles();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, b.get_retry_cycles());
  EXPECT_STREQ(copy, "7");
  free(copy);
}

// The "bus::" prefix appears only in lines for values that are present; the NULL line has the bare
// attribute name.
TEST(BusElement, DebugLinesOfOneAttribute) {
  qob_bus::bus b;
  b.set_type("AHB");
  testing::internal::CaptureStdout();
  b.print_type();
  b.print_burst_mode();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bus::type is AHB\nburst_mode is NULL\n");
}

TEST(BusElement, FileFormOfOneAttribute) {
  qob_bus::bus b;
  b.set_default_master("true");
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  b.fprint_type(out);  // absent: nothing
  b.fprint_default_master(out);
  // open_memstream guarantees buf and len only after a flush or close, so the stream is closed
  // before they are read. The buffer then belongs to the caller.
  fclose(out);
  // The leading blank is part of each attribute, so it can follow "<BUS" or another attribute
  // directly.
  EXPECT_EQ(std::string(buf, len), " default_master = \"true\"");
  free(buf);
}

// Type comes first although it was set last: the order of output is fixed and does not follow the
// calls. The second argument is the number of tabs in front.
TEST(BusElement, WriterWithTypeAndBurstModeAtIndentOne) {
  qob_bus::bus b;
  b.set_burst_mode("true");
  b.set_type("AHB");
  EXPECT_EQ(written(b, 1), "\t<BUS type = \"AHB\" burst_mode = \"true\"/>\n");
  // Values are written as they are, without escaping.
  b.set_type("a<b>&c\nd");
  EXPECT_EQ(written(b, 2), "\t\t<BUS type = \"a<b>&c\nd\" burst_mode = \"true\"/>\n");
}

// The first, third and last attributes are set, which fixes both ends of the order and shows
// present and absent values side by side.
TEST(BusElement, DebugDumpListsAllAttributesInWriterOrder) {
  qob_bus::bus b;
  b.set_type("T");
  b.set_data_bus_width("32");
  b.set_address_data_pipelining("false");
  testing::internal::CaptureStdout();
  b.do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "bus::type is T\n"
            "address_bus_width is NULL\n"
            "bus::data_bus_width is 32\n"
            "max_number_masters is NULL\n"
            "fcfs is NULL\n"
            "round_robin is NULL\n"
            "priority is NULL\n"
            "least_freq_used is NULL\n"
            "arbitration_pipelining is NULL\n"
            "arb_req_delay is NULL\n"
            "default_master is NULL\n"
            "split_transactions is NULL\n"
            "retry is NULL\n"
            "retry_cycles is NULL\n"
            "timeout is NULL\n"
            "timeout_cycles is NULL\n"
            "preemption is NULL\n"
            "master_abort is NULL\n"
            "bus_lock is NULL\n"
            "burst_mode is NULL\n"
            "burst_mode_length is NULL\n"
            "control_phase is NULL\n"
            "control_phase_length is NULL\n"
            "bus::address_data_pipelining is false\n");
}

TEST(BusElement, CopyIsDeep) {
  qob_bus::bus original;
  original.set_type("AHB");
  original.set_timeout_cycles("64");
  qob_bus::bus copy(&original);
  // The getters return the stored pointers, so different addresses prove separate storage.
  // Changing the original afterwards confirms it.
  EXPECT_NE(copy.get_type(), original.get_type());
  original.set_type("CHANGED");
  EXPECT_STREQ(copy.get_type(), "AHB");
  EXPECT_STREQ(copy.get_timeout_cycles(), "64");
  EXPECT_EQ(copy.get_fcfs(), nullptr);
  // A NULL source is allowed and gives an element without values.
  qob_bus::bus from_null(nullptr);
  EXPECT_EQ(written(from_null), "<BUS/>\n");
}

TEST(BusElementDeathTest, WriterNeedsAStream) {
  qob_bus::bus b;
  b.set_type("T");
  EXPECT_DEATH(b.print_to_file(nullptr, 0), "output stream is NULL");
  EXPECT_DEATH(b.fprint_type(nullptr), "output stream is NULL");
}

// The bag takes 200 pointers, and the 201st bus is there to be refused. A refusal, like that of
// NULL, returns false and leaves the count unchanged.
TEST(BusBag, HoldsTwoHundredInOrderWithoutOwningThem) {
  qob_bus::bus buses[201];
  qob_bus::element_list bag;
  EXPECT_FALSE(bag.add_bus_element(nullptr));
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(bag.add_bus_element(&buses[i]));
  EXPECT_FALSE(bag.add_bus_element(&buses[200]));
  EXPECT_EQ(bag.num_of_buss(), 200);
  bag.set_bus_index(198);
  EXPECT_EQ(bag.get_bus_next(), &buses[198]);
  EXPECT_EQ(bag.get_bus_next(), &buses[199]);
  EXPECT_EQ(bag.get_bus_next(), nullptr);
  // An index outside the bag makes the next read return NULL.
  bag.set_bus_index(-1);
  EXPECT_EQ(bag.get_bus_next(), nullptr);
  // The bag goes out of scope before the buses: it frees none of them.
}

TEST(BusBag, AddListAppendsUntilOneIsRefused) {
  qob_bus::bus buses[203];
  qob_bus::element_list first, second;
  for (int i = 0; i < 198; ++i) first.add_bus_element(&buses[i]);
  for (int i = 198; i < 203; ++i) second.add_bus_element(&buses[i]);
  second.set_bus_index(4);  // add_list starts from the other list's start
  // The first bag holds 198 and has room for two of the five. Buses 198 and 199 go in, the third
  // is refused and ends the copying. The second bag keeps all five, so both then point to the same
  // two buses.
  first.add_list(&second);
  EXPECT_EQ(first.num_of_buss(), 200);
  EXPECT_EQ(second.num_of_buss(), 5);
  first.set_bus_index(197);
  EXPECT_EQ(first.get_bus_next(), &buses[197]);
  EXPECT_EQ(first.get_bus_next(), &buses[198]);
  EXPECT_EQ(first.get_bus_next(), &buses[199]);
  EXPECT_EQ(first.get_bus_next(), nullptr);
}

}  // namespace
