// Transducers in C++: the three forms of adding one, FIFO partitions over
// the routes through it, the channel list, port names, and the renames of
// transducers and buses in routes and FIFO channels. Routes and channels
// are elements a test puts into the design tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus.h"
#include "design_elements.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "port.h"
#include "tx.h"

namespace {

using kiv_test::s;
using kiv_test::text;

class Transducers : public kiv_test::DesignTree {
 protected:
  // "<name>=<size>" of every partition of the first FIFO.
  std::vector<std::string> partitions(tx* t) {
    return partition_texts(t->getTreeDS()->get_txfifo_idx(0), "=");
  }
  std::vector<std::string> children(vyt::tx* element) {
    std::vector<std::string> out;
    for (int i = 0; vyt::txif* txif = element->get_txif_idx(i); ++i) out.push_back(text(txif->get_name()));
    for (int i = 0; vyt::txfifo* fifo = element->get_txfifo_idx(i); ++i) {
      out.push_back(text(fifo->get_name()) + ":" + text(fifo->get_size()) + ":" + text(fifo->get_partstyle()));
    }
    return out;
  }
};

TEST_F(Transducers, ThreeFormsOfAdding) {
  ASSERT_EQ(d_->addTX(s("A")), 0);
  ASSERT_EQ(d_->addTX(s("B"), 2), 0);
  ASSERT_EQ(d_->addTX(s("C"), 2, 1), 0);
  ASSERT_EQ(d_->addTX(s("E"), 0, 0), 0);
  EXPECT_EQ(children(d_->getTX(s("A"))->getTreeDS()), (std::vector<std::string>{"A_fifo:0:SPLIT"}));
  EXPECT_EQ(children(d_->getTX(s("B"))->getTreeDS()),
            (std::vector<std::string>{"B_if1", "B_if2", "B_fifo:0:SPLIT"}));
  EXPECT_EQ(children(d_->getTX(s("C"))->getTreeDS()),
            (std::vector<std::string>{"C_txif0", "C_txif1", "C_txfifo0:0:SPLIT"}));
  EXPECT_EQ(d_->addTX(s("F"), -1, 1), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(d_->addTX(s("F"), 201, 0), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(d_->addTX(s("A")), KIV_ERROR_EXIST_TX);
  EXPECT_EQ(d_->getTX(s("F")), nullptr);

  // Without interfaces or FIFOs the getters answer null and 0.
  tx* empty = d_->getTX(s("E"));
  EXPECT_EQ(empty->get_fifo_size(), 0);
  EXPECT_EQ(empty->getFifoStyle(), nullptr);
  EXPECT_EQ(empty->get_pkt_sched_policy(), nullptr);
  EXPECT_EQ(empty->setFifoStyle(s("SHARED")), KIV_ERROR_INVALID_ARG);

  // An interface made by addTX is taken by the port of its name.
  tx* b = d_->getTX(s("B"));
  EXPECT_EQ(b->addPort(s("B_if2")), 0);
  EXPECT_EQ(b->addPort(s("KIVTX_PORT_0")), 0);
  EXPECT_EQ(b->addPort(s("KIVTX_PORT_2")), 0);
  EXPECT_EQ(children(b->getTreeDS()), (std::vector<std::string>{"B_if1", "B_if2", "KIVTX_PORT_0",
                                                                 "KIVTX_PORT_2", "B_fifo:0:SPLIT"}));
  char* next = b->generate_new_port_name();
  EXPECT_EQ(text(next), "KIVTX_PORT_1");
  delete[] next;
  EXPECT_EQ(b->set_pkt_sched_policy(s("RR")), 0);
  EXPECT_EQ(text(b->getTreeDS()->get_txif_idx(3)->get_arbpolicy()), "RR");
  EXPECT_EQ(b->set_fifo_size(64), 0);
  EXPECT_EQ(b->get_fifo_size(), 64);
}

TEST_F(Transducers, FifoPartitionsOverTheRoutes) {
  ASSERT_EQ(d_->addTX(s("T")), 0);
  tx* t = d_->getTX(s("T"));
  EXPECT_EQ(t->set_fifo_size(100), 0);
  // Without a route through it the FIFO keeps its partitions.
  put_partition(t->getTreeDS()->get_txfifo_idx(0), "old", "7");
  EXPECT_EQ(t->set_fifo_partitioned(), 0);
  EXPECT_EQ(partitions(t), (std::vector<std::string>{"old=7"}));

  put_route_over("r1", "b1 b2", "T");
  put_route_over("r2", "b1 b2", "U T");
  put_route_over("r3", "b1 b2", "T10");
  put_route_over("r4", "b1 b2", "T");
  put_chp2p("c1", "r1");
  put_chp2p("c2", "r3 r2");  // the first route does not pass T
  put_chp2p("c3", "r2");
  put_chp2p("c4", "r4");
  EXPECT_EQ(t->set_fifo_partitioned(), 0);
  EXPECT_EQ(partitions(t), (std::vector<std::string>{"c1=33", "c3=33", "c4=33"}));
  t->getTreeDS()->get_txfifo_idx(0)->get_partition_idx(2)->set_size("34");
  t->recalculate_fifo_size();
  EXPECT_EQ(t->get_fifo_size(), 100);

  // The channel list keeps each name once; removal drops whole words only.
  t->add_to_chlist(s("c1"));
  t->add_to_chlist(s("c10"));
  t->add_to_chlist(s("c1"));
  EXPECT_EQ(text(t->get_chlist()), "c1 c10");
  t->rem_from_chlist(s("c"));
  EXPECT_EQ(text(t->get_chlist()), "c1 c10");
  t->rem_from_chlist(s("c1"));
  EXPECT_EQ(text(t->get_chlist()), "c10");
  t->rem_from_chlist(s("c10"));
  EXPECT_EQ(t->get_chlist(), nullptr);
}

TEST_F(Transducers, RenamesReachRoutesAndFifoChannels) {
  ASSERT_EQ(d_->addBus(s("b1"), s("AMBA"), s("AHB")), 0);
  ASSERT_EQ(d_->addBus(s("mem"), s("AMBA"), s("MEMORY")), 0);
  ASSERT_EQ(d_->addTX(s("T1"), 1), 0);
  ASSERT_EQ(d_->addTX(s("T10"), 0), 0);
  tx* t = d_->getTX(s("T1"));
  ASSERT_EQ(t->addPort(s("T1_if1")), 0);
  ASSERT_EQ(t->addPort(s("plain")), 0);
  ASSERT_EQ(d_->addConn(s("T1"), s("T1_if1"), s("M"), s("b1")), 0);
  put_route_over("r1", "b1 b10", "T10 T1");
  vyt::chfifo* fifo = put_chfifo("f");
  fifo->set_writer_bus("b1");
  fifo->set_reader_bus("b1");

  t->set_tx_name(s("T2"));
  vyt::route* route = tree_->get_route_idx(0);
  EXPECT_EQ(text(route->get_txs()), "T10 T2");
  EXPECT_EQ(children(t->getTreeDS()), (std::vector<std::string>{"T2_if1", "plain", "T1_fifo:0:SPLIT"}));
  EXPECT_NE(t->getPort(s("T2_if1")), nullptr);
  EXPECT_NE(t->getPort(s("plain")), nullptr);
  kivList<char>* masters = d_->getBus(s("b1"))->getAllMasterPEs();
  EXPECT_EQ(text(masters->first()), "T2");
  delete masters;

  bus* b1 = d_->getBus(s("b1"));
  b1->set_name(s("main"));
  EXPECT_EQ(text(route->get_busses()), "main b10");
  EXPECT_EQ(text(fifo->get_writer_bus()), "main");
  EXPECT_EQ(text(fifo->get_reader_bus()), "main");
  EXPECT_EQ(text(t->getTreeDS()->get_txif_idx(0)->get_bus()), "main");
  // A memory bus keeps its name.
  d_->getBus(s("mem"))->set_name(s("other"));
  EXPECT_NE(d_->getBus(s("mem")), nullptr);
}

}  // namespace
