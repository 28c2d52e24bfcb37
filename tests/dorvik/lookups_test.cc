// The generator's design lookups on small designs: the cases where the
// answer is easy to get wrong (absent attributes, names that match nothing,
// processes inside HIER elements, first match wins).
#include <gtest/gtest.h>

#include <string>

#include "design_text.h"
#include "generator.h"

namespace {

using kiv_test::design_of;

// The order of elements matters: tests address buses by position (b is 0, apirr is 7), and the
// first of two matching CONN or ROUTE elements can decide an answer. Add new buses at the end.
const char* kDesign = R"(
<PE name = "A" category = "PROCESSOR">
	<LEAF name = "a1">
	</LEAF>
	<HIER name = "h">
		<LEAF name = "deep">
		</LEAF>
	</HIER>
	<MEMORY name = "m1">
	</MEMORY>
	<MEMORY name = "m2">
	</MEMORY>
</PE>
<PE name = "B" category = "processor">
	<LEAF name = "b1">
	</LEAF>
	<MEMORY name = "m3">
	</MEMORY>
</PE>
<PE name = "Lone" category = "CUSTOMHW">
	<LEAF name = "alone">
	</LEAF>
</PE>
<CHP2P name = "c_missing" proc1 = "a1" proc2 = "x" routes = "nowhere"/>
<CHP2P name = "c_local" proc1 = "b1" proc2 = "y" routes = "loc"/>
<CHMEM name = "cm" proc1 = "alone" routes = "loc"/>
<CHFIFO name = "f" writer_proc = "w" reader_proc = "z" route = "over"/>
<BUS name = "b" category = "BUS" type = "T">
	<SYNCTABLE>
		<SYNCENTRY chname = "ci" type = "INTERRUPT"/>
		<SYNCENTRY chname = "cp" type = "POLLING"/>
		<SYNCENTRY chname = "cq" type = "POLLING" pollfreq = "250"/>
		<SYNCENTRY chname = "c1 c2" type = "POLLING"/>
	</SYNCTABLE>
	<ARBITABLE policy = "rr">
	</ARBITABLE>
</BUS>
<BUS name = "fcfs">
	<ARBITABLE policy = "FCFS">
	</ARBITABLE>
</BUS>
<BUS name = "prio">
	<ARBITABLE policy = "PRIO">
	</ARBITABLE>
</BUS>
<BUS name = "rr">
	<ARBITABLE policy = "RR">
	</ARBITABLE>
</BUS>
<BUS name = "notable">
</BUS>
<BUS name = "nopolicy">
	<ARBITABLE>
	</ARBITABLE>
</BUS>
<BUS name = "apiprio">
	<ARBITABLE policy = "PRIORITY">
	</ARBITABLE>
</BUS>
<BUS name = "apirr">
	<ARBITABLE policy = "ROUND ROBIN">
	</ARBITABLE>
</BUS>
<CONN pe = "Lone" bus = "nb"/>
<CONN pe = "A" bus = "b"/>
<CONN pe = "A" bus = "second"/>
<ROUTE name = "loc"/>
<ROUTE name = "over" busses = "b b"/>
<ROUTE name = "two" busses = "b c"/>
<ROUTE name = "one" busses = "b"/>
<ROUTE name = "dup" busses = "b"/>
<ROUTE name = "dup"/>
)";

// Parses kDesign afresh for each test and points a new generator at it, so no test sees changes
// made by another.
class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    design_ = design_of(kDesign);
    // The generator gets a plain pointer; design_ keeps ownership.
    gen_.mydesign = design_.get();
  }
  vyt::bus* bus(int i) { return design_->get_bus_idx(i); }

  // Declared before gen_, so it is destroyed after it and the generator's pointer stays valid
  // throughout.
  std::unique_ptr<vyt::design> design_;
  generator gen_;
};

TEST_F(Lookups, MemoriesArePrintedInDesignOrderAndListedInReverse) {
  dorvik::NameList mems;
  // Capturing has to start before init_mem, which prints the modules while it fills the list.
  testing::internal::CaptureStdout();
  gen_.init_mem(design_.get(), mems);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Memory module=m1\nMemory module=m2\nMemory module=m3\n");
  EXPECT_EQ(mems, (dorvik::NameList{"m3", "m2", "m1"}));
  EXPECT_TRUE(generator::ismem("m2", mems));
  // "m" is only the beginning of the listed names; a match needs the whole name.
  EXPECT_FALSE(generator::ismem("m", mems));
  EXPECT_FALSE(generator::ismem(nullptr, mems));
}

TEST_F(Lookups, PolicyCodesAreCaseSensitive) {
  // Bus 0 spells its policy "rr" in lower case and gets no code at all, while a bus without a
  // table (4) or without a policy (5) gets "0".
  const struct {
    int bus;
    const char* code;
  } cases[] = {{0, nullptr}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "0"}, {5, "0"},
               // The design API's words for the same policies.
               {6, "2"}, {7, "3"}};
  for (const auto& c : cases) {
    const char* code = gen_.getPolicy(bus(c.bus));
    if (c.code == nullptr)
      EXPECT_EQ(code, nullptr) << bus(c.bus)->get_name();
    else
      EXPECT_STREQ(code, c.code) << bus(c.bus)->get_name();
  }
}

