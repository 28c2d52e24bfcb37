#include "model_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "diagnostics.h"
#include "crash_trace.h"
#include "pending_dir.h"
#include "signal_safe_remove.h"

namespace fs = std::filesystem;

namespace dorvik {

namespace {

// Where the model goes: the entry `base` of the absolute directory `dir`,
// or why it cannot be replaced there.
struct ModelPlace {
  std::string dir;
  std::string base;
  std::string problem;
  std::string path() const { return dir + "/" + base; }
};

// The run's model, its pending directory and the set-aside place there,
// as heap copies the crash handler reads without allocating; NULL when the
// run has no pending directory (none made yet, or committed).
char* volatile g_model = nullptr;
char* volatile g_pending = nullptr;
char* volatile g_aside = nullptr;
// The name the messages give the model (as the design names it).
std::string g_name;

char* copy_of(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) fail("Error: out of memory");
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// Forgets the pending directory; the handler sees NULL before the copies go.
void forget_pending() {
  char* pending = g_pending;
  g_pending = nullptr;
  std::free(pending);
  std::free(g_aside);
  std::free(g_model);
  g_aside = g_model = nullptr;
}

// At the end of a run that has not committed: the old model back under its
// name when it was set aside, then the pending directory goes.
void remove_pending_at_exit() {
  if (g_pending == nullptr) return;
  if (put_back_set_aside(g_aside, g_model)) {
    remove_pending_directory(g_pending);
  } else {
    std::printf("The earlier model of %s is kept in %s\n", g_name.c_str(), g_aside);
  }
  forget_pending();
}

// True when `path` is where a file system is mounted: its device differs
// from its parent's, or the kernel marks it the root of a (bind) mount.
bool is_mount_point(const std::string& path, const std::string& parent) {
  struct statx info;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &info) == 0 &&
      (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat own, above;
  return stat(path.c_str(), &own) == 0 && stat(parent.c_str(), &above) == 0 &&
         own.st_dev != above.st_dev;
}

// The device and mount of `path` itself (a link is not followed, a
// mount point gives the mounted root's).
bool mount_identity(const std::string& path, struct statx& info) {
  return statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
               STATX_BASIC_STATS | STATX_MNT_ID, &info) == 0;
}

bool on_other_mount(const struct statx& entry, const struct statx& top) {
  if (entry.stx_dev_major != top.stx_dev_major || entry.stx_dev_minor != top.stx_dev_minor)
    return true;
  if ((entry.stx_mask & top.stx_mask & STATX_MNT_ID) != 0 && entry.stx_mnt_id != top.stx_mnt_id)
    return true;
  return (entry.stx_attributes_mask & entry.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The first entry below the directory `top` (its path from there) that is
// where another file system or mount is mounted; empty when there is none.
std::string mount_inside(const std::string& top) {
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(top, error))) return "";
  struct statx top_info;
  if (!mount_identity(top, top_info)) return "";
  for (fs::recursive_directory_iterator
           it(top, fs::directory_options::skip_permission_denied, error),
       end;
       !error && it != end; it.increment(error)) {
    struct statx info;
    if (mount_identity(it->path().string(), info) && on_other_mount(info, top_info))
      return it->path().lexically_relative(top).string();
  }
  return "";
}

ModelPlace locate(const std::string& name, bool follow_link) {
  ModelPlace place{fs::current_path().string(), name, ""};
  std::error_code error;
  if (follow_link && fs::is_symlink(fs::symlink_status(name, error))) {
    const fs::path target = fs::canonical(name, error);
    if (error || !fs::is_directory(target, error)) {
      place.problem = "Error: the link " + name + " points to no directory";
      return place;
    }
    // The Makefile takes the annotated C from ../<name>, seen from where
    // the model really lies.
    if (target.filename() != name) {
      place.problem = "Error: cannot write the model through the link " + name + " to " +
                      target.string() + ": its Makefile takes the annotated C from ../" + name +
                      ", so the directory the link points to must be named " + name;
      return place;
    }
    place.dir = target.parent_path().string();
  }
  const fs::file_status entry = fs::symlink_status(place.path(), error);
  // A file of the user's under the model's name is no earlier model: the
  // swap would put it into the pending directory and remove it.
  if (fs::exists(entry) && !fs::is_directory(entry) && !fs::is_symlink(entry)) {
    place.problem = "Error: cannot put the model in place as " + name +
                    ": a file of that name is there, which is no model directory; it is kept "
                    "(rename it to generate the model)";
    return place;
  }
  if (fs::is_directory(entry) && is_mount_point(place.path(), place.dir))
    place.problem = "Error: cannot put a new model in the place of " + name +
                    ": it is a mount point, and a run writes the model beside it and renames "
                    "it into its place";
  return place;
}

// Links (or copies) below `to` every entry of `from` that `to` lacks, also
// below folders both have.
void carry_over(const fs::path& from, const fs::path& to) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    const fs::file_status status = entry.symlink_status();
    const bool present = fs::exists(fs::symlink_status(target));
    if (fs::is_directory(status)) {
      if (!present) fs::create_directory(target, entry.path());
      if (fs::is_directory(fs::symlink_status(target))) carry_over(entry.path(), target);
    } else if (!present) {
      if (fs::is_symlink(status)) {
        fs::copy_symlink(entry.path(), target);
        continue;
      }
      std::error_code error;
      fs::create_hard_link(entry.path(), target, error);
      if (error) fs::copy_file(entry.path(), target);
    }
  }
}

