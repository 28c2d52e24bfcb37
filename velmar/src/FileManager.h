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

 private:
  std::string srcDirPrefix;
  std::string outputDirPrefix;
  std::string incDir;
};

#endif
