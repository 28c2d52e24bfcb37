// The RTOS latency elements: string values where empty means absent,
// parents, unbounded child lists with unsigned cursors, deletion, deep copy,
// debug dump, writer, and the reader's bag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader_test_support.h"
#include "rtosdb_reader.h"

namespace {

using kiv_test::written;

// Most callers care about the instruction cache alone, so the data cache has a default. It is a
// real value, not an absent one, and appears in written output as dcache_size = "0K".
qob_rtos::pe_conf* conf(const char* icache, const char* dcache = "0K") {
  auto* c = new qob_rtos::pe_conf;
  c->set_icache_size(icache);
  c->set_dcache_size(dcache);
  return c;
}

// Both values are passed as text, the latency included, since the element stores strings and does
// no arithmetic.
qob_rtos::op_latency* latency(const char* type, const char* value) {
  auto* l = new qob_rtos::op_latency;
  l->set_type(type);
  l->set_latency(value);
  return l;
}

// Getters on a new element give an empty string or null. The written form depends on the element:
// containers keep an opening and a closing tag even without children, while OP_LATENCY is a single
// self-closed tag.
TEST(RtosElements, NewElementsAreEmpty) {
  qob_rtos::rtos_model root;
  EXPECT_EQ(root.get_rtos(), "");
  EXPECT_EQ(root.get_c_model(), "");
  EXPECT_EQ(root.get_parent(), nullptr);
  // Asking for the next child of an empty list is allowed and gives null, just like reading
  // position 0.
  EXPECT_EQ(root.get_pe_next(), nullptr);
  EXPECT_EQ(root.get_pe_idx(0), nullptr);
  EXPECT_EQ(written(root), "<RTOS_MODEL>\n</RTOS_MODEL>\n");
  qob_rtos::mem_access access;
  EXPECT_EQ(written(access, 1), "\t<MEM_ACCESS>\n\t</MEM_ACCESS>\n");
  qob_rtos::op_latency leaf;
  EXPECT_EQ(written(leaf), "<OP_LATENCY/>\n");
}

TEST(RtosElements, ValuesAreStringsAndEmptyMeansAbsent) {
  qob_rtos::sched s;
  s.set_type("PRIORITY");
  EXPECT_EQ(s.get_type(), "PRIORITY");
  s.set_type(std::string("RR"));
  EXPECT_EQ(s.get_type(), "RR");
  // Null clears the RR stored before. The writer then leaves the attribute out instead of writing
  // type = "", a form the reader refuses.
  s.set_type(static_cast<char*>(nullptr));
  EXPECT_EQ(s.get_type(), "");
  EXPECT_EQ(written(s), "<SCHED>\n</SCHED>\n");
}

// The print methods put the class name before a value that is set and print the bare attribute
// name with NULL otherwise. The fprint methods write the form used in files and skip an absent
// value.
TEST(RtosElements, DebugLinesAndFileFormOfAValue) {
  qob_rtos::rtos_model root;
  root.set_rtos("MINIOS");
  qob_rtos::pe_conf c;
  c.set_icache_size("2K");
  qob_rtos::op_latency l;
  l.set_latency("12");
  testing::internal::CaptureStdout();
  root.print_rtos();
  root.print_c_model();
  c.print_icache_size();
  c.print_dcache_size();
  l.print_latency();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "rtos_model::rtos is MINIOS\nc_model is NULL\npe_conf::icache_size is 2K\n"
            "dcache_size is NULL\nop_latency::latency is 12\n");

  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  c.fprint_dcache_size(out);  // empty: nothing
  c.fprint_icache_size(out);
  // The buffer and its length are valid after the stream is closed or flushed, so the close comes
  // before the comparison.
  fclose(out);
  EXPECT_EQ(std::string(buf, len), " icache_size = \"2K\"");
  free(buf);
}

