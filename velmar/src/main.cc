// velmar: estimates the computation time of a design's processes and makes
// its timed transaction-level model.
//
//   velmar <design.vyt> [-o DIR]      the design run
//   velmar <f.c> -st "FLAGS" [-o DIR] annotation of one C file into DIR
//
// Every line goes to standard output. Exit status 0 on success, 1 on any
// error.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "ArgumentList.h"
#include "EndSignals.h"
#include "OutOfMemory.h"
#include "RunExit.h"
#include "RunProgram.h"
#include "ScratchFiles.h"
#include "StandAlone.h"
#include "crash_trace.h"
#include "design_reader.h"
#include "genCompEst.h"
#include "model_layout.h"

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
const char* const kRule = "**************************************";

void refuse_input() {
  std::cout << "Wrong input file name\n";
  prt_usage();
  std::exit(1);
}

// The design file (or, stand-alone, the C file) opened for reading; a
// directory is refused like a missing file.
FILE* open_input(const char* path) {
  FILE* in = std::fopen(path, "r");
  struct stat info;
  if (in != nullptr && (fstat(fileno(in), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(in);
    in = nullptr;
  }
  if (in == nullptr) refuse_input();
  return in;
}

void phase_1(const std::string& projectName) {
  if (vyt_yyparse() != 0) end_run("Error in .vyt file\nPlease check your .vyt file");
  const char* designName = vyt::design_element->get_name();
  if (designName != nullptr && projectName != designName)
    std::cout << "Warning: the design's name " << designName << " differs from the project name "
              << projectName << "; the generator writes its model into " << designName
              << "_timed_TLM, make runs in " << projectName << "_timed_TLM\n";
  std::cout << "Phase 1 is complete\n" << kRule << "\n\n" << kRule << '\n'
            << "Phase 2: Generating Annotated C/C++ code to Estimate Computation Time\n";
}

// What tells one file from another at one path: its kind, inode, size and
// time of last change; all zero when there is none.
struct FileState {
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec changed = {0, 0};
  bool operator==(const FileState& other) const {
    return regular == other.regular && device == other.device && inode == other.inode &&
           size == other.size && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

FileState file_state(const std::string& path) {
  struct stat info;
  FileState state;
  if (stat(path.c_str(), &info) != 0) return state;
  state.regular = S_ISREG(info.st_mode);
  state.device = info.st_dev;
  state.inode = info.st_ino;
  state.size = info.st_size;
  state.changed = info.st_mtim;
  return state;
}

// Where the annotated C waits for the generator: below the run's private
// directory, so that the earlier timed model stays as it was until the
// generator puts the new one, with this C, in its place.
std::string annotated_c_dir() { return scratch_dir() + "/annotated"; }

void phase_3(CompEst& estimation, const std::string& designPath, const std::string& projectName) {
  const std::string paramFile = projectName + "_param.xml";
  estimation.gen_param_xml(paramFile);
  const ProgramEnd generator =
      run_program({"dorvik", designPath, "ta", "-pp", paramFile, "-ac", annotated_c_dir()});
  if (!generator.ok())
    end_run("cmd is ::dorvik `pwd`/" + designPath + " ta -pp " + paramFile + ".\n" +
            "Generating SystemC Code for Communication has Failed" + generator.signal_note("dorvik"));
  const std::string modelDir = projectName + "_timed_TLM";
  const std::string simulator = modelDir + "/" + kiv::kModelSimulator;
  const FileState before = file_state(simulator);
  const ProgramEnd build = run_program({"make"}, modelDir);
  if (!build.ok())
    end_run("Compiling SystemC Code for Communiction is Failed" + build.signal_note("make"));
  // A make that found its target up to date, or whose target is no file,
  // has built no simulator for this model.
  const FileState after = file_state(simulator);
  if (!after.regular || after == before)
    end_run("Compiling SystemC Code for Communiction is Failed: make built no simulator " +
            simulator);
  std::cout << "Phase 3 is complete\n" << kRule << "\n\nAll Tasks are successful\n";
}

int run(int argc, char** argv) {
  if (argc < 2) {
    prt_usage();
    return 1;
  }
  const std::string designPath = argv[1];
  vyt_yyin = open_input(argv[1]);
  const std::string fileName = file_name_of(designPath);
  const std::string projectName = project_name_of(fileName);
  if (projectName.empty()) refuse_input();

  std::cout << "Welcome to TLM Estimation!!\n" << kRule << '\n'
            << "Phase 1: Reading and Parsing the Input\n"
            << "Input File: " << fileName << '\n';
  argList = new argument_list(argc - 2, argv + 2);
  argList->set_prj_name(projectName);

  if (argList->is_stand_alone()) {
    std::cout << "Do standalone annotation\nFilename is " << fileName << '\n';
    do_stand_alone(designPath);
    std::cout << "Phase 1 is complete\n" << kRule << "\n\n";
    return 0;
  }

  phase_1(projectName);
  if (mkdir(annotated_c_dir().c_str(), 0700) != 0) end_run("cannot create " + annotated_c_dir());
  FileManager::set_output_root(annotated_c_dir());
  CompEst estimation(vyt::design_element);
  estimation.do_annotation();
  estimation.generate();
  std::cout << "Phase 2 is complete\n" << kRule << "\n\n" << kRule << '\n'
            << "Phase 3: Generating SystemC code to Estimate Communication Time\n";
  phase_3(estimation, designPath, projectName);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  kiv::install_crash_trace(kCrashSignals, sizeof kCrashSignals / sizeof kCrashSignals[0],
                           "Segmentation fault detected.\nStack trace:\n", nullptr);
  install_out_of_memory_handlers();
  install_end_signal_handlers();
  return run(argc, argv);
}
