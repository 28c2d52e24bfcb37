/*
 * Expands templates into a sink and puts generated files in place only once they are complete.
 * Printer builds the whole text before a single write to its sink. OutputFile writes to a
 * temporary whose path also sits in a process-wide set, because a failure leaves through
 * std::exit, which skips the destructors of local objects; an exit handler then unlinks what the
 * set still holds. A successful commit takes the path out of the set.
 */
#include "emit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>

#include "diagnostics.h"
#include "model_layout.h"

namespace dorvik {

void Printer::emit(std::string_view tmpl, std::initializer_list<Var> vars) {
  std::string text;
  text.reserve(tmpl.size());
  std::size_t pos = 0;
  while (pos < tmpl.size()) {
    const std::size_t open = tmpl.find('$', pos);
    if (open == std::string_view::npos) {
      text.append(tmpl.substr(pos));
      break;
    }
    text.append(tmpl.substr(pos, open - pos));
    const std::size_t close = tmpl.find('$', open + 1);
    DORVIK_CHECK(close != std::string_view::npos, "emit", "unclosed $ in an emitted template");
    const std::string_view name = tmpl.substr(open + 1, close - open - 1);
    if (name.empty()) {
      text.push_back('$');
    } else {
      const Var* found = nullptr;
      for (const Var& var : vars) {
        // The search runs on after a match, so the last of several values with one name wins.
        if (var.first == name) found = &var;
      }
      DORVIK_CHECK(found != nullptr, "emit", "a template names a value it was not given");
      // The value is appended without being scanned again, so a dollar sign inside it is plain
      // text.
      text.append(found->second);
    }
    pos = close + 1;
  }
  sink_.write(text);
}

// `text` as the body of a C++ string literal: a name from the parameter file
// can neither end the literal nor add code.
std::string literal_body(const std::string& text) {
  std::string body;
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      body += '\\';
      body += c;
    } else if (u < 0x20 || u == 0x7f) {
      // An octal escape ends after three digits, so a newline followed by 7 becomes \0127 and
      // still reads as two characters; a hexadecimal escape would swallow following digits.
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", u);
      body += octal;
    } else {
      body += c;
    }
  }
  return body;
}

std::string hex32(unsigned long value) {
  char text[16];
  // Where long has 64 bits, the mask keeps the result at eight digits: 0x100000001 gives
  // 0x00000001.
  std::snprintf(text, sizeof text, "0x%08lx", value & 0xffffffffUL);
  return text;
}

namespace {

// Temporaries not yet committed; removed when the program exits. Never
// destroyed: the exit handler that reads it may run after static
// destructors.
std::set<std::string>& pending_temporaries() {
  static auto* paths = new std::set<std::string>;
  return *paths;
}

void remove_pending_temporaries() {
  for (const std::string& path : pending_temporaries()) unlink(path.c_str());
  pending_temporaries().clear();
}

mode_t creation_mode() {
  // The mask can only be read by setting it, so the second call puts it back. A mask of 022 gives
  // mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string path, const std::string& open_failure)
    : path_(std::move(path)) {
  static const bool cleanup_registered = std::atexit(remove_pending_temporaries) == 0;
  (void)cleanup_registered;
  const std::size_t slash = path_.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  // The temporary shares the target's directory so that the rename in commit() stays within one
  // file system.
  std::string temp = dir + "/" + kiv::working_name(base);
  const std::string failure =
      open_failure.empty() ? "Error: could not open file " + path_ : open_failure;
  const int fd = mkstemp(temp.data());
  if (fd < 0) ::dorvik::fail(failure);
  temp_path_ = temp;
  pending_temporaries().insert(temp_path_);
  // mkstemp makes the file private; a generated file gets the usual mode.
  fchmod(fd, creation_mode());
  stream_ = fdopen(fd, "w");
  if (stream_ == nullptr) {
    close(fd);
    ::dorvik::fail(failure);
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    pending_temporaries().erase(temp_path_);
  }
}

void OutputFile::write(std::string_view text) {
  DORVIK_CHECK(stream_ != nullptr, "emit", "write to a committed file");
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
    fail("could not write file");
}

void OutputFile::commit() {
  DORVIK_CHECK(stream_ != nullptr, "emit", "file committed twice");
  FILE* stream = stream_;
  // Cleared before anything can fail, so the stream is not closed twice and a later write or
  // commit stops at its check.
  stream_ = nullptr;
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    std::fclose(stream);
    fail("could not write file");
  }
  // Closing can still report a write error, so it is checked before the old file is replaced.
  if (std::fclose(stream) != 0) fail("could not write file");
  if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) fail("could not write file");
  pending_temporaries().erase(temp_path_);
  // An empty path tells the destructor that there is nothing left to unlink.
  temp_path_.clear();
}

void OutputFile::fail(const char* what) const {
  ::dorvik::fail(std::string("Error: ") + what + " " + path_ + ": " + std::strerror(errno));
}

}  // namespace dorvik
