// The model tree (<design>_timed_TLM or <design>_functional_TLM with srcs,
// incs and bin), the head of its main source "srcs/tlm.cc", the close step
// that puts "tlm.cc" in place and the commit that puts the model in place.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "arguments.h"
#include "diagnostics.h"
#include "generator.h"
#include "model_layout.h"
#include "model_swap.h"

namespace {

constexpr const char* kHeadIncludes = R"(#include <systemc.h>
#include <queue>
#include <list>
#include <csignal>
#include <cstdlib>
)";

constexpr const char* kModelIncludes = R"(#include "tlm.h"
#include "ubc.cc"
#include "tx.cc"

using namespace sc_core;
)";

// The interrupt handler only notes the interrupt (sc_main ends the
// simulation between two time slices) and gives the next Ctrl-C its default
// action, which kills a simulator stuck in process code that never yields.
constexpr const char* kTerminateAndRw = R"(extern "C" void exit_simulation(void);
static volatile std::sig_atomic_t interrupted = 0;
void terminate(int)
{
	interrupted = 1;
	std::signal(SIGINT, SIG_DFL);
}

class i_rw : virtual public sc_interface
{
	public:
	virtual void write(unsigned int, void *, unsigned int) = 0;
	virtual void read(unsigned int, void *, unsigned int) = 0;
};
)";

}  // namespace

std::string generator::model_dir_name(const std::string& design, bool timed) {
  return design + (timed ? "_timed_TLM" : "_functional_TLM");
}

int generator::openfile(vyt::design* des, bool timed) {
  mydesign = des;
  model_name = model_dir_name(dorvik::required(des->get_name(), "DESIGN", "name"), timed);
  // A timed run keeps what the estimator put into the directory; a
  // functional run replaces it whole.
  std::error_code error;
  if (timed && std::filesystem::exists(std::filesystem::symlink_status(model_name, error)))
    std::cout << "Could not create new output directory" << std::endl;
  // The files go into a fresh directory that takes the model's place when
  // the run commits: until then the earlier model stays as it was. A timed
  // model reached through a link is written where the link points.
  ddir = dorvik::fresh_model_directory(model_name, timed);
  std::cout << "Output directory:" << std::filesystem::current_path().string() << "/"
            << model_name << std::endl;
  for (const std::string& sub : kiv::model_folders()) {
    const std::string path = ddir + "/" + sub;
    if (mkdir(path.c_str(), 0777) != 0)
      dorvik::fail("Error: could not create directory " + path + ": " + std::strerror(errno));
  }

  out = std::make_unique<dorvik::OutputFile>(ddir + "/srcs/tlm.cc");
  dorvik::Printer p(*out);
  p.emit(kHeadIncludes);
  bool has_processor = false;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    if (!is_processor(pe)) continue;
    has_processor = true;
    if (timed) p.emit("#include \"$header$\"\n", {{"header", kiv::rtos_header_name(pe->get_name())}});
  }
  p.emit(kModelIncludes);
  if (timed && has_processor) p.emit("using namespace kiv_rtos;\n");
  p.emit(kTerminateAndRw);
  return 0;
}

void generator::closefile() {
  out->commit();
  out.reset();
}

void generator::commit_model(bool timed) {
  // The annotated C the estimator put aside comes into the new model.
  dorvik::commit_model_directory(timed, timed && argList != nullptr
                                            ? argList->get_annotated_c_dir()
                                            : std::string());
  ddir = std::filesystem::current_path().string() + "/" + model_name;
}
