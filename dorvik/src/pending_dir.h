// The pending directories of runs: ".<model>.<pid>.XXXXXX" beside the model
// directory <model>. A run writes its new model into "model" below its
// pending directory; without rename-exchange the old model steps aside into
// "old" there for the moment of the swap. The file "lock" below it marks the
// directory as one this program made and stays locked (flock) while the run
// lives, so that another run, also one in another pid namespace sharing the
// folder, tells a live run's directory from one a stopped run left behind.
#ifndef DORVIK_PENDING_DIR_H
#define DORVIK_PENDING_DIR_H

#include <string>

namespace dorvik {

// Makes a pending directory for the model `base` in the directory `dir`
// (absolute), marks and locks it for the life of the process; returns its
// path. Ends the program with a line when it cannot be made.
std::string make_pending_directory(const std::string& dir, const std::string& base);

// Removes the pending directory `pending` with all it holds; its "lock"
// goes last, so that a run stopped while it removes leaves a directory that
// is still marked, which the next run removes. Nothing on another file
// system or mount below it is removed (see kiv::remove_tree_signal_safe):
// a directory that holds one stays, marked. Only async-signal-safe calls.
void remove_pending_directory(const char* pending);

// For each pending directory of `base` in `dir` that a stopped run left
// (marked, lock free): an old model set aside there while `base` is missing
// is put back under `base`; with `remove` the directory then goes (with the
// new model it held, or an old one `base` no longer needs). Entries that
// only look alike, and directories of live runs, are left alone.
void settle_stopped_runs(const std::string& dir, const std::string& base, bool remove);

// The place of a pending directory's set-aside old model.
std::string set_aside_path(const std::string& pending);

// Puts the set-aside old model `aside` back as `model` when `model` is
// missing. True when the pending directory may go: `model` holds a model or
// nothing was set aside. Only async-signal-safe calls (the crash handler
// uses it too).
bool put_back_set_aside(const char* aside, const char* model);

}  // namespace dorvik

#endif
