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

// The version text of the file's first line (at most 39 characters of it,
// without its line feed): the text after the first ":" up to the first
// " -->", when the line holds "-->" and ":". "NONE" for a null name, a file
// that cannot be opened, or a line without a version.
std::string read_file_version(const char* filename);

// Writes the version line and the tree in design-file form to a temporary
// file beside path, then renames it into place; false (path untouched, the
// temporary removed) when a write, the close or the rename fails.
bool write_design_file(vyt::design* tree, const std::string& path);

#endif  // KIV_API_DESIGN_FILES_H
