// The database file's element classes: string values where empty means
// absent, parent pointers, unbounded child lists with a shared cursor, deep
// copy, debug dump and writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qob_elements.h"
#include "reader_test_support.h"

namespace {

using kiv_test::written;

// The element comes from new and is handed to a root with add_component_element, after which the
// tests do not delete it. Leaving directory out passes null, which the setter stores as an absent
// value.
qob::component* component(const char* id, const char* directory = nullptr) {
  auto* c = new qob::component;
  c->set_id(id);
  c->set_directory(directory);
  return c;
}

TEST(QobElements, ValuesAreStringsAndEmptyMeansAbsent) {
  qob::component c;
  EXPECT_EQ(c.get_id(), "");
  c.set_id("PE");
  EXPECT_EQ(c.get_id(), "PE");
  c.set_id(std::string("COMM"));
  EXPECT_EQ(c.get_id(), "COMM");
  // A null pointer is accepted and clears the value, so the COMM stored just before is gone.
  c.set_id(static_cast<const char*>(nullptr));
  EXPECT_EQ(c.get_id(), "");
}

// A value that is set prints with its class name in front, as in "component::id is x", while an
// absent one prints the bare attribute name and NULL. The file form writes nothing at all for an
// absent value.
TEST(QobElements, DebugLinesAndFileFormOfAValue) {
  qob::component c;
  c.set_id("x");
  testing::internal::CaptureStdout();
  c.print_directory();
  c.print_id();
  qob::kivdb root;
  root.set_description("text");
  root.print_description();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "directory is NULL\ncomponent::id is x\nkivdb::description is text\n");

  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  c.fprint_directory(out);  // empty: nothing
  c.fprint_id(out);
  // open_memstream brings buf and len up to date on a flush or close, so the stream has to be
  // closed before they are read. The buffer then belongs to the caller, hence the free below.
  fclose(out);
  // The leading space belongs to the attribute, so a writer can put attributes straight after the
  // tag name without a separator of its own.
  EXPECT_EQ(std::string(buf, len), " id = \"x\"");
  free(buf);
}

TEST(QobElements, AddSetsParentAndRefusesNull) {
  qob::kivdb root;
  EXPECT_EQ(root.get_parent(), nullptr);
  EXPECT_FALSE(root.add_component_element(nullptr));
  qob::component* c = component("a");
  ASSERT_TRUE(root.add_component_element(c));
  EXPECT_EQ(c->get_parent(), &root);
  auto* x = new qob::xcomp;
  ASSERT_TRUE(root.add_xcomp_element(x));
  EXPECT_EQ(x->get_parent(), &root);
  EXPECT_EQ(root.get_component_idx(0), c);
  // One child was added, so index 1 is the first past the end. Reading there gives null, as does
  // index 0 of a kind that has no children.
  EXPECT_EQ(root.get_component_idx(1), nullptr);
  EXPECT_EQ(root.get_category_idx(0), nullptr);
}

// Valid positions run from 0 to 999 after 1000 additions. Index 1000 gives null, which lets
// callers loop until null without knowing the size.
TEST(QobElements, ListsHaveNoLimit) {
  qob::kivdb root;
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(root.add_type_element(new qob::type));
  EXPECT_NE(root.get_type_idx(999), nullptr);
  EXPECT_EQ(root.get_type_idx(1000), nullptr);
}

TEST(QobElements, NextOnAnEmptyListLeavesTheCursorAtZero) {
  qob::kivdb root;
  // If this call moved the cursor to 1, the child added next at position 0 would be skipped by the
  // following call.
  EXPECT_EQ(root.get_component_next(), nullptr);
  qob::component* c = component("a");
  root.add_component_element(c);
  EXPECT_EQ(root.get_component_next(), c);
  EXPECT_EQ(root.get_component_next(), nullptr);
}

