// Blank-separated name lists as channels keep them (their routes): read
// into a caller's list, merged with new names, written back.
#ifndef KIV_API_NAME_LISTS_H
#define KIV_API_NAME_LISTS_H

#include <functional>
#include <string>
#include <vector>

#include "kivList.h"

class design;
class route;

namespace name_lists {

// A new list (owned by the caller) of new copies of the blank-separated
// names of text; empty for null. Names beyond the list's capacity are
// dropped.
kivList<char>* to_list(const char* text);

// Frees a list made by to_list (or any list of new[] strings) with its
// strings; null does nothing.
void release(kivList<char>* list);
// The names of text followed by each given name that is not among them
// yet, in order; null entries of the given list are skipped.
std::vector<std::string> merge(const char* text, kivList<char>* given);

// Takes the given names out of the names of text: removed gets each name
// taken out (as often as text held it), kept the remaining names joined by
// single blanks. 0 when every given name was found; KIV_ERROR_INVALID_ARG
// for a null or empty given list and KIV_ERROR_NOEXIST_ROUTE for a null
// text (nothing removed), KIV_ERROR_NOEXIST_ROUTE when some name was not
// found (the others are removed).
int remove(const char* text, kivList<char>* given, std::vector<std::string>* removed, std::string* kept);
// A channel's del_routes over its route attribute: removes the given names
// (store receives the remaining text, null when none is left), takes each
// removed route out of the design and reports a failing code through the
// design's handler.
int del_routes(design* parent, const char* current, kivList<char>* given,
               const std::function<void(const char*)>& store);
// A new list (owned by the caller) of the routes of the design named in
// text, in its order; empty without design.
kivList<route>* routes_of(design* d, const char* text);
// The stored form of names: joined by single blanks, null when none is left
// (an absent attribute).
const char* stored(const std::string& joined);

}  // namespace name_lists

#endif  // KIV_API_NAME_LISTS_H