// A refused null returns false, and the valid child added afterwards still goes in. The parent is
// the direct holder: the latency entry names the MEM_ACCESS, not the PE above it.
TEST(RtosElements, AddSetsTheParentAndRefusesNull) {
  qob_rtos::pe p;
  EXPECT_FALSE(p.add_pe_conf_element(nullptr));
  EXPECT_FALSE(p.add_mem_access_element(nullptr));
  qob_rtos::pe_conf* c = conf("0K");
  EXPECT_TRUE(p.add_pe_conf_element(c));
  EXPECT_EQ(c->get_parent(), &p);
  auto* m = new qob_rtos::mem_access;
  EXPECT_TRUE(p.add_mem_access_element(m));
  EXPECT_EQ(m->get_parent(), &p);
  qob_rtos::op_latency* l = latency("SHARED_MEM_READ", "4");
  EXPECT_TRUE(m->add_op_latency_element(l));
  EXPECT_EQ(l->get_parent(), m);
}

TEST(RtosElements, CursorIndexAndDeletion) {
  qob_rtos::pe p;
  const char* sizes[] = {"0K", "2K", "4K", "8K"};
  for (const char* size : sizes) p.add_pe_conf_element(conf(size));
  EXPECT_EQ(p.get_pe_conf_idx(1)->get_icache_size(), "2K");
  EXPECT_EQ(p.get_pe_conf_idx(4), nullptr);
  // The list is 0K 2K 4K 8K with the cursor on 4K. Removing position 0 shifts 4K to position 1 and
  // the cursor follows, so the next call gives 4K and moves it to 2.
  p.set_pe_conf_index(2);
  // Four children occupy positions 0 to 3, so 4 is refused and neither list nor cursor changes.
  EXPECT_FALSE(p.del_pe_conf_element(4));
  // Deleting in front of the cursor pulls it back: the next child is the one
  // that stood third before the removal.
  EXPECT_TRUE(p.del_pe_conf_element(0));
  EXPECT_EQ(p.get_pe_conf_next()->get_icache_size(), "4K");
  // Deleting at or behind the cursor leaves it.
  EXPECT_TRUE(p.del_pe_conf_element(2));
  // The list is now 2K 4K and the cursor stays at 2, which equals the size, so there is no next
  // child.
  EXPECT_EQ(p.get_pe_conf_next(), nullptr);
  EXPECT_EQ(p.get_pe_conf_idx(1)->get_icache_size(), "4K");
  EXPECT_EQ(p.get_pe_conf_idx(2), nullptr);
  // The cursor does not wrap around at the end. A new walk has to set it back to 0.
  p.set_pe_conf_index(0);
  EXPECT_EQ(p.get_pe_conf_next()->get_icache_size(), "2K");
  // Reading by position does not move the cursor.
  p.get_pe_conf_idx(0);
  EXPECT_EQ(p.get_pe_conf_next()->get_icache_size(), "4K");
}

TEST(RtosElements, ListsHaveNoLimit) {
  qob_rtos::rtos_model root;
  for (int i = 0; i < 500; ++i) {
    auto* p = new qob_rtos::pe;
    // Numbered types let the check on position 499 confirm the order as well as the size.
    p->set_type("P" + std::to_string(i));
    ASSERT_TRUE(root.add_pe_element(p));
  }
  EXPECT_EQ(root.get_pe_idx(499)->get_type(), "P499");
  EXPECT_EQ(root.get_pe_idx(500), nullptr);
}

// A PE with two configurations and one shared-memory entry.
qob_rtos::rtos_model* small_tree() {
  // The caller owns the returned root and deletes it, which frees the elements below it.
  auto* root = new qob_rtos::rtos_model;
  root->set_rtos("MINIOS");
  auto* p = new qob_rtos::pe;
  p->set_type("CPU");
  auto* m = new qob_rtos::mem_access;
  m->add_op_latency_element(latency("SHARED_MEM_READ", "40"));
  // The memory entry goes in before the configurations, so output that lists configurations first
  // cannot come from insertion order.
  p->add_mem_access_element(m);
  qob_rtos::pe_conf* c = conf("0K");
  auto* s = new qob_rtos::sched;
  s->set_type("RR");
  s->add_op_latency_element(latency("CONT_SWITCH", "450"));
  c->add_sched_element(s);
  p->add_pe_conf_element(c);
  // This configuration has no SCHED, which covers a container without children in the middle of a
  // tree.
  p->add_pe_conf_element(conf("2K", "4K"));
  root->add_pe_element(p);
  return root;
}