TEST(QobElements, DeletionMovesACursorBehindIt) {
  qob::kivdb root;
  qob::component* c[5];
  for (int i = 0; i < 5; ++i) {
    c[i] = component(std::to_string(i).c_str());
    root.add_component_element(c[i]);
  }
  // The list is 0 1 2 3 4 with the cursor on 3. Removing position 1 leaves 0 2 3 4 and cursor 2,
  // so the next child is still 3 and the cursor moves on to 3. Removing position 3 then leaves 0 2
  // 3, and the cursor equals the size.
  root.set_component_index(3);
  // Index 5 equals the size, the first position out of range.
  EXPECT_FALSE(root.del_component_element(5));
  EXPECT_EQ(root.get_component_idx(4), c[4]);  // nothing changed
  EXPECT_TRUE(root.del_component_element(1));  // cursor 3 -> 2, still at c[3]
  EXPECT_EQ(root.get_component_next(), c[3]);
  // Cursor now 3 (at c[4]); deleting index 3 leaves it at 3: past the end.
  EXPECT_TRUE(root.del_component_element(3));
  EXPECT_EQ(root.get_component_next(), nullptr);
  EXPECT_EQ(root.get_component_idx(1), c[2]);
  EXPECT_EQ(root.get_component_idx(2), c[3]);
  EXPECT_EQ(root.get_component_idx(3), nullptr);
}

TEST(QobElements, CopyIsDeepWithTheCopyAsParent) {
  qob::kivdb orig;
  orig.set_id("top");
  orig.set_displayname("Top");
  orig.set_parent(&orig);  // the copy must not take it over
  orig.add_component_element(component("a", "A"));
  // Two targets make the copy loop run more than once, and the second one is checked for its
  // parent below.
  orig.add_target_element(new qob::target);
  orig.add_target_element(new qob::target);

  qob::kivdb copy(&orig);
  EXPECT_EQ(copy.get_parent(), nullptr);
  EXPECT_EQ(copy.get_id(), "top");
  EXPECT_EQ(copy.get_displayname(), "Top");
  qob::component* a = copy.get_component_idx(0);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, orig.get_component_idx(0));
  EXPECT_EQ(a->get_parent(), &copy);
  EXPECT_EQ(a->get_directory(), "A");
  EXPECT_EQ(copy.get_target_idx(1)->get_parent(), &copy);
  // The source's cursors stand at the end of its lists.
  EXPECT_EQ(orig.get_component_next(), nullptr);
  EXPECT_EQ(orig.get_target_next(), nullptr);
  // The copy's cursors are at 0.
  EXPECT_EQ(copy.get_component_next(), a);
  // Equal text shows that values and child order match, which the pointer checks above do not
  // cover.
  EXPECT_EQ(written(copy), written(orig));
}

// Children are added as XCOMP, TYPE, COMPONENT and come out in the opposite order, so the output
// follows the kinds and not the order of addition. Attributes have a fixed order too: description
// is set first but written after id.
TEST(QobElements, WriterGroupsKindsAndIndentsWithTabs) {
  qob::kivdb root;
  EXPECT_EQ(written(root), "<KIVDB>\n</KIVDB>\n");
  root.set_description("d");
  root.set_id("i");
  root.add_xcomp_element(new qob::xcomp);
  root.add_type_element(new qob::type);
  root.add_component_element(component("c", "C"));
  // The second argument is the indent depth of the element itself. With 1 the root gets one tab
  // and its children two.
  EXPECT_EQ(written(root, 1),
            "\t<KIVDB id = \"i\" description = \"d\">\n"
            "\t\t<COMPONENT id = \"c\" directory = \"C\"/>\n"
            "\t\t<TYPE/>\n"
            "\t\t<XCOMP/>\n"
            "\t</KIVDB>\n");
}

// The type is added before the component but dumped after it, the same grouping the writer uses.
// The dump also shows absent values, which the writer leaves out.
TEST(QobElements, DumpVisitsRootThenChildrenKindByKind) {
  qob::kivdb root;
  root.set_id("r");
  auto* t = new qob::type;
  t->set_directory("T");
  root.add_type_element(t);
  root.add_component_element(component("c"));
  testing::internal::CaptureStdout();
  root.do_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "kivdb::id is r\ndisplayname is NULL\ndescription is NULL\n"
            "component::id is c\ndirectory is NULL\n"
            "id is NULL\ntype::directory is T\n");
}

}  // namespace
