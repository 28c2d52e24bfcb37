// llc: the estimator's stand-in for an llc with a C back end.
//
//   llc -f -march=c IN -o OUT   (any order; -f is ignored)
//
// turns the bitcode IN into a C file OUT that a C compiler builds into the
// same object code: IN without its debug information goes through LLVM 14's
// llc (position-independent, so that the object links into the default PIE
// executables; at -O0, whose time grows linearly with the code, while the
// default level's grows faster on functions with many calls, and the code
// was optimised, if at all, before it was annotated), and the assembly
// becomes one file-scope __asm__ statement.
// The C file builds on x86-64 ELF only and says so. OUT is written through a
// temporary beside it and renamed, so a failure leaves OUT as it was and no
// temporary behind.
//
// Without -march=c the arguments go to LLVM 14's llc unchanged.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "llvm/Bitcode/BitcodeWriter.h"
#include "llvm/IR/DebugInfo.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/IR/Module.h"
#include "llvm/IRReader/IRReader.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/raw_ostream.h"

namespace {

const char* const kRealLlc = LLVM_TOOLS_BINARY_DIR "/llc";

int fail(const std::string& message) {
  std::cerr << "llc: " << message << '\n';
  return 1;
}

// A file created beside another one, removed again unless kept.
class TempFile {
 public:
  // Creates "<beside>.<what>.XXXXXX"; ok() is false when that fails.
  TempFile(const std::string& beside, const char* what) : path(beside + "." + what + ".XXXXXX") {
    fd = mkstemp(path.data());
    if (fd < 0) path.clear();
  }
  ~TempFile() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return !path.empty(); }
  const std::string& name() const { return path; }
  // Hands the open descriptor to the caller, who closes it.
  int take_fd() {
    int taken = fd;
    fd = -1;
    return taken;
  }
  // Renames the file to `target`; it is no longer removed then.
  bool rename_to(const std::string& target) {
    if (std::rename(path.c_str(), target.c_str()) != 0) return false;
    path.clear();
    return true;
  }

 private:
  std::string path;
  int fd = -1;
};

bool is_dropped_directive(const std::string& line) {
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  for (const char* directive : {".file", ".ident"}) {
    const size_t n = std::strlen(directive);
    if (line.compare(start, n, directive) == 0 &&
        (line.size() == start + n || line[start + n] == ' ' || line[start + n] == '\t'))
      return true;
  }
  return false;
}

// One line of assembly as a C string literal. "?" is escaped as well: under
// -std=c99 trigraphs are on, and "??=" would become "#".
std::string c_literal(const std::string& line) {
  std::string literal = "\"";
  for (char c : line) {
    if (c == '\\' || c == '"' || c == '?') literal += '\\';
    literal += c;
  }
  return literal + "\\n\"\n";
}

// The C file: a guard for the target, then the assembly without its .file and
// .ident directives as one file-scope __asm__ statement.
std::string c_file_of(std::istream& assembly) {
  std::string c =
      "#if !defined(__x86_64__) || !defined(__ELF__)\n"
      "#error \"this file holds x86-64 ELF assembly\"\n"
      "#endif\n"
      "__asm__(\".pushsection .text\\n\"\n";
  std::string line;
  while (std::getline(assembly, line))
    if (!is_dropped_directive(line)) c += c_literal(line);
  return c + "\".popsection\\n\");\n";
}

struct Arguments {
  bool cBackEnd = false;
  std::string input;
  std::string output;
  std::string error;  // empty when the arguments are usable
};

Arguments parse_arguments(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-f") continue;
    if (arg == "-march=c") {
      a.cBackEnd = true;
    } else if (arg == "-o") {
      if (i + 1 == argc) a.error = "-o needs a file name";
      else a.output = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      a.error = "option " + arg + " is not supported with -march=c";
    } else if (!a.input.empty()) {
      a.error = "more than one input file";
    } else {
      a.input = arg;
    }
  }
  if (a.error.empty() && (a.input.empty() || a.output.empty()))
    a.error = "usage: llc -f -march=c IN -o OUT";
  return a;
}

int write_c(const Arguments& a) {
  llvm::LLVMContext context;
  llvm::SMDiagnostic diagnostic;
  std::unique_ptr<llvm::Module> module = llvm::parseIRFile(a.input, diagnostic, context);
  if (module == nullptr)
    return fail(a.input + ": " + diagnostic.getMessage().str());
  llvm::StripDebugInfo(*module);

  TempFile bitcode(a.output, "bc");
  TempFile assembly(a.output, "s");
  TempFile c(a.output, "c");
  if (!bitcode.ok() || !assembly.ok() || !c.ok())
    return fail("cannot create a file beside " + a.output + ": " + std::strerror(errno));
  {
    llvm::raw_fd_ostream out(bitcode.take_fd(), /*shouldClose=*/true);
    llvm::WriteBitcodeToFile(*module, out);
    out.flush();
    if (out.has_error()) return fail("cannot write " + bitcode.name());
  }
  const ProgramEnd compiled =
      run_program({kRealLlc, "-O0", "-relocation-model=pic", bitcode.name(), "-o", assembly.name()});
  if (!compiled.ok())
    return fail(std::string(kRealLlc) + " failed on " + a.input + compiled.signal_note(kRealLlc));

  std::ifstream asmIn(assembly.name());
  const std::string text = c_file_of(asmIn);
  // The C file gets the mode of a newly created file, not the temporary's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  const int fd = c.take_fd();
  fchmod(fd, 0666 & ~mask);
  FILE* out = fdopen(fd, "w");
  if (out == nullptr) return fail("cannot write " + c.name());
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) return fail("cannot write " + c.name());
  if (!c.rename_to(a.output)) return fail("cannot write " + a.output + ": " + std::strerror(errno));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool cBackEnd = false;
  for (int i = 1; i < argc; ++i) cBackEnd |= std::strcmp(argv[i], "-march=c") == 0;
  if (!cBackEnd) {
    argv[0] = const_cast<char*>(kRealLlc);
    execv(kRealLlc, argv);
    return fail(std::string("cannot start ") + kRealLlc + ": " + std::strerror(errno));
  }
  const Arguments a = parse_arguments(argc, argv);
  if (!a.error.empty()) return fail(a.error);
  return write_c(a);
}
