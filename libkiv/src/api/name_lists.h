// Blank-separated name lists as channels keep them (their routes): read
// into a caller's list, merged with new names, written back.
#ifndef KIV_API_NAME_LISTS_H
#define KIV_API_NAME_LISTS_H

#include <string>
#include <vector>

#include "kivList.h"

namespace name_lists {

// A new list (owned by the caller) of new copies of the blank-separated
// names of text; empty for null. Names beyond the list's capacity are
// dropped.
kivList<char>* to_list(const char* text);

// The names of text followed by each given name that is not among them
// yet, in order; null entries of the given list are skipped.
std::vector<std::string> merge(const char* text, kivList<char>* given);

// The stored form of names: joined by single blanks, null when none is left
// (an absent attribute).
const char* stored(const std::string& joined);

}  // namespace name_lists

#endif  // KIV_API_NAME_LISTS_H
