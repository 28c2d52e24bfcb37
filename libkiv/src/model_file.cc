/*
 * Opens and closes a model file around a parse that the caller runs, turning each failure into one
 * line on standard error and a NULL or false result.
 */
#include "model_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace kiv {

FILE* open_model_file(const char* path, const char* what) {
  if (path == nullptr) {
    std::cerr << "ERROR: no " << what << " named" << std::endl;
    return nullptr;
  }
  FILE* in = fopen(path, "r");
  // Saved at once, since fstat, fclose and the stream output may change errno before the message
  // uses it.
  int error = errno;
  struct stat info;
  if (in != nullptr && fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(in);
    in = nullptr;
    error = EISDIR;
  }
  if (in == nullptr)
    std::cerr << "ERROR: cannot open " << what << " \"" << path << "\": " << strerror(error)
              << std::endl;
  return in;
}

bool finish_model_file(FILE* in, int parse_result, const char* path, const char* what) {
  // Closing first releases the stream after a failed parse too; a parse error then hides a close
  // error.
  const int close_error = fclose(in) == 0 ? 0 : errno;
  if (parse_result != 0) {
    std::cerr << "ERROR: " << (parse_result == 2 ? "parser stack overflow" : "syntax error")
              << " in " << what << " \"" << path << "\"" << std::endl;
    return false;
  }
  if (close_error != 0) {
    std::cerr << "ERROR: cannot close " << what << " \"" << path << "\": "
              << strerror(close_error) << std::endl;
    return false;
  }
  return true;
}

}  // namespace kiv
