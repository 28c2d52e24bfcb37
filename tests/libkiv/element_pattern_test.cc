// Behaviour shared by every element class of the design model: attribute
// functions, child lists with their capacity and cursor, deep copy and the
// writer's exact output for small cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>

#include "design_elements.h"
#include "reader_test_support.h"

namespace {

using kiv_test::written;

// An element class that can hold children writes an opening and a closing tag even when it has
// none, while a class without child lists writes one self-closed tag. The second argument is the
// depth in tabs, and a negative depth such as -3 gives the same text as 0.
TEST(ElementWriter, FreshElementsWriteOnlyTheirTags) {
  vyt::rtos rtos;
  vyt::design design;
  vyt::tx tx;
  vyt::chfifo chfifo;
  vyt::synctable synctable;
  EXPECT_EQ(written(rtos, 0), "<RTOS/>\n");
  EXPECT_EQ(written(design, 0), "<DESIGN>\n</DESIGN>\n");
  EXPECT_EQ(written(tx, 1), "\t<TX>\n\t</TX>\n");
  EXPECT_EQ(written(chfifo, 1), "\t<CHFIFO/>\n");
  EXPECT_EQ(written(synctable, 2), "\t\t<SYNCTABLE>\n\t\t</SYNCTABLE>\n");
  EXPECT_EQ(written(rtos, -3), "<RTOS/>\n");
}

// The tables are added in exactly the reverse of the order they are written in, so the output
// order comes from the bus and not from the calls. Children are written one level deeper than
// their parent, here at depth 2 under a bus at depth 1.
TEST(ElementWriter, BusWithItsFourEmptyTables) {
  vyt::bus bus;
  bus.set_name("amba");
  bus.add_pkttable_element(new vyt::pkttable);
  bus.add_addrtable_element(new vyt::addrtable);
  auto* arb = new vyt::arbitable;
  arb->set_policy("FCFS");
  bus.add_arbitable_element(arb);
  bus.add_synctable_element(new vyt::synctable);
  EXPECT_EQ(written(bus, 1),
            "\t<BUS name = \"amba\">\n"
            "\t\t<SYNCTABLE>\n\t\t</SYNCTABLE>\n"
            "\t\t<ARBITABLE policy = \"FCFS\">\n\t\t</ARBITABLE>\n"
            "\t\t<ADDRTABLE>\n\t\t</ADDRTABLE>\n"
            "\t\t<PKTTABLE>\n\t\t</PKTTABLE>\n"
            "\t</BUS>\n");
}

// Attribute order is fixed for each class, whatever order the setters run in, and the written
// spelling can differ from the setter's name, as in peRole.
TEST(ElementWriter, IrregularAttributeNamesAndOrders) {
  vyt::conn conn;
  conn.set_port("p0");
  conn.set_perole("M");
  conn.set_bus("amba");
  conn.set_pe("cpu0");
  EXPECT_EQ(written(conn, 1),
            "\t<CONN pe = \"cpu0\" bus = \"amba\" peRole = \"M\" port = \"p0\"/>\n");

  // An attribute that was never set is left out whole, with no empty value and no extra space
  // between its neighbours.
  vyt::conn unconnected;
  unconnected.set_pe("cpu0");
  unconnected.set_port("p1");
  EXPECT_EQ(written(unconnected, 0), "<CONN pe = \"cpu0\" port = \"p1\"/>\n");

  // These two classes write the same pair of attributes in opposite orders: msb first here, lsb
  // first in ADDRBITS. Both are set in the reverse of their written order, so a writer that
  // followed the calls would fail twice.
  vyt::offsetbits offset;
  offset.set_lsb("0");
  offset.set_msb("7");
  EXPECT_EQ(written(offset, 0), "<OFFSETBITS msb = \"7\" lsb = \"0\"/>\n");
  vyt::addrbits addr;
  addr.set_msb("7");
  addr.set_lsb("0");
  EXPECT_EQ(written(addr, 0), "<ADDRBITS lsb = \"0\" msb = \"7\"/>\n");

  vyt::pe pe;
  pe.set_ipname("ip0");
  EXPECT_EQ(written(pe, 0), "<PE IPname = \"ip0\">\n</PE>\n");

  vyt::syncentry sync;
  sync.set_flagsetmethod("POLL");
  sync.set_flaglocation("LOCAL");
  EXPECT_EQ(written(sync, 0),
            "<SYNCENTRY flagLocation = \"LOCAL\" flagSetMethod = \"POLL\"/>\n");
}

// Children come out grouped by kind in an order the parent class fixes. The offset bits are added
// first here, yet the address bits are written first.
TEST(ElementWriter, ChildrenGroupedByKindInChildTableOrder) {
  vyt::txreq req;
  auto* off = new vyt::offsetbits;
  off->set_msb("3");
  req.add_offsetbits_element(off);
  auto* addr = new vyt::addrbits;
  addr->set_lsb("4");
  req.add_addrbits_element(addr);
  EXPECT_EQ(written(req, 0),
            "<TXREQ>\n\t<ADDRBITS lsb = \"4\"/>\n\t<OFFSETBITS msb = \"3\"/>\n</TXREQ>\n");

  vyt::addrtable table;
  // Returns the pointer with its concrete type, so each result fits the add function for its kind.
  // The short names mark which entry ended up where.
  auto entry = [](auto* e, const char* name) { e->set_name(name); return e; };
  table.add_txentry_element(entry(new vyt::txentry, "t"));
  table.add_mementry_element(entry(new vyt::mementry, "m"));
  table.add_chmementry_element(entry(new vyt::chmementry, "cm"));
  table.add_chfifoentry_element(entry(new vyt::chfifoentry, "cf"));
  table.add_chp2pentry_element(entry(new vyt::chp2pentry, "cp"));
  table.add_procentry_element(entry(new vyt::procentry, "p"));
  EXPECT_EQ(written(table, 0),
            "<ADDRTABLE>\n"
            "\t<PROCENTRY name = \"p\"/>\n\t<CHP2PENTRY name = \"cp\"/>\n"
            "\t<CHFIFOENTRY name = \"cf\"/>\n\t<CHMEMENTRY name = \"cm\"/>\n"
            "\t<MEMENTRY name = \"m\"/>\n\t<TXENTRY name = \"t\"/>\n"
            "</ADDRTABLE>\n");
}

// The writer does no escaping: a newline, an ampersand and angle brackets inside a value reach the
// output unchanged, so any escaping added to it would change the files it produces.
TEST(ElementWriter, ValuesAreWrittenExactlyAsStored) {
  vyt::chp2pentry entry;
  entry.set_pair("a b");
  entry.set_name("line1\nline2 & <x>");
  EXPECT_EQ(written(entry, 0),
            "<CHP2PENTRY name = \"line1\nline2 & <x>\" pair = \"a b\"/>\n");
}

TEST(ElementAttributes, EmptyStringLeavesTheAttributeAbsent) {
  vyt::chfifo ch;
  // A value is stored first, so the empty string has to remove it. A setter that merely ignored
  // empty input would leave SM in place.
  ch.set_implementation("SM");
  ch.set_implementation("");
  EXPECT_EQ(ch.get_implementation(), nullptr);
  EXPECT_EQ(ch.dup_implementation(), nullptr);
  EXPECT_EQ(written(ch, 0), "<CHFIFO/>\n");
  ch.set_implementation("TX");
  ch.set_implementation(nullptr);
  EXPECT_EQ(ch.get_implementation(), nullptr);
}

// The getter hands out the stored string, the dup function a separate one that the caller must
// release with free. Setters copy their argument, so the later change to the caller's buffer does
// not reach the element.
TEST(ElementAttributes, GetSharesDupCopies) {
  vyt::route route;
  route.set_name("r1");
  char* dup = route.dup_name();
  ASSERT_NE(dup, nullptr);
  EXPECT_STREQ(dup, "r1");
  EXPECT_NE(dup, route.get_name());
  free(dup);
  char caller[] = "r2";
  route.set_name(caller);
  caller[0] = 'x';
  EXPECT_STREQ(route.get_name(), "r2");
}

TEST(ElementAttributes, SettingTheStoredStringItselfKeepsIt) {
  vyt::leaf leaf;
  leaf.set_cfiles("main.c util.c");
  // The argument is the very string the setter is about to replace. The setter must not release
  // the old value before it has copied the new one, or it would read freed memory.
  leaf.set_cfiles(leaf.get_cfiles());
  ASSERT_NE(leaf.get_cfiles(), nullptr);
  EXPECT_STREQ(leaf.get_cfiles(), "main.c util.c");
}

// A set attribute is printed with its class name in front, as in "design::name is demo", but an
// absent one is printed without it, as in "file is NULL".
TEST(ElementAttributes, DebugLines) {
  vyt::design design;
  design.set_name("demo");
  vyt::pe pe;
  pe.set_ipname("ip");
  vyt::offsetbits fresh;
  testing::internal::CaptureStdout();
  design.print_name();
  design.print_file();
  pe.print_ipname();
  fresh.do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "design::name is demo\nfile is NULL\npe::ipname is ip\n"
            "msb is NULL\nlsb is NULL\n");
}

