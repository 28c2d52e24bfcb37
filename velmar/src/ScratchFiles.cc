#include "ScratchFiles.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "RunExit.h"

namespace {

std::string& scratch_path() {
  static std::string* path = new std::string;
  return *path;
}

std::set<std::string>& leftovers() {
  static std::set<std::string>* files = new std::set<std::string>;
  return *files;
}

void clean_up() {
  std::error_code ignored;
  if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), ignored);
  for (const std::string& file : leftovers()) std::filesystem::remove(file, ignored);
}

void register_clean_up() {
  static const bool registered = (std::atexit(clean_up), true);
  (void)registered;
}

}  // namespace

const std::string& scratch_dir() {
  std::string& path = scratch_path();
  if (path.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                          "/velmar.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      end_run("cannot create a temporary directory in " + pattern.substr(0, pattern.rfind('/')));
    register_clean_up();
    path = pattern;
  }
  return path;
}

void remove_at_exit(const std::string& path) {
  register_clean_up();
  leftovers().insert(path);
}

void forget_at_exit(const std::string& path) { leftovers().erase(path); }
