// Objects the design API has taken out of use while a caller may still hold
// pointers to them. A deleted element object (a PE, a process, a bus...)
// that a caller still holds is not freed: its design buries it, marked
// detached, until the caller lets go of it or the design is destroyed. The
// Python module asks is_detached before every call and refuses detached
// objects, so a stale pointer ends in an error, never in freed memory.
//
// Who holds what is the holder's answer (set_holder). Without a holder
// every buried object counts as held; with one, an object nobody holds is
// freed as it is buried, and one held is freed at the let_go of the last
// of its addresses.
#ifndef KIV_API_RETIRED_H
#define KIV_API_RETIRED_H

#include <initializer_list>
#include <unordered_set>
#include <vector>

namespace retired {

// True when the object, or the object it is a part of (a deleted PE's
// process list...), was taken out of use and is kept only for the pointers
// callers hold.
bool is_detached(const void* object);

// Answers whether a caller holds a pointer to the address.
using holder = bool (*)(const void* address);
void set_holder(holder held);
bool is_held(const void* address);

// A caller no longer holds the address: the buried object kept for it is
// freed once none of its addresses is held.
void let_go(const void* address);

struct grave;

// Objects buried by one owner, freed (and unmarked) with it at the latest.
class graveyard {
 public:
  graveyard() = default;
  graveyard(const graveyard&) = delete;
  graveyard& operator=(const graveyard&) = delete;
  ~graveyard();

  // Takes the object out of use: freed at once when neither it nor one of
  // its parts (objects it frees with itself that callers may hold, such as
  // its lists) is held, else marked detached and kept. A null object or one
  // buried already changes nothing.
  template <class T>
  void bury(T* object, std::initializer_list<const void*> parts = {}) {
    if (object == nullptr || is_detached(object)) return;
    keep(object, [](void* p) { delete static_cast<T*>(p); }, parts);
  }

  // Hands the objects kept here to the process: they stay (detached) until
  // let go, beyond this graveyard.
  void keep_forever();

 private:
  friend void let_go(const void* address);
  void keep(void* object, void (*destroy)(void*), std::initializer_list<const void*> parts);

  std::unordered_set<grave*> graves;
};

// Buries the object in the process's own graveyard: kept, detached, while
// held (for good without a holder).
template <class T>
void keep_forever(T* object, std::initializer_list<const void*> parts = {});

graveyard& process_graveyard();

template <class T>
void keep_forever(T* object, std::initializer_list<const void*> parts) {
  process_graveyard().bury(object, parts);
}

}  // namespace retired

#endif  // KIV_API_RETIRED_H
