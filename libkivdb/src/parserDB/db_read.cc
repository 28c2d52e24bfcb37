#include "db_read.h"

#include <sys/stat.h>

#include <cstdio>

#include "dblib.h"
#include "qob_reader.h"

std::string db_directory_part(const std::string& file_name) {
  const std::string::size_type slash = file_name.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return file_name.substr(0, slash);
}

std::string db_child_directory(const std::string& pwd, const std::string& entry_directory) {
  if (pwd.empty()) return entry_directory;
  return pwd + "/" + entry_directory;
}

std::string db_file_in(const std::string& directory) { return directory + "/" + QOB_FILENAME; }

namespace {

// True when `in` is a directory: opening one for reading succeeds, but the
// scanner would end the program at its first read.
bool is_directory(FILE* in) {
  struct stat info;
  return fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

unsigned db_read_file(const char* file_name, std::unique_ptr<qob::kivdb>& tree, std::string& pwd) {
  if (file_name == nullptr) return KIV_DB_ERROR_INVALID_DB_NAME;
  const std::string name = file_name;
  if (name.empty() || name.back() == '/') return KIV_DB_ERROR_FAIL_FOPEN;
  FILE* in = fopen(file_name, "r");
  if (in != nullptr && is_directory(in)) {
    fclose(in);
    in = nullptr;
  }
  if (in == nullptr) {
    qob_yyin = nullptr;
    return KIV_DB_ERROR_FAIL_FOPEN;
  }
  qob_yyin = in;
  qob_yyrestart(in);  // nothing left over from an earlier file is read
  qob_yylineno = 1;
  const int result = qob_yyparse();
  fclose(in);
  qob_yyin = nullptr;
  if (result != 0) return KIV_DB_ERROR_INVALID_XML;
  // Take the tree over, so that neither the reader's global nor a later
  // parse keeps or loses it.
  tree.reset(qob::kivdb_element);
  qob::kivdb_element = nullptr;
  pwd = db_directory_part(name);
  return KIV_DB_ERROR_BASE;
}
