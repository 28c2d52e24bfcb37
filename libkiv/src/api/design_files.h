// The design file on disk: its version line and the writer that puts a
// design tree behind it.
#ifndef KIV_API_DESIGN_FILES_H
#define KIV_API_DESIGN_FILES_H

#include <string>

namespace vyt {
class design;
}

// The API version that design files carry.
constexpr const char* KIV_API_VERSION = "0.1.0b";

// True when path names something that is not a regular file (a directory,
// a pipe, a device, a socket; links followed): no design or source.
bool is_special_file(const std::string& path);

// The version text of the file's first line (at most 39 characters of it,
// without its line feed): the text after the first ":" up to the first
// " -->", when the line holds "-->" and ":". "NONE" for a null name, a file
// that cannot be opened or is no regular file, or a line without a version.
std::string read_file_version(const char* filename);

// Writes the version line and the tree in design-file form to a new
// temporary file beside path, named path + ".saving." + six characters
// (every write and the close checked), and returns the temporary's name;
// "" (nothing left behind) on a failure.
std::string write_design_temp(vyt::design* tree, const std::string& path);

// The start of the names of the temporaries a save writes into the
// working copy it claims (a dot name, which no copy of the working copy
// takes along).
constexpr const char* kSaveTempPrefix = ".saving.";

// As write_design_temp, the temporary made in the directory dir, named
// kSaveTempPrefix + six characters.
std::string write_design_in(vyt::design* tree, const std::string& dir);

// write_design_temp, then renames the temporary into place; false (path
// untouched, the temporary removed) when a write, the close or the rename
// fails.
bool write_design_file(vyt::design* tree, const std::string& path);

// Reads a design file with the design-file reader (a fresh scan from its
// first line). The tree, owned by the caller, or null when the file cannot
// be opened or does not parse (the reader's diagnostic is on standard
// error).
vyt::design* read_design_tree(const std::string& path);

// The parts of a design file name, made absolute against the current
// directory: dir is the text before the last "/" ("/" for a file in the
// root), base the rest up to its last "." (the whole rest when it has none
// or when its only "." is its first character).
struct design_file_name {
  std::string path;
  std::string dir;
  std::string base;
  // <dir>/<base>_srcs, the source tree.
  std::string source_tree() const;
  // <dir>/.tmp_<base>_srcs, the working copy.
  std::string working_copy() const;
};
design_file_name split_design_file_name(const char* name);

// True for the name of a working directory this API makes: .tmp_<name>_srcs
// (never-saved designs have .tmp_untitled_<n>_srcs).
bool is_working_dir_name(const std::string& name);

#endif  // KIV_API_DESIGN_FILES_H
