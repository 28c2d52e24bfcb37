// PEs and ports built through the design object in C++: the design file the
// tree makes afterwards, compared byte for byte with a hand-written one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "design_elements.h"
#include "design_files.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "interface.h"
#include "reader_test_support.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Each design lives in the scratch directory, which is HOME.
class DesignPE : public kiv_test::ScratchHome {
 protected:
  // The cast only drops const for the call: the text is still a literal, and writing through the
  // pointer would be undefined.
  static char* s(const char* text) { return const_cast<char*>(text); }
};

TEST_F(DesignPE, TreeOfPEsAndPortsAsWritten) {
  design d;
  ASSERT_EQ(d.addPE(s("cpu"), s("PROCESSOR"), s("SOFTCPU"), false), 0);
  ASSERT_EQ(d.addPE(s("mem0"), s("SRAM"), s("MEMORY"), true), 0);
  ASSERT_EQ(d.addPE(s("hw"), s("CUSTOMHW")), 0);
  ASSERT_EQ(d.addPE(s("m1"), s("MEMORY")), 0);

  pe* cpu = d.getPE(s("cpu"));
  ASSERT_NE(cpu, nullptr);
  // The same call succeeds below once set_rtos(true) has run, so the RTOS must exist before its
  // time slice is set.
  EXPECT_EQ(cpu->setTimeSlice(s("10")), KIV_ERROR_NO_RTOS_PRESENT);
  EXPECT_EQ(cpu->set_rtos(true), 0);
  EXPECT_EQ(cpu->set_rtos(true), 0);  // still one RTOS
  EXPECT_EQ(cpu->setRtosType(s("tinykernel")), 0);
  EXPECT_EQ(cpu->setTimeSlice(s("10")), 0);
  EXPECT_EQ(cpu->set_debug(true), 0);
  EXPECT_EQ(cpu->set_xy(-3, 7), 0);
  EXPECT_EQ(cpu->set_icachesize(s("4096")), 0);
  // A value with double quotes is refused; the design file puts its attribute values between such
  // quotes.
  EXPECT_EQ(cpu->set_dcachesize(s("say \"hi\"")), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(cpu->addPort(s("cpu_p0")), 0);
  EXPECT_EQ(cpu->addPort(s("cpu_p1")), 0);
  EXPECT_EQ(d.getPE(s("hw"))->addPort(s("hw_p0")), 0);
  EXPECT_EQ(cpu->deletePort(s("cpu_p0")), 0);

  // A PE deleted with everything it holds leaves no trace in the tree.
  ASSERT_EQ(d.addPE(s("tmp"), s("SOFTCPU")), 0);
  // This pointer is for filling the PE only; it is not used again after delPE, which takes the PE
  // away with its process, port, memory and directory.
  pe* tmp = d.getPE(s("tmp"));
  EXPECT_EQ(tmp->addProc(s("worker")), 0);
  EXPECT_EQ(tmp->addPort(s("tmp_p0")), 0);
  EXPECT_EQ(tmp->addInternalMem(s("buf")), 0);
  EXPECT_EQ(d.delPE(s("tmp")), 0);
  EXPECT_FALSE(fs::exists(d.currentPath + "/tmp"));

  // Renaming reaches the ports' connections; memory PEs keep their names.
  d.getPE(s("hw"))->set_name(s("accel"));
  d.getPE(s("mem0"))->set_name(s("renamed"));
  ASSERT_NE(d.getPE(s("accel")), nullptr);
  EXPECT_TRUE(fs::is_directory(d.currentPath + "/accel"));
  EXPECT_FALSE(fs::exists(d.currentPath + "/hw"));

  const fs::path file = dir_ / "pe_design.vyt";
  ASSERT_TRUE(write_design_file(d.getTreeDS(), file.string()));
  // The whole text is compared, so a change in the order of elements or in spacing fails too. A
  // change to the calls above needs the same change in the expected file.
  EXPECT_EQ(kiv_test::read_file(file.string()),
            kiv_test::read_file(std::string(KIV_TEST_DATA) + "/api/pe_design.vyt"));
}

// A list of file entries; the list keeps pointers to the literals.
kivList<char>* entries(std::initializer_list<const char*> texts) {
  // Deleting the list does not free its texts, so a caller may pass the buffer of a std::string,
  // as long as that string outlives the list's use.
  kivList<char>* list = new kivList<char>;
  for (const char* text : texts) list->append(const_cast<char*>(text));
  return list;
}

TEST_F(DesignPE, TreeOfProcessesAsWritten) {
  design d;
  ASSERT_EQ(d.addPE(s("cpu"), s("SOFTCPU")), 0);
  pe* cpu = d.getPE(s("cpu"));
  for (const char* name : {"prod", "cons", "tmp"}) ASSERT_EQ(cpu->addProc(s(name)), 0);
  EXPECT_EQ(cpu->delProc(s("tmp")), 0);
  proc* prod = cpu->getProc(s("prod"));
  // Only files that exist are linked.
  const fs::path src = dir_ / "abs" / "src";
  fs::create_directories(src);
  // "../a.h" lands beside src, in abs, and opens only because src was created first.
  for (const char* name : {"main.c", "util.c", "../a.h"}) std::ofstream(src / name) << "\n";
  // Both paths go into one list entry, separated by a space, so add_cfiles has to split it. The
  // link to util.c checked further down proves that the second path was found.
  const std::string c_paths = (src / "main.c").string() + " " + (src / "util.c").string();
  const std::string h_path = (dir_ / "abs" / "a.h").string();
  kivList<char>* c = entries({c_paths.c_str()});
  kivList<char>* h = entries({h_path.c_str()});
  EXPECT_EQ(prod->add_cfiles(c), 0);
  EXPECT_EQ(prod->add_hfiles(h), 0);
  delete c;
  delete h;
  EXPECT_EQ(prod->set_copts(s("-O2")), 0);
  EXPECT_EQ(prod->addInterface(s("out_if"), s("Send")), 0);
  EXPECT_EQ(prod->getInterface(s("out_if"))->setTypeValue(s("Send"), s("send_data")), 0);

  // Anchors: a port per channel end; a port left without anchor goes.
  prod->addAnchor(s("ch1"), s("S"));
  prod->addAnchor(s("ch1 ch2"), s("SR"));
  // The type of an anchor that exists comes back as a new copy, which the caller frees with
  // delete[].
  char* type = prod->getAnchorType(s("ch1"));
  EXPECT_STREQ(type, "S");
  delete[] type;
  EXPECT_STREQ(prod->getAnchorType(s("ch3")), "NONE");
  kivList<char>* anchors = prod->getAnchorList();
  ASSERT_NE(anchors, nullptr);
  // The two ports hold three names between them: "ch1" in the first, "ch1" and "ch2" in the
  // second. A channel named by two ports thus counts twice.
  EXPECT_EQ(anchors->kivListSize(), 3);
  for (int i = 0; i < anchors->kivListSize(); ++i) delete[] anchors->get(i);
  delete anchors;
  kivList<vyt::port>* ports = prod->getPortList();
  EXPECT_EQ(ports->kivListSize(), 2);
  EXPECT_STREQ(ports->get(1)->get_anchor(), "ch1 ch2");
  // Only the list is freed here, unlike the anchor names above: the ports still belong to the
  // process, and delAnchor works on them next.
  delete ports;
  EXPECT_EQ(prod->get_bus_name(), nullptr);  // no connection
  EXPECT_FALSE(prod->delAnchor(s("ch9")));
  // This has to clear ch1 from both ports. The first is left without an anchor and goes, while the
  // second keeps ch2, as the next two checks show.
  EXPECT_TRUE(prod->delAnchor(s("ch1")));
  EXPECT_TRUE(prod->hasAnchor("ch2"));
  EXPECT_FALSE(prod->hasAnchor("ch1"));

  EXPECT_EQ(cpu->addInternalMem(s("scratch")), 0);
  EXPECT_EQ(cpu->addExposedMem(s("gone")), 0);
  EXPECT_EQ(cpu->setMemSize(s("scratch"), s("1024")), 0);
  EXPECT_EQ(cpu->setMemLow(s("scratch"), s("0x1000")), 0);
  // Memories are deleted by name alone, whether they were added as internal or as exposed.
  EXPECT_EQ(cpu->delMem(s("gone")), 0);

  // A rename reaches priorities and channel elements.
  EXPECT_EQ(cpu->set_procprio(s("cons"), 3), 0);
  // The channel refers to its processes by name, as text, so renaming cons must also rewrite proc2
  // here. Both this element and the priority entry are made before the rename, to give it
  // something to update.
  vyt::chp2p* channel = new vyt::chp2p;
  channel->set_name("c");
  channel->set_proc1("prod");
  channel->set_proc2("cons");
  d.getTreeDS()->add_chp2p_element(channel);
  cpu->getProc(s("cons"))->set_proc_name(s("consumer"));
  EXPECT_TRUE(fs::is_directory(d.currentPath + "/cpu/consumer/c_files"));
  // The link holds the absolute path of the source file, so it stays valid wherever the design's
  // directory is.
  EXPECT_EQ(fs::read_symlink(d.currentPath + "/cpu/prod/c_files/util.c"), src / "util.c");

  const fs::path file = dir_ / "proc_design.vyt";
  ASSERT_TRUE(write_design_file(d.getTreeDS(), file.string()));
  EXPECT_EQ(kiv_test::read_file(file.string()),
            kiv_test::read_file(std::string(KIV_TEST_DATA) + "/api/proc_design.vyt"));
}

TEST_F(DesignPE, ProcessesOfAHierarchyAreDeletedThere) {
  design d;
  ASSERT_EQ(d.addPE(s("cpu"), s("SOFTCPU")), 0);
  pe* cpu = d.getPE(s("cpu"));
  // As a read design holds them: leaves under a hier element only.
  vyt::hier* hier = new vyt::hier;
  for (const char* name : {"a", "b"}) {
    vyt::leaf* leaf = new vyt::leaf;
    leaf->set_name(name);
    hier->add_leaf_element(leaf);
    // A proc object is wrapped around an existing leaf: it gets its element and its parent before
    // it is handed to the PE.
    proc* p = new proc;
    p->setTreeDS(leaf);
    p->setParent(cpu);
    cpu->addProc(p);
  }
  // The leaves become reachable from the PE's tree only here, so this must come before delProc,
  // which has to find "b" inside the hier element.
  cpu->getTreeDS()->add_hier_element(hier);
  EXPECT_EQ(cpu->delProc(s("b")), 0);
  ASSERT_NE(hier->get_leaf_idx(0), nullptr);
  EXPECT_STREQ(hier->get_leaf_idx(0)->get_name(), "a");
  EXPECT_EQ(hier->get_leaf_idx(1), nullptr);
  EXPECT_EQ(d.getPEofProc(s("a")), cpu->get_name());
  // The cast selects the overload that takes a name; a bare nullptr would fit the one taking a
  // proc pointer just as well.
  EXPECT_EQ(cpu->addProc(static_cast<char*>(nullptr)), KIV_ERROR_INVALID_ARG);
  EXPECT_STREQ(d.getErrorMsg()->first(), "Error: 14");
}

TEST_F(DesignPE, PositionNeedsBothCoordinates) {
  design d;
  ASSERT_EQ(d.addPE(s("cpu"), s("SOFTCPU")), 0);
  pe* cpu = d.getPE(s("cpu"));
  // These starting values show that a failed get_xy writes to neither variable, not even x, whose
  // element was left alone.
  int x = 11, y = 22;
  cpu->getTreeDS()->set_ypos(nullptr);  // as a hand-written file may leave it
  EXPECT_EQ(cpu->get_xy(&x, &y), KIV_ERROR_NOEXIST_XYPOS);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 22);
  EXPECT_STREQ(d.getErrorMsg()->first(), "Error: 12");
  // Read alone, a missing coordinate gives 0, the same as a real position of 0; only get_xy
  // reports the difference.
  EXPECT_EQ(cpu->get_ypos(), 0);
  EXPECT_EQ(cpu->set_xy(-3, 7), 0);
  EXPECT_EQ(cpu->get_xy(&x, &y), 0);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 7);
}

