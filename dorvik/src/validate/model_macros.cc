// The macros of a written model against the design's names and each other
// (see model_macros.h).
#include "model_macros.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "diagnostics.h"
#include "validate_ends.h"

namespace dorvik {

namespace {

// The first definition met of a macro. The file is kept beside the body so that a later clash can
// name both places.
struct Definition {
  std::string body;
  std::string file;  // relative to the model directory
};

// Every "#define NAME body" of the model's sources and headers, first
// definition kept; a second one with another body is a problem line.
std::map<std::string, Definition> model_macros(vyt::design* des, const std::string& model_dir,
                                               std::vector<std::string>& lines) {
  // Group 1 is the name, group 2 the rest of the line. A macro with parameters keeps them in its
  // body: "#define F(a) a" gives the name F and the body "(a) a". Lines are matched as text,
  // without evaluating any #if around them.
  static const std::regex define(R"(^\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)(.*)$)");
  std::map<std::string, Definition> macros;
  for (const char* folder : {"incs", "srcs"}) {
    std::vector<std::filesystem::path> files;
    // With the error code, a folder that cannot be opened gives an empty iteration instead of an
    // exception, so it simply adds no macros.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(model_dir + "/" + folder, error))
      if (entry.is_regular_file(error)) files.push_back(entry.path());
    // Directory order is unspecified. Sorting, with incs taken before srcs, fixes which definition
    // counts as the first and keeps the problem lines in the same order on every run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
      std::ifstream in(path);
      const std::string file = std::string(folder) + "/" + path.filename().string();
      std::string line;
      std::smatch m;
      while (std::getline(in, line)) {
        if (!std::regex_match(line, m, define)) continue;
        // Blanks are cut at both ends but kept inside, so "#define A   1" and "#define A 1" agree,
        // while "(int) 1" and "(int)  1" count as two bodies.
        const std::string body = std::regex_replace(m[2].str(), std::regex(R"(^\s+|\s+$)"), "");
        auto [first, fresh] = macros.emplace(m[1].str(), Definition{body, file});
        // Repeating a macro with the same body is accepted. A third definition is still compared
        // with the first one, since emplace leaves the stored entry alone.
        if (!fresh && first->second.body != body)
          lines.push_back(problem_line(
              element_label("DESIGN", des->get_name()), "name",
              "the model defines the macro " + m[1].str() + " twice, as " + first->second.body +
                  " (" + first->second.file + ") and as " + body + " (" + file +
                  "): names of the design join into one"));
      }
    }
  }
  return macros;
}

// One design name the model uses as an identifier of its own.
struct Used {
  // The label is owned, but the name points to what the design returned and may be null, so the
  // list must not outlive the design.
  std::string label;
  const char* attribute;
  const char* name;
};

void add_leaf(vyt::leaf* leaf, std::vector<Used>& used) {
  const std::string label = element_label("LEAF", leaf->get_name());
  used.push_back({label, "name", leaf->get_name()});
  for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
    const std::string itf_label = element_label("INTERFACE", itf->get_name(), 0, label);
    for (auto [attribute, name] : interface_functions(itf)) used.push_back({itf_label, attribute, name});
  }
}

// Only the leaves below are collected, at any depth; the name of the HIER itself is not added.
void add_hier(vyt::hier* hier, std::vector<Used>& used) {
  for (int l = 0; vyt::leaf* leaf = hier->get_leaf_idx(l); ++l) add_leaf(leaf, used);
  for (int h = 0; vyt::hier* inner = hier->get_hier_idx(h); ++h) add_hier(inner, used);
}

// The names the model uses bare: processes and channel functions (C
// functions), buses, transducers and their interfaces and FIFOs (classes).
std::vector<Used> bare_names(vyt::design* des) {
  std::vector<Used> used;
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) add_leaf(leaf, used);
    for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) add_hier(hier, used);
  }
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    used.push_back({element_label("BUS", bus->get_name()), "name", bus->get_name()});
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    used.push_back({element_label("TX", tx->get_name()), "name", tx->get_name()});
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
      used.push_back({element_label("TXIF", txif->get_name()), "name", txif->get_name()});
    for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
      used.push_back({element_label("TXFIFO", fifo->get_name()), "name", fifo->get_name()});
  }
  return used;
}

}  // namespace

std::vector<std::string> check_model_macros(vyt::design* des, const std::string& model_dir) {
  std::vector<std::string> lines;
  // This call also appends the double definitions to lines, so they come before the name clashes.
  // With the tx.h text, a bus named Tx_Yes would be reported below as clashing with a macro from
  // incs/tx.h.
  const std::map<std::string, Definition> macros = model_macros(des, model_dir, lines);
  for (const Used& use : bare_names(des)) {
    // A missing name has nothing to compare, and the lookup would otherwise build a std::string
    // from a null pointer.
    if (use.name == nullptr) continue;
    auto macro = macros.find(use.name);
    if (macro != macros.end())
      lines.push_back(problem_line(use.label, use.attribute,
                                   std::string("the model defines the macro ") + use.name + " (" +
                                       macro->second.file + ")"));
  }
  return lines;
}

}  // namespace dorvik
