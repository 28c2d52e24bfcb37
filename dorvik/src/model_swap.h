// How a run replaces the model directory. The new model is written into a
// fresh pending directory beside the old one (pending_dir.h) and put in the
// place of the model only when every file is written, so whatever stops a
// run (an error, a crash, a kill) leaves the earlier model as it was. At
// every instant the model's name holds the old model or the new one; only
// where the file system cannot exchange two names does it stand empty,
// between two renames, and a run stopped there has its old model put back
// by the next run.
//
// A timed model directory that is a symbolic link is written where the link
// points (the link stays); a functional one replaces the link. A mount
// point cannot be replaced and is refused before anything is written, and
// so is a model directory with a file system mounted inside it, which would
// go with the old model. No removal crosses into a file system mounted
// below what it removes.
#ifndef DORVIK_MODEL_SWAP_H
#define DORVIK_MODEL_SWAP_H

#include <string>

namespace dorvik {

// Puts back an old model that a stopped run set aside while the model
// `name` (in the current directory; followed when a link and
// `follow_link`) is missing. Removes nothing; runs before the design is
// checked, which looks for the timed model's annotated C.
void restore_model_set_aside(const std::string& name, bool follow_link);

// Ends the program with a line saying why when the model `name` cannot be
// put in place; otherwise removes what stopped runs left beside it, makes
// the pending directory and returns the absolute path of the directory the
// new model is to be written into.
std::string fresh_model_directory(const std::string& name, bool follow_link);

// Puts the new model in the place of the old one and removes the old one.
// With `keep_old_entries` every entry of the old directory that the new
// model does not hold is carried over first (files as hard links, copies
// where a link cannot be made), into folders the new model has too: a timed
// model keeps the annotated C the estimator wrote below it. When
// `annotated_c` is not empty, the annotated C tree found there is put into
// the new model before the old entries, taking their place. A failure
// before the swap prints a line and ends the program with status 1; the
// old model is then untouched.
void commit_model_directory(bool keep_old_entries, const std::string& annotated_c);

// For the handlers of a crash and of SIGTERM, SIGINT and SIGHUP: puts back
// a set-aside old model and removes the pending directory of a run that has
// not committed (only async-signal-safe calls).
void remove_fresh_model_on_crash();

// Has SIGTERM, SIGINT and SIGHUP end the program as a crash does: the old
// model back in place and the pending directory removed (see
// remove_fresh_model_on_crash), then the signal's own end.
void end_by_stop_signals_cleanly();

}  // namespace dorvik

#endif