TEST_F(DesignPE, ProcessPriorityCountsUnderPriorityScheduling) {
  design d;
  ASSERT_EQ(d.addPE(s("cpu"), s("SOFTCPU")), 0);
  pe* cpu = d.getPE(s("cpu"));
  // The entry is put into the tree by hand, and the pointer is kept so that the stored text can be
  // read directly at the end.
  vyt::prioentry* entry = new vyt::prioentry;
  entry->set_procname("p");
  entry->set_prionumber("5");
  cpu->getTreeDS()->add_prioentry_element(entry);
  EXPECT_EQ(cpu->get_procprio(s("p")), 0);  // no RTOS
  cpu->set_rtos(true);
  EXPECT_EQ(cpu->get_procprio(s("p")), 0);  // round robin
  // The policy name is matched without regard to case; the stored "5" counts as soon as the policy
  // is priority.
  for (const char* policy : {"Priority", "PRIORITY", "priority"}) {
    cpu->setSchedulingPolicy(s(policy));
    EXPECT_EQ(cpu->get_procprio(s("p")), 5) << policy;
  }
  EXPECT_EQ(cpu->set_procprio(s("p"), 9), 0);
  EXPECT_EQ(cpu->get_procprio(s("p")), 9);
  // A process without an entry has priority 0.
  EXPECT_EQ(cpu->get_procprio(s("q")), 0);
  // Back under round robin the answer is 0 again, although the entry still holds 9.
  cpu->setSchedulingPolicy(s("RR"));
  EXPECT_EQ(cpu->get_procprio(s("p")), 0);
  // The RTOS model knows these two policies only.
  for (const char* other : {"ROUND_ROBIN", "FIFO", ""}) {
    EXPECT_EQ(cpu->setSchedulingPolicy(s(other)), KIV_ERROR_INVALID_ARG) << other;
  }
  // The three refused names left the policy as it was. The text is a copy that the caller frees.
  char* policy = cpu->getSchedulingPolicy();
  EXPECT_STREQ(policy, "RR");
  delete[] policy;
  EXPECT_EQ(cpu->set_procprio(s("p"), 2), 0);  // written whatever the policy
  // Under round robin get_procprio would answer 0, so the element itself is read. It is still the
  // same entry, changed in place from 9 to 2.
  EXPECT_STREQ(entry->get_prionumber(), "2");
}

}  // namespace
