// The tables of a bus in C++: synchronisation and packet entries, the
// address-text family, channel hops, transducer
// entries, and a bus read without tables. Channels are elements a test
// puts into the design tree, as a read design file would hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addr_space.h"
#include "bus.h"
#include "design_elements.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "pe.h"

namespace {

using kiv_test::s;
using kiv_test::text;

// Each test starts with its own bus b in the design d_. Tests either write through the bus methods
// and check the tree elements behind getTreeDS, or plant elements in the tree and read them back
// through the bus.
class BusTables : public kiv_test::DesignTree {
 protected:
  // The base SetUp has to run before d_ is used. If the bus cannot be added, the fatal assertion
  // ends SetUp and the test body is skipped, so no test runs with b_ still null.
  void SetUp() override {
    DesignTree::SetUp();
    ASSERT_EQ(d_->addBus(s("b"), s("AMBA"), s("AHB")), 0);
    b_ = d_->getBus(s("b"));
  }
  // Channels between the processes p1 and p2 of a PE of their own (and its
  // memory mm), not connected to the bus.
  void add_channel_ends() {
    // Each add_ helper below calls this first, so a test that adds several channels comes here
    // repeatedly; once tp exists, its ends are taken as made. A failed ASSERT leaves only this
    // function, and the calling helper goes on.
    if (d_->getPE(s("tp")) != nullptr) return;
    ASSERT_EQ(d_->addPE(s("tp"), s("ARM")), 0);
    ASSERT_EQ(d_->getPE(s("tp"))->addProc(s("p1")), 0);
    ASSERT_EQ(d_->getPE(s("tp"))->addProc(s("p2")), 0);
    ASSERT_EQ(d_->getPE(s("tp"))->addInternalMem(s("mm")), 0);
  }
  void add_chp2p(const char* name) {
    add_channel_ends();
    ASSERT_EQ(d_->addChp2p(s(name), s("tp"), s("p1"), s("tp"), s("p2"), s("UNIDIRECTIONAL")), 0);
  }
  void add_chfifo(const char* name) {
    add_channel_ends();
    ASSERT_EQ(d_->addChfifo(s(name), s("tp"), s("p1"), s("tp"), s("p2")), 0);
  }
  void add_chmem(const char* name) {
    add_channel_ends();
    ASSERT_EQ(d_->addChmem(s(name), s("tp"), s("p1"), s("tp"), s("mm"), s("RD")), 0);
  }
  // Looked up anew on each call and null when the bus has no such table. The tests that use sync()
  // and addr() dereference them unchecked, so they need the tables in place.
  vyt::synctable* sync() { return b_->getTreeDS()->get_synctable_idx(0); }
  vyt::addrtable* addr() { return b_->getTreeDS()->get_addrtable_idx(0); }
  // "<syncid>:<chname>" of every synchronisation entry.
  std::vector<std::string> sync_entries() {
    std::vector<std::string> out;
    // The first null index ends the walk, so entries come out in table order.
    for (int i = 0; vyt::syncentry* e = sync()->get_syncentry_idx(i); ++i) {
      out.push_back(text(e->get_syncid()) + ":" + text(e->get_chname()));
    }
    return out;
  }

