// The one container of the design API: a bounded, doubly linked list of
// element pointers in which every item may also carry a string id.
//
// The list never owns its elements; it owns its items and their id copies.
// It holds at most its capacity of items (MAX_KIVLIST_SIZE unless the owner
// asks for more). Reading it in order takes time linear in its length:
// get(i) goes on from the item the last get reached (a cursor the list
// keeps for itself), and next, previous and exists find the first item
// holding an element through an index the list builds when it is long.
// Neither changes what any call answers, so any number of walks may be
// under way.
// Elements are compared by identity (pointer equality) in every instance,
// kivList<char> included; ids are compared by their text.
//
// A null list argument counts as an empty list. Code that walks a list
// does it with for_each (or by index, get(i)), never x = next(x): next()
// continues after the first item holding x, so it loops on a list that
// holds an element twice.
#ifndef KIV_API_KIVLIST_H
#define KIV_API_KIVLIST_H

#include <cstdlib>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <unordered_map>

const int MAX_KIVLIST_SIZE = 100;

// Result codes of append, insert, destroy and clear.
const int KIVLIST_ERROR_BASE = 0;           // success
const int KIVLIST_ERROR_OVERFLOW_LIST = 1;  // the list is full
const int KIVLIST_ERROR_OUT_OF_BOUND = 2;   // insert outside 0 to size
const int KIVLIST_ERROR_NOT_FOUND = 3;      // destroy of an element not held

template <class T>
class kivListItem {
 public:
  explicit kivListItem(T* x) : elem(x) {}
  // Keeps a private copy of id when it is neither null nor empty.
  kivListItem(T* x, const char* text) : elem(x) {
    if (text != nullptr && text[0] != '\0') {
      id = new char[std::strlen(text) + 1];
      std::strcpy(id, text);
    }
  }
  kivListItem(const kivListItem&) = delete;
  kivListItem& operator=(const kivListItem&) = delete;
  ~kivListItem() {
    delete[] id;
    id = nullptr;
    elem = nullptr;
    next = nullptr;
    prev = nullptr;
  }

  // The item's own id copy, or null.
  char* getID() { return id; }

  T* elem = nullptr;
  kivListItem* next = nullptr;
  kivListItem* prev = nullptr;

 private:
  char* id = nullptr;
};

template <class T>
class kivList {
 public:
  // An empty list that holds at most `capacity` items.
  explicit kivList(int capacity = MAX_KIVLIST_SIZE) : cap(capacity) {}
  kivList(const kivList&) = delete;
  kivList& operator=(const kivList&) = delete;
  ~kivList() {
    delete index;
    while (f != nullptr) {
      kivListItem<T>* item = f;
      f = f->next;
      delete item;
    }
    l = nullptr;
    n = 0;
  }

  // Adds an item for x (which may be null) at the end; 1 when full.
  int append(T* x) { return append(x, nullptr); }
  int append(T* x, const char* id) {
    if (n >= cap) return KIVLIST_ERROR_OVERFLOW_LIST;
    link_last(new kivListItem<T>(x, id));
    return KIVLIST_ERROR_BASE;
  }

  // Puts an item for x so that it becomes the item at index pos (0 front,
  // size() end). A null x changes nothing and gives 0; 1 when full (checked
  // first); 2 for a position outside 0 to size().
  int insert(T* x, int pos) { return insert(x, nullptr, pos); }
  int insert(T* x, const char* id, int pos) {
    if (x == nullptr) return KIVLIST_ERROR_BASE;
    if (n >= cap) return KIVLIST_ERROR_OVERFLOW_LIST;
    if (pos < 0 || pos > n) return KIVLIST_ERROR_OUT_OF_BOUND;
    kivListItem<T>* item = new kivListItem<T>(x, id);
    if (pos == n) {
      link_last(item);
      return KIVLIST_ERROR_BASE;
    }
    kivListItem<T>* at = item_at(pos);
    forget_positions();
    drop_index();
    item->next = at;
    item->prev = at->prev;
    if (at->prev != nullptr) at->prev->next = item; else f = item;
    at->prev = item;
    ++n;
    return KIVLIST_ERROR_BASE;
  }

