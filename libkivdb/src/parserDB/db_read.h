// Reading one file of the component database, and the paths between a file
// and the files of its children.
#ifndef KIV_DB_READ_H
#define KIV_DB_READ_H

#include <memory>
#include <string>

#include "qob_elements.h"

// The text before the last "/" of a file name; "/" when that "/" is the first
// character; empty when the name holds no "/".
std::string db_directory_part(const std::string& file_name);

// The directory of a child listed with `entry_directory` in a file that lies
// in `pwd` (appended unchanged; the entry alone when pwd is empty).
std::string db_child_directory(const std::string& pwd, const std::string& entry_directory);

// The database file of a node whose directory is `directory`.
std::string db_file_in(const std::string& directory);

// Reads the database file `file_name` with the database-file reader, which
// may have been used before, counting lines from 1. On 0 the caller owns the
// parsed root in `tree` and `pwd` holds the file's directory part. Otherwise
// a KIV_DB_ERROR_ code: 3 for NULL; 1 when the name is empty, ends in "/",
// or names something that cannot be opened or is a directory; 2 when the
// reader rejected the file (it has printed its diagnostic).
unsigned db_read_file(const char* file_name, std::unique_ptr<qob::kivdb>& tree, std::string& pwd);

#endif  // KIV_DB_READ_H
