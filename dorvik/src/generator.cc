// The run order of one generation: messages at the start, the validation
// pass, the steps in order, the closing banner.
#include "generator.h"

#include <cstdlib>
#include <iostream>

#include "arguments.h"
#include "model_swap.h"
#include "validate/model_macros.h"
#include "validate/validate.h"

generator::generator() = default;
generator::~generator() = default;

void generator::generate(vyt::design* design) {
  mydesign = design;
  const char* db_root = std::getenv("KIV_DB_ROOT");
  if (db_root == nullptr || db_root[0] == '\0')
    std::cout << "Environment variable KIV_DB_ROOT is not set\nUsing default value" << std::endl;
  std::cout << "Initializing" << std::endl;
  const bool timed = argList->is_perf_est_mode();
  std::cout << (timed ? "Generating Timed TLM"
                      : "Generating functional TLM with no timing annotation")
            << std::endl;
  const char* systemc = std::getenv("KIV_SYSTEMC");
  std::cout << "Path to SystemC libraries = " << (systemc != nullptr ? systemc : "") << std::endl;

  // Nothing is written or removed before the design has passed; an old
  // model that a stopped run left set aside is put back first, so that the
  // check finds the annotated C of a timed model in its place.
  if (design->get_name() != nullptr)
    dorvik::restore_model_set_aside(model_dir_name(design->get_name(), timed), timed);
  dorvik::validate(design, timed, get_db_root_file(), bus_models);

  dorvik::NameList cfiles, hfiles, proc_names, mem_names;
  dorvik::RouteIdMap ids;
  openfile(design, timed);
  init_routes(design, ids);
  init_mem(design, mem_names);
  createHeader();
  processPE(design, cfiles, proc_names, hfiles, mem_names, ids, timed);
  produceUBC(design, proc_names, mem_names, timed);
  produceTX(design, proc_names, mem_names, ids, timed);
  set_main(design, proc_names, timed, argList->get_filename(), mem_names);
  closefile();
  managefiles(design, cfiles, systemc, timed);
  ids.clear();
  // What the checks above know by its forms, the written model holds as
  // it is: a macro it defines must take no name it uses and have one body.
  // The model is not yet in place: ending here leaves the old one.
  const std::vector<std::string> macro_lines = dorvik::check_model_macros(design, ddir);
  if (!macro_lines.empty()) {
    for (const std::string& line : macro_lines) std::cout << line << "\n";
    std::cout.flush();
    std::exit(1);
  }

  if (timed) {
    const std::string stars(36, '*');
    std::cout << stars << "\nTLM Generation done\nAnnotated for timing estimation\n"
              << stars << std::endl;
  } else {
    const std::string stars(23, '*');
    std::cout << stars << "\nTLM Generation done\nModel for Functional Verification\n"
              << stars << std::endl;
  }
}
