// The id table: entries and their child sets, numbering a design by
// position, the lookups by name and by id, the bus of a PE, the refusal of
// positions outside the lists, and the exact text of the dump.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "design_elements.h"
#include "idtab.h"

namespace {

using Ids = std::vector<unsigned int>;

// Whatever `action` writes to std::cout.
template <class F>
std::string captured_cout(F action) {
  std::ostringstream out;
  std::streambuf* old = std::cout.rdbuf(out.rdbuf());
  action();
  // The old buffer must be put back before this function returns, because std::cout would
  // otherwise keep a pointer to the buffer of a destroyed local stream.
  std::cout.rdbuf(old);
  return out.str();
}

// A null name leaves that attribute absent, which is how the tests build connections without a PE
// or without a bus. The caller takes over the new element and hands it to a design.
vyt::conn* make_conn(const char* pe, const char* bus) {
  auto* conn = new vyt::conn;
  conn->set_pe(pe);
  conn->set_bus(bus);
  return conn;
}

// A design with the PEs, buses and transducers of the given names (nullptr
// for a nameless element) and the given connections (pe, bus) in order.
std::unique_ptr<vyt::design> make_design(
    std::vector<const char*> pes, std::vector<const char*> buses,
    std::vector<const char*> txs,
    std::vector<std::pair<const char*, const char*>> conns = {}) {
  // Order matters in all four lists: the place of a name becomes the position of its element, and
  // the order of the connections decides which one comes first for a PE.
  auto design = std::make_unique<vyt::design>();
  for (const char* name : pes) {
    auto* pe = new vyt::pe;
    pe->set_name(name);
    design->add_pe_element(pe);
  }
  for (const char* name : buses) {
    auto* bus = new vyt::bus;
    bus->set_name(name);
    design->add_bus_element(bus);
  }
  for (const char* name : txs) {
    auto* tx = new vyt::tx;
    tx->set_name(name);
    design->add_tx_element(tx);
  }
  for (auto& c : conns) design->add_conn_element(make_conn(c.first, c.second));
  return design;
}

// "id:name" per entry, in list order.
std::vector<std::string> entries(std::vector<Element>* list) {
  // Id and name are joined so that one comparison covers both as well as the order. A nameless
  // entry with id 2 reads "2:".
  std::vector<std::string> out;
  for (Element& e : *list)
    out.push_back(std::to_string(e.get_id()) + ":" + *e.get_name());
  return out;
}

using Names = std::vector<std::string>;

// ---- ElemID, ElemHier, Element ----

TEST(ElemIDTest, StartsEmptyAndStoresWhatIsSet) {
  ElemID e;
  EXPECT_EQ(*e.get_name(), "");
  EXPECT_EQ(*e.get_refname(), "");
  EXPECT_EQ(e.get_id(), 0u);
  e.set_name("main");
  e.set_refname("main_ref");
  e.set_id(7);
  EXPECT_EQ(*e.get_name(), "main");
  EXPECT_EQ(*e.get_refname(), "main_ref");
  EXPECT_EQ(e.get_id(), 7u);
  e.get_name()->append("2");  // the pointer is to the stored name itself
  EXPECT_EQ(*e.get_name(), "main2");
}

// A child already in the set is dropped and keeps its first place. With {3, 1} stored, adding {2,
// 1, 2, 5} appends 2, skips 1 and the second 2, then appends 5. The pointer form repeats the same
// ids and so adds nothing.
TEST(ElemHierTest, ChildrenKeepFirstInsertionOrderWithoutRepeats) {
  ElemHier h;
  h.add_child(3);
  h.add_child(1);
  h.add_child(3);
  EXPECT_EQ(*h.get_children(), (Ids{3, 1}));
  EXPECT_TRUE(h.has_child(1));
  EXPECT_FALSE(h.has_child(2));

  Ids more{2, 1, 2, 5};
  h.add_children(more);
  h.add_children(&more);
  EXPECT_EQ(*h.get_children(), (Ids{3, 1, 2, 5}));

  // A null list counts as an empty one.
  h.add_children(static_cast<const Ids*>(nullptr));
  EXPECT_EQ(*h.get_children(), (Ids{3, 1, 2, 5}));
}

// The result is signed so that -1 can mark the end, while 0 is a valid child id. Loops must
// therefore test for >= 0, not for a nonzero value.
TEST(ElemHierTest, IndexingPastTheEndGivesMinusOne) {
  ElemHier h;
  EXPECT_EQ(h.get_ith_child(0), -1);
  h.add_children(Ids{4, 0, 9});
  EXPECT_EQ(h.get_ith_child(2), 9);
  EXPECT_EQ(h.get_ith_child(3), -1);
  EXPECT_EQ(h[3], -1);
  // The largest unsigned index would become -1 if it were turned into a signed int, so the range
  // check has to compare unsigned values.
  EXPECT_EQ(h.get_ith_child(0xFFFFFFFFu), -1);

  Ids walked;
  for (unsigned int i = 0; h[i] >= 0; ++i) walked.push_back(h[i]);
  EXPECT_EQ(walked, (Ids{4, 0, 9}));
}

// The table keeps its entries in vectors by value, so a copy must carry name, reference name, id
// and children along and share none of them. Adding 5 to the copy leaves the first entry's
// children at {1}.
TEST(ElementTest, CopiesAreIndependentValues) {
  Element a;
  a.set_name("f");
  a.set_refname("f_ref");
  a.set_id(2);
  a.add_child(1);
  Element b = a;
  b.set_name("g");
  b.add_child(5);
  EXPECT_EQ(*a.get_name(), "f");
  EXPECT_EQ(*a.get_children(), (Ids{1}));
  EXPECT_EQ(*b.get_refname(), "f_ref");
  EXPECT_EQ(b.get_id(), 2u);
  EXPECT_EQ(*b.get_children(), (Ids{1, 5}));
  static_assert(std::is_copy_assignable_v<Element>);
}

// ---- IDTab: construction and numbering ----

TEST(IDTabTest, IsNeitherCopyableNorAssignable) {
  static_assert(!std::is_copy_constructible_v<IDTab>);
  static_assert(!std::is_copy_assignable_v<IDTab>);
}

// The name and id lookups answer -1 or null for a miss, but the bus of a PE answers -2 when the
// table has no design at all. With a design, a PE for which no bus is found gives -1.
TEST(IDTabTest, TableWithoutDesignFindsNothing) {
  IDTab t(nullptr);
  EXPECT_EQ(t.qry_pe_id("cpu"), -1);
  EXPECT_EQ(t.qry_bus_id("amba"), -1);
  EXPECT_EQ(t.qry_tx_id("bridge"), -1);
  EXPECT_EQ(t.qry_proc_id("main"), -1);
  EXPECT_EQ(t.qry_func_id("main", "f"), -1);
  EXPECT_EQ(t.qry_func_id(0u, "f"), -1);
  EXPECT_EQ(t.qry_pe_bus_id("cpu"), -2);
  EXPECT_EQ(t.qry_pe_name(0), nullptr);
  EXPECT_EQ(t.qry_bus_name(0), nullptr);
  EXPECT_EQ(t.qry_tx_name(0), nullptr);
  EXPECT_EQ(t.qry_proc_name(0), nullptr);
  EXPECT_EQ(t.qry_func_name(0, 0), nullptr);
  EXPECT_EQ(t.getPe("cpu"), nullptr);
  EXPECT_EQ(t.getPe(0u), nullptr);
  EXPECT_EQ(t.getProc("main"), nullptr);
  EXPECT_EQ(t.getProc(0u), nullptr);
  EXPECT_EQ(t.getPeProcList(0u), nullptr);
  EXPECT_EQ(t.getPeProcList("cpu"), nullptr);
  // The lists themselves are never null here, only empty, so callers can walk them without a
  // check.
  EXPECT_TRUE(t.getPeList()->empty());
  EXPECT_TRUE(t.getBusList()->empty());
  EXPECT_TRUE(t.getTxList()->empty());
}

TEST(IDTabTest, KeepsItsOwnCopyOfTheDesign) {
  auto design = make_design({"cpu"}, {"amba"}, {}, {{"cpu", "amba"}});
  IDTab t(design.get());
  // The bus has to be entered by hand, because the connection yields only a bus name, which is
  // then looked up in the bus list. The PE needs no entry: the query below finds cpu in the
  // connections of the design copy.
  t.set_bus_id(0, "amba");
  design.reset();  // the caller's design is gone; the copy answers
  EXPECT_EQ(t.qry_pe_bus_id("cpu"), 0);
  // Made with a design, the table is still empty until it is filled.
  EXPECT_TRUE(t.getPeList()->empty());
}

// A PE without a name still takes its position and is stored with an empty name, so the ids of
// later PEs would not shift. A design fills no processes; those are entered separately.
TEST(IDTabTest, SetupNumbersPesBusesAndTransducersByPosition) {
  auto design = make_design({"cpu", "hw", nullptr}, {"amba", "ahb"},
                            {"bridge"}, {{"hw", "ahb"}});
  IDTab t(nullptr);
  t.setup_idtab(design.get());
  EXPECT_EQ(entries(t.getPeList()), (Names{"0:cpu", "1:hw", "2:"}));
  EXPECT_EQ(entries(t.getBusList()), (Names{"0:amba", "1:ahb"}));
  EXPECT_EQ(entries(t.getTxList()), (Names{"0:bridge"}));
  EXPECT_TRUE(t.getProcList()->empty());
  EXPECT_EQ(t.qry_tx_id("bridge"), 0);
  EXPECT_EQ(*t.qry_tx_name(0), "bridge");
  // The table now has a design copy to find buses through.
  EXPECT_EQ(t.qry_pe_bus_id("hw"), 1);
}

// Setup clears the process and function lists too, although it does not refill them. Processes and
// functions must therefore be entered after setup, not before. Without the clearing, the second
// call would list every PE twice.
TEST(IDTabTest, SetupStartsEveryListAfresh) {
  auto design = make_design({"cpu", "hw"}, {"amba"}, {"bridge"});
  IDTab t(design.get());
  t.set_proc_id(0, "main");
  t.set_func_id(0, 0, "main", "main");
  t.setup_idtab(design.get());
  t.setup_idtab(design.get());
  EXPECT_EQ(entries(t.getPeList()), (Names{"0:cpu", "1:hw"}));
  EXPECT_EQ(entries(t.getBusList()), (Names{"0:amba"}));
  EXPECT_EQ(entries(t.getTxList()), (Names{"0:bridge"}));
  EXPECT_TRUE(t.getProcList()->empty());
  EXPECT_TRUE(t.getFuncList()->empty());
}

// The first design connects cpu to bus 0 and the second to bus 1, so the answer tells which copy
// is in use. Destroying the second design shows that setup copies it as well.
TEST(IDTabTest, SetupReplacesTheDesignCopy) {
  auto first = make_design({"cpu"}, {"amba"}, {}, {{"cpu", "amba"}});
  auto second = make_design({"cpu"}, {"amba", "ahb"}, {}, {{"cpu", "ahb"}});
  IDTab t(first.get());
  t.setup_idtab(second.get());
  second.reset();
  EXPECT_EQ(t.qry_pe_bus_id("cpu"), 1);
}

// A null design neither clears the lists nor drops the stored copy. The bus query still gives 0,
// where a table that had lost its design would give -2.
TEST(IDTabTest, SetupWithNullChangesNothing) {
  auto design = make_design({"cpu"}, {"amba"}, {}, {{"cpu", "amba"}});
  IDTab t(nullptr);
  t.setup_idtab(design.get());
  t.set_proc_id(0, "main");
  t.setup_idtab(nullptr);
  EXPECT_EQ(entries(t.getPeList()), (Names{"0:cpu"}));
  EXPECT_EQ(entries(t.getProcList()), (Names{"0:main"}));
  EXPECT_EQ(t.qry_pe_bus_id("cpu"), 0);
}

// ---- IDTab: the bus of a PE ----

TEST(IDTabTest, BusOfAPeIsTheBusOfItsFirstConnection) {
  auto design = make_design(
      {"cpu", "dsp", "hw", "lone", "mem"}, {"amba", "ahb"}, {},
      {{nullptr, "amba"},  // names no PE: skipped
       {"cpu", "ahb"},
       {"cpu", "amba"},
       {"dsp", nullptr},  // first CONN of dsp has no bus
       {"dsp", "amba"},
       {"mem", "pci"}});  // a bus that is not in the table
  IDTab t(design.get());
  t.setup_idtab(design.get());
  // The first connection that names the PE decides, even when it leads nowhere. For cpu that is
  // ahb, id 1, and the later amba is ignored. For dsp it has no bus, so the answer is -1 and the
  // amba connection after it is not tried. The empty name does not match the connection without a
  // PE.
  struct Case {
    const char* pe;
    int bus;
  } cases[] = {{"cpu", 1}, {"dsp", -1}, {"hw", -1}, {"lone", -1},
               {"mem", -1}, {"CPU", -1}, {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(t.qry_pe_bus_id(c.pe), c.bus) << "PE " << c.pe;
}

// Finding b reads both connections. If the next query carried on from there instead of starting
// over, it would run off the end and miss a, which is in the first connection.
TEST(IDTabTest, BusQueryRestartsTheConnectionWalkEachTime) {
  auto design = make_design({"a", "b"}, {"x", "y"}, {},
                            {{"a", "x"}, {"b", "y"}});
  IDTab t(design.get());
  t.setup_idtab(design.get());
  EXPECT_EQ(t.qry_pe_bus_id("b"), 1);
  EXPECT_EQ(t.qry_pe_bus_id("a"), 0);
  EXPECT_EQ(t.qry_pe_bus_id("b"), 1);
}

// ---- IDTab: entries, lookups and positions ----

// Filled as the estimator does: buses, then per PE its processes and per
// process its functions with their callees.
class FilledTable : public ::testing::Test {
 protected:
  // The order of calls matters: a PE must be entered before processes are attached to it, and a
  // function before its callees, since both calls change nothing when their target is missing.
  void SetUp() override {
    t.set_bus_id(0, "amba");
    t.set_pe_id(0, "cpu");
    t.set_proc_id(0, "main");
    t.set_pe_proc(0, 0u);
    // Function ids start again at 0 in each process, so a function is identified by process id and
    // function id together. The callee 1 below means helper within process 0.
    t.set_func_id(0, 0, "main", "main");
    t.set_func_id(0, 1, "helper", "helper.1");
    Ids callees{1};
    t.set_func_children(0, 0, &callees);
    t.set_proc_id(1, "io");
    t.set_pe_proc(0, 1u);
    t.set_func_id(1, 0, "io", "io");
    t.set_pe_id(1, "hw");
    t.set_proc_id(2, "filter");
    t.set_pe_proc(1, 2u);
  }
  IDTab t{nullptr};
};

TEST_F(FilledTable, LooksUpByNameAndById) {
  EXPECT_EQ(t.qry_pe_id("hw"), 1);
  EXPECT_EQ(t.qry_proc_id("filter"), 2);
  EXPECT_EQ(t.qry_bus_id("amba"), 0);
  EXPECT_EQ(t.qry_func_id(0u, "helper"), 1);
  EXPECT_EQ(t.qry_func_id("io", "io"), 0);
  // The function io exists, but under process 1. The search stays within the process that was
  // asked for.
  EXPECT_EQ(t.qry_func_id("main", "io"), -1);
  EXPECT_EQ(*t.qry_pe_name(1), "hw");
  EXPECT_EQ(*t.qry_proc_name(1), "io");
  EXPECT_EQ(*t.qry_bus_name(0), "amba");
  EXPECT_EQ(*t.qry_func_name(0, 1), "helper");
  EXPECT_EQ(t.qry_func_name(0, 2), nullptr);
  EXPECT_EQ(t.qry_pe_name(2), nullptr);
  EXPECT_EQ(t.qry_proc_name(3), nullptr);
  // Lookup by name and lookup by id return the same stored entry, not two copies, so a change made
  // through one is seen through the other.
  EXPECT_EQ(t.getPe("hw"), t.getPe(1u));
  EXPECT_EQ(t.getProc("io"), t.getProc(1u));
  // The children of a PE entry are process ids: 0 and 1 run on cpu, 2 on hw.
  EXPECT_EQ(*t.getPeProcList(0u), (Ids{0, 1}));
  EXPECT_EQ(*t.getPeProcList("hw"), (Ids{2}));
  EXPECT_EQ(t.getPeProcList("dsp"), nullptr);
  EXPECT_EQ(t.qry_pe_id("HW"), -1);  // case matters
}

TEST_F(FilledTable, FunctionsByPositionAndTheirCallees) {
  Element* helper = t.getProcFunc(0, 1);
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(*helper->get_refname(), "helper.1");
  EXPECT_EQ(t.getProcFunc("main", 1), helper);
  EXPECT_EQ(*t.getProcFunc(0, 0)->get_children(), (Ids{1}));
  EXPECT_EQ(t.getProcFuncList(0u)->size(), 2u);
  EXPECT_EQ(t.getProcFuncList("io"), t.getProcFuncList(1u));
  // A process without functions has an empty list, never NULL; the lookup
  // files that list in the map.
  std::vector<Element>* none = t.getProcFuncList(2u);
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(t.getFuncList()->count(2), 1u);
}

// Process 0 has functions 0 and 1, so 9 names none and no entry is created for it. Adding callee 0
// to helper twice stores it once, and the null list adds nothing.
TEST_F(FilledTable, FunctionChildrenForAMissingFunctionChangeNothing) {
  t.set_func_children(0, 9, Ids{0});
  t.set_func_child(0, 9, 0);
  t.set_func_child(0, 1, 0);
  t.set_func_child(0, 1, 0);
  t.set_func_children(0, 1, static_cast<const Ids*>(nullptr));
  EXPECT_EQ(*t.getProcFunc(0, 0)->get_children(), (Ids{1}));
  EXPECT_EQ(*t.getProcFunc(0, 1)->get_children(), (Ids{0}));
  EXPECT_EQ(t.getProcFuncList(0u)->size(), 2u);
}

// There are two PEs, so positions 2, 7 and 0xFFFFFFFF are all out of range. The last one is what
// -1 becomes as an unsigned value, so a failed lookup passed on as a position is refused too.
TEST_F(FilledTable, PositionsOutsideTheListsAreRefused) {
  // Ids read from a parameter file may name no entry: nothing changes and
  // nothing past the end of a list is read.
  t.set_pe_proc(2, 5u);
  t.set_pe_proc(0xFFFFFFFFu, Ids{5});
  Ids five{5};
  t.set_pe_proc(7, &five);
  t.set_pe_proc(0, static_cast<const Ids*>(nullptr));
  EXPECT_EQ(t.getPeList()->size(), 2u);
  EXPECT_EQ(*t.getPeProcList(0u), (Ids{0, 1}));
  EXPECT_EQ(*t.getPeProcList(1u), (Ids{2}));

  EXPECT_EQ(t.getProcFunc(0, 2), nullptr);
  EXPECT_EQ(t.getProcFunc(1, 0xFFFFFFFFu), nullptr);
  // Process 2 exists but has no functions, so even position 0 is past the end.
  EXPECT_EQ(t.getProcFunc(2, 0), nullptr);
  EXPECT_EQ(t.getProcFunc("io", 1), nullptr);
}

// An unknown name gives the id -1, which as an unsigned map key would be 0xFFFFFFFF. Lookups by
// name must stop before they reach the map, or they would file an empty list under that key.
// Lookups by number do file one.
TEST_F(FilledTable, UnknownProcessNamesFileNothing) {
  size_t lists = t.getFuncList()->size();
  EXPECT_EQ(t.qry_func_id("nosuch", "main"), -1);
  EXPECT_EQ(t.getProcFunc("nosuch", 0), nullptr);
  EXPECT_EQ(t.getProcFuncList("nosuch"), nullptr);
  EXPECT_EQ(t.getFuncList()->size(), lists);
  EXPECT_EQ(t.getFuncList()->count(0xFFFFFFFFu), 0u);
}

// Child ids are stored without checking that they name anything: processes 1 and 2 and function 3
// are never entered here. Repeats are still dropped, so {1, 1, 2} becomes {1, 2} and {3, 3, 0}
// becomes {3, 0}.
TEST(IDTabTest, ReaderFillingWithVectorsAndDuplicateChildren) {
  IDTab t(nullptr);
  t.set_pe_id(0, "cpu");
  t.set_pe_proc(0, Ids{1, 1, 2});
  t.set_proc_id(0, "a");
  t.set_func_id(0, 0, "a", "a");
  t.set_func_children(0, 0, Ids{3, 3, 0});
  EXPECT_EQ(*t.getPeProcList(0u), (Ids{1, 2}));
  EXPECT_EQ(*t.getProcFunc(0, 0)->get_children(), (Ids{3, 0}));
}

// Searches run from the front and stop at the first match. Id 1 is given to cpu and then to dsp,
// so it answers cpu, and the name cpu answers 0 although it also has id 1.
TEST(IDTabTest, FirstEntryWinsForRepeatedNamesAndIds) {
  IDTab t(nullptr);
  t.set_pe_id(0, "cpu");
  t.set_pe_id(1, "cpu");
  t.set_pe_id(1, "dsp");
  t.set_func_id(0, 0, "f", "f1");
  t.set_func_id(0, 1, "f", "f2");
  EXPECT_EQ(t.qry_pe_id("cpu"), 0);
  EXPECT_EQ(*t.qry_pe_name(1), "cpu");
  EXPECT_EQ(t.qry_func_id(0u, "f"), 0);
  // Nothing checks for duplicates: all three PE entries are kept.
  EXPECT_EQ(t.getPeList()->size(), 3u);
}

// Each of the four calls uses a process id of its own, 4 to 7, and each leaves one empty list
// behind, even the lookups that find nothing. A key in this map therefore does not prove that the
// process exists or has functions.
TEST(IDTabTest, FunctionListLookupsFileAnEmptyListUnderTheProcessId) {
  IDTab t(nullptr);
  EXPECT_EQ(t.qry_func_id(4u, "f"), -1);
  EXPECT_EQ(t.qry_func_name(5, 0), nullptr);
  t.set_func_child(6, 0, 1);
  EXPECT_EQ(t.getProcFunc(7, 0), nullptr);
  std::map<unsigned int, std::vector<Element>>* lists = t.getFuncList();
  ASSERT_EQ(lists->size(), 4u);
  for (auto& [pid, funcs] : *lists) EXPECT_TRUE(funcs.empty()) << pid;
}

TEST(IDTabTest, FindPeIdAlwaysAnswersZero) {
  IDTab t(nullptr);
  t.set_pe_id(0, "cpu");
  t.set_pe_id(1, "hw");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  EXPECT_EQ(t.find_pe_id("hw"), 0);
  EXPECT_EQ(t.find_pe_id("nosuch"), 0);
#pragma GCC diagnostic pop
}

// ---- IDTab: the dump ----

TEST(IDTabDump, SmallTableWritesSixLines) {
  // The empty line separates the PEs from the processes. Each function is followed by a line for
  // its callees, which holds just two tabs when there are none.
  IDTab t(nullptr);
  t.set_pe_id(0, "cpu");
  t.set_pe_proc(0, 0u);
  t.set_proc_id(0, "main");
  t.set_func_id(0, 0, "main", "main");
  EXPECT_EQ(captured_cout([&] { t.do_check(); }),
            "PE # :: 0 PE Name :: cpu\n"
            "\tProcess # :: 0\n"
            "\n"
            "Process # :: 0 Process Name :: main\n"
            "\tFunction # :: 0 Function Name :: main Function Ref Name :: main\n"
            "\t\t\n");
}

TEST(IDTabDump, EveryListInOrder) {
  auto design = make_design({"cpu", "hw"}, {"amba"}, {"br0", "br1"});
  IDTab t(nullptr);
  t.setup_idtab(design.get());
  t.set_proc_id(0, "main");
  t.set_pe_proc(0, Ids{0, 1});
  t.set_proc_id(1, "io");
  t.set_func_id(0, 0, "main", "main");
  t.set_func_id(0, 1, "g", "g.r");
  // Callees are printed in the order they were added, not sorted, and each is followed by two
  // spaces, so the expected line ends in spaces. Process io has no functions and gets no lines
  // below its own.
  t.set_func_children(0, 0, Ids{1, 0});
  EXPECT_EQ(captured_cout([&] { t.do_check(); }),
            "PE # :: 0 PE Name :: cpu\n"
            "\tProcess # :: 0\n"
            "\tProcess # :: 1\n"
            "PE # :: 1 PE Name :: hw\n"
            "\n"
            "Process # :: 0 Process Name :: main\n"
            "\tFunction # :: 0 Function Name :: main Function Ref Name :: main\n"
            "\t\t1  0  \n"
            "\tFunction # :: 1 Function Name :: g Function Ref Name :: g.r\n"
            "\t\t\n"
            "Process # :: 1 Process Name :: io\n"
            "BUS # :: 0 BUS Name :: amba\n"
            "TX # :: 0 TX Name :: br0\n"
            "TX # :: 1 TX Name :: br1\n");
}

// The dump prints the process's id but finds its functions by its place in the list. The process
// with id 5 stands at position 0, so f, filed under 0, is listed and g, filed under 5, is not. Ids
// must match positions for the dump to pair them up.
TEST(IDTabDump, ProcessAtPositionListsTheFunctionsFiledUnderThatPosition) {
  IDTab t(nullptr);
  t.set_proc_id(5, "odd");
  t.set_func_id(0, 0, "f", "f");
  t.set_func_id(5, 0, "g", "g");
  EXPECT_EQ(captured_cout([&] { t.do_check(); }),
            "\n"
            "Process # :: 5 Process Name :: odd\n"
            "\tFunction # :: 0 Function Name :: f Function Ref Name :: f\n"
            "\t\t\n");
}

// The line between PEs and processes is written even when both lists are empty.
TEST(IDTabDump, EmptyTableWritesOneEmptyLine) {
  IDTab t(nullptr);
  EXPECT_EQ(captured_cout([&] { t.do_check(); }), "\n");
}

}  // namespace
