// The emission helper every emitter writes through.
//
// A Printer copies a template text to a sink, replacing each "$name$" by the
// value given for that name ("$$" writes one "$"). Templates are raw string
// literals that read as the code they emit: C++ braces stay literal, and
// design names only ever enter as substituted values, never as format text.
//
// An OutputFile is the sink of one generated file: it writes a temporary in
// the target's directory, checks every write and renames the temporary into
// place on commit, so a failed run never leaves a truncated file where an
// old one stood. Temporaries not committed are removed when the program
// exits, with any status.
#ifndef DORVIK_EMIT_H
#define DORVIK_EMIT_H

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace dorvik {

// Where emitted text goes.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
};

// Collects the text in memory (tests, and text assembled before writing).
class StringSink : public TextSink {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// One substitution: "$name$" becomes value.
using Var = std::pair<std::string_view, std::string_view>;
// The substitutions of one template.
using Vars = std::initializer_list<Var>;

class Printer {
 public:
  explicit Printer(TextSink& sink) : sink_(sink) {}

  // Writes `tmpl` with its "$name$" markers replaced by the values of
  // `vars`. A marker without a value, or an unclosed "$", is a fault of
  // the emitter: the generator stops with its assertion block.
  void emit(std::string_view tmpl, std::initializer_list<Var> vars = {});

 private:
  TextSink& sink_;
};

// `text` as the body of a C++ string literal: a name or path from outside
// can neither end the literal nor add code.
std::string literal_body(const std::string& text);

// `value` as "0x" followed by eight lower-case hexadecimal digits.
std::string hex32(unsigned long value);

class OutputFile : public TextSink {
 public:
  // Opens a temporary beside `path` (an absolute path). When it cannot be
  // made, prints `open_failure` (by default "Error: could not open file "
  // with the path) and ends the program with status 1.
  explicit OutputFile(std::string path, const std::string& open_failure = "");
  // Removes the temporary when the file was not committed.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends text; a failed write prints "Error: could not write file " with
  // the path and ends the program with status 1.
  void write(std::string_view text) override;
  // Closes the temporary and renames it to the path; failures end the
  // program as a failed write does. Nothing can be written afterwards.
  void commit();

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail(const char* what) const;

  std::string path_;
  std::string temp_path_;
  FILE* stream_ = nullptr;
};

}  // namespace dorvik

#endif