  // A new list (owned by the caller, of the same capacity) with this list's
  // non-null elements and id copies in order; empty when the first element
  // is null.
  kivList* getCopy() {
    kivList* copy = new kivList(cap);
    if (f == nullptr || f->elem == nullptr) return copy;
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) {
      if (item->elem != nullptr) copy->append(item->elem, item->getID());
    }
    return copy;
  }

  // True when some item holds x (a null x asks for an item holding null).
  bool exists(T* x) { return find(x) != nullptr; }

  T* first() { return f != nullptr ? f->elem : nullptr; }
  T* last() { return l != nullptr ? l->elem : nullptr; }

  // The element after the first item holding x; null when x is null, the
  // last element, or not held.
  T* next(T* x) {
    if (f == nullptr || x == nullptr || x == l->elem) return nullptr;
    kivListItem<T>* item = find(x);
    return item != nullptr && item->next != nullptr ? item->next->elem : nullptr;
  }
  // The element after the first item whose id is id; x only refuses null.
  T* next(T* x, const char* id) {
    if (f == nullptr || x == nullptr || id == nullptr || same_id(l, id)) return nullptr;
    kivListItem<T>* item = find_id(id);
    return item != nullptr && item->next != nullptr ? item->next->elem : nullptr;
  }
  // The element before the first item holding x; null when x is null, the
  // first element, or not held.
  T* previous(T* x) {
    if (f == nullptr || x == nullptr || x == f->elem) return nullptr;
    kivListItem<T>* item = find(x);
    return item != nullptr && item->prev != nullptr ? item->prev->elem : nullptr;
  }
  T* previous(T* x, const char* id) {
    if (f == nullptr || x == nullptr || id == nullptr || same_id(f, id)) return nullptr;
    kivListItem<T>* item = find_id(id);
    return item != nullptr && item->prev != nullptr ? item->prev->elem : nullptr;
  }

  // For a walk by value over copies of the elements (a script gets a
  // kivList<char>'s texts back as new strings): the element after the item
  // the last such walk (or get) reached when same(its element) holds, else
  // after the first item for which it holds; null when none does or that
  // item is the last. The item answered is where the walk goes on.
  template <class Same>
  T* next_like(Same same) {
    return step_like(same, +1);
  }
  // The same towards the front.
  template <class Same>
  T* previous_like(Same same) {
    return step_like(same, -1);
  }

  // The element at index idx; null outside 0 to size() - 1.
  T* get(int idx) {
    kivListItem<T>* item = item_at(idx);
    return item != nullptr ? item->elem : nullptr;
  }

  // Removes the first item holding x (never the element); 3 when none does.
  int destroy(T* x) {
    kivListItem<T>* item = find(x);
    if (item == nullptr) return KIVLIST_ERROR_NOT_FOUND;
    forget_positions();
    unindex(item);
    if (item->prev != nullptr) item->prev->next = item->next; else f = item->next;
    if (item->next != nullptr) item->next->prev = item->prev; else l = item->prev;
    delete item;
    --n;
    return KIVLIST_ERROR_BASE;
  }

  // Removes items from the front while the first element is not null: an
  // item holding null and everything behind it stay.
  int clear() {
    while (first() != nullptr) destroy(first());
    return KIVLIST_ERROR_BASE;
  }

  // Same number of items, and every element of this list is in gl.
  bool IsIdenticalTo(kivList* gl) {
    return size_of(gl) == n && all_held_by(gl);
  }
  // gl has at least as many items, and every element of this list is in gl.
  bool IsSubsetOf(kivList* gl) {
    return size_of(gl) >= n && all_held_by(gl);
  }

  // A new list (owned by the caller, no ids, of the larger capacity): this
  // list's elements in order, then those of other that this list does not
  // hold, as many as the capacity takes.
  kivList* lunion(kivList* other) {
    kivList* u = new kivList(other != nullptr && other->cap > cap ? other->cap : cap);
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) u->append(item->elem);
    if (other != nullptr) {
      for (kivListItem<T>* item = other->f; item != nullptr; item = item->next) {
        if (!exists(item->elem)) u->append(item->elem);
      }
    }
    return u;
  }

  // Index of the first item holding x; -1 when none.
  int position(T* x) {
    int idx = 0;
    for (kivListItem<T>* item = f; item != nullptr; item = item->next, ++idx) {
      if (item->elem == x) return idx;
    }
    return -1;
  }

  // Calls visit(element) for every item, front to back, in one walk (a
  // walk by get(i) starts again from the front for every index).
  template <class Visit>
  void for_each(Visit visit) {
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) visit(item->elem);
  }

  int kivListSize() { return n; }
  int capacity() const { return cap; }

 private:
  static int size_of(kivList* gl) { return gl != nullptr ? gl->n : 0; }
  static bool same_id(kivListItem<T>* item, const char* id) {
    return item->getID() != nullptr && std::strcmp(item->getID(), id) == 0;
  }

  void link_last(kivListItem<T>* item) {
    item->prev = l;
    if (l != nullptr) l->next = item; else f = item;
    l = item;
    ++n;
    if (index != nullptr) {
      first_holding& entry = (*index)[item->elem];
      if (entry.count++ == 0) entry.item = item;
    }
  }
  // The item at idx, reached from the front, the back or the cursor,
  // whichever is nearest; it becomes the cursor.
  kivListItem<T>* item_at(int idx) {
    if (idx < 0 || idx >= n) return nullptr;
    kivListItem<T>* item = f;
    int at = 0;
    if (n - 1 - idx < idx) {
      item = l;
      at = n - 1;
    }
    if (cursor != nullptr && std::abs(idx - cursor_at) < std::abs(idx - at)) {
      item = cursor;
      at = cursor_at;
    }
    for (; at < idx; ++at) item = item->next;
    for (; at > idx; --at) item = item->prev;
    cursor = item;
    cursor_at = idx;
    return item;
  }
  template <class Same>
  T* step_like(Same same, int step) {
    kivListItem<T>* item = cursor != nullptr && same(cursor->elem) ? cursor : nullptr;
    int at = cursor_at;
    if (item == nullptr) {
      at = 0;
      for (item = f; item != nullptr && !same(item->elem); item = item->next) ++at;
    }
    kivListItem<T>* to = item == nullptr ? nullptr : step > 0 ? item->next : item->prev;
    if (to == nullptr) return nullptr;
    cursor = to;
    cursor_at = at + step;
    return to->elem;
  }
  // Items moved or went: the cursor's index no longer holds.
  void forget_positions() {
    cursor = nullptr;
    cursor_at = -1;
  }

  // The first item holding x, and how many items hold it.
  struct first_holding {
    kivListItem<T>* item = nullptr;
    int count = 0;
  };
  // Lists this long find an element through the index.
  static const int kIndexedSize = 16;

  kivListItem<T>* find(T* x) {
    if (index == nullptr && n >= kIndexedSize) {
      index = new std::unordered_map<T*, first_holding>;
      for (kivListItem<T>* item = f; item != nullptr; item = item->next) {
        first_holding& entry = (*index)[item->elem];
        if (entry.count++ == 0) entry.item = item;
      }
    }
    if (index != nullptr) {
      const auto found = index->find(x);
      return found != index->end() ? found->second.item : nullptr;
    }
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) {
      if (item->elem == x) return item;
    }
    return nullptr;
  }
  // The index before item goes: the first item holding its element after
  // it, when item was the first.
  void unindex(kivListItem<T>* item) {
    if (index == nullptr) return;
    const auto found = index->find(item->elem);
    if (found == index->end()) return;
    if (--found->second.count == 0) {
      index->erase(found);
      return;
    }
    if (found->second.item != item) return;
    kivListItem<T>* later = item->next;
    while (later != nullptr && later->elem != item->elem) later = later->next;
    found->second.item = later;
  }
  // Inserting in the middle makes the index's first items unsure.
  void drop_index() {
    delete index;
    index = nullptr;
  }
  kivListItem<T>* find_id(const char* id) {
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) {
      if (same_id(item, id)) return item;
    }
    return nullptr;
  }
  bool all_held_by(kivList* gl) {
    for (kivListItem<T>* item = f; item != nullptr; item = item->next) {
      if (gl == nullptr || !gl->exists(item->elem)) return false;
    }
    return true;
  }

  kivListItem<T>* l = nullptr;  // last item
  kivListItem<T>* f = nullptr;  // first item
  int n = 0;                    // number of items, 0 to cap
  int cap;                      // most items the list takes
  kivListItem<T>* cursor = nullptr;  // the item the last get reached
  int cursor_at = -1;                // its index
  std::unordered_map<T*, first_holding>* index = nullptr;  // by element, built when needed
};

// Reads t from s through a string stream with the manipulator f (std::dec or
// std::hex) applied first; true, with t written, when a number was read.
template <class T>
bool from_string(T& t, const std::string& s, std::ios_base& (*f)(std::ios_base&)) {
  std::istringstream in(s);
  T value;
  if (!(in >> f >> value)) return false;
  t = value;
  return true;
}

#endif  // KIV_API_KIVLIST_H
