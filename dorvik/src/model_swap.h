// How a run replaces the model directory. The new model is written into a
// fresh directory beside the old one, ".<name>.<pid>.XXXXXX", and put in
// the place of <name> only when every file is written, so whatever stops a
// run (an error, a crash, a kill) leaves the earlier model as it was.
//
// The fresh directory is removed when the program ends before the commit,
// also on a crash. Only a killed run leaves it behind; the next run for the
// same model removes every such directory whose process no longer lives.
#ifndef DORVIK_MODEL_SWAP_H
#define DORVIK_MODEL_SWAP_H

#include <string>

namespace dorvik {

// Removes what dead runs left beside `name` (in the current directory),
// makes the fresh directory and returns its absolute path.
std::string fresh_model_directory(const std::string& name);

// Puts the fresh directory `fresh` in the place of `name` and removes the
// old model. With `keep_old_entries` every entry of the old directory that
// the new model does not hold is carried over first (files as hard links,
// copies where a link cannot be made): a timed model keeps the annotated C
// the estimator wrote below it. A failure before the swap prints a line and
// ends the program with status 1; the old model is then untouched.
void commit_model_directory(const std::string& fresh, const std::string& name,
                            bool keep_old_entries);

// For the crash handler: removes the fresh directory of a run that has not
// committed (only async-signal-safe calls).
void remove_fresh_model_on_crash();

}  // namespace dorvik

#endif
