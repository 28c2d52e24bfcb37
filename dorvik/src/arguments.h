// The generator's command line: the design file, then the options "ta"
// (timed model) and "-pp <parameter file>" in any order.
#ifndef DORVIK_ARGUMENTS_H
#define DORVIK_ARGUMENTS_H

#include <string>

class IDTab;
class PerfParam;

class argument_list {
 public:
  // Reads the options in argv[0..argc) (the program name and the design
  // file already removed). Ends the program with status 1 on a bad option:
  //   "error in option" for "-pp" without operand or with an operand that
  //   contains "-";
  //   "error in your option. your option is <arg>" for anything else.
  argument_list(int argc, char** argv);
  argument_list(const argument_list&) = delete;
  argument_list& operator=(const argument_list&) = delete;

  // Timed mode: reads the parameter file and keeps its id table (a file
  // that cannot be opened ends the program: "cannot open XML file").
  // Functional mode: nothing.
  void preProcess();

  // True for a timed model; each call that answers true first prints
  // "estimation ON".
  bool is_perf_est_mode();
  // The flag itself, without the message.
  bool timed() const { return perf_est_mode; }

  // The parameter file's id table; NULL in functional mode.
  IDTab* get_id_table() { return idTab; }

  const char* get_filename() const { return filename.c_str(); }
  void set_filename(const char* name) { filename = name; }

  const std::string& get_perf_param_file_name() const { return perfParamFileName; }

 private:
  std::string filename;
  bool perf_est_mode = false;
  PerfParam* _perfParam = nullptr;  // made in timed mode only; lives for the run
  IDTab* idTab = nullptr;           // owned by _perfParam
  std::string perfParamFileName;
};

// The one command line of the run (read by the statistics code).
extern argument_list* argList;

#endif
