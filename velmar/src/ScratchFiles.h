// The estimator's working files: one private directory for the intermediate
// files of a design run, and files to be removed when the program ends. Both
// are cleaned up however the program ends through exit (also after an
// error), so nothing is left in the current directory or in the temporary
// directory.
#ifndef VELMAR_SCRATCH_FILES_H
#define VELMAR_SCRATCH_FILES_H

#include <string>

// The run's private directory, created under $TMPDIR (else /tmp) on the
// first call and removed with its contents when the program ends. Ends the
// run when it cannot be created.
const std::string& scratch_dir();

// Removes `path` when the program ends, unless forget_at_exit(path) comes
// first.
void remove_at_exit(const std::string& path);
void forget_at_exit(const std::string& path);

// Removes the private directory and the files to be removed at exit now,
// without allocating memory and with async-signal-safe calls only: for an
// end of the program that does not go through exit (memory run out, a
// signal).
void remove_scratch_files_now();

#endif