  // Borrowed from the design: the fixture never deletes it.
  bus* b_ = nullptr;
};

TEST_F(BusTables, SyncEntries) {
  // A null second argument is refused and leaves no entry behind: the next call still gets index 0
  // and id 0.
  EXPECT_FALSE(b_->addSyncEntry("CH", nullptr, s("R")));
  EXPECT_TRUE(b_->addSyncEntry("CH", s("I"), s("R")));
  vyt::syncentry* first = sync()->get_syncentry_idx(0);
  EXPECT_EQ(text(first->get_flaglocation()), "R");
  // Nobody passed SIGNAL: the entry gets it on creation, along with a packet entry for the
  // channel.
  EXPECT_EQ(text(first->get_flagsetmethod()), "SIGNAL");
  EXPECT_EQ(text(b_->getTreeDS()->get_pkttable_idx(0)->get_pktentry_idx(0)->get_chname()), "CH");
  // The same pair and channel: 39, nothing added.
  EXPECT_TRUE(b_->addSyncEntry("CH", s("I"), s("R")));
  // The return value is true for a duplicate too, so only the last code tells it from a real
  // addition.
  EXPECT_EQ(last_code(), KIV_ERROR_EXIST_SYNCENTRY);
  EXPECT_TRUE(b_->addSyncEntry("CH", s("I2"), s("R2")));
  // A second synchronisation entry for CH brings no second packet entry.
  EXPECT_EQ(b_->getTreeDS()->get_pkttable_idx(0)->get_pktentry_idx(1), nullptr);
  // Only the first entry of a pair is looked at.
  EXPECT_TRUE(b_->addSyncEntry("OTHER", s("I"), s("R")));
  // The pair I, R is found at entry 0, which names CH, so OTHER is not recognised as a duplicate
  // even the second time. That gives entries 2 and 3 for the same pair and channel.
  EXPECT_TRUE(b_->addSyncEntry("OTHER", s("I"), s("R")));
  EXPECT_EQ(sync_entries(), (std::vector<std::string>{"0:CH", "1:CH", "2:OTHER", "3:OTHER"}));

  // Two entries for CH: the type goes to both, the sensitivity to the first.
  EXPECT_EQ(b_->setSyncType(s("CH"), s("POLLING")), 0);
  EXPECT_EQ(b_->setSensitivity(s("CH"), s("POS_EDGE")), 0);
  EXPECT_EQ(text(sync()->get_syncentry_idx(1)->get_type()), "POLLING");
  // A channel synchronises by interrupt or by polling only.
  for (const char* other : {"INTERUPT", "polling", "", "NONE"}) {
    EXPECT_EQ(b_->setSyncType(s("CH"), s(other)), KIV_ERROR_INVALID_ARG) << other;
  }
  EXPECT_EQ(text(b_->getSyncType(s("CH"))), "POLLING");
  // An entry without the attribute reads as null, while a channel without any entry reads as NONE,
  // as getPollFreq shows below.
  EXPECT_EQ(text(sync()->get_syncentry_idx(1)->get_sensitivity()), "null");
  EXPECT_EQ(text(b_->getSensitivity(s("CH"))), "POS_EDGE");
  EXPECT_EQ(b_->setPollFreq(s("NONE_SUCH"), s("5")), KIV_ERROR_NOEXIST_SYNCENTRY);
  EXPECT_EQ(text(b_->getPollFreq(s("NONE_SUCH"))), "NONE");
  // Memory channels have no synchronisation.
  add_chmem("MEMCH");
  // The entry itself is accepted for a memory channel. Setting its type then returns 0 but stores
  // nothing, so the getter still finds the attribute unset.
  EXPECT_TRUE(b_->addSyncEntry("MEMCH", s("I3"), s("R3")));
  EXPECT_EQ(b_->setSyncType(s("MEMCH"), s("INTERRUPT")), 0);
  EXPECT_EQ(text(b_->getSyncType(s("MEMCH"))), "null");

  // Removal: a pair no entry has changes nothing; otherwise the channel
  // leaves every entry ("A B" keeps B, "AB C" keeps both).
  EXPECT_FALSE(b_->delSyncEntry("CH", s("X"), s("Y")));
  // Names are planted directly to get entries shared by two channels. The double blank checks that
  // removing A leaves exactly B, with no blank in front.
  sync()->get_syncentry_idx(2)->set_chname("A  B");
  sync()->get_syncentry_idx(3)->set_chname("AB C");
  // The pair only has to exist somewhere: I, R matches entry 0, which does not name A, yet A is
  // taken out of entry 2.
  EXPECT_TRUE(b_->delSyncEntry("A", s("I"), s("R")));
  EXPECT_EQ(sync_entries(),
            (std::vector<std::string>{"0:CH", "1:CH", "2:B", "3:AB C", "4:MEMCH"}));
  // Entry 0 has the pair I, R, not I2, R2, but goes as well because it names CH. An entry left
  // without a channel is deleted, and the others keep their ids.
  EXPECT_TRUE(b_->delSyncEntry("CH", s("I2"), s("R2")));
  EXPECT_EQ(sync_entries(), (std::vector<std::string>{"2:B", "3:AB C", "4:MEMCH"}));
  // Ids restart from the count.
  EXPECT_TRUE(b_->addSyncEntry("NEW", s("I9"), s("R9")));
  // Three entries were left, so the new id is 3, which "AB C" already has. After a removal ids are
  // not unique.
  EXPECT_EQ(sync_entries().back(), "3:NEW");

  // Packet entries.
  EXPECT_EQ(b_->setPacketSize(s("CH"), s("64")), 0);
  // The packet entry of CH outlived the removal of its synchronisation entries.
  EXPECT_EQ(text(b_->getPacketSize(s("CH"))), "64");
  EXPECT_EQ(b_->setTransferType(s("ZZ"), s("BURST")), KIV_ERROR_NOEXIST_PKTENTRY);
  EXPECT_TRUE(b_->delPktEntry("CH"));
  EXPECT_FALSE(b_->delPktEntry("CH"));
  EXPECT_EQ(text(b_->getPacketization(s("CH"))), "NONE");
}

TEST_F(BusTables, AddressTextFamily) {
  vyt::addrtable* table = addr();
  // Returns the pointer with its own element type, so one helper serves the differently typed add
  // calls.
  auto entry = [](auto* e, const char* name, const char* low) {
    e->set_name(name);
    e->set_lowaddr(low);
    return e;
  };
  // Order matters: the first E has no low address and the second has 0x10, so the point-to-point
  // getter must pass over the first.
  table->add_chp2pentry_element(entry(new vyt::chp2pentry, "E", nullptr));
  table->add_chp2pentry_element(entry(new vyt::chp2pentry, "E", "0x10"));
  table->add_chfifoentry_element(entry(new vyt::chfifoentry, "E", nullptr));
  table->add_chmementry_element(entry(new vyt::chmementry, "E", nullptr));
  table->add_procentry_element(entry(new vyt::procentry, "E", nullptr));
  table->add_mementry_element(entry(new vyt::mementry, "E", nullptr));

  using Set = int (bus::*)(char*, char*);
  using Get = char* (bus::*)(char*);
  // Member pointers let one loop put all five address families through the same steps.
  struct Row {
    const char* kind;
    Set set_low, set_high;
    Get get_low, get_high;
    const char* low_before;  // the low getter before any write
  };
  // For an entry without a low address the families differ: fifo treats it as not found and gives
  // NONE, while p2mem, proc and mem find it and give null.
  const Row rows[] = {
      {"p2p", &bus::setp2pLowAddr, &bus::setp2pHighAddr, &bus::getp2pLowAddr, &bus::getp2pHighAddr, "0x10"},
      {"fifo", &bus::setfifoLowAddr, &bus::setfifoHighAddr, &bus::getfifoLowAddr, &bus::getfifoHighAddr, "NONE"},
      {"p2mem", &bus::setp2memLowAddr, &bus::setp2memHighAddr, &bus::getp2memLowAddr, &bus::getp2memHighAddr, "null"},
      {"proc", &bus::setprocLowAddr, &bus::setprocHighAddr, &bus::getprocLowAddr, &bus::getprocHighAddr, "null"},
      {"mem", &bus::setmemLowAddr, &bus::setmemHighAddr, &bus::getmemLowAddr, &bus::getmemHighAddr, "null"},
  };
  bus* b = b_;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(text((b->*row.get_low)(s("E"))), row.low_before);
    EXPECT_EQ(text((b->*row.get_low)(s("missing"))), "NONE");
    // The high address goes in first, while the fifo entry still has no low one. Setters match by
    // name alone, so 0xff is stored and becomes readable once the low address is set.
    EXPECT_EQ((b->*row.set_high)(s("E"), s("0xff")), 0);
    EXPECT_EQ((b->*row.set_low)(s("E"), s("0x80")), 0);
    // Writing to an unknown name is no error here, unlike setPollFreq.
    EXPECT_EQ((b->*row.set_low)(s("missing"), s("1")), 0);
    EXPECT_EQ(text((b->*row.get_low)(s("E"))), "0x80");
    EXPECT_EQ(text((b->*row.get_high)(s("E"))), "0xff");
    // A double quote would end the attribute value in the design text.
    EXPECT_EQ((b->*row.set_low)(s("E"), s("a\"b")), KIV_ERROR_INVALID_ARG);
  }
  // Every matching point-to-point entry was written.
  EXPECT_EQ(text(table->get_chp2pentry_idx(0)->get_highaddr()), "0xff");
  // A high address alone does not make an entry found.
  vyt::chfifoentry* only_high = entry(new vyt::chfifoentry, "H", nullptr);
  only_high->set_highaddr("0x1");
  table->add_chfifoentry_element(only_high);
  EXPECT_EQ(text(b_->getfifoHighAddr(s("H"))), "NONE");

