// Route objects: candidates and their two display forms, the name lists,
// and renaming a route of a design in its transducer requests and the
// channels that list it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "char_list_helpers.h"
#include "design_elements.h"
#include "errorHandler.h"
#include "design_fixture.h"
#include "kiv_ds_api.h"
#include "route.h"

namespace {

// Lets a literal be passed where a plain char* is wanted. Only the type changes, so nothing may
// write through the result.
char* s(const char* text) { return const_cast<char*>(text); }

// Null becomes the word "null", so a missing value can be compared and printed without building a
// std::string from a null pointer.
std::string text(const char* value) { return value != nullptr ? value : "null"; }

// The text of a new string, which it frees.
std::string take(char* value) {
  // The copy must come before the delete. A null value passes through as "null", since delete[] on
  // null does nothing.
  std::string out = text(value);
  delete[] value;
  return out;
}

using kiv_test::names;
using kiv_test::take_list;

TEST(Route, DisplayForms) {
  struct Case {
    std::vector<const char*> busses;
    std::vector<const char*> txs;
    const char* memory;
    const char* printed;
    const char* displayed;
  };
  // Transducers stand between neighbouring busses, so b1, b2 with t1 give b1 t1 b2. Two busses
  // with no transducer show just the first. A memory appears in the display form alone, with its
  // bus on both sides: b1->m1->b1.
  const Case cases[] = {
      {{"b1", "b2"}, {"t1"}, nullptr, "p1 b1 t1 b2 p2", "p1->b1->t1->b2->p2"},
      {{"b1", "b2", "b3"}, {"t1", "t2"}, nullptr, "p1 b1 t1 b2 t2 b3 p2",
       "p1->b1->t1->b2->t2->b3->p2"},
      {{"b1", "b2"}, {}, nullptr, "p1 b1 p2", "p1->b1->p2"},
      {{"b1"}, {}, "m1", "p1 b1 p2", "p1->b1->m1->b1->p2"},
      {{}, {}, nullptr, "p1 p2", "LOCAL ACCESS"},
  };
  for (const Case& c : cases) {
    // The test owns both lists and deletes them while r still exists, so the route's destructor
    // must not touch them.
    kivList<char>* busses = names(c.busses);
    kivList<char>* txs = names(c.txs);
    route r(s("r"), s("p1"), s("p2"), const_cast<char*>(c.memory), busses, txs);
    EXPECT_EQ(take(r.print_route()), c.printed);
    EXPECT_EQ(take(r.get_route_displayname()), c.displayed);
    delete busses;
    delete txs;
  }
}

TEST(Route, NameLists) {
  kivList<char>* busses = names({"b1", "b2"});
  route r(s("r"), s("p1"), nullptr, busses, nullptr);
  EXPECT_EQ(r.get_dest(), nullptr);
  EXPECT_EQ(take_list(r.get_busses()), (std::vector<std::string>{"b1", "b2"}));
  EXPECT_TRUE(take_list(r.get_txs()).empty());
  kivList<char>* txs = names({"t1"});
  r.set_txs(txs);
  EXPECT_EQ(text(r.getTreeDS()->get_txs()), "t1");
  // A null list means "leave as is", so t1 stays; the empty list below clears the stored text to
  // null.
  r.set_txs(nullptr);
  EXPECT_EQ(text(r.getTreeDS()->get_txs()), "t1");
  kivList<char>* empty = names({});
  r.set_txs(empty);
  EXPECT_EQ(r.getTreeDS()->get_txs(), nullptr);
  r.set_busses(nullptr);
  EXPECT_EQ(text(r.getTreeDS()->get_busses()), "b1 b2");
  // A route built without arguments has to tolerate these calls: printing answers null, and
  // setting a name leaves it null.
  route bare;
  EXPECT_EQ(bare.print_route(), nullptr);
  bare.set_route_name(s("x"));
  EXPECT_EQ(bare.get_route_name(), nullptr);
  delete busses;
  delete txs;
  delete empty;
}

class RouteRename : public kiv_test::DesignInHome {
 protected:
  void SetUp() override {
    DesignInHome::SetUp();
    ASSERT_EQ(d_->addTX(s("t"), 2), 0);
    vyt::design* tree = d_->getTreeDS();
    // The second route exists so that renaming r1 to r2 collides with a name already taken.
    for (const char* name : {"r1", "r2"}) {
      vyt::route* element = new vyt::route;
      element->set_name(name);
      tree->add_route_element(element);
    }
    r1_.setTreeDS(tree->get_route_idx(0));
    r1_.setParent(d_);
    vyt::txif* txif = tree->get_tx_idx(0)->get_txif_idx(0);
    // r10 begins with r1, so a rename that replaced text instead of whole words would turn it into
    // r50.
    for (const char* routes : {"r1", "r10"}) {
      vyt::txreq* request = new vyt::txreq;
      request->set_routes(routes);
      txif->add_txreq_element(request);
    }
    vyt::chp2p* p2p = new vyt::chp2p;
    p2p->set_routes("r1 r2");
    tree->add_chp2p_element(p2p);
    vyt::chfifo* fifo = new vyt::chfifo;
    fifo->set_route("r1");
    tree->add_chfifo_element(fifo);
    vyt::chmem* mem = new vyt::chmem;
    // This list already holds r5, the new name used below, so the rename has to merge the two
    // instead of listing r5 twice.
    mem->set_routes("r5 r1");
    tree->add_chmem_element(mem);
  }
  // Collects each place that can name a route, in a fixed order: the two requests, the
  // point-to-point, FIFO and memory channels, then the route itself.
  std::vector<std::string> route_names() {
    vyt::design* tree = d_->getTreeDS();
    vyt::txif* txif = tree->get_tx_idx(0)->get_txif_idx(0);
    return {text(txif->get_txreq_idx(0)->get_routes()), text(txif->get_txreq_idx(1)->get_routes()),
            text(tree->get_chp2p_idx(0)->get_routes()), text(tree->get_chfifo_idx(0)->get_route()),
            text(tree->get_chmem_idx(0)->get_routes()), text(tree->get_route_idx(0)->get_name())};
  }
  // Answers an empty string when no message was recorded, so a rename that was wrongly accepted
  // fails the comparison instead of reading past the list.
  std::string first_message() {
    kivList<char>* msg = d_->getErrorMsg();
    return msg->kivListSize() > 0 ? text(msg->get(0)) : "";
  }

