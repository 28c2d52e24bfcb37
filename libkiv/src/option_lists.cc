// Compiler and linker option lists (see option_lists.h).
#include "option_lists.h"

#include <cctype>
#include <cstring>
#include <set>

namespace {

// gcc options whose argument may follow as a separate word.
const std::set<std::string> kOptionsWithArgument = {
    "-I",       "-D",         "-U",        "-L",      "-l",      "-include",     "-imacros",
    "-isystem", "-idirafter", "-iquote",   "-x",      "-u",      "-T",           "-z",
    "-MF",      "-MT",        "-MQ",       "-Xlinker", "-Xassembler", "-Xpreprocessor",
    "-B",       "-e",         "--entry",   "--param", "-iprefix", "-iwithprefix",
    "-iwithprefixbefore",     "-isysroot", "--sysroot", "-imultilib", "-aux-info"};

bool ends_with(const std::string& word, const std::string& suffix) {
  return word.size() > suffix.size() &&
         word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// True for a shared library with a version after ".so": "libx.so.1",
// "libx.so.1.2".
bool is_versioned_shared_library(const std::string& word) {
  const std::size_t so = word.rfind(".so.");
  if (so == std::string::npos || so == 0 || word[so - 1] == '/') return false;
  bool digit_due = true;
  for (std::size_t i = so + 4; i < word.size(); ++i) {
    if (word[i] == '.' && !digit_due) digit_due = true;
    else if (std::isdigit(static_cast<unsigned char>(word[i]))) digit_due = false;
    else return false;
  }
  return !digit_due;
}

// True for a file the linker takes as an input: an archive, a shared
// library (also a versioned one) or an object.
bool is_link_input(const std::string& word) {
  for (const char* suffix : {".a", ".so", ".o"})
    if (ends_with(word, suffix) && word[word.size() - std::strlen(suffix) - 1] != '/') return true;
  return is_versioned_shared_library(word);
}

// Characters the shell expands or acts on where they stand unquoted.
const char kUnquotedSpecial[] = "$`;&|<>()*?[]{}~!#";

// What a backslash escapes within double quotes.
const char kEscapedInDoubleQuotes[] = "\"\\$`";

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string option_words(const char* value, std::vector<std::string>& words) {
  words.clear();
  if (value == nullptr) return "";
  const std::string text = value;
  std::size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    // One word: up to the next blank outside quotes.
    const std::size_t start = i;
    std::string word;
    while (i < text.size() && !is_blank(text[i])) {
      const char c = text[i];
      if (c == '\'') {
        const std::size_t close = text.find('\'', i + 1);
        if (close == std::string::npos)
          return "the word starting " + text.substr(start) + " leaves a single quote open";
        word += text.substr(i + 1, close - i - 1);
        i = close + 1;
      } else if (c == '"') {
        for (++i;; ++i) {
          if (i == text.size())
            return "the word starting " + text.substr(start) + " leaves a double quote open";
          if (text[i] == '"') break;
          if (text[i] == '\\' && i + 1 < text.size() &&
              std::strchr(kEscapedInDoubleQuotes, text[i + 1]) != nullptr) {
            word += text[++i];
          } else if (text[i] == '$' || text[i] == '`') {
            return "the word " + text.substr(start, i + 1 - start) + "... holds " + text[i] +
                   " within double quotes, which the shell would expand (write \\" + text[i] +
                   " or use single quotes)";
          } else {
            word += text[i];
          }
        }
        ++i;
      } else if (c == '\\') {
        // The shell drops a backslash before a line break with the break.
        if (i + 1 == text.size() || text[i + 1] == '\n' || text[i + 1] == '\r')
          return "the word " + text.substr(start, i + 1 - start) +
                 " ends in a backslash that escapes no character";
        word += text[i + 1];
        i += 2;
      } else if (std::strchr(kUnquotedSpecial, c) != nullptr) {
        std::size_t end = start;
        while (end < text.size() && !is_blank(text[end])) ++end;
        return "the word " + text.substr(start, end - start) + " holds " + c +
               " outside quotes, which make or the shell would interpret (quote it, or write \\" +
               c + ")";
      } else {
        word += c;
        ++i;
      }
    }
    words.push_back(word);
  }
  return "";
}

std::string option_list_problem(const char* value, bool link) {
  std::vector<std::string> words;
  const std::string unreadable = option_words(value, words);
  if (!unreadable.empty()) return unreadable;
  bool argument_due = false;
  for (const std::string& word : words) {
    // gcc reads a lone "-" as standard input, as a file or an argument.
    if (word == "-") return "the word - is no option; gcc would read standard input";
    // gcc knows no option "--" and refuses the command.
    if (word == "--") return "the word -- is no option; gcc would refuse it";
    if (word.empty()) return "an empty word is no option; gcc would take it as an input file";
    if (argument_due) {
      argument_due = false;
      continue;
    }
    if (link && word[0] != '-' && is_link_input(word)) continue;
    if (word[0] != '-')
      return "the word " + word +
             " is no option (options begin with '-'); gcc would take it as an input file";
    argument_due = kOptionsWithArgument.count(word) != 0;
  }
  if (argument_due) return "the last option " + words.back() + " lacks its argument";
  return "";
}

namespace {

// gcc options that name a folder or a file it reads while compiling.
const char* const kPathOptions[] = {"-I", "-iquote", "-isystem", "-idirafter", "-include",
                                    "-imacros"};

// The path option that `word` begins with, or NULL.
const char* path_option_of(const std::string& word) {
  for (const char* option : kPathOptions)
    if (word.compare(0, std::strlen(option), option) == 0) return option;
  return nullptr;
}

std::string path_from(const std::string& path, const std::string& start) {
  const bool stays = path.empty() || path == "-" || path[0] == '/' || path[0] == '=' ||
                     path.compare(0, 8, "$SYSROOT") == 0;
  return stays ? path : start + "/" + path;
}

}  // namespace

std::vector<std::string> paths_from(const std::vector<std::string>& words,
                                    const std::string& start) {
  std::vector<std::string> result;
  bool argument_due = false;
  bool path_due = false;
  for (const std::string& word : words) {
    if (argument_due) {
      result.push_back(path_due ? path_from(word, start) : word);
      argument_due = path_due = false;
      continue;
    }
    const char* option = path_option_of(word);
    if (option != nullptr && word.size() > std::strlen(option))
      result.push_back(option + path_from(word.substr(std::strlen(option)), start));
    else
      result.push_back(word);
    argument_due = kOptionsWithArgument.count(word) != 0;
    path_due = option != nullptr && word == option;
  }
  return result;
}

std::string language_other_than_c(const std::vector<std::string>& words) {
  std::string language;
  bool argument_due = false;
  bool language_due = false;
  for (const std::string& word : words) {
    if (argument_due) {
      if (language_due) language = word;
      argument_due = language_due = false;
      continue;
    }
    if (word.size() > 2 && word.compare(0, 2, "-x") == 0) language = word.substr(2);
    argument_due = kOptionsWithArgument.count(word) != 0;
    language_due = word == "-x";
  }
  // "none" leaves the language to the file name, and a process's files end in ".c".
  return language == "c" || language == "none" ? "" : language;
}
