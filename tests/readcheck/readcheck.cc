// readcheck FORMAT [--dump] FILE...
// Reads each file in turn, in one process, with the reader of FORMAT. On an
// accepted file it writes the tree in file form on standard output (with
// --dump: the debug dump instead). The line counter is handled as the
// system's own callers do: the design reader's is never reset between files,
// a processing-unit model is entered through its reading function, which
// counts each file from line 1, and the bus model and RTOS latency readers
// count each file from line 1 themselves. Exits with the last file's
// parse result (0, 1 or 2), or 1 when a file cannot be opened.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "readers.h"

namespace {

struct Format {
  const char* name;
  int (*read)(FILE* in, bool dump);
};

const Format kFormats[] = {
    {"vyt", read_design},
    {"pum", read_pum},
    {"pp", read_pp},
    {"qob", read_qob},
    {"bus", read_bus},
    {"rtos", read_rtos},
};

int usage() {
  fprintf(stderr, "usage: readcheck FORMAT [--dump] FILE...\nformats:");
  for (const Format& f : kFormats) fprintf(stderr, " %s", f.name);
  fprintf(stderr, "\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const Format* format = nullptr;
  for (const Format& f : kFormats)
    if (strcmp(f.name, argv[1]) == 0) format = &f;
  if (format == nullptr) {
    fprintf(stderr, "readcheck: unknown format '%s'\n", argv[1]);
    return usage();
  }
  bool dump = false;
  std::vector<const char*> files;
  for (int i = 2; i < argc; ++i) {
    if (strcmp(argv[i], "--dump") == 0)
      dump = true;
    else
      files.push_back(argv[i]);
  }
  if (files.empty()) return usage();

  int result = 0;
  for (const char* path : files) {
    FILE* in = fopen(path, "r");
    if (in == nullptr) {
      fprintf(stderr, "readcheck: cannot open %s: %s\n", path, strerror(errno));
      result = 1;
      continue;
    }
    fflush(stdout);
    result = format->read(in, dump);
    fflush(stdout);
    fclose(in);
  }
  return result;
}
