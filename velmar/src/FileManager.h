// The three directories of one process of an estimation run: where its C
// files are read, where its header files lie, and where its annotated C is
// written. All are relative to the current directory and end in "/".
#ifndef VELMAR_FILE_MANAGER_H
#define VELMAR_FILE_MANAGER_H

#include <string>

class FileManager {
 public:
  FileManager(std::string prjName, std::string peName, std::string procName);

  // Sets the three directories for project P, PE E and process Q:
  // P_srcs/E/Q/c_files/, P_timed_TLM/E/Q/c_files/ and P_srcs/E/Q/h_files/,
  // and creates the output directory with the directories above it. With an
  // empty name the source and output prefixes become empty and nothing is
  // created.
  void set_dir(const std::string& prjName, const std::string& peName, const std::string& procName);

  // The prefix followed by the file name; "" when the prefix is empty.
  std::string get_src_fpath(const std::string& filename) const;
  std::string get_output_fpath(const std::string& filename) const;
  std::string get_inc_path() const { return incDir; }

  // Where every process's annotated C goes from then on, instead of the
  // timed model directory: <root>/E/Q/c_files/. The design run writes it
  // into a directory of its own that the generator takes into the new
  // model, so that a generator run that refuses the design or fails leaves
  // the earlier model as it was. Empty: the timed model directory.
  static void set_output_root(const std::string& root);

 private:
  std::string srcDirPrefix;
  std::string outputDirPrefix;
  std::string incDir;
  static std::string outputRoot;
};

#endif
