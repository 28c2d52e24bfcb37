#include "element_support.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace kiv {

void require_stream(FILE* oFile, const char* where) {
  if (oFile != nullptr) return;
  fflush(stdout);
  fprintf(stderr, "%s: output stream is NULL\n", where);
  abort();
}

void print_diagnostic(const char* message, const char* text, int line) {
  std::cerr << "ERROR: " << message << " at symbol \"" << (text ? text : "")
            << "\" on line " << line << std::endl;
}

void write_indent(FILE* oFile, int indent) {
  for (int i = 0; i < indent; ++i) fputc('\t', oFile);
}

void attr_set(char*& field, const char* value) {
  char* copy = nullptr;
  if (value != nullptr && value[0] != '\0') {
    copy = static_cast<char*>(malloc(strlen(value) + 1));
    strcpy(copy, value);
  }
  free(field);
  field = copy;
}

char* attr_dup(const char* field) {
  if (field == nullptr) return nullptr;
  char* copy = static_cast<char*>(malloc(strlen(field) + 1));
  strcpy(copy, field);
  return copy;
}

void attr_print(const char* cls, const char* accessor, const char* field) {
  if (field != nullptr)
    printf("%s::%s is %s\n", cls, accessor, field);
  else
    printf("%s is NULL\n", accessor);
}

void attr_fprint(FILE* oFile, const char* file_name, const char* field) {
  require_stream(oFile, file_name);
  if (field == nullptr || field[0] == '\0') return;
  fprintf(oFile, " %s = \"%s\"", file_name, field);
}

void attr_clear(char*& field) {
  free(field);
  field = nullptr;
}

}  // namespace kiv
