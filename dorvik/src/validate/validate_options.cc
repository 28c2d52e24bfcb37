// Compiler and linker options of the design and its processes (see
// validate_options.h).
#include "validate_options.h"

#include <cstring>
#include <set>
#include <sstream>

#include "diagnostics.h"

namespace dorvik {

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

// Why `value` is no sound option list, or "" when it is one. A link
// option list may also name files the linker takes.
std::string option_list_problem(const char* value, bool link) {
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

void check(const char* value, const std::string& label, const char* attribute,
           std::vector<std::string>& lines) {
  if (value == nullptr) return;
  const bool link = std::strcmp(attribute, "lopts") == 0 ||
                    std::strcmp(attribute, "tlm_link_options") == 0;
  const std::string problem = option_list_problem(value, link);
  if (!problem.empty()) lines.push_back(problem_line(label, attribute, problem));
}

void check_design_option(const char* value, const std::string& label, const char* attribute,
                         std::vector<std::string>& lines) {
  if (value != nullptr && std::strcmp(value, "NONE") == 0) return;
  check(value, label, attribute, lines);
}

}  // namespace

void check_options(vyt::design* des, std::vector<std::string>& lines) {
  const std::string design = element_label("DESIGN", des->get_name(), 1);
  check_design_option(des->get_tlm_compile_options(), design, "tlm_compile_options", lines);
  check_design_option(des->get_tlm_link_options(), design, "tlm_link_options", lines);
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const std::string label = element_label("LEAF", leaf->get_name());
      check(leaf->get_copts(), label, "copts", lines);
      check(leaf->get_lopts(), label, "lopts", lines);
    }
  }
}

}  // namespace dorvik
