// The model tree (<design>_timed_TLM or <design>_functional_TLM with srcs,
// incs and bin), the head of its main source "srcs/tlm.cc" and the close
// step that puts "tlm.cc" in place.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "diagnostics.h"
#include "generator.h"

namespace {

constexpr const char* kHeadIncludes = R"(#include <systemc.h>
#include <queue>
#include <list>
#include <csignal>
#include <cstdlib>
)";

constexpr const char* kRtosInclude = R"(#include "rtos_$pe$.h"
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

int generator::openfile(vyt::design* des, bool timed) {
  mydesign = des;
  const std::string dirname = std::string(dorvik::required(des->get_name(), "DESIGN", "name")) +
                              (timed ? "_timed_TLM" : "_functional_TLM");
  // A timed run keeps the directory: the estimator put the annotated C
  // files there. The name is a plain path: a symbolic link is removed, not
  // followed.
  if (!timed) {
    std::error_code error;
    std::filesystem::remove_all(dirname, error);
    if (error) dorvik::fail("Error: could not remove " + dirname + ": " + error.message());
  }
  if (mkdir(dirname.c_str(), 0777) != 0)
    std::cout << "Could not create new output directory" << std::endl;
  ddir = std::filesystem::current_path().string() + "/" + dirname;
  // Going on elsewhere would overwrite the files of the current directory.
  if (chdir(dirname.c_str()) != 0) dorvik::fail("could not change to new directory");
  std::cout << "Output directory:" << ddir << std::endl;
  for (const char* sub : {"srcs", "incs", "bin"}) mkdir(sub, 0777);
  if (chdir("srcs") != 0) dorvik::fail("could not change to new directory");

  out = std::make_unique<dorvik::OutputFile>(ddir + "/srcs/tlm.cc");
  dorvik::Printer p(*out);
  p.emit(kHeadIncludes);
  bool has_processor = false;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    if (!is_processor(pe)) continue;
    has_processor = true;
    if (timed) p.emit(kRtosInclude, {{"pe", pe->get_name()}});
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
