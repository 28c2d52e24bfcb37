/*
 * Treats a blank-separated string as an ordered list of names: text is split, changed as a vector
 * and joined again. A change of a stored attribute runs through del_routes, which has remove work
 * out the new text, hands it to store, and only then takes the routes out of the design and
 * reports a failing code. The lists made here belong to the caller.
 */
#include "name_lists.h"

#include <algorithm>

#include "api_strings.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"

namespace name_lists {

kivList<char>* to_list(const char* text) {
  kivList<char>* list = new kivList<char>;
  for (const std::string& name : split_blanks(text)) {
    char* copy = copy_string(name.c_str());
    // A non-zero result means the list did not take the copy, so it is freed here; nothing else
    // would own it.
    if (list->append(copy) != 0) delete[] copy;
  }
  return list;
}

void release(kivList<char>* list) {
  for (int i = 0; list != nullptr && i < list->kivListSize(); ++i) delete[] list->get(i);
  delete list;
}

std::vector<std::string> merge(const char* text, kivList<char>* given) {
  std::vector<std::string> names = split_blanks(text);
  if (given == nullptr) return names;
  for (int i = 0; i < given->kivListSize(); ++i) {
    for (const std::string& name : split_blanks(given->get(i))) {
      // Repeats already in text stay, but a given name is added once: "a a b" with "b c" and "c"
      // gives a, a, b, c.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

int remove(const char* text, kivList<char>* given, std::vector<std::string>* removed, std::string* kept) {
  if (given == nullptr || given->kivListSize() == 0) return KIV_ERROR_INVALID_ARG;
  if (text == nullptr) return KIV_ERROR_NOEXIST_ROUTE;
  std::vector<std::string> names = split_blanks(text);
  bool all_found = true;
  for (int i = 0; i < given->kivListSize(); ++i) {
    if (given->get(i) == nullptr) continue;
    const std::string name = given->get(i);
    const size_t before = names.size();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    if (names.size() == before) all_found = false;
    // One entry per occurrence: for text "a b a" and the name "a", before is 3 and one name is
    // left, so "a" is pushed twice.
    for (size_t n = names.size(); n < before; ++n) removed->push_back(name);
  }
  *kept = join_blanks(names);
  return all_found ? KIV_ERROR_NO_ERROR : KIV_ERROR_NOEXIST_ROUTE;
}

int del_routes(design* parent, const char* current, kivList<char>* given,
               const std::function<void(const char*)>& store) {
  std::vector<std::string> removed;
  std::string kept;
  const int code = remove(current, given, &removed, &kept);
  // In both excluded cases remove returns before it fills kept, so storing would erase the
  // attribute.
  if (code != KIV_ERROR_INVALID_ARG && current != nullptr) {
    store(stored(kept));
    for (const std::string& name : removed) {
      if (parent != nullptr) parent->take_route_out(name.c_str());
    }
  }
  if (code != KIV_ERROR_NO_ERROR && parent != nullptr) parent->errhandler->singleError(code);
  return code;
}

kivList<route>* routes_of(design* d, const char* text) {
  kivList<route>* list = new kivList<route>(200);
  for (const std::string& name : split_blanks(text)) {
    route* r = d == nullptr ? nullptr : d->getRoute(const_cast<char*>(name.c_str()));
    if (r != nullptr) list->append(r);
  }
  return list;
}

// The pointer lies inside joined and holds only while that string lives unchanged.
const char* stored(const std::string& joined) { return joined.empty() ? nullptr : joined.c_str(); }

}  // namespace name_lists
