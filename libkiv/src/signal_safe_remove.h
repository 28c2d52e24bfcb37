// Removing a directory tree from a signal handler or where memory has run
// out: nothing is allocated and only async-signal-safe calls are made
// (entries are read with the getdents64 system call into a buffer on the
// stack), and no symbolic link is followed.
#ifndef KIV_SIGNAL_SAFE_REMOVE_H
#define KIV_SIGNAL_SAFE_REMOVE_H

namespace kiv {

// Removes the directory `path` with everything below it (at most 64
// levels deep); what cannot be removed stays. The removal never crosses
// into another file system or mount: a directory below `path` on another
// device or mount than `path` itself (a mount point) is left with all it
// holds, and so are the directories above it. With `last_entry`, the entry
// of that name directly below `path` goes only after everything else has
// gone, and stays when anything else stays (a mark that tells what the
// directory is stays until nothing else is left). True when `path` is gone.
bool remove_tree_signal_safe(const char* path, const char* last_entry = nullptr);

}  // namespace kiv

#endif  // KIV_SIGNAL_SAFE_REMOVE_H
