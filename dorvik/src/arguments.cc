/*
 * Reads the option words from left to right into a mode flag and two names, and stops the run at
 * the first bad word. The parameter file is opened only later, by preProcess, so a bad option is
 * reported before any file is read.
 */
#include "arguments.h"

#include <cstring>
#include <iostream>

#include "diagnostics.h"
#include "perf_param.h"

argument_list* argList = nullptr;

argument_list::argument_list(int argc, char** argv) {
  int i = 0;
  while (i < argc) {
    const std::string arg = argv[i];
    if (arg == "ta") {
      perf_est_mode = true;
      ++i;
    } else if (arg == "-pp") {
      // An operand with "-" anywhere (a directory name too) is refused: it
      // may be the next option.
      if (i + 1 >= argc || std::strchr(argv[i + 1], '-') != nullptr)
        dorvik::fail("error in option");
      perfParamFileName = argv[i + 1];
      i += 2;
    } else if (arg == "-ac") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') dorvik::fail("error in option");
      annotatedCDir = argv[i + 1];
      i += 2;
    } else {
      dorvik::fail("error in your option. your option is " + arg);
    }
  }
  // Tested after the loop because the order is free: "-ac dir ta" is as good as "ta -ac dir".
  if (!annotatedCDir.empty() && !perf_est_mode) dorvik::fail("error in option");
}

void argument_list::preProcess() {
  if (!perf_est_mode) return;
  _perfParam = new PerfParam("");
  _perfParam->parse_param_xml(perfParamFileName);
  idTab = _perfParam->get_id_tab();
}

bool argument_list::is_perf_est_mode() {
  if (perf_est_mode) std::cout << "estimation ON" << std::endl;
  return perf_est_mode;
}
