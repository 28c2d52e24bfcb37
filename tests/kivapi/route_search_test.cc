// The route search: candidates between the PEs of processes and memories
// over buses, connections and transducers, in connection-list order, with
// the role rule, the master-to-master replacement and the route names; the
// FIFO mapping types and their routes. Every expected list was traced by
// hand through the search rules on the platform drawn above its test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bus.h"
#include "chp2p.h"
#include "design_elements.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

namespace {

char* s(const char* text) { return const_cast<char*>(text); }
char* s(const std::string& text) { return const_cast<char*>(text.c_str()); }

std::string text(const char* value) { return value != nullptr ? value : ""; }

using Shown = std::vector<std::string>;

class RouteSearch : public kiv_test::DesignInHome {
 protected:

  void add_pe(const char* name, std::vector<const char*> procs) {
    ASSERT_EQ(d_->addPE(s(name), s("ARM")), 0);
    for (const char* p : procs) ASSERT_EQ(d_->getPE(s(name))->addProc(s(p)), 0);
  }
  void add_bus(const char* name) { ASSERT_EQ(d_->addBus(s(name), s("AMBA"), s("AHB")), 0); }
  void add_tx(const char* name, int ports) { ASSERT_EQ(d_->addTX(s(name), ports), 0); }
  // Connects a new port of a PE (named <owner>_<n>) or a transducer's
  // interface <owner>_if<n> to the bus.
  void link(const char* owner, int n, const char* role, const char* bus_name) {
    std::string port = std::string(owner) + (d_->getTX(s(owner)) ? "_if" : "_") + std::to_string(n);
    if (tx* t = d_->getTX(s(owner))) {
      ASSERT_EQ(t->addPort(s(port)), 0);
    } else {
      ASSERT_EQ(d_->getPE(s(owner))->addPort(s(port)), 0);
    }
    ASSERT_EQ(d_->addConn(s(owner), s(port), s(role), s(bus_name)), 0) << owner << " " << port;
  }
  // A route of the design, as route assignment leaves one in the tree.
  void register_route(const char* name) {
    vyt::route* element = new vyt::route;
    element->set_name(name);
    d_->getTreeDS()->add_route_element(element);
  }
  void add_channel(const char* name, const char* type, const char* sender, const char* receiver) {
    vyt::chp2p* element = new vyt::chp2p;
    element->set_name(name);
    element->set_type(type);
    element->set_proc1(sender);
    element->set_proc2(receiver);
    d_->getTreeDS()->add_chp2p_element(element);
    const bool both = std::string(type) == "BIDIRECTIONAL";
    d_->getProc(s(sender))->addAnchor(s(name), s(both ? "SR" : "S"));
    d_->getProc(s(receiver))->addAnchor(s(name), s(both ? "SR" : "R"));
  }

  // The routes of a result, one line each, freed with the list; "null" for
  // a null list.
  static Shown shown(kivList<route>* routes) {
    if (routes == nullptr) return {"null"};
    Shown lines;
    for (int i = 0; i < routes->kivListSize(); ++i) {
      route* r = routes->get(i);
      vyt::route* e = r->getTreeDS();
      std::string line = text(e->get_name()) + " " + text(e->get_srcpe()) + ">" +
                         text(e->get_destpe()) + " [" + text(e->get_busses()) + "] [" +
                         text(e->get_txs()) + "]";
      if (e->get_memory() != nullptr) line += " @" + text(e->get_memory());
      EXPECT_EQ(r->getParent(), nullptr) << "candidates belong to no design";
      lines.push_back(line);
      delete r;
    }
    delete routes;
    return lines;
  }

