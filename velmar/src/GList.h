// The estimator's list: a doubly linked list of element pointers whose items
// may carry a text id.
//
// A list owns its items and their id copies, never the elements. Elements are
// identified by pointer; operations that look an element up act on the first
// item that holds it. A list holds at most GLIST_CAPACITY items and refuses
// further ones.
#ifndef VELMAR_GLIST_H
#define VELMAR_GLIST_H

#include <memory>
#include <string>

// Result codes of the list operations.
const int GLIST_DONE = 0;
const int GLIST_FULL = 1;
const int GLIST_BAD_POSITION = 2;
const int GLIST_ABSENT = 3;
const int GLIST_NULL_ELEMENT = 4;

const int GLIST_CAPACITY = 100000;

template <class elem_type>
class GListItem {
 public:
  GListItem(elem_type* e, const char* itemId) : elem(e) {
    if (itemId != nullptr && itemId[0] != '\0') {
      hasId = true;
      id = itemId;
    }
  }

  // The item's id; NULL when it has none.
  const char* getID() const { return hasId ? id.c_str() : nullptr; }
  bool has_id(const char* other) const { return hasId && id == other; }

  elem_type* elem;
  GListItem* next = nullptr;
  GListItem* prev = nullptr;

 private:
  bool hasId = false;
  std::string id;
};

template <class elem_type>
class GList {
 public:
  using Item = GListItem<elem_type>;

  GList() = default;
  GList(const GList&) = delete;
  GList& operator=(const GList&) = delete;
  ~GList() {
    while (f != nullptr) {
      Item* next = f->next;
      delete f;
      f = next;
    }
  }

  // Adds x at the end. GLIST_NULL_ELEMENT for a null x, GLIST_FULL when the
  // list is full; nothing is added then.
  int append(elem_type* x) {
    if (x == nullptr) return GLIST_NULL_ELEMENT;
    return append(x, nullptr);
  }

  // As append(x), but a null x is accepted. The item keeps a copy of a
  // non-empty id.
  int append(elem_type* x, const char* id) { return insert_at(x, id, n); }

  // Makes x the element at position pos (0 the front, size() the end).
  // A null x adds nothing and gives GLIST_DONE; GLIST_FULL when full,
  // GLIST_BAD_POSITION for pos outside 0..size().
  int insert(elem_type* x, int pos) { return insert(x, nullptr, pos); }
  int insert(elem_type* x, const char* id, int pos) {
    if (x == nullptr) return GLIST_DONE;
    if (n >= GLIST_CAPACITY) return GLIST_FULL;
    if (pos < 0 || pos > n) return GLIST_BAD_POSITION;
    return insert_at(x, id, pos);
  }

  // A new list with the same elements and ids in order. Empty when the first
  // element is null; later null elements are left out.
  std::unique_ptr<GList> getCopy() const {
    auto copy = std::make_unique<GList>();
    if (f == nullptr || f->elem == nullptr) return copy;
    for (Item* i = f; i != nullptr; i = i->next)
      if (i->elem != nullptr) copy->append(i->elem, i->getID());
    return copy;
  }

  // True when an item holds x (x must not be null).
  bool exists(const elem_type* x) const { return find(x) != nullptr; }

  elem_type* first() const { return f == nullptr ? nullptr : f->elem; }
  elem_type* last() const { return l == nullptr ? nullptr : l->elem; }

  // The element after the first item holding x; null when x is null, absent
  // or the last element.
  elem_type* next(const elem_type* x) const {
    if (x == nullptr || x == last()) return nullptr;
    Item* i = find(x);
    return i == nullptr || i->next == nullptr ? nullptr : i->next->elem;
  }

  // The element after the first item whose id is `id`; null when x or id is
  // null, the last item has that id, or no item has it.
  elem_type* next(const elem_type* x, const char* id) const {
    if (f == nullptr || x == nullptr || id == nullptr || l->has_id(id)) return nullptr;
    Item* i = find_id(id);
    return i == nullptr || i->next == nullptr ? nullptr : i->next->elem;
  }

  // The element before the first item holding x; null when x is null,
  // absent or the first element.
  elem_type* previous(const elem_type* x) const {
    if (x == nullptr || x == first()) return nullptr;
    Item* i = find(x);
    return i == nullptr || i->prev == nullptr ? nullptr : i->prev->elem;
  }

  // The element before the first item whose id is `id`; null when x or id
  // is null, the first item has that id, or no item has it.
  elem_type* previous(const elem_type* x, const char* id) const {
    if (f == nullptr || x == nullptr || id == nullptr || f->has_id(id)) return nullptr;
    Item* i = find_id(id);
    return i == nullptr || i->prev == nullptr ? nullptr : i->prev->elem;
  }

  // The element at position i from 0; null outside 0..size()-1.
  elem_type* get(int i) const {
    if (i < 0 || i >= n) return nullptr;
    Item* item = f;
    while (i-- > 0) item = item->next;
    return item->elem;
  }

  // Removes the first item holding x (the element is not freed); GLIST_ABSENT
  // when there is none.
  int destroy(const elem_type* x) {
    Item* i = find(x);
    if (i == nullptr) return GLIST_ABSENT;
    (i->prev != nullptr ? i->prev->next : f) = i->next;
    (i->next != nullptr ? i->next->prev : l) = i->prev;
    delete i;
    --n;
    return GLIST_DONE;
  }

  // Removes items from the front while the first element is not null.
  int clear() {
    while (first() != nullptr) {
      int result = destroy(first());
      if (result != GLIST_DONE) return result;
    }
    return GLIST_DONE;
  }

  // The position of the first item holding x; -1 when absent.
  int position(const elem_type* x) const {
    int pos = 0;
    for (Item* i = f; i != nullptr; i = i->next, ++pos)
      if (i->elem == x) return pos;
    return -1;
  }

  int size() const { return n; }

  // The first item, for walks that need the ids.
  const Item* first_item() const { return f; }

 private:
  int insert_at(elem_type* x, const char* id, int pos) {
    if (n >= GLIST_CAPACITY) return GLIST_FULL;
    Item* item = new Item(x, id);
    Item* after = pos == n ? nullptr : item_at(pos);  // the item that follows
    Item* before = after == nullptr ? l : after->prev;
    item->prev = before;
    item->next = after;
    (before != nullptr ? before->next : f) = item;
    (after != nullptr ? after->prev : l) = item;
    ++n;
    return GLIST_DONE;
  }

  Item* item_at(int pos) const {
    Item* i = f;
    while (pos-- > 0) i = i->next;
    return i;
  }

  Item* find(const elem_type* x) const {
    for (Item* i = f; i != nullptr; i = i->next)
      if (i->elem == x) return i;
    return nullptr;
  }

  Item* find_id(const char* id) const {
    for (Item* i = f; i != nullptr; i = i->next)
      if (i->has_id(id)) return i;
    return nullptr;
  }

  Item* l = nullptr;
  Item* f = nullptr;
  int n = 0;
};

#endif
