#include "design_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "design_elements.h"

std::string read_file_version(const char* filename) {
  if (filename == nullptr) return "NONE";
  FILE* file = fopen(filename, "r");
  if (file == nullptr) return "NONE";
  char buf[40];  // at most 39 characters of the first line
  const bool got = fgets(buf, sizeof buf, file) != nullptr;
  fclose(file);
  if (!got) return "NONE";
  std::string line(buf);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const size_t colon = line.find(':');
  if (line.find("-->") == std::string::npos || colon == std::string::npos) return "NONE";
  const size_t end = line.find(" -->", colon + 1);
  if (end == std::string::npos) return line.substr(colon + 1);
  return line.substr(colon + 1, end - colon - 1);
}

bool write_design_file(vyt::design* tree, const std::string& path) {
  if (tree == nullptr) return false;
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  // mkstemp makes the file private; a design file gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  fprintf(file, "<!-- KIV API Version:%s -->\n", KIV_API_VERSION);
  tree->print_to_file(file, 0);
  bool ok = fflush(file) == 0 && ferror(file) == 0;
  ok = fclose(file) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}
