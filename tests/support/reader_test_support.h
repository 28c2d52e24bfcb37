// Helpers shared by the tests of the element classes and the file readers.
#ifndef KIV_TESTS_READER_TEST_SUPPORT_H
#define KIV_TESTS_READER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace kiv_test {

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// What an element writes with print_to_file at `indent`.
template <class Element>
std::string written(Element* element, int indent = 0) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  element->print_to_file(out, indent);
  fclose(out);
  std::string text(buf, len);
  free(buf);
  return text;
}

template <class Element>
std::string written(Element& element, int indent = 0) {
  return written(&element, indent);
}

// `text` with every letter outside quoted values in lower case: element and
// attribute names as a reader that ignores their case must accept them.
inline std::string lower_outside_values(const std::string& text) {
  std::string out = text;
  bool in_value = false;
  for (char& c : out) {
    if (c == '"')
      in_value = !in_value;
    else if (!in_value)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// `text` as an input stream (an empty text as an empty file).
inline FILE* open_text(const std::string& text) {
  if (text.empty()) return fopen("/dev/null", "r");
  return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

struct Parse {
  int result;
  std::string diagnostics;  // what the reader wrote on standard error
  std::string written;      // the tree in file form when accepted
};

// Reads `text` with `read` (which enters a reader on the stream and returns
// its result), takes the tree out of the reader's result global `result`,
// writes it and releases it. A failed parse must leave the global NULL and
// free what it built (the sanitizer build checks the latter).
template <class Root>
Parse parse_text(const std::string& text, const std::function<int(FILE*)>& read, Root*& result) {
  FILE* in = open_text(text);
  testing::internal::CaptureStderr();
  Parse p;
  p.result = read(in);
  p.diagnostics = testing::internal::GetCapturedStderr();
  fclose(in);
  if (p.result == 0) {
    Root* root = result;
    result = nullptr;
    p.written = written(root);
    delete root;
  } else {
    EXPECT_EQ(result, nullptr) << "a failed parse leaves no result";
  }
  return p;
}

}  // namespace kiv_test

#endif
