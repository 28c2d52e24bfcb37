// Compiler and linker options of the design and its processes (see
// validate_options.h).
#include "validate_options.h"

#include <cstring>

#include "diagnostics.h"
#include "option_lists.h"

namespace dorvik {

namespace {

// A null value means the option is not set and passes. The attribute's name picks the rule set:
// "lopts" and "tlm_link_options" are judged as link options, where files for the linker may stand,
// while "copts" and "tlm_compile_options" are not.
void check(const char* value, const std::string& label, const char* attribute,
           std::vector<std::string>& lines) {
  if (value == nullptr) return;
  const bool link = std::strcmp(attribute, "lopts") == 0 ||
                    std::strcmp(attribute, "tlm_link_options") == 0;
  const std::string problem = option_list_problem(value, link);
  if (!problem.empty()) lines.push_back(problem_line(label, attribute, problem));
}

// "NONE" is let through here for the design's two attributes alone. A process goes straight to
// check(), so "NONE" in its copts is judged as an ordinary option word.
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