  route r1_;
};

TEST_F(RouteRename, EveryReferenceFollows) {
  r1_.set_route_name(s("r5"));
  // In "r1 r2" the old word is dropped and the new one appended, giving "r2 r5", so the order
  // changes. "r5 r1" shrinks to "r5".
  EXPECT_EQ(route_names(), (std::vector<std::string>{"r5", "r10", "r2 r5", "r5", "r5", "r5"}));
}

TEST_F(RouteRename, RefusedNamesChangeNothing) {
  const std::vector<std::string> before = route_names();
  // One name is taken, and the rest are malformed: a blank would split into two words in the route
  // lists, and a quote, an empty name and null are refused too.
  for (const char* name : {"r2", "a b", "q\"", "", static_cast<const char*>(nullptr)}) {
    // Clears earlier messages; first_message reads entry 0, which would otherwise still belong to
    // the previous name.
    d_->errhandler->init();
    r1_.set_route_name(s(name));
    // The null test must come first, because std::string cannot be built from null. A taken name
    // gives 21, a malformed one 14.
    EXPECT_EQ(first_message(), name != nullptr && std::string(name) == "r2" ? "Error: 21" : "Error: 14")
        << text(name);
    EXPECT_EQ(route_names(), before) << text(name);
  }
}

}  // namespace
