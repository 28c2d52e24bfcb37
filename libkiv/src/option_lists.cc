// Compiler and linker option lists (see option_lists.h).
#include "option_lists.h"

#include <cstring>
#include <set>
#include <sstream>

namespace {

// gcc options whose argument may follow as a separate word.
const std::set<std::string> kOptionsWithArgument = {
    "-I",       "-D",         "-U",        "-L",      "-l",      "-include",     "-imacros",
    "-isystem", "-idirafter", "-iquote",   "-x",      "-u",      "-T",           "-z",
    "-MF",      "-MT",        "-MQ",       "-Xlinker", "-Xassembler", "-Xpreprocessor",
    "-B",       "-e",         "--entry",   "--param", "-iprefix", "-iwithprefix",
    "-iwithprefixbefore",     "-isysroot", "--sysroot", "-imultilib", "-aux-info"};

// True for a file the linker takes as an input: an archive, a shared
// library or an object.
bool is_link_input(const std::string& word) {
  for (const char* suffix : {".a", ".so", ".o"}) {
    const std::size_t length = std::strlen(suffix);
    if (word.size() > length && word.compare(word.size() - length, length, suffix) == 0 &&
        word[word.size() - length - 1] != '/')
      return true;
  }
  return false;
}

// Characters make or the shell reads as more than part of a word.
const char kSpecial[] = "$#;&|<>()`\\'\"*?[]{}~!";

}  // namespace

std::string option_list_problem(const char* value, bool link) {
  if (value == nullptr) return "";
  std::istringstream words(value);
  std::string word;
  bool argument_due = false;
  while (words >> word) {
    const std::size_t special = word.find_first_of(kSpecial);
    if (special != std::string::npos)
      return "the word " + word + " holds " + word[special] +
             ", which make or the shell would interpret";
    // gcc reads a lone "-" as standard input, as a file or an argument.
    if (word == "-") return "the word - is no option; gcc would read standard input";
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
  if (argument_due) return "the last option " + word + " lacks its argument";
  return "";
}

