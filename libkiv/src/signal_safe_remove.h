// Removing a directory tree from a signal handler or where memory has run
// out: nothing is allocated and only async-signal-safe calls are made
// (entries are read with the getdents64 system call into a buffer on the
// stack), and no symbolic link is followed.
#ifndef KIV_SIGNAL_SAFE_REMOVE_H
#define KIV_SIGNAL_SAFE_REMOVE_H

namespace kiv {

// Removes the directory `path` with everything below it (at most 64
// levels deep); what cannot be removed stays.
void remove_tree_signal_safe(const char* path);

}  // namespace kiv

#endif  // KIV_SIGNAL_SAFE_REMOVE_H
