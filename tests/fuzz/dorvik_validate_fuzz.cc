// libFuzzer target: every design the reader accepts goes through dorvik's
// validation pass, functional and timed, in process: the design's own rules,
// the process sources, the bus models and the RTOS settings of the bundled
// component database (KIV_DB_ROOT when set). Whatever the design holds, the
// pass must end with its problem lines: no crash, no exit, no leak, no
// undefined behaviour. Nothing is written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bus/bus_models.h"
#include "dblib.h"
#include "design_from_text.h"
#include "validate/validate.h"
#include "validate/validate_rtos.h"

namespace {

// The design that `data` holds; NULL when the reader refuses it.
std::unique_ptr<vyt::design> read_design(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return nullptr;
  int result = 0;
  return kiv_test::read_design_stream(in, &result);
}

// The database and the bus models, loaded once: each model file is read
// the first time a design names it (the bus reader has its own target).
dorvik::BusModels* models = nullptr;

// The checks of validate() short of printing and ending the program.
void validate_in_process(vyt::design* des, bool timed) {
  std::vector<std::string> lines = dorvik::check_design(des, timed);
  dorvik::check_sources(des, timed, lines);
  models->read_all(des, timed, lines);
  dorvik::check_rtos(des, timed, models->database(), lines);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KIV_DB_ROOT", KIV_BUNDLED_DB, 0);
  models = new dorvik::BusModels;
  if (!models->load(get_db_root_file())) {
    std::fprintf(stderr, "cannot load the component database %s\n", get_db_root_file().c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<vyt::design> design = read_design(data, size);
  if (design == nullptr) return 0;
  validate_in_process(design.get(), false);
  validate_in_process(design.get(), true);
  return 0;
}
