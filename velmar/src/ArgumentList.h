// The estimator's command line: the options after the design file, and the
// names that the run derives from the design file's name.
#ifndef VELMAR_ARGUMENT_LIST_H
#define VELMAR_ARGUMENT_LIST_H

#include <string>
#include <vector>

class argument_list {
 public:
  // Parses the option words (from the third word of the command line on).
  // An option error prints its line and ends the program with status 1.
  argument_list(int argc, char** argv);
  ~argument_list();
  argument_list(const argument_list&) = delete;
  argument_list& operator=(const argument_list&) = delete;

  // 0 for "-o", 1 for "-st", -1 for no word; any other word ends the run
  // with "error in your option. your option is <word>".
  static int get_opt(const char* word);

  const char* get_perf_tlm_dir() const { return perf_tlm_dir; }
  // The C flags word of "-st"; null when there is none.
  const char* get_copts() const { return cflags_for_st_mode; }
  bool is_stand_alone() const { return stand_alone; }
  const std::string& get_prj_name() const { return prjName; }
  void set_prj_name(const std::string& name) { prjName = name; }

 private:
  char* perf_tlm_dir = nullptr;        // output directory of "-st" ("-o")
  char* cflags_for_st_mode = nullptr;  // the word after "-st", or null
  bool stand_alone = false;
  std::string prjName;
};

// The run's one command-line record, set by main before anything reads it.
extern argument_list* argList;

// The four lines of usage text.
void prt_usage();

// The part of a path after its last "/" (the whole path without one).
std::string file_name_of(const std::string& path);
// The first run of characters other than "." in a file name; "" when it
// holds none.
std::string project_name_of(const std::string& fileName);

// The blank-separated words of a string (runs of blanks allowed).
std::vector<std::string> blank_words(const std::string& text);

#endif
