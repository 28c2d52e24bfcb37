// Operations that follow names through the design tree: a PE's channels by
// its processes' anchors and its local routes, the renaming of a transducer
// interface, and the string helpers behind them. The trees are built by
// hand, as a read design file would hold them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_strings.h"
#include "design_elements.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"

namespace {

using kiv_test::s;

// Copies the entries and then frees the list, so a call can be passed in directly. Entries must
// not be null.
std::vector<std::string> texts(kivList<char>* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->kivListSize(); ++i) out.push_back(list->get(i));
  delete list;
  return out;
}

using TreeLinks = kiv_test::DesignTree;

TEST_F(TreeLinks, ChannelsSeenFromAPE) {
  ASSERT_EQ(d_->addPE(s("cpu"), s("SOFTCPU")), 0);
  ASSERT_EQ(d_->addPE(s("dsp"), s("SOFTCPU")), 0);
  pe* cpu = d_->getPE(s("cpu"));
  // A route is local when both of its ends are the same PE; the second one leaves cpu for dsp.
  put_route_between("RT_0_cpu_cpu", "cpu", "cpu");
  put_route_between("RT_1_cpu_dsp", "cpu", "dsp");
  put_chp2p("local", "RT_0_cpu_cpu");
  put_chp2p("remote", "RT_1_cpu_dsp");
  // The first route is local but the second is not, and the channel is left out of the local ones
  // below.
  put_chp2p("listed", "RT_0_cpu_cpu RT_1_cpu_dsp");
  put_chmem("mem_ch", "RT_0_cpu_cpu");
  put_chfifo("fifo")->set_route("RT_0_cpu_cpu");

  EXPECT_EQ(texts(cpu->getLocalChannels(KIV_P2P_CHANNEL)), std::vector<std::string>{"local"});
  EXPECT_EQ(texts(cpu->getLocalChannels(KIV_P2M_CHANNEL)), std::vector<std::string>{"mem_ch"});
  EXPECT_EQ(texts(cpu->getLocalChannels(KIV_FIFO_CHANNEL)), std::vector<std::string>{"fifo"});
  // This value selects none of the three kinds above; the answer is an empty list, not null, so
  // texts can still read and delete it.
  EXPECT_TRUE(texts(cpu->getLocalChannels(10003)).empty());
  // dsp is one end of RT_1_cpu_dsp, but that does not make the channel local to it.
  EXPECT_TRUE(texts(d_->getPE(s("dsp"))->getLocalChannels(KIV_P2P_CHANNEL)).empty());

  // Anchors of two processes and of a memory port.
  ASSERT_EQ(cpu->addProc(s("a")), 0);
  ASSERT_EQ(cpu->addProc(s("b")), 0);
  proc* a = cpu->getProc(s("a"));
  proc* b = cpu->getProc(s("b"));
  a->addAnchor(s("ch1"), s("S"));
  // One port carries two channels in a single blank-separated anchor, so lookups have to compare
  // words, not the whole string.
  b->addAnchor(s("ch1 ch2"), s("R"));
  ASSERT_EQ(cpu->addInternalMem(s("scratch")), 0);
  // No process is anchored at mem_ch, so hasCh can find it only by looking at the ports of the
  // PE's memories as well.
  vyt::port* mem_port = new vyt::port;
  mem_port->set_anchor("mem_ch");
  cpu->getTreeDS()->get_memory_idx(0)->add_port_element(mem_port);

  // The search follows the order in which processes were added: ch1 gives a first, and
  // findNextProc resumes after the process it is handed, giving b. After the last match it answers
  // null.
  EXPECT_EQ(cpu->findProc(s("ch1")), a);
  EXPECT_EQ(cpu->findNextProc(s("ch1"), a), b);
  EXPECT_EQ(cpu->findProc(s("ch2")), b);
  EXPECT_EQ(cpu->findNextProc(s("ch2"), b), nullptr);
  EXPECT_TRUE(cpu->hasCh(s("ch2")));
  EXPECT_TRUE(cpu->hasCh(s("mem_ch")));
  EXPECT_FALSE(cpu->hasCh(s("ch9")));
  EXPECT_TRUE(cpu->isChSend(s("ch1")));   // a's port anchored at ch1 alone sends
  EXPECT_FALSE(cpu->isChSend(s("ch2")));  // b's anchor is "ch1 ch2", type R

  // Both processes use ch1. The port of a named nothing else and disappears, while b's "ch1 ch2"
  // loses one word and keeps its port for ch2.
  cpu->delChp2p(s("ch1"));
  EXPECT_EQ(cpu->findProc(s("ch1")), nullptr);
  EXPECT_EQ(a->getAnchorList(), nullptr);  // its only port went
  EXPECT_EQ(cpu->findProc(s("ch2")), b);
}

