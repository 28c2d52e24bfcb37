/*
 * Holds element attributes as malloc'ed strings, with NULL standing for an absent one. attr_set
 * and attr_dup get their memory through copy_of, and attr_set and attr_clear release it with free,
 * so a field must not point to memory from new. Writing an attribute passes require_stream first,
 * which ends the program on a missing stream even when the attribute is absent.
 */
#include "element_support.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

namespace kiv {

namespace {

// A copy of `text` from malloc; when memory runs out, as operator new does:
// the program's new handler runs, else std::bad_alloc is thrown.
char* copy_of(const char* text) {
  const size_t size = strlen(text) + 1;
  void* copy;
  // Tries again after each handler call, since the handler may have freed memory; it may also
  // leave the loop by throwing.
  while ((copy = malloc(size)) == nullptr) {
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
  return static_cast<char*>(memcpy(copy, text, size));
}

}  // namespace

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
  // If copy_of throws, the field still holds its old string.
  if (value != nullptr && value[0] != '\0') copy = copy_of(value);
  free(field);
  field = copy;
}

char* attr_dup(const char* field) {
  if (field == nullptr) return nullptr;
  return copy_of(field);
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
