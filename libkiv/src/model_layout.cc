// What a model directory holds (see model_layout.h).
#include "model_layout.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "utils.h"

namespace kiv {

namespace {

// A NULL `a` matches nothing, so a leaf or PE without a category counts as neither "FM" nor
// "PROCESSOR". `b` must not be NULL.
bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// The blank-separated names of `list`.
std::vector<std::string> words_of(const char* list) {
  std::vector<std::string> words;
  str_handler tokens(list, ' ');
  while (char* word = tokens.get_next()) {
    words.emplace_back(word);
    // The vector holds its own copy of the characters, so the word can be released here.
    std::free(word);
  }
  return words;
}

}  // namespace

std::string base_name(const std::string& file) {
  // The folders go first, so that a dot in a folder name, as in "v1.2/main", is not taken for the
  // start of an extension.
  const std::size_t slash = file.rfind('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

const char* const kModelMakefile = "Makefile";
const char* const kModelSimulator = "tlm";

const std::vector<std::string>& model_folders() {
  static const std::vector<std::string> folders = {"srcs", "incs", "bin"};
  return folders;
}

std::string main_object_name() { return std::string(kModelSimulator) + ".o"; }

std::string object_name(const std::string& process, const std::string& file) {
  return process + "." + base_name(file) + ".o";
}

std::string rtos_header_name(const std::string& pe) { return "rtos_" + pe + ".h"; }

std::string working_name(const std::string& file) { return "." + file + ".XXXXXX"; }

// A leaf "p1" with the C files "a.c lib/b.c" adds "p1.a.o" and "p1.b.o". Files of one leaf that
// share a base name add the same entry twice; nothing here removes duplicates.
std::vector<std::string> model_entries(vyt::design* design) {
  std::vector<std::string> entries = model_folders();
  entries.push_back(kModelMakefile);
  entries.push_back(kModelSimulator);
  entries.push_back(main_object_name());
  // A FIFO manager ("FM") has no C code of its own to compile.
  for (int p = 0; vyt::pe* pe = design->get_pe_idx(p); ++p)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (leaf->get_name() != nullptr && !same(leaf->get_category(), "FM"))
        for (const std::string& file : words_of(leaf->get_cfiles()))
          entries.push_back(object_name(leaf->get_name(), file));
  return entries;
}

std::string timed_pe_name_problem(vyt::pe* pe, const std::vector<std::string>& entries) {
  if (pe->get_name() == nullptr) return "";
  const std::string name = pe->get_name();
  // The annotated C of a PE's processes lies in <model>/<PE>/<process>.
  struct Made {
    std::string what;
    std::string file;
  };
  std::vector<Made> made;
  // A PE without leaves gets no folder, so its name is held neither against the entries nor, by
  // itself, against the length limit.
  if (pe->get_leaf_idx(0) != nullptr) {
    for (const std::string& entry : entries)
      if (entry == name)
        return "the timed model directory holds " + entry +
               " of its own, where the folder of the PE's annotated C would go";
    made.push_back({"the folder of its annotated C", name});
  }
  // The working name is 8 bytes longer than the header's final name, so checking it covers both.
  // It adds 15 bytes to the PE's name: with a NAME_MAX of 255, a processor name of 240 bytes
  // passes and one of 241 does not.
  if (same(pe->get_category(), "PROCESSOR"))
    made.push_back({"the working name of its RTOS header, " + working_name(rtos_header_name("<PE>")) +
                        ",",
                    working_name(rtos_header_name(name))});
  for (const Made& m : made)
    if (m.file.size() > NAME_MAX)
      return m.what + " has " + std::to_string(m.file.size()) +
             " bytes, past the file system's limit of " + std::to_string(NAME_MAX);
  return "";
}

}  // namespace kiv