  // The channel forms by the design's channel kind.
  add_chp2p("E");
  add_chfifo("F");
  // F is a fifo channel of the design but has no table entry; the call still returns 0. Only a
  // name that is no channel, like Q, gives an error.
  EXPECT_EQ(b_->setChLowAddr(s("F"), s("0x5")), 0);
  EXPECT_EQ(text(b_->getChLowAddr(s("E"))), "0x80");
  EXPECT_EQ(b_->setChHighAddr(s("Q"), s("0x5")), KIV_ERROR_NOEXIST_CH);
  EXPECT_EQ(b_->getChHighAddr(s("Q")), nullptr);

  // Process enable flags.
  table->get_procentry_idx(0)->set_enable("true");
  // Only the upper-case TRUE counts as enabled.
  EXPECT_FALSE(b_->getprocEnable(s("E")));
  EXPECT_EQ(b_->setprocEnable(s("E"), s("TRUE")), 0);
  EXPECT_TRUE(b_->isProcEnabled(s("E")));
  EXPECT_FALSE(b_->getprocEnable(s("nobody")));
}

TEST_F(BusTables, ChannelHops) {
  add_chp2p("CH");
  add_chfifo("FF");
  // The capture spans all the setAddress calls, so the single expected line also shows that the
  // others print nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(b_->setAddress(s("CH"), s("P1"), s("P2"), s("P1"), 1), 0);
  EXPECT_EQ(b_->setAddress(s("CH"), s("P2"), s("P1"), s("P2"), 1), 0);
  EXPECT_EQ(b_->setAddress(s("FF"), s("P1"), s("P2"), s("P1"), 1), 0);
  EXPECT_EQ(b_->setAddress(s("nothing"), s("P1"), s("P2"), s("P1"), 1), 0);
  range r;
  r.set_range(10, 20);
  EXPECT_EQ(b_->setAddress(s("CH"), s("P3"), s("P4"), s("P3"), &r), KIV_ERROR_INVALID_ADDRRANGE);
  // A block of size 0 cannot be allocated, and the bus reports that as a full address space.
  EXPECT_EQ(b_->setAddress(s("CH"), s("P5"), s("P6"), s("P5"), 0), KIV_ERROR_FULL_ADDRSPACE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "KIV_ERROR_FULL_ADDRSPACE\n");
  vyt::addrtable* table = addr();
  EXPECT_EQ(text(table->get_chp2pentry_idx(0)->get_pair()), "P1 P2");
  // The hop has an address in the address space, but its text attribute is not filled in.
  EXPECT_EQ(text(table->get_chp2pentry_idx(0)->get_lowaddr()), "null");
  EXPECT_EQ(text(table->get_chp2pentry_idx(1)->get_pair()), "P2 P1");
  // Neither the refused hops nor the unknown channel left a point-to-point entry.
  EXPECT_EQ(table->get_chp2pentry_idx(2), nullptr);
  EXPECT_EQ(text(table->get_chfifoentry_idx(0)->get_pair()), "P1 P2");
  range used256, used257, used258;
  used256.set_range(256, 256);
  used257.set_range(257, 257);
  used258.set_range(258, 258);
  // Three hops of size 1 took 256, 257 and 258 in turn.
  EXPECT_FALSE(b_->getAddrSpace()->is_available(&used256));
  EXPECT_FALSE(b_->getAddrSpace()->is_available(&used257));
  EXPECT_FALSE(b_->getAddrSpace()->is_available(&used258));

  // The entry list of a channel, both directions at once; getAllp2p lists
  // each entry (no channel objects yet).
  kivList<chp2p>* listed = b_->getAllp2p();
  EXPECT_EQ(listed->kivListSize(), 2);
  delete listed;
  // Removal by channel name takes both directions, P1 to P2 and P2 to P1.
  EXPECT_TRUE(b_->delChp2pEntry("CH"));
  EXPECT_EQ(table->get_chp2pentry_idx(0), nullptr);

  // addChp2pEntry and unSetAddress on the entry it makes.
  EXPECT_FALSE(b_->addChp2pEntry(s("A"), nullptr, s("A")));
  EXPECT_TRUE(b_->addChp2pEntry(s("A"), s("B"), s("A")));
  EXPECT_FALSE(b_->addChp2pEntry(s("A"), s("B"), s("A")));
  // Without a channel, the entry is named after its two ends: A and B give A_B.
  EXPECT_EQ(text(table->get_chp2pentry_idx(0)->get_name()), "A_B");
  range* found = b_->getAddress(s("A"), s("B"), s("A"));
  ASSERT_NE(found, nullptr);
  // The returned range belongs to the caller.
  delete found;
  EXPECT_EQ(b_->unSetAddress(s("A"), s("B"), s("A")), 0);
  EXPECT_EQ(table->get_chp2pentry_idx(0), nullptr);
  // Releasing an address that is no longer there also returns 0.
  EXPECT_EQ(b_->unSetAddress(s("A"), s("B"), s("A")), 0);

  // Memory addresses: recorded, never looked up.
  EXPECT_EQ(b_->setMemAddress(s("pe"), s("proc"), 16), 0);
  EXPECT_EQ(b_->setMemAddress(s("pe"), s("proc"), &r), KIV_ERROR_INVALID_ADDRRANGE);
  EXPECT_EQ(b_->getMemAddress(s("pe"), s("proc")), nullptr);
  EXPECT_EQ(b_->chMemAddress(s("pe"), s("proc"), 4), 0);
  EXPECT_EQ(b_->unSetMemAddress(s("pe"), s("proc")), 0);
  // The entry is still there after unSetMemAddress returned 0, and neither the refused range nor
  // chMemAddress added a second one.
  EXPECT_EQ(text(table->get_mementry_idx(0)->get_name()), "pe proc");
  EXPECT_EQ(table->get_mementry_idx(1), nullptr);
}

