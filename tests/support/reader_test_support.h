// Helpers shared by the tests of the element classes and the file readers.
#ifndef KIV_TESTS_READER_TEST_SUPPORT_H
#define KIV_TESTS_READER_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

// What a reader gives for one text: its result, what it wrote on standard
// error, and the tree taken out of its result global (NULL after a failure;
// the caller owns it).
template <class Root>
struct Read {
  int result;
  std::string diagnostics;
  Root* root;
};

// Reads `text` with `read` (which enters a reader on the stream and returns
// its result) and takes the tree out of the reader's result global `result`.
template <class Root>
Read<Root> read_text(const std::string& text, const std::function<int(FILE*)>& read, Root*& result) {
  FILE* in = open_text(text);
  testing::internal::CaptureStderr();
  Read<Root> r;
  r.result = read(in);
  r.diagnostics = testing::internal::GetCapturedStderr();
  fclose(in);
  r.root = result;
  result = nullptr;
  return r;
}

struct Parse {
  int result;
  std::string diagnostics;  // what the reader wrote on standard error
  std::string written;      // the tree in file form when accepted
};

// Reads `text` as read_text does, writes the tree and releases it;
// `inspect`, when given, sees the tree first. A failed parse must leave the
// global NULL and free what it built (the sanitizer build checks the latter).
template <class Root>
Parse parse_text(const std::string& text, const std::function<int(FILE*)>& read, Root*& result,
                 const std::function<void(Root*)>& inspect = nullptr) {
  Read<Root> r = read_text(text, read, result);
  Parse p;
  p.result = r.result;
  p.diagnostics = r.diagnostics;
  if (r.result == 0) {
    if (inspect) inspect(r.root);
    p.written = written(r.root);
  } else {
    EXPECT_EQ(r.root, nullptr) << "a failed parse leaves no result";
  }
  delete r.root;
  return p;
}

// One text for a reader, the messages it must give and its result.
struct ReaderCase {
  const char* what;
  std::string input;
  std::string diagnostics;
  int result;
};

// One text the reader must accept without a message, and the tree it
// builds in file form.
struct AcceptedCase {
  const char* what;
  std::string input;
  std::string written;
};

// Parses the case's text with `parse` (a suite's function from a text to a
// Parse) and checks what it gave.
template <class ParseText>
void expect_read(const ParseText& parse, const ReaderCase& c) {
  SCOPED_TRACE(c.what);
  const auto p = parse(c.input);
  EXPECT_EQ(p.diagnostics, c.diagnostics);
  EXPECT_EQ(p.result, c.result);
}

template <class ParseText>
void expect_read(const ParseText& parse, const AcceptedCase& c) {
  SCOPED_TRACE(c.what);
  const auto p = parse(c.input);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.diagnostics, "");
  EXPECT_EQ(p.written, c.written);
}

// Each case of a table in turn.
template <class ParseText, class Cases>
void expect_reads(const ParseText& parse, const Cases& cases) {
  for (const auto& c : cases) expect_read(parse, c);
}

// `open`, then `count` children made by `child` from their index, then
// `close`.
inline std::string with_children(const std::string& open, int count,
                                 const std::function<std::string(int)>& child, const std::string& close) {
  std::string text = open;
  for (int i = 0; i < count; ++i) text += child(i);
  return text + close;
}

// Parses a text with more children than an element keeps: accepted with the
// one `warning`, the tree written holds `kept` and not `dropped`. Returns
// the parse for further checks.
template <class ParseText>
auto expect_children_dropped(const ParseText& parse, const std::string& text, const std::string& warning,
                             const std::string& kept, const std::string& dropped) {
  const auto p = parse(text);
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.diagnostics, warning);
  EXPECT_NE(p.written.find(kept), std::string::npos);
  EXPECT_EQ(p.written.find(dropped), std::string::npos);
  return p;
}

// What a model file reader (one that opens a file by name and hands over the
// tree or NULL) gives for one path, and what it wrote on standard error.
// The reader's result global `global` must keep nothing afterwards.
template <class Model>
struct FileRead {
  Model* model;
  std::string diagnostics;
};

template <class Model>
FileRead<Model> read_model_file(Model* (*reader)(const char*), Model* const& global, const std::string& path) {
  testing::internal::CaptureStderr();
  FileRead<Model> r;
  r.model = reader(path.c_str());
  r.diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_EQ(global, nullptr) << "the reader's global keeps nothing";
  return r;
}

// A file the reader must refuse, and everything it must write.
struct FailedFile {
  std::string path;
  std::string diagnostics;
};

template <class Model>
void expect_failed_files(Model* (*reader)(const char*), Model* const& global, const std::vector<FailedFile>& cases) {
  for (const FailedFile& c : cases) {
    SCOPED_TRACE(c.path);
    FileRead<Model> r = read_model_file(reader, global, c.path);
    EXPECT_EQ(r.model, nullptr);
    EXPECT_EQ(r.diagnostics, c.diagnostics);
  }
}

// Writes `text`, deeper than the parser's stack, into a temporary file:
// the reader must refuse it with the overflow message and a last line
// naming the file as a `kind` ("bus model file").
template <class Model>
void expect_stack_overflow(Model* (*reader)(const char*), Model* const& global, const std::string& text,
                           const std::string& kind) {
  char path[] = "/tmp/kiv_reader_overflow_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  FileRead<Model> r = read_model_file(reader, global, path);
  unlink(path);
  EXPECT_EQ(r.model, nullptr);
  EXPECT_EQ(r.diagnostics.rfind("ERROR: parser stack overflow at symbol", 0), 0u);
  const std::string last = "ERROR: parser stack overflow in " + kind + " \"" + std::string(path) + "\"\n";
  ASSERT_GE(r.diagnostics.size(), last.size());
  EXPECT_EQ(r.diagnostics.substr(r.diagnostics.size() - last.size()), last);
}

}  // namespace kiv_test

#endif
