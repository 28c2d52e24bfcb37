// String helpers of the design API: copies handed to callers or kept by its
// objects, and the blank-separated name lists that design attributes hold.
#ifndef KIV_API_API_STRINGS_H
#define KIV_API_API_STRINGS_H

#include <string>
#include <vector>

// A new copy of text (release with delete[]); null for null.
char* copy_string(const char* text);

// The blank-separated tokens of text (none for null).
std::vector<std::string> split_blanks(const char* text);

// The tokens joined by single blanks.
std::string join_blanks(const std::vector<std::string>& tokens);

#endif  // KIV_API_API_STRINGS_H
