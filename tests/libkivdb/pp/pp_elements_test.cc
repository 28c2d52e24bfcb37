// The parameter-file element classes: names, writer bytes, debug lines,
// capacity and deep copy.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "perfparam_reader.h"
#include "pp_test_util.h"

namespace {

using pp_test::written;

// The number passed to written is the indentation depth in tabs. Elements that can hold children
// write an opening and a closing tag even when empty, while a leaf closes itself.
TEST(PpElements, FreshElementsWriteOnlyTheirTags) {
  pp_id_tab tab;
  EXPECT_EQ(written(&tab, 1), "\t<ID_TAB>\n\t</ID_TAB>\n");
  pp_pe_id pe;
  EXPECT_EQ(written(&pe, 2), "\t\t<PE_ID/>\n");
  pp_perf_est_param root;
  EXPECT_EQ(written(&root), "<PERF_EST_PARAM>\n</PERF_EST_PARAM>\n");
}

// The setters are called in reverse of the written order, so the output order cannot come from the
// calls.
TEST(PpElements, AttributesAreWrittenInTableOrder) {
  pp_func_id func;
  func.set_subfuncs("1 ");
  func.set_id("0");
  func.set_refname("r");
  func.set_name("f");
  EXPECT_EQ(written(&func), "<FUNC_ID name = \"f\" refname = \"r\" id = \"0\" subfuncs = \"1 \"/>\n");
  pp_proc_id proc;
  proc.set_subprocs("s");
  proc.set_id("3");
  proc.set_name("p");
  EXPECT_EQ(written(&proc), "<PROC_ID name = \"p\" id = \"3\" subprocs = \"s\">\n</PROC_ID>\n");
  // Setting an empty string clears the attribute, and the getter then returns null, not "".
  func.set_refname("");
  EXPECT_EQ(func.get_refname(), nullptr);
}

TEST(PpElements, DebugLinesNameTheClassWithItsPrefix) {
  pp_pe_id pe;
  pe.set_name("cpu");
  pp_func_id func;
  testing::internal::CaptureStdout();
  pe.print_name();
  pe.print_hasprocs();
  // An unset attribute prints under its bare name; the class prefix appears once it has a value.
  func.print_subfuncs();
  func.set_subfuncs("0 1 ");
  func.print_subfuncs();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "pp_pe_id::name is cpu\nhasprocs is NULL\nsubfuncs is NULL\n"
            "pp_func_id::subfuncs is 0 1 \n");
}

TEST(PpElements, TheTwoHundredAndFirstFunctionIsRefused) {
  pp_proc_id proc;
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(proc.add_func_id_element(new pp_func_id));
  // This one can live on the stack because a refused element is not taken over by the parent and
  // stays with the caller.
  pp_func_id extra;
  EXPECT_FALSE(proc.add_func_id_element(&extra));
  EXPECT_NE(proc.get_func_id_idx(199), nullptr);
  EXPECT_EQ(proc.get_func_id_idx(200), nullptr);
}

TEST(PpElements, DeepCopyWritesTheSameBytes) {
  pp_perf_est_param root;
  pp_id_tab* tab = new pp_id_tab;
  root.add_id_tab_element(tab);
  pp_pe_id* pe = new pp_pe_id;
  pe->set_name("cpu");
  pe->set_hasprocs("0 ");
  tab->add_pe_id_element(pe);
  pp_proc_id* proc = new pp_proc_id;
  proc->set_name("main");
  tab->add_proc_id_element(proc);
  pp_func_id* func = new pp_func_id;
  func->set_name("main");
  proc->add_func_id_element(func);
  tab->add_tx_id_element(new pp_tx_id);
  tab->add_bus_id_element(new pp_bus_id);

  // Copying walks the children of the source with the source's own cursor, which is why root has
  // to be passed as a modifiable object.
  pp_perf_est_param copy(&root);
  EXPECT_EQ(written(&copy), written(&root));
  EXPECT_EQ(root.get_id_tab_next(), nullptr) << "the source's cursor is left at the end";
  // The cursor is put back to the start so that the next call returns the first child, whatever
  // walked the list before.
  copy.set_id_tab_index(0);
  EXPECT_NE(copy.get_id_tab_next(), tab) << "children are copies";
}

TEST(PpElements, DeletingTheFirstIdTabKeepsTheRest) {
  pp_perf_est_param root;
  pp_id_tab* first = new pp_id_tab;
  pp_id_tab* second = new pp_id_tab;
  second->set_name("second");
  root.add_id_tab_element(first);
  root.add_id_tab_element(second);
  // The later children move down by one: second goes from index 1 to 0, which leaves index 1 out
  // of range for the next deletion.
  EXPECT_TRUE(root.del_id_tab_element(0));
  EXPECT_EQ(root.get_id_tab_idx(0), second);
  EXPECT_FALSE(root.del_id_tab_element(1));
}

}  // namespace
