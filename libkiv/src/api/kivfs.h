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

// Operations on a path rel below a directory root that never leave root:
// every component of rel but the last is entered as a directory without
// following a symbolic link, so a link on the way (a folder of the user's
// linked into the working copy) stops the operation before anything behind
// it is touched. rel is relative ("a/b/c"); root itself is trusted.

// True when every component of rel (the last too) is a directory reached
// without a link.
bool dir_inside(const std::string& root, const std::string& rel);

// True when some component of rel but the last is a symbolic link: the
// entry rel names lies outside root.
bool behind_link(const std::string& root, const std::string& rel);

// Makes root/rel with every missing component (mode 0755); false when a
// component is a link or not a directory, or a mkdir fails.
bool mkdirs_inside(const std::string& root, const std::string& rel);

// Removes root/rel: a link or a file is unlinked, a directory removed with
// everything in it, links inside removed as links. Nothing is removed when a
// component on the way is a link. True when rel names nothing afterwards.
bool remove_inside(const std::string& root, const std::string& rel);

// Unlinks root/rel when it is no directory (a link as a link); nothing when
// a component on the way is a link.
bool unlink_inside(const std::string& root, const std::string& rel);

// Renames root/from to root/to (the last components are renamed
// themselves, a link as a link); false, nothing moved, when a component on
// the way of either is a link or the rename fails.
bool rename_inside(const std::string& root, const std::string& from, const std::string& to);

// Makes root/rel a symbolic link to target, replacing a link or file of
// that name (never a directory); false when a component on the way is a
// link or the link cannot be made.
bool symlink_inside(const std::string& root, const std::string& rel, const std::string& target);

// Opens path for reading when it is a regular file, without blocking on a
// pipe or a device: -1 with errno set (EINVAL for anything that is not a
// regular file) otherwise. The descriptor blocks as usual afterwards.
int open_regular(const std::string& path);

// Removes everything inside the directory path (links as links), keeping
// the directory; true when it is empty afterwards.
bool empty_directory(const std::string& path);

// Copies every entry of directory src into directory dst (made when
// missing), recursively, replacing files of the same name; entries whose
// name begins with "." are left out when skip_dot is set. Symbolic links
// are copied as links. Each new file or link is made under a temporary
// name (".kiv-new." and six characters) in its directory and renamed over
// the entry it replaces, so that a copy stopped at any instant leaves every
// entry old or new, never missing; a copy stopped between the two leaves
// the temporary. True when every entry was copied; the source paths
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
