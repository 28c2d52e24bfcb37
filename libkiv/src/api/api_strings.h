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

// The blank-separated tokens of text, each equal to from replaced by to,
// joined by single blanks.
std::string replace_word(const char* text, const std::string& from, const std::string& to);

// A new string (delete[]): add alone when base is null, else base, one
// blank and add; base (a delete[] string of these helpers) is released.
char* addString(char* base, const char* add);
// The same with "->" between them (the display name of a route).
char* addStringRoute(char* base, const char* add);
// True when test equals one of the blank-separated tokens of base.
bool stringPresent(const char* base, const char* test);
// True when text begins with an ASCII digit.
bool startsDigit(const char* text);

#endif  // KIV_API_API_STRINGS_H
