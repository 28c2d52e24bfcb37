#include "OutOfMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "ScratchFiles.h"
#include "llvm/IR/BasicBlock.h"
#include "llvm/IR/Function.h"
#include "llvm/Support/ErrorHandling.h"

namespace {

std::string& doing_text() {
  static std::string* text = new std::string;
  return *text;
}

std::string& where_text() {
  static std::string* text = new std::string;
  return *text;
}

const llvm::BasicBlock* currentBlock = nullptr;

// The line is put together in a fixed buffer: nothing can be allocated.
class Line {
 public:
  void add(const char* text, size_t length) {
    length = std::min(length, sizeof buffer - 1 - used);
    std::memcpy(buffer + used, text, length);
    used += length;
  }
  void add(const char* text) { add(text, std::strlen(text)); }
  void add(const std::string& text) { add(text.data(), text.size()); }
  void add(llvm::StringRef text) { add(text.data(), text.size()); }
  void add(unsigned long number) {
    char digits[24];
    size_t n = 0;
    do digits[n++] = static_cast<char>('0' + number % 10);
    while ((number /= 10) != 0);
    while (n > 0) add(&digits[--n], 1);
  }
  void write_out() {
    buffer[used++] = '\n';
    for (size_t done = 0; done < used;) {
      const ssize_t n = ::write(STDOUT_FILENO, buffer + done, used - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

 private:
  char buffer[1024];
  size_t used = 0;
};

// The number LLVM prints for a block without a name: the arguments, blocks
// and non-void instructions without a name are numbered in order.
unsigned long unnamed_block_number(const llvm::BasicBlock& block) {
  unsigned long number = 0;
  for (const llvm::Argument& argument : block.getParent()->args())
    if (!argument.hasName()) ++number;
  for (const llvm::BasicBlock& other : *block.getParent()) {
    if (&other == &block) return number;
    if (!other.hasName()) ++number;
    for (const llvm::Instruction& inst : other)
      if (!inst.getType()->isVoidTy() && !inst.hasName()) ++number;
  }
  return number;
}

void add_block(Line& line, const llvm::BasicBlock& block) {
  line.add(", function ");
  line.add(block.getParent()->getName());
  line.add(", block ");
  if (block.hasName()) line.add(block.getName());
  else line.add(unnamed_block_number(block));
}

void on_failed_new() { out_of_memory(); }

void on_failed_llvm_allocation(void*, const char*, bool) { out_of_memory(); }

}  // namespace

void install_out_of_memory_handlers() {
  // Made before memory can run out.
  doing_text().reserve(64);
  where_text().reserve(256);
  std::set_new_handler(on_failed_new);
  llvm::install_bad_alloc_error_handler(on_failed_llvm_allocation);
}

void set_memory_place(const std::string& doing, const std::string& where) {
  doing_text() = doing;
  where_text() = where;
  currentBlock = nullptr;
}

void set_memory_block(const llvm::BasicBlock* block) { currentBlock = block; }

void out_of_memory() {
  // An allocation failing again while the line is written ends at once.
  static bool entered = false;
  if (entered) _exit(1);
  entered = true;
  // What this program printed before comes first; the buffers exist already.
  std::cout.flush();
  std::fflush(stdout);
  Line line;
  line.add("out of memory");
  if (!doing_text().empty()) {
    line.add(" while ");
    line.add(doing_text());
    line.add(" ");
    line.add(where_text());
    if (currentBlock != nullptr) add_block(line, *currentBlock);
  }
  line.write_out();
  remove_scratch_files_now();
  _exit(1);
}
