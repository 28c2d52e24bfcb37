/*
 * Inserts timing calls into LLVM modules and writes the result once it has been verified. The two
 * callees are declared first, since the model needs them to build its calls; then the blocks of
 * defined functions go through the model, and blocks that have grown long are cut afterwards. The
 * stand-alone entry does the declaring itself, while annotate_module takes callees and ids from
 * its caller. Writing is a separate last step, so a caller may change the module further before
 * it.
 */
#include "TimingCalls.h"

#include <system_error>
#include <vector>

#include "EstModel.h"
#include "Limits.h"
#include "LlvmLayer.h"
#include "OutOfMemory.h"
#include "RunExit.h"
#include "llvm/IR/DerivedTypes.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/Module.h"
#include "llvm/IR/Verifier.h"
#include "llvm/Support/raw_ostream.h"

llvm::FunctionType* wait_for_type(llvm::LLVMContext& context) {
  llvm::Type* i32 = llvm::Type::getInt32Ty(context);
  return llvm::FunctionType::get(llvm::Type::getVoidTy(context), {i32, i32, i32}, false);
}

llvm::FunctionType* bus_access_type(llvm::LLVMContext& context) {
  llvm::Type* i32 = llvm::Type::getInt32Ty(context);
  return llvm::FunctionType::get(llvm::Type::getVoidTy(context), {i32, i32, i32, i32}, false);
}

llvm::Function* declare_timing_function(llvm::Module& module, const std::string& name,
                                        llvm::FunctionType* type, const std::string& where) {
  // The lookup covers variables and aliases as well as functions, so a clash with any kind of
  // global is caught.
  if (llvm::GlobalValue* existing = module.getNamedValue(name)) {
    auto* function = llvm::dyn_cast<llvm::Function>(existing);
    // LLVM keeps one object per function type in a context, so comparing pointers compares
    // signatures.
    if (function != nullptr && function->isDeclaration() && function->getFunctionType() == type)
      return function;
    end_run(where + ": function " + name +
            " is defined or declared by the code; it is the name of a timing function");
  }
  return llvm::Function::Create(type, llvm::GlobalValue::ExternalLinkage, name, module);
}

namespace {

// Timing calls a block of annotated code holds at most before it is cut.
constexpr unsigned kTimingCallsPerBlock = 64;

// Cuts every block after each kTimingCallsPerBlock-th call of `waitFor`,
// the parts joined by unconditional branches: the code does the same, in
// the same order, but code generation, whose register allocation takes time
// that grows faster than the length of a block, sees short blocks. Blocks
// are cut from their end, so that each instruction moves once.
void cut_long_blocks(llvm::Function& function, const llvm::Function* waitFor) {
  std::vector<llvm::BasicBlock*> blocks;
  // Splitting adds blocks to the function, so the original ones are listed before any cut is made.
  for (llvm::BasicBlock& block : function) blocks.push_back(&block);
  std::vector<llvm::Instruction*> cuts;
  for (llvm::BasicBlock* block : blocks) {
    cuts.clear();
    unsigned calls = 0;
    for (llvm::Instruction& inst : *block) {
      const auto* call = llvm::dyn_cast<llvm::CallInst>(&inst);
      // An indirect call has no called function and is not counted.
      if (call == nullptr || call->getCalledFunction() != waitFor) continue;
      llvm::Instruction* next = inst.getNextNode();
      // With 130 calls the cuts follow the 64th and the 128th, leaving parts of 64, 64 and 2. No
      // cut is made right before the terminator, as the new block would hold nothing else.
      if (++calls % kTimingCallsPerBlock == 0 && next != nullptr && !next->isTerminator())
        cuts.push_back(next);
    }
    // A split moves everything from the cut onward into a new block. Going backwards keeps the
    // remaining cut points inside `block`; going forwards, the second one would already have left
    // it.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) block->splitBasicBlock(*cut);
  }
}

}  // namespace

void annotate_module(ProcUnitModel& model, llvm::Module& module, llvm::Function* waitFor,
                     llvm::Function* busAccess, unsigned procID,
                     const std::function<unsigned(const llvm::Function&)>& funcIdOf,
                     const std::string& where) {
  set_memory_place("estimating", where);
  for (llvm::Function& function : module) {
    if (function.isDeclaration()) continue;
    unsigned funcID = funcIdOf(function);
    for (llvm::BasicBlock& block : function) {
      set_memory_block(&block);
      model.annotate(&block, waitFor, procID, funcID, busAccess);
    }
  }
  set_memory_place("", "");
  // Every block is estimated before any is cut.
  for (llvm::Function& function : module)
    if (!function.isDeclaration()) cut_long_blocks(function, waitFor);
}

void do_annotation(ProcUnitModel* model, llvm::Module* module) {
  const std::string where = "file " + module->getSourceFileName();
  check_segment_sizes(*model, *module, where);
  llvm::Function* waitFor =
      declare_timing_function(*module, "waitfor", wait_for_type(module->getContext()), where);
  llvm::Function* busAccess = declare_timing_function(
      *module, "update_bus_access", bus_access_type(module->getContext()), where);
  // The declarations added above have no body, so the annotation loop passes over them.
  annotate_module(*model, *module, waitFor, busAccess, 0,
                  [](const llvm::Function&) { return 0u; }, where);
}

void write_checked_module(llvm::Module& module, const std::string& path,
                          const std::string& shownName, const std::string& what) {
  std::string problems;
  llvm::raw_string_ostream problemStream(problems);
  // verifyModule returns true when the module is broken. It runs before the file is opened, so a
  // broken module does not truncate an existing file.
  if (llvm::verifyModule(module, &problemStream))
    end_run("annotated code of " + what + " is broken: " + problemStream.str());
  std::error_code error;
  llvm::raw_fd_ostream out(path, error);
  if (error) end_run("cannot write " + shownName);
  module.print(out, nullptr);
  // Closing flushes the buffer, so a late write error, such as a full disk, shows in the check
  // below.
  out.close();
  if (out.has_error()) {
    // The stream's destructor ends the program with LLVM's own fatal error if an error is still
    // pending.
    out.clear_error();
    end_run("cannot write " + shownName);
  }
}
