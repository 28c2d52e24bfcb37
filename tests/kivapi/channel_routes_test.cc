// Routes of channels over a tree of three buses joined by two transducers:
// the entries each hop writes for every pair of roles, the transducer
// requests and partitions, the route check, and a routed design as saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus.h"
#include "char_list_helpers.h"
#include "chfifo.h"
#include "kiv_constants.h"
#include "chp2p.h"
#include "conn.h"
#include "design_elements.h"
#include "design_files.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "pe.h"
#include "reader_test_support.h"
#include "route.h"
#include "tx.h"

namespace {

using kiv_test::names;
using kiv_test::s;
using kiv_test::text;

// P (process p) -b0- T -b1- U -b2- Q (process q); T joins b0 (T_if1) and
// b1 (T_if2), U joins b1 (U_if1) and b2 (U_if2). P and Q also sit on b1
// through a second port, for routes of one bus.
class ChannelRoutes : public kiv_test::DesignTree {
 protected:
  void SetUp() override {
    DesignTree::SetUp();
    ASSERT_EQ(d_->addPE(s("P"), s("ARM")), 0);
    ASSERT_EQ(d_->addPE(s("Q"), s("ARM")), 0);
    ASSERT_EQ(d_->getPE(s("P"))->addProc(s("p")), 0);
    ASSERT_EQ(d_->getPE(s("Q"))->addProc(s("q")), 0);
    // The order of construction matters: buses and transducers have to exist before connect() can
    // attach their ports.
    for (const char* b : {"b0", "b1", "b2"}) ASSERT_EQ(d_->addBus(s(b), s("AMBA")), 0);
    ASSERT_EQ(d_->addTX(s("T"), 2), 0);
    ASSERT_EQ(d_->addTX(s("U"), 2), 0);
    // Each connection starts as a master, since connect() passes M. A test changes only the roles
    // it depends on.
    connect("P", "P0", "b0");
    connect("P", "P1", "b1");
    connect("T", "T_if1", "b0");
    connect("T", "T_if2", "b1");
    connect("U", "U_if1", "b1");
    connect("U", "U_if2", "b2");
    connect("Q", "Q0", "b2");
    connect("Q", "Q1", "b1");
  }
  // Adds the port to the PE of that name, or else to the transducer, which must exist because the
  // result is used unchecked. A failed assertion in a helper ends only the helper, so the calling
  // test goes on.
  void connect(const char* owner, const char* port, const char* bus_name) {
    if (d_->getPE(s(owner)) != nullptr) {
      ASSERT_EQ(d_->getPE(s(owner))->addPort(s(port)), 0);
    } else {
      ASSERT_EQ(d_->getTX(s(owner))->addPort(s(port)), 0);
    }
    ASSERT_EQ(d_->addConn(s(owner), s(port), s("M"), s(bus_name)), 0);
  }
  // Call this before a route is assigned, because the entries written at that moment are chosen by
  // the roles of the connections.
  void set_role(const char* owner, const char* port, const char* role) {
    d_->getConn(s(owner), s(port))->set_conn_type(s(role));
  }
  // "initiator resettor" of every synchronisation entry of the channel.
  std::vector<std::string> syncs(const char* bus_name) {
    std::vector<std::string> out;
    vyt::synctable* table = bus_element(bus_name)->get_synctable_idx(0);
    // The getter answers null past the last entry, which ends the loop. The other helpers here
    // walk their tables in the same way.
    for (int i = 0; vyt::syncentry* e = table->get_syncentry_idx(i); ++i) {
      out.push_back(text(e->get_initiator()) + " " + text(e->get_resettor()));
    }
    return out;
  }
  std::vector<std::string> pairs(const char* bus_name) {
    std::vector<std::string> out;
    vyt::addrtable* table = bus_element(bus_name)->get_addrtable_idx(0);
    for (int i = 0; vyt::chp2pentry* e = table->get_chp2pentry_idx(i); ++i) out.push_back(text(e->get_pair()));
    return out;
  }
  int packets(const char* bus_name) {
    int n = 0;
    while (bus_element(bus_name)->get_pkttable_idx(0)->get_pktentry_idx(n) != nullptr) ++n;
    return n;
  }
  // "name type src dest routes role size place lsb-msb" of each request.
  std::vector<std::string> requests(const char* tx_name) {
    std::vector<std::string> out;
    vyt::tx* element = d_->getTX(s(tx_name))->getTreeDS();
    // Requests come out interface by interface, so those of the first interface precede those of
    // the second even if they were added later.
    for (int i = 0; vyt::txif* f = element->get_txif_idx(i); ++i) {
      for (int j = 0; vyt::txreq* r = f->get_txreq_idx(j); ++j) {
        // A request need not have a bit range; the text then ends in none.
        vyt::pktsizebits* bits = r->get_pktsizebits_idx(0);
        out.push_back(text(r->get_name()) + " " + text(r->get_type()) + " " + text(r->get_srcprocs()) + " " +
                      text(r->get_destprocs()) + " " + text(r->get_routes()) + " " + text(r->get_txrole()) +
                      " " + text(r->get_storagesize()) + " " + text(r->get_place()) + " " +
                      (bits ? text(bits->get_lsb()) + "-" + text(bits->get_msb()) : "none"));
      }
    }
    return out;
  }
  std::vector<std::string> partitions(const char* tx_name) {
    return partition_texts(d_->getTX(s(tx_name))->getTreeDS()->get_txfifo_idx(0), " ");
  }
  // The route stays usable after both lists are deleted, so they serve only for the duration of
  // the call. The code is kept in a variable so that the lists are freed before returning, whether
  // the call succeeded or not.
  int add_route(const char* name, const char* src, const char* dest, std::vector<const char*> busses,
                std::vector<const char*> txs) {
    kivList<char>* b = names(busses);
    kivList<char>* t = names(txs);
    const int code = d_->addRoute(s(name), s(src), s(dest), b, t);
    delete b;
    delete t;
    return code;
  }
  // Serves point-to-point channels only. The FIFO tests build their lists themselves.
  int set_routes(const char* ch, std::vector<const char*> routes) {
    kivList<char>* r = names(routes);
    const int code = d_->setChp2pRoute(s(ch), r);
    delete r;
    return code;
  }

};

// One row of the hop table: the roles of the upstream party A and the
// downstream party B on the hop's bus, and what the bus then holds, as
// "x y" with A and B for the parties' names.
struct HopCase {
  const char* role_a;
  const char* role_b;
  std::vector<std::string> syncs;
  std::vector<std::string> pairs;
};

// Two pure masters or two pure slaves on one bus get no entries.
const std::vector<std::string> kNone;

// Rows for the first and last bus (also the only bus, except both MS).
std::vector<HopCase> edge_rows(bool only) {
  // Synchronisation entries read initiator, then resettor. With A as master and B as slave, B
  // initiates and A resets, while the pair stays in route order: on the first hop that is "T_if1
  // p" and "p T_if1". A party that is both acts as the opposite of its partner. If both are MS,
  // each direction gets its own entry, and only a route of one bus then turns the first pair
  // round.
  return {
      {"M", "MS", {"B A"}, {"A B"}},
      {"M", "S", {"B A"}, {"A B"}},
      {"MS", "S", {"B A"}, {"A B"}},
      {"MS", "M", {"A B"}, {"A B"}},
      {"S", "M", {"A B"}, {"A B"}},
      {"S", "MS", {"A B"}, {"A B"}},
      {"M", "M", kNone, kNone},
      {"S", "S", kNone, kNone},
      only ? HopCase{"MS", "MS", {"B A", "A B"}, {"B A", "A B"}}
           : HopCase{"MS", "MS", {"B A", "A B"}, {"A B", "A B"}},
  };
}

std::vector<HopCase> later_rows(bool last) {
  // The synchronisation depends on the roles as on the first bus, but a middle bus writes its
  // pairs downstream party first. If both parties are MS the two entries come in the opposite
  // order to the first bus, and both pairs read "B A" on the last bus too.
  std::vector<HopCase> rows = {
      {"M", "MS", {"B A"}, {last ? "A B" : "B A"}},
      {"M", "S", {"B A"}, {last ? "A B" : "B A"}},
      {"MS", "S", {"B A"}, {last ? "A B" : "B A"}},
      {"MS", "M", {"A B"}, {last ? "A B" : "B A"}},
      {"S", "M", {"A B"}, {last ? "A B" : "B A"}},
      {"S", "MS", {"A B"}, {last ? "A B" : "B A"}},
      {"M", "M", kNone, kNone},
      {"S", "S", kNone, kNone},
      {"MS", "MS", {"A B", "B A"}, {"B A", "B A"}},
  };
  return rows;
}

// Puts real names in place of the letters: "B A" with p and T_if1 becomes "T_if1 p". It reads the
// characters at positions 0 and 2, so each symbolic entry must be two letters with one blank
// between them.
std::vector<std::string> named(const std::vector<std::string>& symbolic, const std::string& a,
                               const std::string& b) {
  std::vector<std::string> out;
  for (const std::string& entry : symbolic) {
    out.push_back((entry[0] == 'A' ? a : b) + " " + (entry[2] == 'A' ? a : b));
  }
  return out;
}

// Each hop of the route P-b0-T-b1-U-b2-Q, and the route P-b1-Q of one bus:
// the hop's two connections, its bus and its parties' names.
struct HopSetup {
  // The owner and port fields select the connections whose roles a row sets. The fields a and b
  // hold the names expected in the tables, which differ from the owners: a process at an end of
  // the route, an interface at a transducer.
  const char* label;
  const char* owner_a;
  const char* port_a;
  const char* owner_b;
  const char* port_b;
  const char* bus_name;
  const char* a;
  const char* b;
  std::vector<HopCase> rows;
};

TEST_F(ChannelRoutes, EveryHopWritesItsEntriesByRolesAndRemovalTakesThemAllAway) {
  // Four hops with nine rows each give 36 assignments, each followed by a removal.
  const std::vector<HopSetup> hops = {
      {"only", "P", "P1", "Q", "Q1", "b1", "p", "q", edge_rows(true)},
      {"first", "P", "P0", "T", "T_if1", "b0", "p", "T_if1", edge_rows(false)},
      {"middle", "T", "T_if2", "U", "U_if1", "b1", "T_if2", "U_if1", later_rows(false)},
      {"last", "U", "U_if2", "Q", "Q0", "b2", "U_if2", "q", later_rows(true)},
  };
  for (const HopSetup& hop : hops) {
    for (const HopCase& row : hop.rows) {
      SCOPED_TRACE(std::string(hop.label) + " " + row.role_a + "/" + row.role_b);
      // Rebuilds the design for every row, so that roles and entries of the row before cannot leak
      // in. The framework's own calls still enclose the whole loop, which keeps set-up and
      // tear-down paired.
      TearDown();
      SetUp();
      ASSERT_EQ(d_->addChp2p(s("c"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
      const bool one_bus = std::string(hop.label) == "only";
      if (one_bus) {
        ASSERT_EQ(add_route("r", "P", "Q", {"b1"}, {}), 0);
      } else {
        ASSERT_EQ(add_route("r", "P", "Q", {"b0", "b1", "b2"}, {"T", "U"}), 0);
      }
      // Only this hop gets the row's roles. Connections on the other buses stay masters, and two
      // masters write nothing there.
      set_role(hop.owner_a, hop.port_a, row.role_a);
      set_role(hop.owner_b, hop.port_b, row.role_b);
      ASSERT_EQ(set_routes("c", {"r"}), 0);
      EXPECT_EQ(syncs(hop.bus_name), named(row.syncs, hop.a, hop.b));
      EXPECT_EQ(pairs(hop.bus_name), named(row.pairs, hop.a, hop.b));
      // There is one packet entry per channel and bus, even when both parties are MS and two
      // synchronisation entries exist.
      EXPECT_EQ(packets(hop.bus_name), row.syncs.empty() ? 0 : 1);

      ASSERT_EQ(d_->unset_chp2p_route(s("c")), 0);
      // Looks at each bus and not only the hop's, so that an entry left anywhere along the route
      // is found.
      for (const char* b : {"b0", "b1", "b2"}) {
        EXPECT_TRUE(syncs(b).empty()) << b;
        EXPECT_TRUE(pairs(b).empty()) << b;
        EXPECT_EQ(packets(b), 0) << b;
      }
      EXPECT_TRUE(requests("T").empty());
      EXPECT_TRUE(partitions("T").empty());
      // The removal deletes the route itself from the design as well, along with the channel's
      // reference to it.
      EXPECT_EQ(d_->getRoute(s("r")), nullptr);
      EXPECT_EQ(d_->getChp2p(s("c"))->getTreeDS()->get_routes(), nullptr);
    }
  }
}

TEST_F(ChannelRoutes, TransducersGetRequestsAndPartitionsNamingTheirNeighbours) {
  // Each interface gets a role of its own, which turns up again as the role field of its requests:
  // S, M, S and MS.
  set_role("T", "T_if1", "S");
  set_role("T", "T_if2", "M");
  set_role("U", "U_if1", "S");
  set_role("U", "U_if2", "MS");
  ASSERT_EQ(d_->addChp2p(s("c"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  ASSERT_EQ(d_->addChp2p(s("d"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  ASSERT_EQ(add_route("one", "P", "Q", {"b0", "b1"}, {"T"}), 0);
  ASSERT_EQ(add_route("two", "P", "Q", {"b0", "b1", "b2"}, {"T", "U"}), 0);
  ASSERT_EQ(set_routes("c", {"one"}), 0);
  // The interface where data enters gets a SEND request and the one where it leaves a RECV
  // request. On route one the neighbours of T are the processes p and q, and both requests name
  // them in that order.
  EXPECT_EQ(requests("T"), (std::vector<std::string>{"T_if1_req_p_q_SEND SEND p q one S 4 LOCAL 8-31",
                                                     "T_if2_req_p_q_RECV RECV p q one M 4 LOCAL 8-31"}));
  // One partition serves both requests. It carries the channel's name, and c gets a size of 256.
  EXPECT_EQ(partitions("T"), (std::vector<std::string>{"c 256"}));

  ASSERT_EQ(set_routes("d", {"two"}), 0);
  // On route two the next party after T is U, so the destination is the interface U_if1 and not q.
  // The requests of c on route one stay as they were, next to the new ones.
  EXPECT_EQ(requests("T"), (std::vector<std::string>{
                               "T_if1_req_p_q_SEND SEND p q one S 4 LOCAL 8-31",
                               "T_if1_req_p_U_if1_SEND SEND p U_if1 two S 4 LOCAL 8-31",
                               "T_if2_req_p_q_RECV RECV p q one M 4 LOCAL 8-31",
                               "T_if2_req_p_U_if1_RECV RECV p U_if1 two M 4 LOCAL 8-31"}));
  // Seen from U, the data comes from T_if2, the interface by which T joins the shared bus b1.
  EXPECT_EQ(requests("U"), (std::vector<std::string>{"U_if1_req_T_if2_q_SEND SEND T_if2 q two S 4 LOCAL 8-31",
                                                     "U_if2_req_T_if2_q_RECV RECV T_if2 q two MS 4 LOCAL 8-31"}));
  EXPECT_EQ(partitions("U"), (std::vector<std::string>{"d 256"}));
  EXPECT_EQ(text(d_->getTX(s("T"))->get_chlist()), "c d");

  // Taking one channel's route away leaves the other's entries.
  ASSERT_EQ(d_->unset_chp2p_route(s("d")), 0);
  EXPECT_EQ(requests("T"), (std::vector<std::string>{"T_if1_req_p_q_SEND SEND p q one S 4 LOCAL 8-31",
                                                     "T_if2_req_p_q_RECV RECV p q one M 4 LOCAL 8-31"}));
  EXPECT_TRUE(requests("U").empty());
  EXPECT_EQ(partitions("T"), (std::vector<std::string>{"c 256"}));
  // The name d is taken out of the list without leaving a blank behind.
  EXPECT_EQ(text(d_->getTX(s("T"))->get_chlist()), "c");
}

TEST_F(ChannelRoutes, AFifoWithoutSizeGetsPartitionsOfSizeZero) {
  // A master p and a slave T_if1 make b0 a hop that writes entries, which the check of the address
  // table below needs.
  set_role("T", "T_if1", "S");
  ASSERT_EQ(d_->addChfifo(s("f"), s("P"), s("p"), s("Q"), s("q")), 0);
  ASSERT_EQ(add_route("r", "P", "Q", {"b0", "b1"}, {"T"}), 0);
  kivList<char>* r = names({"r"});
  ASSERT_EQ(d_->setChfifoRoute(s("f"), r), 0);
  delete r;
  // The FIFO was added without a size, so its partition gets 0, where a point-to-point channel
  // gets 256.
  EXPECT_EQ(partitions("T"), (std::vector<std::string>{"f 0"}));
  vyt::addrtable* table = bus_element("b0")->get_addrtable_idx(0);
  ASSERT_NE(table->get_chfifoentry_idx(0), nullptr);
  // A FIFO's pair goes into a table of its own but follows the row for master and slave on the
  // first bus.
  EXPECT_EQ(text(table->get_chfifoentry_idx(0)->get_pair()), "p T_if1");
}

TEST_F(ChannelRoutes, AFifoMappedToItsWritersPeLeavesNothingWhenUnrouted) {
  set_role("Q", "Q1", "S");
  ASSERT_EQ(d_->addChfifo(s("f"), s("P"), s("p"), s("Q"), s("q")), 0);
  kivList<char>* b = names({"b1"});
  kivList<char>* t = names({});
  // This route is built outside the design and lives on the stack. The list only points to it, and
  // it is passed to the form of setChfifoRoute that takes route objects and a mapping type.
  route candidate(s("r"), s("P"), s("Q"), b, t);
  delete b;
  delete t;
  kivList<route> routes;
  routes.append(&candidate);
  // The mapping type is passed by pointer to a newly allocated int, which the caller deletes after
  // the call.
  int* writer_pe = d_->get_mapping_type_ptr(KIV_FIFO_MAPPING_WRITER_PE);
  ASSERT_EQ(d_->setChfifoRoute(s("f"), &routes, writer_pe), 0);
  delete writer_pe;
  // The manager initiates the synchronisation with the reader it serves,
  // though the reader's PE is the bus's slave.
  EXPECT_EQ(syncs("b1"), (std::vector<std::string>{"fifo_manager_f q"}));
  // The channel still names p as its writer. The manager replaces it in the bus's entries only.
  EXPECT_EQ(text(d_->getChfifo(s("f"))->get_writer_proc_name()), "p");
  ASSERT_EQ(d_->unset_chfifo_route(s("f")), 0);
  // The entry names the manager and not p, so a removal that searched for the writer's name would
  // leave it behind.
  EXPECT_TRUE(syncs("b1").empty());
  EXPECT_EQ(packets("b1"), 0);
  EXPECT_EQ(d_->getRoute(s("r")), nullptr);
}

TEST_F(ChannelRoutes, PairsNamesAndMappingTypes) {
  ASSERT_EQ(d_->addChp2p(s("link"), s("P"), s("p"), s("Q"), s("q"), s("BIDIRECTIONAL")), 0);
  // A bidirectional channel exists only as its two halves. link_B runs backwards, so its first
  // process is q.
  EXPECT_EQ(d_->getChp2p(s("link")), nullptr);
  EXPECT_EQ(text(d_->getChp2p(s("link_B"))->get_proc1()), "q");
  ASSERT_EQ(d_->addChfifo(s("f"), s("P"), s("p"), s("Q"), s("q")), 0);
  // delCh does not cover FIFO channels: it reports that there is no such channel and leaves f in
  // place.
  EXPECT_EQ(d_->delCh(s("f")), KIV_ERROR_NOEXIST_CH);
  EXPECT_NE(d_->getChfifo(s("f")), nullptr);
  struct NameCase {
    const char* macro;
    std::vector<std::string> names;
  };
  // One direction keeps the plain name, and two directions get a suffix each. Keywords are matched
  // with regard to case, so rw yields no names at all.
  for (const NameCase& c : {NameCase{"RD", {"n"}}, NameCase{"UNIDIRECTIONAL", {"n"}},
                            NameCase{"BIDIRECTIONAL", {"n_F", "n_B"}}, NameCase{"RW", {"n_R", "n_W"}},
                            NameCase{"rw", {}}}) {
    EXPECT_EQ(kiv_test::take_list(d_->getNewChannelName(s("n"), s(c.macro))), c.names) << c.macro;
  }
  // The index is the mapping code. Codes 1 to 6 have a text, while 0 and 7 lie just outside that
  // range and give the fallback.
  const std::vector<std::string> shown = {"NO_MAPPING_TYPE", "WRITER PE", "READER PE", "SHARED MEMORY",
                                          "TRANSDUCER", "LOCAL ACCESS", "NONE", "NO_MAPPING_TYPE"};
  for (int type = 0; type <= 7; ++type) {
    int* value = d_->get_mapping_type_ptr(type);
    EXPECT_EQ(text(d_->display_mapping_type(value)), shown[type]);
    // Routes are shown for shared memory, 3, and transducer, 4, but for no other code tried here.
    EXPECT_EQ(d_->show_chfifo_routes(value), type == 3 || type == 4) << type;
    delete value;
  }
}

// The flag with_txs tells a missing list of transducers from an empty one. A vector alone could
// not express that difference, and the route check treats the two differently.
struct CheckCase {
  const char* label;
  const char* src;
  const char* dest;
  std::vector<const char*> busses;
  bool with_txs;
  std::vector<const char*> txs;
  bool expected;
};

TEST_F(ChannelRoutes, RouteCheck) {
  // Makes P a master and Q a slave on b1, so the case of one bus passes without a list of
  // transducers.
  set_role("Q", "Q1", "S");
  // A valid chain changes bus at each transducer, so three buses need two of them. T joins b0 and
  // b1: it cannot lead to b2, and alone it leaves the step from b1 to b2 open. Q sits on b1 and
  // b2, so a route from Q cannot start on b0.
  const std::vector<CheckCase> cases = {
      {"local", "P", "P", {}, false, {}, true},
      {"local to another PE", "P", "Q", {}, false, {}, false},
      {"missing end", nullptr, "Q", {"b1"}, true, {}, false},
      {"one bus, master to slave", "P", "Q", {"b1"}, false, {}, true},
      {"unknown bus", "P", "Q", {"bx"}, true, {}, false},
      {"unknown transducer", "P", "Q", {"b0", "b1"}, true, {"X"}, false},
      {"through both transducers", "P", "Q", {"b0", "b1", "b2"}, true, {"T", "U"}, true},
      {"transducer not on the bus", "P", "Q", {"b0", "b2"}, true, {"T"}, false},
      {"chain ends early", "P", "Q", {"b0", "b1", "b2"}, true, {"T"}, false},
      {"source not on the first bus", "Q", "P", {"b0", "b1"}, true, {"T"}, false},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    kivList<char>* b = names(c.busses);
    kivList<char>* t = c.with_txs ? names(c.txs) : nullptr;
    EXPECT_EQ(d_->chkRoute(s(c.src), s(c.dest), b, t), c.expected);
    delete b;
    delete t;
  }
}

TEST_F(ChannelRoutes, TwoMastersOnOneBusNeedATransducerListEvenAnEmptyOne) {
  kivList<char>* b = names({"b1"});
  kivList<char>* empty = names({});
  // Both connections still have the role M from connect(). A null list refuses two masters, while
  // an empty list accepts them.
  EXPECT_FALSE(d_->chkRoute(s("P"), s("Q"), b, nullptr));
  EXPECT_TRUE(d_->chkRoute(s("P"), s("Q"), b, empty));
  set_role("P", "P1", "S");
  set_role("Q", "Q1", "S");
  // Two slaves are refused even with the list that two masters were accepted with.
  EXPECT_FALSE(d_->chkRoute(s("P"), s("Q"), b, empty));
  delete b;
  delete empty;
}

TEST_F(ChannelRoutes, AFullTableRefusesTheWholeAssignment) {
  ASSERT_EQ(d_->addChp2p(s("c"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  ASSERT_EQ(add_route("r", "P", "Q", {"b0", "b1", "b2"}, {"T", "U"}), 0);
  // Makes b0 a hop that would receive entries, so the check below that b0 is empty means
  // something.
  set_role("T", "T_if1", "S");
  // 199 synchronisation entries on b2 leave room for one, the route may
  // need two.
  vyt::synctable* table = bus_element("b2")->get_synctable_idx(0);
  for (int i = 0; i < 199; ++i) table->add_syncentry_element(new vyt::syncentry);
  // U_if2 and Q0 are both masters, a pairing that writes nothing, yet the route is refused. The
  // check counts the most a hop may need, not what these roles would write.
  EXPECT_EQ(set_routes("c", {"r"}), KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(last_message(), "Cannot route channel \"c\": the synchronisation table of bus \"b2\" is full");
  // b0 comes before b2 on the route, and T lies between them. Both must be empty after the
  // refusal, as must the channel's route text.
  EXPECT_TRUE(syncs("b0").empty());
  EXPECT_TRUE(requests("T").empty());
  EXPECT_EQ(d_->getChp2p(s("c"))->getTreeDS()->get_routes(), nullptr);
  EXPECT_EQ(text(d_->getTX(s("T"))->get_chlist()), "null");
}

TEST_F(ChannelRoutes, TheDesignHoldsTwoHundredChannelsOfAKind) {
  for (int i = 0; i < 200; ++i) {
    const std::string name = "c" + std::to_string(i);
    ASSERT_EQ(d_->addChp2p(s(name.c_str()), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  }
  EXPECT_EQ(d_->addChp2p(s("more"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")),
            KIV_ERROR_INVALID_ARG);
  EXPECT_EQ(last_message(),
            "Cannot add point-to-point channel \"more\": the design already holds 200 point-to-point channels");
  // The refused channel is not in the list, so the count stays at the limit.
  EXPECT_EQ(d_->getChp2pList()->kivListSize(), 200);
  // Another kind still fits.
  EXPECT_EQ(d_->addChfifo(s("f"), s("P"), s("p"), s("Q"), s("q")), 0);
}

TEST_F(ChannelRoutes, RemovalTakesOnlyCarriedRoutesAndRemovedRoutesStayReadable) {
  ASSERT_EQ(d_->addChp2p(s("c"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  ASSERT_EQ(d_->addChp2p(s("d"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  set_role("T", "T_if1", "S");
  ASSERT_EQ(add_route("rc", "P", "Q", {"b0", "b1"}, {"T"}), 0);
  ASSERT_EQ(add_route("rd", "P", "Q", {"b0", "b1"}, {"T"}), 0);
  ASSERT_EQ(set_routes("c", {"rc"}), 0);
  // The same route is given twice but stored once, and its entries are written once too.
  ASSERT_EQ(set_routes("d", {"rd", "rd"}), 0);
  EXPECT_EQ(text(d_->getChp2p(s("d"))->getTreeDS()->get_routes()), "rd");
  // c does not carry rd: nothing is removed, the empty removal is reported.
  kivList<char>* other = names({"rd"});
  // Returns 0 although nothing was removed, so a caller has to read the message to notice.
  EXPECT_EQ(d_->unSetChp2pRoute(s("c"), other), 0);
  delete other;
  EXPECT_EQ(last_message(), "Error: 14");
  // Two channels with a SEND and a RECV request each make four.
  EXPECT_EQ(requests("T").size(), 4u);
  // Deleting a route by its own name string; the object stays readable.
  route* kept = d_->getRoute(s("rd"));
  // The argument points into the route that is being deleted, so the name has to stay valid until
  // the deletion has finished using it.
  EXPECT_EQ(d_->delRoute(kept->get_route_name()), 0);
  EXPECT_EQ(d_->getRoute(s("rd")), nullptr);
  EXPECT_EQ(text(kept->get_route_name()), "rd");
  EXPECT_EQ(text(kept->get_src()), "P");
  EXPECT_EQ(d_->getChp2p(s("d"))->getTreeDS()->get_routes(), nullptr);
  // The requests of d went with its route, and the two of c remain.
  EXPECT_EQ(requests("T").size(), 2u);
  EXPECT_EQ(d_->delRoute(s("rd")), KIV_ERROR_NOEXIST_ROUTE);
}

using kiv_test::read_file;

TEST_F(ChannelRoutes, ARoutedDesignIsSavedWithItsEntries) {
  // A design built from nothing keeps the extra ports and the second transducer of the fixture out
  // of the saved text. It is not the fixture's, so the test deletes it.
  design* small = new design;
  ASSERT_EQ(small->addPE(s("P"), s("ARM")), 0);
  ASSERT_EQ(small->addPE(s("Q"), s("ARM")), 0);
  ASSERT_EQ(small->getPE(s("P"))->addProc(s("p")), 0);
  ASSERT_EQ(small->getPE(s("Q"))->addProc(s("q")), 0);
  ASSERT_EQ(small->addBus(s("b0"), s("AMBA")), 0);
  ASSERT_EQ(small->addBus(s("b1"), s("AMBA")), 0);
  ASSERT_EQ(small->addTX(s("T"), 2), 0);
  ASSERT_EQ(small->getPE(s("P"))->addPort(s("P0")), 0);
  ASSERT_EQ(small->getPE(s("Q"))->addPort(s("Q0")), 0);
  ASSERT_EQ(small->getTX(s("T"))->addPort(s("T_if1")), 0);
  ASSERT_EQ(small->getTX(s("T"))->addPort(s("T_if2")), 0);
  // The roles are given directly, master to slave on both buses, so that each hop writes entries
  // to be saved.
  ASSERT_EQ(small->addConn(s("P"), s("P0"), s("M"), s("b0")), 0);
  ASSERT_EQ(small->addConn(s("T"), s("T_if1"), s("S"), s("b0")), 0);
  ASSERT_EQ(small->addConn(s("T"), s("T_if2"), s("M"), s("b1")), 0);
  ASSERT_EQ(small->addConn(s("Q"), s("Q0"), s("S"), s("b1")), 0);
  ASSERT_EQ(small->addChp2p(s("c"), s("P"), s("p"), s("Q"), s("q"), s("UNIDIRECTIONAL")), 0);
  kivList<char>* b = names({"b0", "b1"});
  kivList<char>* t = names({"T"});
  ASSERT_EQ(small->addRoute(s("r"), s("P"), s("Q"), b, t), 0);
  delete b;
  delete t;
  kivList<char>* r = names({"r"});
  ASSERT_EQ(small->setChp2pRoute(s("c"), r), 0);
  delete r;
  const std::string path = (dir_ / "routed.vyt").string();
  ASSERT_TRUE(write_design_file(small->getTreeDS(), path));
  // Compares the whole text with a stored reference. A change in the order or format of what is
  // written, or in the entries a route creates, makes this fail until the reference is updated.
  EXPECT_EQ(read_file(path), read_file(std::string(KIV_TEST_DATA) + "/api/routed.vyt"));
  delete small;
}

}  // namespace
