// The estimator's layer over the LLVM 14 IR: reading a module, and the few
// questions the timing model asks of an instruction. The timing model's
// operation table is numbered by the opcodes of an older IR (see EstModel.h);
// opc19 is the only way from an instruction to those numbers.
#ifndef VELMAR_LLVM_LAYER_H
#define VELMAR_LLVM_LAYER_H

#include <memory>
#include <string>

#include "llvm/IR/Module.h"

namespace llvm {
class BasicBlock;
class Instruction;
class LLVMContext;
}  // namespace llvm

class ProcUnitModel;

// Reads an LLVM assembly file into a module of `context` and strips its debug
// information. On an error prints one line, "<file>:<line>:<column>: <message>",
// on standard output and returns null.
std::unique_ptr<llvm::Module> load_module(const std::string& path, llvm::LLVMContext& context);

// As load_module, but prints nothing: on an error `diagnostic` becomes
// "<file>:<line>:<column>: <message>" and the result is null.
std::unique_ptr<llvm::Module> read_module(const std::string& path, llvm::LLVMContext& context,
                                          std::string& diagnostic);

// The operation-table number of an instruction (1 to 42; the terminators are
// 1 to 6, a call 33, a load 28, a store 29). A call of the declared `malloc`
// or `free` is 25 or 26 when the model's table has that row, else 33;
// extractvalue and insertvalue are 40 and 41 when the table has the row, else
// casts (32). Exception-handling pads end the run naming the function.
int opc19(const llvm::Instruction& inst, const ProcUnitModel& model);

// False for the instructions that take no time and form no node: the
// assume-like intrinsics (lifetime markers, debug values, assumptions).
bool is_timed(const llvm::Instruction& inst);

// The value-type key of the instruction's table row: "float" when its first
// operand of floating-point type is a half or a float, "double" when it is a
// double, x86_fp80 or fp128, "int" when no operand has such a type.
const std::string& value_key(const llvm::Instruction& inst);

// The value an instruction defines for the dependences between instructions:
// a store its pointer operand, any other instruction itself unless it is of
// void type. Null when that is no instruction, argument or global (a
// constant defines nothing).
const llvm::Value* defined_value(const llvm::Instruction& inst);

// True when `b` uses the value that the earlier instruction `a` defines: a
// store defines its pointer operand, any other instruction itself unless it
// is of void type. Values are compared by identity; only instructions,
// arguments and globals count as defined values, so a store to a constant
// address defines nothing.
bool depends_on(const llvm::Instruction& a, const llvm::Instruction& b);

// True for the operation-table numbers of terminators (1 to 6).
inline bool is_terminator_opc(int opcode) { return opcode >= 1 && opcode <= 6; }

// The label of a block as messages show it: its name, or its number when it
// has none.
std::string block_label(const llvm::BasicBlock& block);

// "in function <f>, block <b>: <the instruction as LLVM prints it>".
std::string place_of(const llvm::Instruction& inst);

#endif
