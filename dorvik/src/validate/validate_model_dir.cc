// The names the timed road makes files of (see validate_model_dir.h).
#include "validate_model_dir.h"

#include "diagnostics.h"
#include "model_layout.h"

namespace dorvik {

void check_model_dir_names(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  if (!timed) return;
  const std::vector<std::string> entries = kiv::model_entries(des);
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    const std::string problem = kiv::timed_pe_name_problem(pe, entries);
    if (!problem.empty())
      lines.push_back(problem_line(element_label("PE", pe->get_name()), "name", problem));
  }
}

}  // namespace dorvik
