// The design API's file layer: directories, trees, paths and the programs it
// starts, all through system calls. No name ever reaches a shell: a program
// is started with an argument vector, and trees are walked without following
// symbolic links. Paths are std::string and never truncated.
#ifndef KIV_API_KIVFS_H
#define KIV_API_KIVFS_H

#include <string>
#include <vector>

namespace kivfs {

// Creates path with mode 0755, with every missing parent; true when path is
// a directory afterwards.
bool mkdir_p(const std::string& path);

// Removes path with everything in it; a symbolic link is removed, never
// followed. Refuses (false, nothing removed) "", "/" and relative paths.
// True when path is gone afterwards.
bool remove_tree(const std::string& path);

// Copies every entry of directory src into directory dst (made when
// missing), recursively, replacing files of the same name; entries whose
// name begins with "." are left out when skip_dot is set. Symbolic links
// are copied as links. True when every entry was copied; the source paths
// of the entries that were not are appended to failed, when given.
bool copy_entries(const std::string& src, const std::string& dst, bool skip_dot,
                  std::vector<std::string>* failed = nullptr);

// path made absolute against the current directory at the time of the call
// (unchanged when it is absolute already; "" when the current directory
// cannot be read).
std::string abs_path(const std::string& path);

// The current directory, or "" when it cannot be read.
std::string current_dir();

// True for a name that can be used as one path component of the design's
// directories: not empty, not "." or "..", and without "/", blanks, quotes
// or control characters.
bool valid_component(const std::string& name);

// Starts argv[0] (found through PATH) with argv, standard output and
// standard error appended to the file log (truncated first; "" discards
// them), and waits for it. The exit status, or -1 when it could not be
// started or did not exit normally.
int run_argv(const std::vector<std::string>& argv, const std::string& log);

}  // namespace kivfs

#endif  // KIV_API_KIVFS_H