// The limit counts each kind by itself: this element takes 400 children, 200 of either kind,
// before one is refused. Valid positions run from 0 to 199.
TEST(ElementLists, TwoHundredChildrenPerKindAndNoMore) {
  vyt::tx tx;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(tx.add_txif_element(new vyt::txif));
    ASSERT_TRUE(tx.add_txfifo_element(new vyt::txfifo));
  }
  auto* refused = new vyt::txif;
  EXPECT_FALSE(tx.add_txif_element(refused));
  delete refused;  // a refused child stays with the caller
  EXPECT_EQ(tx.get_txif_idx(200), nullptr);
  EXPECT_NE(tx.get_txif_idx(199), nullptr);
  EXPECT_NE(tx.get_txfifo_idx(199), nullptr);
  EXPECT_FALSE(tx.add_txif_element(nullptr));

  vyt::txreq req;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(req.add_addrbits_element(new vyt::addrbits));
    ASSERT_TRUE(req.add_offsetbits_element(new vyt::offsetbits));
  }
  auto* extra = new vyt::offsetbits;
  EXPECT_FALSE(req.add_offsetbits_element(extra));
  delete extra;
}

// The cursor is the position that the next call will read. It stays at the end once the list runs
// out, so repeated calls keep giving null until the index is set again.
TEST(ElementLists, CursorWalks) {
  vyt::design design;
  EXPECT_EQ(design.get_pe_next(), nullptr);
  auto* a = new vyt::pe;
  auto* b = new vyt::pe;
  design.add_pe_element(a);
  design.set_pe_index(0);
  EXPECT_EQ(design.get_pe_next(), a);
  design.add_pe_element(b);  // adding does not move the cursor
  EXPECT_EQ(design.get_pe_next(), b);
  EXPECT_EQ(design.get_pe_next(), nullptr);
  EXPECT_EQ(design.get_pe_next(), nullptr);
  design.set_pe_index(0);
  EXPECT_EQ(design.get_pe_next(), a);
  EXPECT_EQ(design.get_pe_idx(1), b);
  EXPECT_EQ(design.get_pe_next(), b);  // get_pe_idx leaves the cursor alone
}

