#include "retired.h"

#include <unordered_set>

namespace retired {

namespace {

// Never destroyed, so that objects kept for the rest of the process stay
// reachable and the set outlives every graveyard.
std::unordered_set<const void*>& detached() {
  static auto* set = new std::unordered_set<const void*>;
  return *set;
}

std::vector<const void*>& kept_forever() {
  static auto* kept = new std::vector<const void*>;
  return *kept;
}

}  // namespace

bool is_detached(const void* object) {
  return object != nullptr && !detached().empty() && detached().count(object) != 0;
}

void mark_detached(const void* object) {
  if (object != nullptr) detached().insert(object);
}

graveyard::~graveyard() {
  // Unmark first: a destructor run below may free other buried objects'
  // parts, never buried objects themselves.
  for (const auto& item : buried) detached().erase(item.first);
  for (const auto& item : buried) item.second(item.first);
}

void keep_forever(const void* object) {
  if (object == nullptr) return;
  mark_detached(object);
  kept_forever().push_back(object);
}

void graveyard::keep_forever() {
  for (const auto& item : buried) retired::keep_forever(item.first);
  buried.clear();
}

}  // namespace retired