[[noreturn]] void cannot_place(int cause) {
  fail("Error: could not put the model in place as " + g_name + ": " + std::strerror(cause));
}

// The swap where the file system cannot exchange two names: the old model
// steps aside into the pending directory, the new one takes the name. The
// name stands empty only between the two renames; a run stopped there has
// its old model put back by the crash handler or by the next run. False
// when another run changed the name meanwhile and the swap is to be tried
// again.
bool swap_without_exchange(const std::string& fresh) {
  // What an earlier try set aside goes back, or goes when the name holds a
  // model again.
  if (!put_back_set_aside(g_aside, g_model)) cannot_place(errno);
  kiv::remove_tree_signal_safe(g_aside);
  if (std::rename(g_model, g_aside) != 0) {
    if (errno == ENOENT) return false;
    cannot_place(errno);
  }
  if (std::rename(fresh.c_str(), g_model) == 0) return true;
  const int cause = errno;
  if (!put_back_set_aside(g_aside, g_model)) cannot_place(cause);
  if (cause == ENOTEMPTY || cause == EEXIST) return false;
  cannot_place(cause);
}

// One try to put `fresh` in the model's place; false when another run
// changed the place meanwhile.
bool try_swap(const std::string& fresh, bool keep_old_entries) {
  std::error_code error;
  const fs::file_status old = fs::symlink_status(g_model, error);
  if (!fs::exists(old)) {
    if (std::rename(fresh.c_str(), g_model) == 0) return true;
    if (errno == ENOTEMPTY || errno == EEXIST) return false;
    cannot_place(errno);
  }
  if (keep_old_entries && fs::is_directory(old)) {
    try {
      carry_over(g_model, fresh);
    } catch (const fs::filesystem_error& e) {
      fail("Error: could not keep the files of " + g_name + ": " + e.what());
    }
  }
  // One step: the new model takes the name, the old one goes to the
  // pending directory, which is removed with it.
  if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, g_model, RENAME_EXCHANGE) == 0) return true;
  if (errno == ENOENT) return false;
  if (errno != EINVAL && errno != ENOSYS) cannot_place(errno);
  return swap_without_exchange(fresh);
}

}  // namespace

void restore_model_set_aside(const std::string& name, bool follow_link) {
  const ModelPlace place = locate(name, follow_link);
  if (place.problem.empty()) settle_stopped_runs(place.dir, place.base, false);
}

std::string fresh_model_directory(const std::string& name, bool follow_link) {
  const ModelPlace place = locate(name, follow_link);
  if (!place.problem.empty()) fail(place.problem);
  // The old model goes away whole (a timed one after its entries are
  // carried over): a file system mounted inside it would go with it.
  const std::string mounted = mount_inside(place.path());
  if (!mounted.empty())
    fail("Error: cannot put a new model in the place of " + name + ": a file system is mounted "
         "on " + name + "/" + mounted + " inside it, which would go with the old model; it is "
         "kept (unmount it to generate the model)");
  settle_stopped_runs(place.dir, place.base, true);
  static const bool registered = std::atexit(remove_pending_at_exit) == 0;
  (void)registered;
  g_name = name;
  const std::string pending = make_pending_directory(place.dir, place.base);
  g_model = copy_of(place.path());
  g_aside = copy_of(set_aside_path(pending));
  g_pending = copy_of(pending);
  const std::string fresh = pending + "/model";
  if (mkdir(fresh.c_str(), 0777) != 0)
    fail("Error: could not create directory " + fresh + ": " + std::strerror(errno));
  return fresh;
}

void commit_model_directory(bool keep_old_entries, const std::string& annotated_c) {
  const std::string fresh = std::string(g_pending) + "/model";
  if (!annotated_c.empty()) {
    try {
      carry_over(annotated_c, fresh);
    } catch (const fs::filesystem_error& e) {
      fail("Error: could not take the annotated C from " + annotated_c + ": " + e.what());
    }
  }
  // Another run may put its model in place meanwhile: the swap is tried
  // again against that one.
  bool placed = false;
  for (int attempt = 0; attempt < 16 && !placed; ++attempt)
    placed = try_swap(fresh, keep_old_entries);
  if (!placed)
    fail("Error: could not put the model in place as " + g_name +
         ": other runs replaced it at the same time");
  remove_pending_directory(g_pending);
  forget_pending();
}

void remove_fresh_model_on_crash() {
  const char* pending = g_pending;
  if (pending == nullptr || !put_back_set_aside(g_aside, g_model)) return;
  remove_pending_directory(pending);
}

void end_by_stop_signals_cleanly() {
  kiv::install_stop_signal_handlers([](int) { remove_fresh_model_on_crash(); });
}

}  // namespace dorvik