// After the first read the cursor stands at 1. Deleting position 0 moves parts[1] down to 0, so
// the cursor must drop to 0 as well; left at 1, it would skip parts[1] and return parts[2].
TEST(ElementLists, DeletingInFrontOfTheCursorPullsItBack) {
  vyt::txfifo fifo;
  vyt::partition* parts[3];
  for (auto*& p : parts) {
    p = new vyt::partition;
    fifo.add_partition_element(p);
  }
  fifo.set_partition_index(0);
  EXPECT_EQ(fifo.get_partition_next(), parts[0]);
  EXPECT_TRUE(fifo.del_partition_element(0));
  EXPECT_EQ(fifo.get_partition_next(), parts[1]);
  EXPECT_EQ(fifo.get_partition_idx(1), parts[2]);
  EXPECT_EQ(fifo.get_partition_idx(2), nullptr);

  // Two partitions remain at positions 0 and 1, so position 2 is refused and the list stays as it
  // was.
  EXPECT_FALSE(fifo.del_partition_element(2));
  EXPECT_EQ(fifo.get_partition_idx(1), parts[2]);
}

TEST(ElementLists, NegativePositionsBehaveAsPastTheEnd) {
  vyt::memory mem;
  mem.add_var_element(new vyt::var);
  EXPECT_EQ(mem.get_var_idx(-1), nullptr);
  EXPECT_FALSE(mem.del_var_element(-1));
  // A negative cursor is accepted, but reading through it gives null instead of touching memory in
  // front of the list. The stored child is not affected.
  mem.set_var_index(-5);
  EXPECT_EQ(mem.get_var_next(), nullptr);
  EXPECT_NE(mem.get_var_idx(0), nullptr);
}