  // Three buses b1 - t1 - b2 - t2 - b3, the transducers "MS" on both
  // sides. P1 (processes a, a2) is a master on b1, P2 (c) a slave on b3, P3
  // (d) a slave on b2.
  void three_buses() {
    add_pe("P1", {"a", "a2"});
    add_pe("P2", {"c"});
    add_pe("P3", {"d"});
    for (const char* b : {"b1", "b2", "b3"}) add_bus(b);
    add_tx("t1", 2);
    add_tx("t2", 2);
    link("P1", 0, "M", "b1");
    link("t1", 1, "MS", "b1");
    link("t1", 2, "MS", "b2");
    link("t2", 1, "MS", "b2");
    link("t2", 2, "MS", "b3");
    link("P2", 0, "S", "b3");
    link("P3", 0, "S", "b2");
  }

};

TEST_F(RouteSearch, PairsOverThreeBuses) {
  three_buses();
  struct Case {
    const char* src;
    const char* dest;
    Shown expected;
  };
  const Case cases[] = {
      {"a", "c", {"RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]"}},
      // Back: t2 is left on b2, t1 on b1.
      {"c", "a", {"RT_0_P2_P1 P2>P1 [b3 b2 b1] [t2 t1]"}},
      // Through t2 and back onto b2 (t2's connection to b2 comes before
      // P3's), then directly.
      {"a", "d", {"RT_0_P1_P3 P1>P3 [b1 b2 b2] [t1 t2]", "RT_0_P1_P3 P1>P3 [b1 b2] [t1]"}},
      // Both PEs are connected as slaves.
      {"d", "c", {}},
      {"a", "a2", {"RT_0_P1_P1 P1>P1 [] []"}},
      {"a", "a", {}},
      {"a", "nobody", {}},
      {nullptr, nullptr, {}},
      // Every process to c: a and a2 give P1's route, d none.
      {nullptr, "c", {"RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]", "RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]"}},
      {"a", nullptr,
       {"RT_0_P1_P1 P1>P1 [] []", "RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]",
        "RT_0_P1_P3 P1>P3 [b1 b2 b2] [t1 t2]", "RT_0_P1_P3 P1>P3 [b1 b2] [t1]"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(d_->findRoutesp2p(const_cast<char*>(c.src), const_cast<char*>(c.dest))),
              c.expected)
        << text(c.src) << " to " << text(c.dest);
  }
}

TEST_F(RouteSearch, IndexSkipsEverySixNames) {
  three_buses();
  struct Case {
    std::vector<const char*> registered;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "RT_0_P1_P2"},
      {{"RT_0_P1_P2_F"}, "RT_1_P1_P2"},
      {{"RT_0_P2_P1"}, "RT_1_P1_P2"},
      {{"RT_0_P2_P1_B", "RT_1_P1_P2_B"}, "RT_2_P1_P2"},
      {{"RT_0_P2_P1_F", "RT_1_P2_P1"}, "RT_2_P1_P2"},
      // A gap is taken.
      {{"RT_1_P1_P2"}, "RT_0_P1_P2"},
  };
  for (const Case& c : cases) {
    vyt::design* tree = d_->getTreeDS();
    while (tree->get_route_idx(0) != nullptr) tree->del_route_element(0);
    for (const char* name : c.registered) register_route(name);
    Shown found = shown(d_->findRoutesp2p(s("a"), s("c")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].substr(0, found[0].find(' ')), c.expected);
  }
}

TEST_F(RouteSearch, ChannelForms) {
  three_buses();
  add_channel("c_a_c", "UNIDIRECTIONAL", "a", "c");
  add_channel("c_c_a", "UNIDIRECTIONAL", "c", "a");
  add_channel("pair_F", "UNIDIRECTIONAL", "a", "c");
  add_channel("pair_B", "UNIDIRECTIONAL", "c", "a");
  add_channel("both", "BIDIRECTIONAL", "a", "d");
  add_channel("local", "UNIDIRECTIONAL", "a", "a2");
  add_channel("lonely", "UNIDIRECTIONAL", "a", "c");
  d_->getProc(s("c"))->delAnchor(s("lonely"));
  EXPECT_EQ(shown(d_->findRoutesp2p(s("c_a_c"))), (Shown{"RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]"}));
  EXPECT_EQ(shown(d_->findRoutesp2p(s("c_c_a"))), (Shown{"RT_0_P2_P1 P2>P1 [b3 b2 b1] [t2 t1]"}));
  // Halves of a pair by the base name: forward half first.
  EXPECT_EQ(shown(d_->findRoutesp2p(s("pair"))),
            (Shown{"RT_0_P1_P2 P1>P2 [b1 b2 b3] [t1 t2]", "RT_0_P2_P1 P2>P1 [b3 b2 b1] [t2 t1]"}));
  // A bidirectional channel: each candidate followed by its reverse.
  EXPECT_EQ(shown(d_->findRoutesp2p(s("both"))),
            (Shown{"RT_0_P1_P3 P1>P3 [b1 b2 b2] [t1 t2]", "RT_0_P3_P1 P3>P1 [b2 b2 b1] [t2 t1]",
                   "RT_0_P1_P3 P1>P3 [b1 b2] [t1]", "RT_0_P3_P1 P3>P1 [b2 b1] [t1]"}));
  // One PE: the route leaves P1 and comes back through t1 (b1 is reached
  // again through t1's own connection).
  EXPECT_EQ(shown(d_->findRoutesp2p(s("local"))), (Shown{"RT_0_P1_P1 P1>P1 [b1 b1] [t1]"}));
  // Only the sender anchors the channel, and no second process of P1 does.
  EXPECT_EQ(shown(d_->findRoutesp2p(s("lonely"))), Shown{});
  EXPECT_EQ(shown(d_->findRoutesp2p(s("nothing"))), Shown{"null"});
  // A second sending PE ends the search with null.
  add_channel("two_senders", "UNIDIRECTIONAL", "a", "c");
  d_->getProc(s("c"))->delAnchor(s("two_senders"));
  d_->getProc(s("c"))->addAnchor(s("two_senders"), s("S"));
  EXPECT_EQ(shown(d_->findRoutesp2p(s("two_senders"))), Shown{"null"});
}

// Two buses B1 and B2; P a master on B1, Q a slave on B2; Ta master on B1
// and slave on B2, Tb slave on both, Tc "MS" on B1 and master on B2. From
// a master, a transducer is left only by a connection whose role is not
// master: Tc's way onto B2 is refused, yet Tc serves as a bridge from B2
// back onto B2.
TEST_F(RouteSearch, RoleRuleAndConnectionOrder) {
  add_pe("P", {"p"});
  add_pe("Q", {"q"});
  add_bus("B1");
  add_bus("B2");
  for (const char* t : {"Ta", "Tb", "Tc"}) add_tx(t, 2);
  link("P", 0, "M", "B1");
  link("Ta", 1, "M", "B1");
  link("Ta", 2, "S", "B2");
  link("Tb", 1, "S", "B1");
  link("Tb", 2, "S", "B2");
  link("Tc", 1, "MS", "B1");
  link("Tc", 2, "M", "B2");
  link("Q", 0, "S", "B2");
  EXPECT_EQ(shown(d_->findRoutesp2p(s("p"), s("q"))),
            (Shown{"RT_0_P_Q P>Q [B1 B2 B2] [Ta Tc]", "RT_0_P_Q P>Q [B1 B1 B2] [Tb Tc]",
                   "RT_0_P_Q P>Q [B1 B2 B2] [Tb Tc]"}));
}

// One bus B with P a master and Q a master that was first connected as a
// slave to B2; T1 and T2 slaves on B, T1 also "MS" on B2. The bare
// candidate over B (Q answers with its first role) is replaced by the way
// through B's transducers, last transducer first; what was found before it
// is gone, what comes after stays behind it.
TEST_F(RouteSearch, MasterToMaster) {
  add_pe("P", {"p"});
  add_pe("Q", {"q"});
  add_bus("B");
  add_bus("B2");
  add_tx("T1", 2);
  add_tx("T2", 1);
  link("Q", 0, "S", "B2");
  link("P", 0, "M", "B");
  link("T1", 1, "S", "B");
  link("T1", 2, "MS", "B2");
  link("Q", 1, "M", "B");
  link("T2", 1, "S", "B");
  EXPECT_EQ(shown(d_->findRoutesp2p(s("p"), s("q"))),
            (Shown{"RT_0_P_Q P>Q [B B B] [T2 T1]", "RT_0_P_Q P>Q [B B B2] [T2 T1]"}));
}

// P (process p, memory pm) a master and R (process r, memory mem) a slave
// on bus b.
class MemoryRoutes : public RouteSearch {
 protected:
  void SetUp() override {
    RouteSearch::SetUp();
    add_pe("P", {"p"});
    add_pe("R", {"r"});
    ASSERT_EQ(d_->getPE(s("P"))->addMem(s("pm")), 0);
    ASSERT_EQ(d_->getPE(s("R"))->addMem(s("mem")), 0);
    add_bus("b");
    link("P", 0, "M", "b");
    link("R", 0, "S", "b");
  }
  void add_memory_channel(const char* name, const char* type) {
    vyt::chmem* element = new vyt::chmem;
    element->set_name(name);
    element->set_type(type);
    element->set_proc1("p");
    element->set_memory("mem");
    d_->getTreeDS()->add_chmem_element(element);
  }
};

TEST_F(MemoryRoutes, Forms) {
  const std::string forward = "RT_0_P_R P>R [b] []";
  const std::string reverse = "RT_0_R_P R>P [b] []";
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), s("mem"))), Shown{forward});
  // The names in the other order: reading.
  EXPECT_EQ(shown(d_->findRoutesmem(s("mem"), s("p"))), Shown{reverse});
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), s("mem"), 0)), (Shown{forward, reverse}));
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), s("mem"), 1)), Shown{reverse});
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), s("pm"), 1)), Shown{"RT_0_P_P P>P [] []"});
  // Every process to mem: r's is local.
  EXPECT_EQ(shown(d_->findRoutesmem(nullptr, s("mem"), 2)), (Shown{forward, "RT_0_R_R R>R [] []"}));
  // p to every memory.
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), nullptr, 2)), (Shown{"RT_0_P_P P>P [] []", forward}));
  EXPECT_EQ(shown(d_->findRoutesmem(s("p"), s("nomem"), 2)), Shown{});
  add_memory_channel("rw", "RW");
  add_memory_channel("rd", "RD");
  add_memory_channel("wr", "WR");
  EXPECT_EQ(shown(d_->findRoutesmem(s("rw"))), (Shown{forward, reverse}));
  EXPECT_EQ(shown(d_->findRoutesmem(s("rd"))), Shown{reverse});
  EXPECT_EQ(shown(d_->findRoutesmem(s("wr"))), Shown{forward});
  EXPECT_EQ(shown(d_->findRoutesmem(s("unknown_channel"))), Shown{"null"});
}

