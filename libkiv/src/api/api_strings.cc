/*
 * Builds new strings and word lists out of C strings, taking null as empty or absent input. The
 * list helpers go through split_blanks, so they compare whole words and drop surplus blanks when
 * they join again.
 */
#include "api_strings.h"

#include <cstring>

char* copy_string(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

std::vector<std::string> split_blanks(const char* text) {
  std::vector<std::string> tokens;
  if (text == nullptr) return tokens;
  std::string token;
  for (const char* c = text;; ++c) {
    // The end of the text takes the same branch as a blank, so the last token is stored too. Runs
    // of blanks give no empty tokens, and a tab counts as part of a token.
    if (*c == ' ' || *c == '\0') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
      if (*c == '\0') break;
    } else {
      token += *c;
    }
  }
  return tokens;
}

std::string join_blanks(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& token : tokens) text += (text.empty() ? "" : " ") + token;
  return text;
}

namespace {

char* joined(char* base, const char* separator, const char* add) {
  if (base == nullptr) return copy_string(add != nullptr ? add : "");
  // The text is complete before base is released, so add may point into base. A null add still
  // leaves the separator at the end.
  const std::string text = std::string(base) + separator + (add != nullptr ? add : "");
  delete[] base;
  return copy_string(text.c_str());
}

}  // namespace

char* addString(char* base, const char* add) { return joined(base, " ", add); }

char* addStringRoute(char* base, const char* add) { return joined(base, "->", add); }

bool stringPresent(const char* base, const char* test) {
  if (base == nullptr || test == nullptr) return false;
  for (const std::string& token : split_blanks(base)) {
    // Whole tokens count: "ch1" is not present in "ch10 ch2".
    if (token == test) return true;
  }
  return false;
}

bool startsDigit(const char* text) {
  return text != nullptr && text[0] >= '0' && text[0] <= '9';
}

std::string replace_word(const char* text, const std::string& from, const std::string& to) {
  std::vector<std::string> words = split_blanks(text);
  for (std::string& word : words) {
    if (word == from) word = to;
  }
  return join_blanks(words);
}