TEST_F(BusTables, TransducerEntriesByFirstWord) {
  // TX10 goes in first so that a search by prefix would wrongly stop at it when asked for TX1.
  EXPECT_EQ(b_->setTx(s("TX10"), s("TX10_if1")), 0);
  EXPECT_EQ(b_->setTxLowAddr(s("TX1"), s("0x1")), KIV_ERROR_NOEXIST_TXENTRY);
  EXPECT_EQ(b_->setTx(s("TX1"), s("TX1_if1")), 0);
  EXPECT_EQ(b_->setTxLowAddr(s("TX1"), s("0x1")), 0);
  EXPECT_EQ(b_->setTxHighAddr(s("TX1"), s("0x2")), 0);
  EXPECT_EQ(text(addr()->get_txentry_idx(0)->get_lowaddr()), "null");
  EXPECT_EQ(text(b_->getTxLowAddr(s("TX1"))), "0x1");
  EXPECT_EQ(text(b_->getTxHighAddr(s("TX10"))), "null");
  EXPECT_EQ(text(b_->getTxHighAddr(s("TX"))), "NONE");
  // Entries of memory PEs have no transducer object.
  kivList<tx>* txs = b_->getAlltx();
  EXPECT_EQ(txs->kivListSize(), 2);
  // An entry without an object still takes a place in the list, so callers must expect null
  // elements.
  EXPECT_EQ(txs->get(0), nullptr);
  delete txs;
}