TEST_F(MemoryRoutes, MessagesOnStandardOutput) {
  add_memory_channel("odd", "XY");
  testing::internal::CaptureStdout();
  EXPECT_EQ(shown(d_->findRoutesmem(s("ghost"), s("nomem"))), Shown{"null"});
  EXPECT_EQ(shown(d_->findRoutesmem(s("odd"))), Shown{"null"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: findRoutesmem\nError in memory channel type:XY\n");
}

// Writer w on W and reader r on R, both masters on bus b, which has two
// memory entries; x on W too; s on S, a slave on b; t on T, joined to W
// over b2 through transducer X.
class FifoRoutes : public RouteSearch {
 protected:
  void SetUp() override {
    RouteSearch::SetUp();
    add_pe("W", {"w", "x"});
    add_pe("R", {"r"});
    add_pe("S", {"sl"});
    add_pe("T", {"t"});
    add_bus("b");
    add_bus("b2");
    add_tx("X", 2);
    link("X", 1, "MS", "b2");
    link("T", 0, "S", "b2");
    link("X", 2, "MS", "b");
    link("W", 0, "M", "b");
    link("R", 0, "M", "b");
    link("S", 0, "S", "b");
    ASSERT_EQ(d_->getBus(s("b"))->setMemAddress(s("m1"), s("bank"), 16), 0);
    ASSERT_EQ(d_->getBus(s("b"))->setMemAddress(s("m2"), s("bank"), 16), 0);
  }
  Shown fifo(const char* writer, const char* reader, int type) {
    return shown(d_->find_routes_chfifo(s(writer), s(reader), &type));
  }
  std::vector<int> types(const char* writer, const char* reader) {
    kivList<int>* list = d_->display_chfifo_mapping_types(s(writer), s(reader));
    std::vector<int> out;
    for (int i = 0; i < list->kivListSize(); ++i) {
      out.push_back(*list->get(i));
      delete list->get(i);
    }
    delete list;
    return out;
  }
};

TEST_F(FifoRoutes, RoutesPerMappingType) {
  struct Case {
    const char* writer;
    const char* reader;
    int type;
    Shown expected;
  };
  kivList<char>* memories = d_->getBus(s("b"))->getAllmem();
  const std::string first = text(memories->get(0));
  const std::string second = text(memories->get(1));
  delete memories;
  const Case cases[] = {
      {"w", "r", 1, {"FIFO_RT_0_W_R W>R [b] []"}},
      {"w", "r", 2, {"FIFO_RT_0_W_R W>R [b] []"}},
      // The writer's bus even though T is not on it.
      {"w", "t", 1, {"FIFO_RT_0_W_T W>T [b] []"}},
      {"w", "x", 5, {"FIFO_RT_0_W_W W>W [] []"}},
      {"w", "r", 5, {}},
      {"w", "r", 3,
       {"FIFO_RT_0_W_R W>R [b] [] @" + first, "FIFO_RT_1_W_R W>R [b] [] @" + second}},
      // A slave reaches no memory; different buses share none.
      {"w", "sl", 3, {}},
      {"w", "t", 3, {}},
      {"w", "x", 3, {}},
      // Only the routes that cross a transducer.
      // R is reached through X's connection to b as well.
      {"w", "r", 4, {"RT_0_W_R W>R [b b] [X]"}},
      {"w", "sl", 4, {"RT_0_W_S W>S [b b] [X]"}},
      {"w", "t", 4, {"RT_0_W_T W>T [b b2] [X]"}},
      {"w", "ghost", 1, {}},
      {"w", "r", 6, {"null"}},
      {"w", "r", 0, {"null"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fifo(c.writer, c.reader, c.type), c.expected)
        << c.writer << " " << c.reader << " " << c.type;
  }
  EXPECT_EQ(shown(d_->find_routes_chfifo(s("w"), s("r"), nullptr)), Shown{"null"});
}

TEST_F(FifoRoutes, CounterGoesOnOverRegisteredNames) {
  register_route("FIFO_RT_0_W_R");
  register_route("FIFO_RT_2_W_R");
  Shown found = fifo("w", "r", 3);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].substr(0, found[0].find(' ')), "FIFO_RT_1_W_R");
  EXPECT_EQ(found[1].substr(0, found[1].find(' ')), "FIFO_RT_3_W_R");
  register_route("FIFO_RT_1_W_R");
  EXPECT_EQ(fifo("w", "r", 1), Shown{"FIFO_RT_3_W_R W>R [b] []"});
}

TEST_F(FifoRoutes, MappingTypesOffered) {
  EXPECT_EQ(types("w", "x"), std::vector<int>{5});
  EXPECT_EQ(types("w", "r"), (std::vector<int>{3, 4}));
  EXPECT_EQ(types("w", "t"), std::vector<int>{4});
  EXPECT_EQ(types("w", "sl"), std::vector<int>{4});
  EXPECT_EQ(types("w", "ghost"), std::vector<int>{});
}

}  // namespace

