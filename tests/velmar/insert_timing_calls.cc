// insert_timing_calls IN.s OUT.s: a test stand-in for the estimator's
// annotation. Reads IN.s with load_module, declares the two timing callbacks
// and inserts, before the terminator of block b of the f-th defined function,
// update_bus_access(-1, 11, 22, 33) and waitfor(7, f, b); writes the module
// to OUT.s.
#include <iostream>

#include "LlvmLayer.h"
#include "llvm/IR/Constants.h"
#include "llvm/IR/DerivedTypes.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/raw_ostream.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: insert_timing_calls IN.s OUT.s\n";
    return 2;
  }
  llvm::LLVMContext context;
  std::unique_ptr<llvm::Module> module = load_module(argv[1], context);
  if (module == nullptr) return 1;
  llvm::Type* i32 = llvm::Type::getInt32Ty(context);
  llvm::Type* void_ = llvm::Type::getVoidTy(context);
  llvm::FunctionCallee waitfor =
      module->getOrInsertFunction("waitfor", llvm::FunctionType::get(void_, {i32, i32, i32}, false));
  llvm::FunctionCallee busAccess = module->getOrInsertFunction(
      "update_bus_access", llvm::FunctionType::get(void_, {i32, i32, i32, i32}, false));
  auto constant = [&](int value) { return llvm::ConstantInt::get(i32, value, true); };
  int f = 0;
  for (llvm::Function& function : *module) {
    if (function.isDeclaration()) continue;
    int b = 0;
    for (llvm::BasicBlock& block : function) {
      llvm::Instruction* terminator = block.getTerminator();
      llvm::CallInst::Create(busAccess, {constant(-1), constant(11), constant(22), constant(33)}, "",
                             terminator);
      llvm::CallInst::Create(waitfor, {constant(7), constant(f), constant(b++)}, "", terminator);
    }
    ++f;
  }
  std::error_code error;
  llvm::raw_fd_ostream out(argv[2], error, llvm::sys::fs::OF_Text);
  if (error) {
    std::cerr << argv[2] << ": " << error.message() << '\n';
    return 1;
  }
  module->print(out, nullptr);
  return 0;
}
