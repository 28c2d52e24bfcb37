// Putting the timing calls into a module: the declarations of the timing
// function and of update_bus_access, the annotation of every block, the
// check of the result, and the way back to C through llvm-as and llc.
#ifndef VELMAR_TIMING_CALLS_H
#define VELMAR_TIMING_CALLS_H

#include <functional>
#include <string>

namespace llvm {
class Function;
class FunctionType;
class LLVMContext;
class Module;
}  // namespace llvm

class ProcUnitModel;

// void (int, int, int): the timing function (process id, function id, cycles).
llvm::FunctionType* wait_for_type(llvm::LLVMContext& context);
// void (int, int, int, int): update_bus_access (bus id, fetches, loads, stores).
llvm::FunctionType* bus_access_type(llvm::LLVMContext& context);

// The external declaration of `name` with `type` in the module: an identical
// declaration already there is reused. A function of that name with a body
// or another type, or another global of that name, would make LLVM rename
// ours and the link fail: the run ends with a line naming `where` (the
// process and file) and the function.
llvm::Function* declare_timing_function(llvm::Module& module, const std::string& name,
                                        llvm::FunctionType* type, const std::string& where);

// Hands every block of every defined function to the model's annotate, with
// process id `procID` and the function id that `funcIdOf` gives the function.
// Memory running out while a block is estimated ends the run with one line,
// "out of memory while estimating <where>, function <f>, block <b>", where
// `where` names the process and file (see OutOfMemory.h).
void annotate_module(ProcUnitModel& model, llvm::Module& module, llvm::Function* waitFor,
                     llvm::Function* busAccess, unsigned procID,
                     const std::function<unsigned(const llvm::Function&)>& funcIdOf,
                     const std::string& where);

// The stand-alone annotation loop: declares "waitfor" and "update_bus_access"
// and annotates every block with process and function id 0.
void do_annotation(ProcUnitModel* model, llvm::Module* module);

// Checks the module with the LLVM verifier and writes it as assembly to
// `path`. Ends the run with "annotated code of <what> is broken: ..." or
// "cannot write <shownName>".
void write_checked_module(llvm::Module& module, const std::string& path,
                          const std::string& shownName, const std::string& what);

#endif