namespace {

// Each channel of the design with its routes, as "name: routes".
std::vector<std::string> channels_with_routes(design* d) {
  std::vector<std::string> out;
  kivList<chp2p>* channels = d->getChp2pList();
  for (int i = 0; i < channels->kivListSize(); ++i) {
    out.push_back(text(channels->get(i)->get_name()) + ": " +
                  text(channels->get(i)->getTreeDS()->get_routes()));
  }
  return out;
}

TEST_F(RouteSearch, GenerationTwice) {
  three_buses();
  // PE pair by PE pair; indexes go on where the other direction took
  // theirs; slaves reach no slave; a pair with two candidates registers the
  // first.
  const std::vector<std::string> expected = {
      "CH_a_c: RT_0_P1_P2",  "CH_a2_c: RT_1_P1_P2", "CH_a_d: RT_0_P1_P3",
      "CH_a2_d: RT_1_P1_P3", "CH_c_a: RT_2_P2_P1",  "CH_c_a2: RT_3_P2_P1",
      "CH_d_a: RT_2_P3_P1",  "CH_d_a2: RT_3_P3_P1",
  };
  kivList<route>* routes = d_->genRoutes();
  EXPECT_EQ(routes, d_->getRouteList());
  EXPECT_EQ(channels_with_routes(d_), expected);
  EXPECT_EQ(routes->kivListSize(), 8);
  EXPECT_EQ(text(d_->getRoute(s("RT_0_P1_P3"))->getTreeDS()->get_busses()), "b1 b2 b2");
  // A second run finds every channel made: nothing is added.
  d_->genRoutes();
  EXPECT_EQ(channels_with_routes(d_), expected);
  EXPECT_EQ(d_->getRouteList()->kivListSize(), 8);
}

TEST_F(RouteSearch, GenerationOnOnePe) {
  add_pe("P", {"p", "q"});
  add_bus("b");
  link("P", 0, "M", "b");
  EXPECT_EQ(d_->genRoutes()->kivListSize(), 0);
  EXPECT_TRUE(channels_with_routes(d_).empty());
}

}  // namespace
