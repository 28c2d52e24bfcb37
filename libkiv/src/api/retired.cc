#include "retired.h"

#include <unordered_map>

namespace retired {

// One buried object with the addresses that keep it: its own and its parts'.
struct grave {
  void* object;
  void (*destroy)(void*);
  std::vector<const void*> addresses;
  graveyard* owner;
};

namespace {

// Never destroyed, so that the index outlives every graveyard.
std::unordered_map<const void*, grave*>& index() {
  static auto* graves = new std::unordered_map<const void*, grave*>;
  return *graves;
}

holder& current_holder() {
  static holder held = nullptr;
  return held;
}

bool any_held(const grave& g) {
  for (const void* address : g.addresses) {
    if (is_held(address)) return true;
  }
  return false;
}

// Unmarks the object (and unindexes its parts), then frees it.
void free_grave(grave* g) {
  for (const void* address : g->addresses) index().erase(address);
  g->destroy(g->object);
  delete g;
}

}  // namespace

bool is_detached(const void* object) {
  if (object == nullptr || index().empty()) return false;
  return index().find(object) != index().end();
}

void set_holder(holder held) { current_holder() = held; }

bool is_held(const void* address) {
  return current_holder() == nullptr || current_holder()(address);
}

void let_go(const void* address) {
  if (address == nullptr || index().empty()) return;
  const auto found = index().find(address);
  if (found == index().end()) return;
  grave* g = found->second;
  if (any_held(*g)) return;
  g->owner->graves.erase(g);
  free_grave(g);
}

void graveyard::keep(void* object, void (*destroy)(void*), std::initializer_list<const void*> parts) {
  grave* g = new grave{object, destroy, {object}, this};
  for (const void* part : parts) {
    if (part != nullptr) g->addresses.push_back(part);
  }
  if (!any_held(*g)) {
    destroy(object);
    delete g;
    return;
  }
  for (const void* address : g->addresses) index()[address] = g;
  graves.insert(g);
}

graveyard::~graveyard() {
  // Unmark all first: a destructor run below may free other buried
  // objects' parts, never buried objects themselves.
  for (grave* g : graves) {
    for (const void* address : g->addresses) index().erase(address);
  }
  for (grave* g : graves) {
    g->destroy(g->object);
    delete g;
  }
}

void graveyard::keep_forever() {
  graveyard& process = process_graveyard();
  for (grave* g : graves) {
    g->owner = &process;
    process.graves.insert(g);
  }
  graves.clear();
}

graveyard& process_graveyard() {
  static auto* process = new graveyard;
  return *process;
}

}  // namespace retired
