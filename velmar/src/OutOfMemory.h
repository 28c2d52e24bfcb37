// What the estimator does when memory runs out: one line naming what it was
// doing, its private directory removed, status 1. Nothing is unwound or
// destroyed on the way: LLVM is built without exceptions, so an allocation
// that fails inside it leaves its data half-built, and destroying the LLVM
// context over that data would crash.
#ifndef VELMAR_OUT_OF_MEMORY_H
#define VELMAR_OUT_OF_MEMORY_H

#include <string>

namespace llvm {
class BasicBlock;
}

// Has a failed operator new, and an allocation that fails inside LLVM, end
// the program as out_of_memory() does.
void install_out_of_memory_handlers();

// What the out-of-memory line names until the next call: "<doing> <where>",
// e.g. "reading" and "process p0, file b.c". An empty `doing` names nothing.
void set_memory_place(const std::string& doing, const std::string& where);

// The block being estimated, named after the place as ", function <f>, block
// <b>"; null names none.
void set_memory_block(const llvm::BasicBlock* block);

// Prints "out of memory", followed by " while <doing> <where>" and the block
// when they are set, on standard output; removes the private directory and
// the files to be removed at exit; ends the program with status 1. It
// allocates no memory.
[[noreturn]] void out_of_memory();

#endif
