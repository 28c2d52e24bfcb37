#include "name_lists.h"

#include <algorithm>

#include "api_strings.h"

namespace name_lists {

kivList<char>* to_list(const char* text) {
  kivList<char>* list = new kivList<char>;
  for (const std::string& name : split_blanks(text)) {
    char* copy = copy_string(name.c_str());
    if (list->append(copy) != 0) delete[] copy;
  }
  return list;
}

std::vector<std::string> merge(const char* text, kivList<char>* given) {
  std::vector<std::string> names = split_blanks(text);
  if (given == nullptr) return names;
  for (int i = 0; i < given->kivListSize(); ++i) {
    for (const std::string& name : split_blanks(given->get(i))) {
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  }
  return names;
}

const char* stored(const std::string& joined) { return joined.empty() ? nullptr : joined.c_str(); }

}  // namespace name_lists
