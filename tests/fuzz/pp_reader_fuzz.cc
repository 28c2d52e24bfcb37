// libFuzzer target: any byte string given to the parameter-file reader must
// end in a result of 0, 1 or 2 without a crash, a leak or undefined
// behaviour; an accepted tree must be writable, and when its first ID_TAB
// passes the checks of a usable file, PerfParam must build a table from it
// and write it back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "param_table_check.h"
#include "perf_param.h"
#include "perfparam_reader.h"

namespace {

// Reads `data` as a parameter file through PerfParam and writes it back.
void round_trip(const uint8_t* data, size_t size) {
  char path[] = "/tmp/pp_reader_fuzz_XXXXXX";  // a fresh file of this run's own
  const int fd = mkstemp(path);
  if (fd < 0) return;
  FILE* f = fdopen(fd, "w");
  if (f == nullptr) {
    close(fd);
    unlink(path);
    return;
  }
  fwrite(data, 1, size, f);
  fclose(f);
  PerfParam param(path);
  param.gen_param_xml("/dev/null");
  unlink(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* in = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fopen("/dev/null", "r");
  if (in == nullptr) return 0;
  pp_yyin = in;
  pp_yyrestart(in);
  pp_yylineno = 1;
  int result = pp_yyparse();
  if (result == 0) {
    pp_perf_est_param* root = pp_perf_est_param_element;
    pp_perf_est_param_element = nullptr;
    FILE* out = fopen("/dev/null", "w");
    root->print_to_file(out, 0);
    fclose(out);
    pp_id_tab* tab = root->get_id_tab_idx(0);
    const bool usable = tab != nullptr && check_param_id_tab(tab).empty();
    delete root;
    if (usable) round_trip(data, size);
  } else if (pp_perf_est_param_element != nullptr) {
    abort();  // a failed parse must leave no result behind
  }
  fclose(in);
  return 0;
}
