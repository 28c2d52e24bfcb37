// Objects the design API has taken out of use while a script may still hold
// pointers to them. Instead of freeing a deleted element object (a PE, a
// process, a bus...), its design buries it: the object stays allocated,
// marked detached, until the design itself is destroyed. The Python module
// asks is_detached before every call and refuses detached objects, so a
// stale pointer ends in an error, never in freed memory.
#ifndef KIV_API_RETIRED_H
#define KIV_API_RETIRED_H

#include <utility>
#include <vector>

namespace retired {

// True when the object was taken out of use and is kept only for the
// pointers scripts may hold.
bool is_detached(const void* object);
void mark_detached(const void* object);

// Marks the object detached and keeps it, never freed, for the rest of the
// process.
void keep_forever(const void* object);

// Objects buried by one owner, freed (and unmarked) with it.
class graveyard {
 public:
  graveyard() = default;
  graveyard(const graveyard&) = delete;
  graveyard& operator=(const graveyard&) = delete;
  ~graveyard();

  // Marks the object detached and keeps it until the graveyard goes; a
  // null object or one buried already changes nothing.
  template <class T>
  void bury(T* object) {
    if (object == nullptr || is_detached(object)) return;
    mark_detached(object);
    buried.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
  }

  // Keeps the graveyard's objects for the rest of the process instead: they
  // are never freed, and stay detached.
  void keep_forever();

 private:
  std::vector<std::pair<void*, void (*)(void*)>> buried;
};

}  // namespace retired

#endif  // KIV_API_RETIRED_H