// Copying walks the source with the source's own cursors and leaves them at the end on every
// level, including the nested hier and leaf. Code that walks the source afterwards must first set
// its indexes back to 0.
TEST(ElementCopy, DeepCopyIsIndependentAndMovesTheSourceCursors) {
  auto* source = new vyt::hier;
  source->set_name("top");
  auto* inner = new vyt::hier;
  inner->set_name("inner");
  auto* leaf = new vyt::leaf;
  leaf->set_name("p1");
  leaf->add_port_element(new vyt::port);
  inner->add_leaf_element(leaf);
  source->add_hier_element(inner);
  source->add_memory_element(new vyt::memory);
  const std::string before = written(*source, 0);

  auto* copy = new vyt::hier(source);
  EXPECT_EQ(written(*copy, 0), before);
  EXPECT_EQ(source->get_hier_next(), nullptr);
  EXPECT_EQ(source->get_memory_next(), nullptr);
  EXPECT_EQ(inner->get_leaf_next(), nullptr);
  EXPECT_EQ(leaf->get_port_next(), nullptr);
  EXPECT_NE(copy->get_hier_next(), nullptr);  // the copy's cursors are at 0

  // The copy is destroyed first. If it shared a string or child with the source, writing the
  // source again would read freed memory.
  delete copy;
  EXPECT_EQ(written(*source, 0), before);
  delete source;
}

TEST(ElementCopy, CopyOfNullIsEmpty) {
  vyt::design copy(static_cast<vyt::design*>(nullptr));
  EXPECT_EQ(written(copy, 0), "<DESIGN>\n</DESIGN>\n");
}

// These checks run at compile time, so making an element copyable by value stops the build instead
// of failing a test.
TEST(ElementCopy, OnlyThroughThePointerConstructor) {
  static_assert(!std::is_copy_constructible_v<vyt::pe>);
  static_assert(!std::is_copy_assignable_v<vyt::pe>);
  static_assert(!std::is_copy_constructible_v<vyt::design>);
  static_assert(std::is_constructible_v<vyt::pe, vyt::pe*>);
}

// Each death check runs its statement in a child process and looks for NULL in what that process
// writes to stderr. The test's own process survives, which is why rtos can be used for the second
// check.
TEST(ElementWriterDeathTest, NullStreamStopsTheProgram) {
  vyt::rtos rtos;
  rtos.set_name("r");
  EXPECT_DEATH(rtos.print_to_file(nullptr, 0), "NULL");
  EXPECT_DEATH(rtos.fprint_name(nullptr), "NULL");
  vyt::synctable table;  // a container without attributes checks too
  EXPECT_DEATH(table.print_to_file(nullptr, 0), "NULL");
}

}  // namespace
