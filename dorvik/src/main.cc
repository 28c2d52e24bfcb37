// dorvik: writes the SystemC transaction-level model of a design.
//
//   dorvik <design.vyt> [ta] [-pp <parameter file>] [-ac <directory>]
//
// "ta" makes a timed model from the ids of the parameter file; without it
// the model is functional. "-ac" names where the estimator put the
// annotated C, which the timed model then takes. Exit status 0 on success, 1 on any error.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "arguments.h"
#include "crash_trace.h"
#include "design_reader.h"
#include "diagnostics.h"
#include "generator.h"
#include "model_swap.h"
#include "rtos/rtos_gen.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A relative KIV_DB_ROOT names a directory below the start directory.
void make_db_root_absolute() {
  const char* root = std::getenv("KIV_DB_ROOT");
  if (root == nullptr || root[0] == '\0' || root[0] == '/') return;
  const std::string absolute = std::filesystem::current_path().string() + "/" + root;
  setenv("KIV_DB_ROOT", absolute.c_str(), 1);
}

// The design file opened for the reader; ends the program when it is not a
// readable regular file.
FILE* open_design(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) {
    if (errno == ENOENT) dorvik::fail("File does not exist");
    dorvik::fail(std::string("Error: cannot read design file ") + path);
  }
  FILE* in = S_ISREG(info.st_mode) ? std::fopen(path, "r") : nullptr;
  if (in == nullptr) dorvik::fail(std::string("Error: cannot read design file ") + path);
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  kiv::install_crash_trace(kCrashSignals, sizeof kCrashSignals / sizeof kCrashSignals[0],
                           "Segmentation fault detected.\nSaving 'dump.log\nStack trace:\n",
                           dorvik::remove_fresh_model_on_crash);
  dorvik::end_by_stop_signals_cleanly();
  // Every line reaches the terminal or file at once: nothing printed before
  // a crash is lost.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) dorvik::fail("Error: need arguments");
  make_db_root_absolute();

  const char* design_path = argv[1];
  vyt_yyin = open_design(design_path);
  argList = new argument_list(argc - 2, argv + 2);
  argList->preProcess();
  argList->set_filename(design_path);

  const int parsed = vyt_yyparse();
  std::fclose(vyt_yyin);
  vyt_yyin = nullptr;
  if (parsed != 0) dorvik::fail("Error in .vyt file\nPlease check your .vyt file");

  generator gen;
  gen.generate(vyt::design_element);
  const bool timed = argList->is_perf_est_mode();
  if (timed) {
    kivRTOS rtos(vyt::design_element, gen.bus_models.database(), gen.ddir + "/incs");
    rtos.generate_rtos();
  }
  gen.commit_model(timed);
  return 0;
}
