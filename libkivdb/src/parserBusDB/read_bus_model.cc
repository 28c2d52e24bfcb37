#include "read_bus_model.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace qob_bus {

namespace {

// True when `in` is a directory: opening one for reading succeeds, but the
// scanner would end the program at its first read.
bool is_directory(FILE* in) {
  struct stat info;
  return fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode);
}

void report(const char* path, const char* what) {
  std::cerr << "ERROR: " << what << " in bus model file \"" << path << "\"" << std::endl;
}

}  // namespace

bus* read_bus_model(const char* path) {
  if (path == nullptr) {
    std::cerr << "ERROR: no bus model file named" << std::endl;
    return nullptr;
  }
  FILE* in = fopen(path, "r");
  int open_error = errno;
  if (in != nullptr && is_directory(in)) {
    fclose(in);
    in = nullptr;
    open_error = EISDIR;
  }
  if (in == nullptr) {
    std::cerr << "ERROR: cannot open bus model file \"" << path << "\": " << strerror(open_error)
              << std::endl;
    return nullptr;
  }
  // Each parse restarts the scanner on this stream and counts lines from 1.
  qob_bus_yyin = in;
  const int result = qob_bus_yyparse();
  bus* model = bus_element;
  bus_element = nullptr;
  // The stream is closed below; no later parse may read from it.
  qob_bus_yyin = nullptr;
  const bool closed = fclose(in) == 0;
  const int close_error = errno;
  if (result != 0) {
    delete model;  // NULL: a failed parse leaves no result
    report(path, result == 2 ? "parser stack overflow" : "syntax error");
    return nullptr;
  }
  if (!closed) {
    delete model;
    std::cerr << "ERROR: cannot close bus model file \"" << path << "\": " << strerror(close_error)
              << std::endl;
    return nullptr;
  }
  return model;
}

}  // namespace qob_bus