TEST_F(BusTables, BusReadWithoutTables) {
  // Each loop below deletes index 0 until it is empty, since the next table moves up into its
  // place.
  vyt::bus* element = b_->getTreeDS();
  while (element->get_synctable_idx(0) != nullptr) element->del_synctable_element(0);
  while (element->get_pkttable_idx(0) != nullptr) element->del_pkttable_element(0);
  while (element->get_arbitable_idx(0) != nullptr) element->del_arbitable_element(0);
  while (element->get_addrtable_idx(0) != nullptr) element->del_addrtable_element(0);
  EXPECT_EQ(b_->get_policy(), nullptr);
  EXPECT_EQ(b_->get_PE_priority(s("cpu")), -1);
  EXPECT_EQ(text(b_->getSyncType(s("CH"))), "NONE");
  EXPECT_EQ(text(b_->getp2pLowAddr(s("CH"))), "NONE");
  EXPECT_EQ(text(b_->getTxLowAddr(s("T"))), "NONE");
  EXPECT_FALSE(b_->getprocEnable(s("p")));
  kivList<char>* masters = b_->getAllMasterPEs();
  EXPECT_EQ(masters->kivListSize(), 0);
  delete masters;
  // This setter makes no table or entry: it succeeds further down only after add_master has
  // recorded cpu.
  EXPECT_EQ(b_->set_PE_priority(s("cpu"), 2), KIV_ERROR_NOEXIST_PRIOENTRY);
  // Writers make the table first; the arbitration table has no policy.
  EXPECT_EQ(b_->setTx(s("T"), s("T_if1")), 0);
  EXPECT_TRUE(b_->addSyncEntry("CH", s("I"), s("R")));
  b_->add_master("cpu");
  EXPECT_NE(element->get_addrtable_idx(0), nullptr);
  // addSyncEntry made the packet table too, because it also records a packet entry for the
  // channel.
  EXPECT_NE(element->get_pkttable_idx(0), nullptr);
  EXPECT_EQ(element->get_arbitable_idx(0)->get_policy(), nullptr);
  EXPECT_EQ(b_->set_PE_priority(s("cpu"), 2), 0);
  EXPECT_EQ(b_->get_PE_priority(s("cpu")), 2);
}

TEST_F(BusTables, ObjectsMadeAloneAnswerWithoutCrashing) {
  // A bus made outside a design has no tree element: setters answer with an error code or false,
  // getters with NONE, null or an empty list.
  bus alone;
  EXPECT_EQ(alone.get_name(), nullptr);
  alone.set_name(s("x"));
  EXPECT_EQ(alone.set_policy(s("RR")), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(alone.setAddress(s("CH"), s("a"), s("b"), s("a"), 1), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(text(alone.getSyncType(s("CH"))), "NONE");
  EXPECT_FALSE(alone.addSyncEntry("CH", s("I"), s("R")));
  EXPECT_EQ(alone.setTx(s("a"), s("b")), KIV_ERROR_INVALID_ARG);
  int x = 7, y = 8;
  EXPECT_EQ(alone.get_xy(&x, &y), KIV_ERROR_INVALID_ARG);
  kivList<tx>* none = alone.getAlltx();
  EXPECT_EQ(none->kivListSize(), 0);
  // Even the empty list is allocated for the caller to delete.
  delete none;
}

}  // namespace
