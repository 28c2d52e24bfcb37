#include "ScratchFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>

#include "EndSignals.h"
#include "RunExit.h"
#include "signal_safe_remove.h"

namespace {

// Made on first use and never freed; plain pointers, so that
// remove_scratch_files_now can look at them without making them. They are
// changed only while the end signals are held (EndSignalsHeld), so that
// their handler never reads them half changed.
std::string* scratchPath = nullptr;
std::set<std::string>* leftoverFiles = nullptr;

std::string& scratch_path() {
  if (scratchPath == nullptr) scratchPath = new std::string;
  return *scratchPath;
}

std::set<std::string>& leftovers() {
  if (leftoverFiles == nullptr) leftoverFiles = new std::set<std::string>;
  return *leftoverFiles;
}

}  // namespace

void remove_scratch_files_now();

namespace {

// At exit too the removal allocates nothing: memory may have run out.
void register_clean_up() {
  static const bool registered = (std::atexit(remove_scratch_files_now), true);
  (void)registered;
}

}  // namespace

void remove_scratch_files_now() {
  if (scratchPath != nullptr && !scratchPath->empty()) {
    kiv::remove_tree_signal_safe(scratchPath->c_str());
  }
  if (leftoverFiles != nullptr)
    for (const std::string& file : *leftoverFiles) unlink(file.c_str());
}

const std::string& scratch_dir() {
  if (scratchPath != nullptr && !scratchPath->empty()) return *scratchPath;
  // Made and noted while the end signals are held: one that comes
  // meanwhile is handled once the path is noted, and the directory goes.
  EndSignalsHeld held;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/velmar.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    end_run("cannot create a temporary directory in " + pattern.substr(0, pattern.rfind('/')));
  register_clean_up();
  scratch_path() = std::move(pattern);
  return *scratchPath;
}

void remove_at_exit(const std::string& path) {
  register_clean_up();
  EndSignalsHeld held;
  leftovers().insert(path);
}

void forget_at_exit(const std::string& path) {
  EndSignalsHeld held;
  leftovers().erase(path);
}
