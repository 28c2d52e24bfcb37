// A test fixture holding a fresh design in a scratch HOME (the design's
// working directory goes there); the design is deleted after each test.
// DesignTree adds the helpers of the tests that put route, channel and
// partition elements into the design's tree by hand, as a read design file
// would hold them.
#ifndef KIV_TESTS_DESIGN_FIXTURE_H
#define KIV_TESTS_DESIGN_FIXTURE_H

#include <string>
#include <vector>

#include "bus.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "scratch_dir.h"

namespace kiv_test {

// The API takes names as char*; the tests pass literals.
inline char* s(const char* text) { return const_cast<char*>(text); }

// A returned text, "null" for none.
inline std::string text(const char* value) { return value != nullptr ? value : "null"; }

class DesignInHome : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    d_ = new design;
    tree_ = d_->getTreeDS();
  }
  void TearDown() override {
    delete d_;
    d_ = nullptr;
    ScratchHome::TearDown();
  }

  design* d_ = nullptr;
  vyt::design* tree_ = nullptr;
};

class DesignTree : public DesignInHome {
 protected:
  // A route element of that name in the tree; the test sets the rest.
  vyt::route* put_route(const char* name) {
    vyt::route* route = new_named<vyt::route>(name);
    tree_->add_route_element(route);
    return route;
  }
  // A route over the buses and transducers, and one between two PEs.
  void put_route_over(const char* name, const char* busses, const char* txs) {
    vyt::route* route = put_route(name);
    route->set_busses(busses);
    route->set_txs(txs);
  }
  void put_route_between(const char* name, const char* src, const char* dest) {
    vyt::route* route = put_route(name);
    route->set_srcpe(src);
    route->set_destpe(dest);
  }
  vyt::chp2p* put_chp2p(const char* name, const char* routes) {
    vyt::chp2p* ch = with_routes(new_named<vyt::chp2p>(name), routes);
    tree_->add_chp2p_element(ch);
    return ch;
  }
  vyt::chmem* put_chmem(const char* name, const char* routes) {
    vyt::chmem* ch = with_routes(new_named<vyt::chmem>(name), routes);
    tree_->add_chmem_element(ch);
    return ch;
  }
  vyt::chfifo* put_chfifo(const char* name) {
    vyt::chfifo* ch = new_named<vyt::chfifo>(name);
    tree_->add_chfifo_element(ch);
    return ch;
  }
  // A partition of the FIFO for `channels`, of `size` unless that is null.
  static vyt::partition* put_partition(vyt::txfifo* fifo, const char* channels, const char* size) {
    vyt::partition* part = new vyt::partition;
    part->set_channels(channels);
    if (size != nullptr) part->set_size(size);
    fifo->add_partition_element(part);
    return part;
  }
  // "<channels><separator><size>" of every partition of the FIFO.
  static std::vector<std::string> partition_texts(vyt::txfifo* fifo, const char* separator) {
    std::vector<std::string> out;
    for (int i = 0; vyt::partition* p = fifo->get_partition_idx(i); ++i) {
      out.push_back(text(p->get_channels()) + separator + text(p->get_size()));
    }
    return out;
  }
  vyt::bus* bus_element(const char* name) { return d_->getBus(s(name))->getTreeDS(); }
  // The error code of the design's first message ("Error: <code>"), 0 for none.
  int last_code() {
    kivList<char>* msg = d_->getErrorMsg();
    return msg->kivListSize() > 0 ? std::stoi(std::string(msg->get(0)).substr(7)) : 0;
  }
  // The design's first and last message, "" for none.
  std::string first_message() {
    kivList<char>* msg = d_->getErrorMsg();
    return msg->kivListSize() > 0 ? text(msg->get(0)) : "";
  }
  std::string last_message() {
    kivList<char>* msg = d_->getErrorMsg();
    return msg->kivListSize() > 0 ? text(msg->get(msg->kivListSize() - 1)) : "";
  }

 private:
  template <class Element>
  static Element* new_named(const char* name) {
    Element* element = new Element;
    element->set_name(name);
    return element;
  }
  template <class Channel>
  static Channel* with_routes(Channel* ch, const char* routes) {
    ch->set_routes(routes);
    return ch;
  }
};

}  // namespace kiv_test

#endif