// The indent grows by one tab per level, from none at the root to four at the OP_LATENCY under
// SCHED.
TEST(RtosElements, WriterPutsConfigurationsBeforeMemoryAccess) {
  qob_rtos::rtos_model* root = small_tree();
  EXPECT_EQ(written(root),
            "<RTOS_MODEL rtos = \"MINIOS\">\n"
            "\t<PE type = \"CPU\">\n"
            "\t\t<PE_CONF icache_size = \"0K\" dcache_size = \"0K\">\n"
            "\t\t\t<SCHED type = \"RR\">\n"
            "\t\t\t\t<OP_LATENCY type = \"CONT_SWITCH\" latency = \"450\"/>\n"
            "\t\t\t</SCHED>\n"
            "\t\t</PE_CONF>\n"
            "\t\t<PE_CONF icache_size = \"2K\" dcache_size = \"4K\">\n"
            "\t\t</PE_CONF>\n"
            "\t\t<MEM_ACCESS>\n"
            "\t\t\t<OP_LATENCY type = \"SHARED_MEM_READ\" latency = \"40\"/>\n"
            "\t\t</MEM_ACCESS>\n"
            "\t</PE>\n"
            "</RTOS_MODEL>\n");
  delete root;
}

// MEM_ACCESS has no attributes and so no line of its own: its latency entry follows directly after
// the second configuration.
TEST(RtosElements, DebugDumpInWriterOrder) {
  qob_rtos::rtos_model* root = small_tree();
  testing::internal::CaptureStdout();
  root->do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "rtos_model::rtos is MINIOS\n"
            "c_model is NULL\n"
            "pe::type is CPU\n"
            "pe_conf::icache_size is 0K\n"
            "pe_conf::dcache_size is 0K\n"
            "sched::type is RR\n"
            "op_latency::type is CONT_SWITCH\n"
            "op_latency::latency is 450\n"
            "pe_conf::icache_size is 2K\n"
            "pe_conf::dcache_size is 4K\n"
            "op_latency::type is SHARED_MEM_READ\n"
            "op_latency::latency is 40\n");
  delete root;
}

TEST(RtosElements, CopyIsDeepAndItsChildrenKnowTheirNewParents) {
  qob_rtos::rtos_model* original = small_tree();
  // With the cursor on 0 the original would hand out its single PE. The null after copying
  // therefore shows that the walk has passed it.
  original->set_pe_index(0);
  qob_rtos::rtos_model copy(original);
  EXPECT_EQ(written(copy), written(original));
  EXPECT_EQ(copy.get_parent(), nullptr);
  qob_rtos::pe* p = copy.get_pe_idx(0);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, original->get_pe_idx(0));
  EXPECT_EQ(p->get_parent(), &copy);
  EXPECT_EQ(p->get_pe_conf_idx(0)->get_parent(), p);
  EXPECT_EQ(p->get_pe_conf_idx(1)->get_parent(), p);
  EXPECT_EQ(p->get_mem_access_idx(0)->get_parent(), p);
  // The parent links are followed down to the deepest level, because a copy that fixed the top
  // level alone would leave inner elements pointing into the original.
  qob_rtos::sched* s = p->get_pe_conf_idx(0)->get_sched_idx(0);
  EXPECT_EQ(s->get_parent(), p->get_pe_conf_idx(0));
  EXPECT_EQ(s->get_op_latency_idx(0)->get_parent(), s);
  // The copy walked the original with its own cursor and left it at the end.
  EXPECT_EQ(original->get_pe_next(), nullptr);
  // A copy of an inner element is a root of its own.
  qob_rtos::pe inner(original->get_pe_idx(0));
  EXPECT_EQ(inner.get_parent(), nullptr);
  EXPECT_EQ(inner.get_pe_conf_idx(0)->get_parent(), &inner);
  // p and inner were both copied before this change, so both must keep CPU. Shared strings or
  // nodes would show CHANGED.
  original->get_pe_idx(0)->set_type("CHANGED");
  EXPECT_EQ(p->get_type(), "CPU");
  delete original;
  EXPECT_EQ(inner.get_type(), "CPU");  // the copy outlives its original
  EXPECT_EQ(inner.get_pe_conf_idx(1)->get_dcache_size(), "4K");
}

