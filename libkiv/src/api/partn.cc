/*
 * Keeps each view in step with the partition element it shows, through one registry from element
 * to views. set_part enters a view, the destructor takes it out, and partition_deleted clears all
 * views of an element before the element goes.
 */
#include "partn.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "design_elements.h"

namespace {

long long leading_number(const char* text) { return text != nullptr ? std::atoll(text) : 0; }

// The views of each partition element.
std::unordered_map<const vyt::partition*, std::unordered_set<partn*>>& views() {
  // Allocated once and not destroyed at exit, so a view destroyed late can still look itself up.
  static auto* made = new std::unordered_map<const vyt::partition*, std::unordered_set<partn*>>;
  return *made;
}

void forget_view(const vyt::partition* element, partn* view) {
  const auto found = views().find(element);
  if (found == views().end()) return;
  found->second.erase(view);
  if (found->second.empty()) views().erase(found);
}

}  // namespace

partn::partn() : mytxfifo(nullptr), _route(nullptr), par(nullptr), lost(false) {}

partn::partn(vyt::txfifo* atxfifo) : mytxfifo(atxfifo), _route(nullptr), par(nullptr), lost(false) {}

partn::~partn() { forget_view(par, this); }

bool partn::lost_partition() { return lost; }

void partn::partition_deleted(const vyt::partition* element) {
  const auto found = views().find(element);
  if (found == views().end()) return;
  for (partn* view : found->second) {
    view->par = nullptr;
    view->mytxfifo = nullptr;
    view->lost = true;
  }
  // The entry goes after the loop, which walks the set stored in it.
  views().erase(found);
}

char* partn::get_name() { return par != nullptr ? par->get_channels() : nullptr; }
char* partn::get_size() { return par != nullptr ? par->get_size() : nullptr; }

void partn::set_size(char* size) {
  if (par == nullptr || par->get_size() == nullptr) return;
  if (mytxfifo != nullptr) {
    const long long fifo_size =
        leading_number(mytxfifo->get_size()) - leading_number(par->get_size()) + leading_number(size);
    // Computed before the partition takes its new size, since the old one is needed: FIFO 100,
    // partition 30, new size 50 gives 120.
    mytxfifo->set_size(std::to_string(fifo_size).c_str());
  }
  par->set_size(size);
}

void partn::set_route(route* served) { _route = served; }
void partn::set_part(vyt::partition* element) {
  // Has to run before par changes, because par is the key under which the view is registered.
  forget_view(par, this);
  par = element;
  lost = false;
  if (element != nullptr) views()[element].insert(this);
}
