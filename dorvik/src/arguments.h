// The generator's command line: the design file, then the options "ta"
// (timed model), "-pp <parameter file>" and "-ac <directory>" (with "ta":
// the annotated C, below <directory>/<PE>/<process>/c_files, goes into the
// new model) in any order.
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
  //   contains "-", for "-ac" without operand or without "ta";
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

  // The directory of "-ac": where a timed run takes the process C files
  // from and puts them into the new model (the estimator writes them there,
  // so that a run that fails leaves the earlier model as it was). Empty
  // without "-ac": they are taken from the model directory itself.
  const std::string& get_annotated_c_dir() const { return annotatedCDir; }

 private:
  std::string filename;
  bool perf_est_mode = false;
  PerfParam* _perfParam = nullptr;  // made in timed mode only; lives for the run
  IDTab* idTab = nullptr;           // owned by _perfParam
  std::string perfParamFileName;
  std::string annotatedCDir;
};

// The one command line of the run (read by the statistics code).
extern argument_list* argList;

#endif
