// Renames reach every name that parties of transducer requests, flag
// locations, parked PEs and FIFO managers hold.
#include <gtest/gtest.h>

#include <string>

#include "design_elements.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"

namespace {

// Casts away const so that literals fit the char* parameters of the API. Writing through the
// result would be undefined behaviour, so it suits only calls that read the text.
char* s(const char* text) { return const_cast<char*>(text); }
// Maps null to the word null, because building a std::string from a null pointer is undefined and
// a failed comparison should stay readable.
std::string text(const char* value) { return value != nullptr ? value : "null"; }

class Renames : public kiv_test::DesignInHome {
 protected:
  void SetUp() override {
    DesignInHome::SetUp();
    ASSERT_EQ(d_->addPE(s("P"), s("ARM")), 0);
    ASSERT_EQ(d_->getPE(s("P"))->addProc(s("p")), 0);
    ASSERT_EQ(d_->getPE(s("P"))->addProc(s("mgr")), 0);
    ASSERT_EQ(d_->addBus(s("b"), s("AMBA"), s("AHB")), 0);
    ASSERT_EQ(d_->addTX(s("T"), 2), 0);
    vyt::design* tree = d_->getTreeDS();
    // A memory route's requests name PEs; a p2p route's name a process and
    // the next transducer's interface.
    vyt::txif* txif = tree->get_tx_idx(0)->get_txif_idx(0);
    // Request 0 names the PE P and request 1 the process p, both with T_if2 as destination, so one
    // interface rename must reach two entries. The order of insertion gives the indices that
    // request() takes.
    for (auto [src, dest] : {std::pair{"P", "T_if2"}, std::pair{"p", "T_if2"}}) {
      vyt::txreq* request = new vyt::txreq;
      request->set_name("req");
      request->set_srcprocs(src);
      request->set_destprocs(dest);
      txif->add_txreq_element(request);
    }
    vyt::bus* bus = tree->get_bus_idx(0);
    bus->set_parked_pe("P");
    vyt::syncentry* entry = new vyt::syncentry;
    entry->set_flaglocation("T_if2");
    bus->get_synctable_idx(0)->add_syncentry_element(entry);
    vyt::chfifo* fifo = new vyt::chfifo;
    fifo->set_name("f");
    fifo->set_fifo_manager("mgr");
    tree->add_chfifo_element(fifo);
  }
  vyt::txreq* request(int i) {
    return d_->getTreeDS()->get_tx_idx(0)->get_txif_idx(0)->get_txreq_idx(i);
  }
};

TEST_F(Renames, PartiesFollowEveryRename) {
  d_->getPE(s("P"))->set_name(s("Q"));
  d_->getProc(s("p"))->set_proc_name(s("q"));
  d_->getProc(s("mgr"))->set_proc_name(s("manager"));
  // The new name comes first and the old one second: T_if2 becomes T_out.
  d_->rename_txif(s("T_out"), s("T_if2"));
  vyt::design* tree = d_->getTreeDS();
  // P and p differ only in case, so Q in request 0 and q in request 1 show that each rename
  // matched its own name exactly.
  EXPECT_EQ(text(request(0)->get_srcprocs()), "Q");
  EXPECT_EQ(text(request(0)->get_destprocs()), "T_out");
  EXPECT_EQ(text(request(1)->get_srcprocs()), "q");
  EXPECT_EQ(text(request(1)->get_destprocs()), "T_out");
  EXPECT_EQ(text(tree->get_bus_idx(0)->get_parked_pe()), "Q");
  EXPECT_EQ(text(tree->get_bus_idx(0)->get_synctable_idx(0)->get_syncentry_idx(0)->get_flaglocation()),
            "T_out");
  EXPECT_EQ(text(tree->get_chfifo_idx(0)->get_fifo_manager()), "manager");
  // Deleting the PE leaves no bus parked on it.
  EXPECT_EQ(d_->delPE(s("Q")), 0);
  EXPECT_EQ(tree->get_bus_idx(0)->get_parked_pe(), nullptr);
}

}  // namespace