// A null stream ends the program with a message instead of being ignored. EXPECT_DEATH runs the
// call in a child process and matches the text against its standard error.
TEST(RtosElementsDeathTest, WriterNeedsAStream) {
  qob_rtos::op_latency l;
  EXPECT_DEATH(l.print_to_file(nullptr, 0), "output stream is NULL");
  EXPECT_DEATH(l.fprint_type(nullptr), "output stream is NULL");
}

TEST(RtosBag, KeepsEveryKindInOrderWithoutParentsOrOwnership) {
  // These elements live on the stack, so a bag that deleted its contents would break the program
  // here. They are declared before the bags and therefore outlive them.
  qob_rtos::pe pes[3];
  qob_rtos::pe_conf confs[2];
  qob_rtos::mem_access access;
  qob_rtos::element_list bag, other;
  EXPECT_FALSE(bag.add_pe_element(nullptr));
  bag.add_pe_element(&pes[0]);
  other.add_pe_element(&pes[1]);
  other.add_pe_element(&pes[2]);
  other.add_pe_conf_element(&confs[0]);
  other.add_pe_conf_element(&confs[1]);
  other.add_mem_access_element(&access);
  // The cursor stands past both entries. If add_list started from it, pes[1] and pes[2] would be
  // lost.
  other.set_pe_index(2);  // add_list takes each kind from its start
  bag.add_list(&other);
  EXPECT_EQ(pes[1].get_parent(), nullptr);
  // Reading starts from a known position and not from wherever the additions left the cursor.
  bag.set_pe_index(0);
  EXPECT_EQ(bag.get_pe_next(), &pes[0]);
  EXPECT_EQ(bag.get_pe_next(), &pes[1]);
  EXPECT_EQ(bag.get_pe_next(), &pes[2]);
  EXPECT_EQ(bag.get_pe_next(), nullptr);
  bag.set_pe_conf_index(1);
  EXPECT_EQ(bag.get_pe_conf_next(), &confs[1]);
  bag.set_mem_access_index(0);
  EXPECT_EQ(bag.get_mem_access_next(), &access);
  // No sched was added, and the entries of other kinds do not show up under it: each kind has its
  // own list.
  EXPECT_EQ(bag.get_sched_next(), nullptr);
}

TEST(RtosBag, ContainerTakesItsOwnKindsAndBecomesTheirParent) {
  qob_rtos::element_list bag;
  // These come from new, unlike in the test before, because p takes them over and frees them at
  // the end of the test.
  auto* c1 = conf("0K");
  auto* c2 = conf("2K");
  auto* m = new qob_rtos::mem_access;
  auto* stray = new qob_rtos::sched;  // no child kind of PE
  bag.add_mem_access_element(m);
  bag.add_pe_conf_element(c1);
  bag.add_sched_element(stray);
  bag.add_pe_conf_element(c2);
  qob_rtos::pe p;
  // A null bag is accepted and adds nothing, so a caller without children needs no check of its
  // own.
  p.add_element_list(nullptr);
  EXPECT_EQ(p.get_pe_conf_idx(0), nullptr);
  // p picks out the kinds it can hold and keeps their order within a kind, c1 before c2, although
  // the sched stood between them in the bag.
  p.add_element_list(&bag);
  EXPECT_EQ(p.get_pe_conf_idx(0), c1);
  EXPECT_EQ(p.get_pe_conf_idx(1), c2);
  EXPECT_EQ(p.get_mem_access_idx(0), m);
  EXPECT_EQ(c2->get_parent(), &p);
  EXPECT_EQ(m->get_parent(), &p);
  EXPECT_EQ(stray->get_parent(), nullptr);
  // p did not take the sched and the bag does not own its entries, so the test has to free it.
  delete stray;
}

}  // namespace
