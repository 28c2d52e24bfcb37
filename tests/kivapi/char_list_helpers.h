// Lists of names for the tests: a list of given names, and the texts of a
// returned list of new copies.
#ifndef KIV_TESTS_CHAR_LIST_HELPERS_H
#define KIV_TESTS_CHAR_LIST_HELPERS_H

#include <string>
#include <vector>

#include "kivList.h"

namespace kiv_test {

// A new list of the names (the list does not own them).
inline kivList<char>* names(std::vector<const char*> items) {
  kivList<char>* list = new kivList<char>;
  for (const char* item : items) list->append(const_cast<char*>(item));
  return list;
}

// The texts of a list of owned copies ("null" for a null entry), which it
// frees with the list.
inline std::vector<std::string> take_list(kivList<char>* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->kivListSize(); ++i) {
    out.push_back(list->get(i) != nullptr ? list->get(i) : "null");
    delete[] list->get(i);
  }
  delete list;
  return out;
}

}  // namespace kiv_test

#endif  // KIV_TESTS_CHAR_LIST_HELPERS_H
