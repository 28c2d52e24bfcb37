/*
 * Turns a project, PE and process name into directory prefixes once, in set_dir, which reads the
 * shared output root at that moment, so an object built earlier keeps its old output path.
 */
#include "FileManager.h"

#include "utils.h"

std::string FileManager::outputRoot;

void FileManager::set_output_root(const std::string& root) { outputRoot = root; }

FileManager::FileManager(std::string prjName, std::string peName, std::string procName) {
  set_dir(prjName, peName, procName);
}

void FileManager::set_dir(const std::string& prjName, const std::string& peName,
                          const std::string& procName) {
  if (prjName.empty() || peName.empty() || procName.empty()) {
    srcDirPrefix.clear();
    outputDirPrefix.clear();
    return;
  }
  // The leading slash separates it from what precedes: root out, PE e and process q give
  // out/e/q/c_files/.
  const std::string below = "/" + peName + "/" + procName + "/";
  srcDirPrefix = prjName + "_srcs" + below + "c_files/";
  outputDirPrefix = (outputRoot.empty() ? prjName + "_timed_TLM" : outputRoot) + below + "c_files/";
  incDir = prjName + "_srcs" + below + "h_files/";
  // A directory that cannot be made shows when the annotated C is written.
  makepath(outputDirPrefix.c_str());
}

std::string FileManager::get_src_fpath(const std::string& filename) const {
  // Without this test an empty prefix would yield the bare file name, a path in the current
  // directory.
  return srcDirPrefix.empty() ? "" : srcDirPrefix + filename;
}

std::string FileManager::get_output_fpath(const std::string& filename) const {
  return outputDirPrefix.empty() ? "" : outputDirPrefix + filename;
}
