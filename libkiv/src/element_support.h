// Building blocks shared by the generated element classes of every file
// format: owned child lists with a capacity and a cursor, and the handling of
// attributes held as heap C strings.
#ifndef KIV_ELEMENT_SUPPORT_H
#define KIV_ELEMENT_SUPPORT_H

#include <cstddef>
#include <cstdio>
#include <vector>

namespace kiv {

// Stops the program when an element is asked to write to a NULL stream.
// Always on, also in release builds.
void require_stream(FILE* oFile, const char* where);

// A reader's diagnostic line on standard error:
//   ERROR: <message> at symbol "<text>" on line <line>
void print_diagnostic(const char* message, const char* text, int line);

// Writes `indent` TAB characters (none for 0 or less).
void write_indent(FILE* oFile, int indent);

// Stores a fresh copy of `value` in `field`, releasing the old string; NULL
// and "" leave the attribute absent. Copies before releasing, so a value that
// is the stored string itself is safe.
void attr_set(char*& field, const char* value);

// A fresh malloc'ed copy of the stored string, or NULL when absent.
char* attr_dup(const char* field);

// Debug line: "cls::accessor is value\n", or "accessor is NULL\n".
void attr_print(const char* cls, const char* accessor, const char* field);

// File form: ` name = "value"`; nothing when absent or empty.
void attr_fprint(FILE* oFile, const char* file_name, const char* field);

// Releases the stored string and makes the attribute absent.
void attr_clear(char*& field);

// The children of one kind of an element: owned, in list order, at most
// `Capacity` of them (0 means no limit), with the list's shared cursor.
// Storage grows with the children actually held.
template <class T, int Capacity>
class ChildList {
 public:
  ChildList() = default;
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;
  ~ChildList() { clear(); }

  void set_index(int i) { cursor_ = i; }
  int index() const { return cursor_; }
  int size() const { return static_cast<int>(items_.size()); }

  // The child at the cursor, advancing it; NULL (cursor unchanged) when the
  // cursor is negative or at or past the end.
  T* next() {
    if (cursor_ < 0 || cursor_ >= size()) return nullptr;
    return items_[cursor_++];
  }

  // The child at `i`, NULL for a position outside the list.
  T* at(int i) const {
    if (i < 0 || i >= size()) return nullptr;
    return items_[i];
  }

  // Takes ownership of `item`; false (caller keeps it) for NULL or a full list.
  bool add(T* item) {
    if (item == nullptr) return false;
    if (Capacity > 0 && size() >= Capacity) return false;
    items_.push_back(item);
    return true;
  }

  // Destroys the child at `i` and closes the gap; a deletion in front of the
  // cursor pulls the cursor back by one. False for a position outside.
  bool del(int i) {
    if (i < 0 || i >= size()) return false;
    delete items_[i];
    items_.erase(items_.begin() + i);
    if (i < cursor_ && cursor_ > 0) --cursor_;
    return true;
  }

  // Destroys every child; the list is empty with its cursor at 0.
  void clear() {
    for (T* item : items_) delete item;
    items_.clear();
    cursor_ = 0;
  }

  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

 private:
  int cursor_ = 0;
  std::vector<T*> items_;
};

}  // namespace kiv

#endif