TEST_F(Lookups, SynchronisationEntries) {
  EXPECT_TRUE(gen_.interrupt_channel("b", "ci"));
  EXPECT_FALSE(gen_.polling_channel("b", "ci"));
  EXPECT_TRUE(gen_.polling_channel("b", "cp"));
  EXPECT_FALSE(gen_.interrupt_channel("b", "cp"));
  // The cp entry has no pollfreq, so this is the default; cq below shows a given value winning
  // over it.
  EXPECT_STREQ(gen_.get_polling_freq("b", "cp"), "10");
  EXPECT_STREQ(gen_.get_polling_freq("b", "cq"), "250");
  // The default is for polling entries only: an interrupt entry yields null, as does an unknown
  // bus.
  EXPECT_EQ(gen_.get_polling_freq("b", "ci"), nullptr);
  EXPECT_EQ(gen_.get_polling_freq("nobus", "cp"), nullptr);
  // An entry listing two channels matches neither of them.
  EXPECT_FALSE(gen_.polling_channel("b", "c1"));
  EXPECT_FALSE(gen_.polling_channel("b", "c2"));
  // A bus without a synchronisation table has no entries.
  EXPECT_FALSE(gen_.interrupt_channel("fcfs", "ci"));
}

TEST_F(Lookups, Routes) {
  // True needs the same bus named twice, as in "b b". Two different buses fail, and so does a
  // single "b".
  EXPECT_TRUE(gen_.oneBusConn("over"));
  EXPECT_FALSE(gen_.oneBusConn("two"));
  EXPECT_FALSE(gen_.oneBusConn("one"));
  EXPECT_FALSE(gen_.oneBusConn("loc"));
  EXPECT_FALSE(gen_.oneBusConn("nowhere"));
  // A local route is one that exists and lists no buses; an unknown name is not local.
  EXPECT_TRUE(gen_.localRoute("loc"));
  EXPECT_FALSE(gen_.localRoute("one"));
  EXPECT_FALSE(gen_.localRoute("nowhere"));
  // The first "dup" has buses; the search goes on to the second.
  EXPECT_TRUE(gen_.localRoute("dup"));
  // Unlike localRoute, getRoute stops at the first "dup", the one with a bus.
  EXPECT_STREQ(gen_.getRoute("dup")->get_busses(), "b");
  EXPECT_EQ(gen_.getRoute("nowhere"), nullptr);
  // The lookup goes by the channel's route, not by its name, so "over" finds f. Channels of other
  // kinds use "loc", but no CHFIFO does, hence the null below.
  EXPECT_STREQ(gen_.get_ch_fifo("over")->get_name(), "f");
  EXPECT_EQ(gen_.get_ch_fifo("loc"), nullptr);
}

TEST_F(Lookups, ConnectedProcesses) {
  // A route name that names no route counts as crossing a bus.
  EXPECT_TRUE(gen_.connectedProc("a1"));
  // x belongs to no PE; being an end of a channel is enough.
  EXPECT_TRUE(gen_.connectedProc("x"));
  // The only channel of b1 runs over "loc", which has no buses; the same holds for alone, whose
  // channel is a CHMEM.
  EXPECT_FALSE(gen_.connectedProc("b1"));
  EXPECT_FALSE(gen_.connectedProc("alone"));
  // FIFO channels count too, through both their writer and their reader.
  EXPECT_TRUE(gen_.connectedProc("w"));
  EXPECT_TRUE(gen_.connectedProc("z"));
  EXPECT_FALSE(gen_.connectedProc("nobody"));
}

TEST_F(Lookups, ProcessesAndTheirBuses) {
  EXPECT_STREQ(gen_.getPE("a1")->get_name(), "A");
  // deep sits inside a HIER element of A, and the search does not descend into those.
  EXPECT_EQ(gen_.getPE("deep"), nullptr);
  EXPECT_TRUE(generator::is_processor(gen_.getPE("a1")));
  // The category of B is "processor" in lower case, which does not count.
  EXPECT_FALSE(generator::is_processor(gen_.getPE("b1")));
  // A has two connections, b and then second; the first one is returned.
  EXPECT_STREQ(gen_.get_bus(design_.get(), "a1"), "b");
  // Memory names are accepted as well as process names.
  EXPECT_STREQ(gen_.get_bus(design_.get(), "m2"), "b");
  EXPECT_STREQ(gen_.get_bus(design_.get(), "alone"), "nb");
  // m3 is found in B, but B has no CONN, so there is no bus to return.
  EXPECT_EQ(gen_.get_bus(design_.get(), "m3"), nullptr);
  EXPECT_EQ(gen_.get_bus(design_.get(), "deep"), nullptr);
  EXPECT_STREQ(gen_.getbusname("a1"), "b");
  EXPECT_EQ(gen_.getbusname("b1"), nullptr);
  EXPECT_TRUE(generator::equal("a", "a"));
  EXPECT_FALSE(generator::equal("a", nullptr));
  // Two nulls are not equal, so an absent attribute never matches another absent one.
  EXPECT_FALSE(generator::equal(nullptr, nullptr));
}

// For a name without a PE, get_bus returns null but getbusname ends the program with status 1.
TEST_F(Lookups, BusOfAProcessNoPeHoldsIsFatal) {
  // The death test matches only stderr, while the message goes to stdout, so the child process
  // redirects it first. The extra parentheses keep the comma expression a single macro argument.
  EXPECT_EXIT((kiv_test::stdout_to_stderr(), gen_.getbusname("deep")),
              testing::ExitedWithCode(1),
              "^ERROR: Assertion myPE!=NULL failed\n on line [0-9]+\n in file lookups\n"
              " MSG: \"PE is not defined\"\n$");
}

}  // namespace