TEST_F(TreeLinks, TransducerInterfaceRenamedEverywhere) {
  vyt::tx* tx = new vyt::tx;
  tx->set_name("T1");
  vyt::txif* txif = new vyt::txif;
  txif->set_name("T1_bus1");
  // The first request name starts with the interface name, so that prefix must change and the rest
  // stay. The second has no such prefix and is left alone.
  for (const char* name : {"T1_bus1_req_P1_P2_SEND", "plain"}) {
    vyt::txreq* request = new vyt::txreq;
    request->set_name(name);
    txif->add_txreq_element(request);
  }
  tx->add_txif_element(txif);
  tree_->add_tx_element(tx);
  vyt::bus* bus = new vyt::bus;
  vyt::synctable* sync = new vyt::synctable;
  vyt::syncentry* entry = new vyt::syncentry;
  entry->set_initiator("T1_bus1");
  // The resettor names something else, which shows that the two fields of an entry are matched
  // separately.
  entry->set_resettor("P2");
  sync->add_syncentry_element(entry);
  bus->add_synctable_element(sync);
  vyt::addrtable* table = new vyt::addrtable;
  vyt::txentry* tx_entry = new vyt::txentry;
  // The transducer's name and the interface's share one string; only the second word may change,
  // although T1 is also the start of T1_bus1.
  tx_entry->set_name("T1 T1_bus1");
  table->add_txentry_element(tx_entry);
  vyt::chp2pentry* pair = new vyt::chp2pentry;
  // The doubled blank is deliberate: the renamed pair comes back with a single one, "T2_bus1 P3".
  pair->set_pair("T1_bus1  P3");
  table->add_chp2pentry_element(pair);
  bus->add_addrtable_element(table);
  tree_->add_bus_element(bus);
  vyt::conn* conn = new vyt::conn;
  conn->set_pe("T1");
  conn->set_port("T1_bus1");
  tree_->add_conn_element(conn);

  // The old name may be the interface's own string.
  d_->rename_txif(s("T2_bus1"), txif->get_name());
  EXPECT_STREQ(txif->get_name(), "T2_bus1");
  EXPECT_STREQ(txif->get_txreq_idx(0)->get_name(), "T2_bus1_req_P1_P2_SEND");
  EXPECT_STREQ(txif->get_txreq_idx(1)->get_name(), "plain");
  EXPECT_STREQ(entry->get_initiator(), "T2_bus1");
  EXPECT_STREQ(entry->get_resettor(), "P2");
  EXPECT_STREQ(tx_entry->get_name(), "T1 T2_bus1");
  EXPECT_STREQ(pair->get_pair(), "T2_bus1 P3");
  EXPECT_STREQ(conn->get_port(), "T2_bus1");
}

TEST(ApiStrings, Helpers) {
  // A null start gives the bare word with no leading blank. Each result replaces text, and just
  // the last one is deleted here.
  char* text = addString(nullptr, "a");
  EXPECT_STREQ(text, "a");
  text = addString(text, "bb");
  EXPECT_STREQ(text, "a bb");
  text = addString(text, "c");
  EXPECT_TRUE(stringPresent(text, "bb"));
  // "b" occurs inside "bb" but is not a word of "a bb c", so it does not count as present.
  EXPECT_FALSE(stringPresent(text, "b"));
  EXPECT_FALSE(stringPresent(nullptr, "b"));
  delete[] text;
  char* route = addStringRoute(addStringRoute(nullptr, "A"), "B");
  EXPECT_STREQ(route, "A->B");
  delete[] route;
  EXPECT_TRUE(startsDigit("7up"));
  // An empty or null string has no first character to test and answers false.
  EXPECT_FALSE(startsDigit(""));
  EXPECT_FALSE(startsDigit("x7"));
  EXPECT_FALSE(startsDigit(nullptr));
  // Leading, doubled and trailing blanks produce no empty words.
  EXPECT_EQ(split_blanks("  a  b "), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(join_blanks({"a", "b"}), "a b");
}

}  // namespace
