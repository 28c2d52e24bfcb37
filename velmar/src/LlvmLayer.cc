/*
 * Reads LLVM assembly into modules and answers the timing model's questions about single
 * instructions. opc19 and value_key together pick an instruction's row in the operation table: the
 * first gives the number, the second the value type. defined_value says what an instruction
 * produces, and depends_on looks for that value among a later instruction's operands. block_label
 * and place_of turn blocks and instructions into text for messages.
 */
#include "LlvmLayer.h"

#include <iostream>

#include "EstModel.h"
#include "RunExit.h"
#include "llvm/AsmParser/Parser.h"
#include "llvm/IR/DebugInfo.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/InstrTypes.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/IntrinsicInst.h"
#include "llvm/IR/LLVMContext.h"
#include "llvm/Support/SourceMgr.h"
#include "llvm/Support/raw_ostream.h"

using llvm::Instruction;

namespace {

// Compare predicates by the older IR's six comparison opcodes: SetEQ 19,
// SetNE 20, SetLE 21, SetGE 22, SetLT 23, SetGT 24.
int compare_opcode(llvm::CmpInst::Predicate p) {
  using P = llvm::CmpInst::Predicate;
  // The older opcodes know neither signedness nor ordering of floats, so slt, ult, olt and the
  // unordered ult all become 23. The predicates that compare no magnitudes need a number as well:
  // ord, true and false go with equality, uno with inequality.
  switch (p) {
    case P::ICMP_EQ: case P::FCMP_OEQ: case P::FCMP_UEQ: case P::FCMP_ORD:
    case P::FCMP_TRUE: case P::FCMP_FALSE:
      return 19;
    case P::ICMP_NE: case P::FCMP_ONE: case P::FCMP_UNE: case P::FCMP_UNO:
      return 20;
    case P::ICMP_SLE: case P::ICMP_ULE: case P::FCMP_OLE: case P::FCMP_ULE:
      return 21;
    case P::ICMP_SGE: case P::ICMP_UGE: case P::FCMP_OGE: case P::FCMP_UGE:
      return 22;
    case P::ICMP_SLT: case P::ICMP_ULT: case P::FCMP_OLT: case P::FCMP_ULT:
      return 23;
    default:  // sgt ugt ogt (and, for fcmp, ugt)
      return 24;
  }
}

// 25 or 26 for a call of the declared malloc or free (through casts) when
// the table has that row; 33 for every other call.
int call_opcode(const llvm::CallInst& call, const ProcUnitModel& model) {
  // The callee is null for a call through a pointer value, which therefore ends up as 33. A module
  // that defines its own malloc or free also gets 33 for calls of it, because only declarations
  // are matched by name.
  const auto* callee =
      llvm::dyn_cast<llvm::Function>(call.getCalledOperand()->stripPointerCasts());
  if (callee != nullptr && callee->isDeclaration()) {
    if (callee->getName() == "malloc" && model.has_entry(25)) return 25;
    if (callee->getName() == "free" && model.has_entry(26)) return 26;
  }
  return 33;
}

// Being noreturn lets the default case of opc19 end here without returning a number.
[[noreturn]] void refuse_exception_handling(const Instruction& inst) {
  end_run(std::string("exception handling (") + inst.getOpcodeName() + ") in function " +
          inst.getFunction()->getName().str() + " is not supported");
}

}  // namespace

std::unique_ptr<llvm::Module> read_module(const std::string& path, llvm::LLVMContext& context,
                                          std::string& diagnostic) {
  llvm::SMDiagnostic error;
  std::unique_ptr<llvm::Module> module = llvm::parseAssemblyFile(path, error, context);
  if (module == nullptr) {
    diagnostic = path;
    // A failure with no position in the text, such as a file that cannot be opened, carries no
    // positive line number, so only path and message are given. LLVM counts columns from 0 and the
    // message from 1: stored column 4 is shown as 5.
    if (error.getLineNo() > 0)
      diagnostic += ':' + std::to_string(error.getLineNo()) + ':' +
                    std::to_string(error.getColumnNo() + 1);
    diagnostic += ": " + error.getMessage().str();
    return nullptr;
  }
  llvm::StripDebugInfo(*module);
  return module;
}

std::unique_ptr<llvm::Module> load_module(const std::string& path, llvm::LLVMContext& context) {
  std::string diagnostic;
  std::unique_ptr<llvm::Module> module = read_module(path, context, diagnostic);
  // The caller gets null as well and has to test for it; printing does not end the run.
  if (module == nullptr) std::cout << diagnostic << std::endl;
  return module;
}

int opc19(const Instruction& inst, const ProcUnitModel& model) {
  switch (inst.getOpcode()) {
    case Instruction::Ret: return 1;
    case Instruction::Br: case Instruction::IndirectBr: return 2;
    case Instruction::Switch: return 3;
    case Instruction::Invoke: case Instruction::CallBr: return 4;
    case Instruction::Resume: return 5;
    case Instruction::Unreachable: return 6;
    // Integer and floating-point forms share a number here and are told apart by value_key.
    // Division and remainder differ: the signed, unsigned and floating-point forms have numbers of
    // their own.
    case Instruction::Add: case Instruction::FAdd: return 7;
    case Instruction::Sub: case Instruction::FSub: case Instruction::FNeg: return 8;
    case Instruction::Mul: case Instruction::FMul: return 9;
    case Instruction::UDiv: return 10;
    case Instruction::SDiv: return 11;
    case Instruction::FDiv: return 12;
    case Instruction::URem: return 13;
    case Instruction::SRem: return 14;
    case Instruction::FRem: return 15;
    case Instruction::And: return 16;
    case Instruction::Or: return 17;
    case Instruction::Xor: return 18;
    case Instruction::ICmp: case Instruction::FCmp:
      return compare_opcode(llvm::cast<llvm::CmpInst>(inst).getPredicate());
    case Instruction::Alloca: return 27;
    case Instruction::Load: return 28;
    case Instruction::Store: return 29;
    case Instruction::GetElementPtr: return 30;
    case Instruction::PHI: return 31;
    case Instruction::Freeze: return 32;
    case Instruction::Call: return call_opcode(llvm::cast<llvm::CallInst>(inst), model);
    // Sharing the number of calls makes check_segment_sizes count these as segments of their own,
    // and keeps an atomic read or write out of the loads (28) and stores (29) that mem_delay
    // counts.
    case Instruction::Fence: case Instruction::AtomicRMW: case Instruction::AtomicCmpXchg:
      return 33;
    case Instruction::Shl: return 34;
    case Instruction::LShr: case Instruction::AShr: return 35;
    case Instruction::Select: return 36;
    case Instruction::UserOp1: return 37;
    case Instruction::UserOp2: return 38;
    case Instruction::VAArg: return 39;
    case Instruction::ExtractElement: return 40;
    case Instruction::InsertElement: return 41;
    case Instruction::ShuffleVector: return 42;
    // The model decides: a table with row 40 times this like extractelement, one without it like a
    // cast.
    case Instruction::ExtractValue: return model.has_entry(40) ? 40 : 32;
    case Instruction::InsertValue: return model.has_entry(41) ? 41 : 32;
    default:
      // Casts have many opcodes in LLVM, so they are recognised as a group here. What is left
      // after them is refused, so that no instruction gets a made-up number.
      if (inst.isCast()) return 32;
      // The pads and the returns out of them (landingpad, catchswitch,
      // catchpad, cleanuppad, catchret, cleanupret).
      refuse_exception_handling(inst);
  }
}

bool is_timed(const Instruction& inst) {
  const auto* intrinsic = llvm::dyn_cast<llvm::IntrinsicInst>(&inst);
  // An ordinary call is no intrinsic, so it leaves a null pointer here and counts as timed.
  return intrinsic == nullptr || !intrinsic->isAssumeLikeIntrinsic();
}

const std::string& value_key(const Instruction& inst) {
  // Operands decide, not the result: converting an i32 to double is "int", converting a double to
  // i32 is "double". A load of a double is "int" too, since its only operand is the address. A
  // vector of floats is not itself a floating-point type and is passed over.
  for (const llvm::Use& operand : inst.operands()) {
    const llvm::Type* type = operand->getType();
    if (type->isHalfTy() || type->isFloatTy()) return FLOAT_VALUE_STR;
    if (type->isDoubleTy() || type->isX86_FP80Ty() || type->isFP128Ty()) return DOUBLE_VALUE_STR;
  }
  return INT_VALUE_STR;
}

const llvm::Value* defined_value(const Instruction& inst) {
  const llvm::Value* defined = &inst;
  if (const auto* store = llvm::dyn_cast<llvm::StoreInst>(&inst))
    defined = store->getPointerOperand();
  else if (inst.getType()->isVoidTy())
    return nullptr;
  // Operands that are constants, such as a null pointer or a constant expression computing an
  // address, stop here. Globals are constants in LLVM as well, so they have to be admitted by
  // name.
  if (!llvm::isa<Instruction>(defined) && !llvm::isa<llvm::Argument>(defined) &&
      !llvm::isa<llvm::GlobalValue>(defined))
    return nullptr;
  return defined;
}

bool depends_on(const Instruction& a, const Instruction& b) {
  const llvm::Value* defined = defined_value(a);
  if (defined == nullptr) return false;
  // Since a store defines its address, a store to %p followed by a load from %p is a dependence,
  // and so are two stores to %p. Another pointer value holding the same address is not matched.
  for (const llvm::Use& operand : b.operands())
    if (operand.get() == defined) return true;
  return false;
}

std::string block_label(const llvm::BasicBlock& block) {
  if (block.hasName()) return block.getName().str();
  std::string label;
  llvm::raw_string_ostream out(label);
  // For a block without a name LLVM prints its number as an operand, such as %5; the percent sign
  // is cut off below to leave 5.
  block.printAsOperand(out, false);
  out.flush();
  return label.size() > 1 && label[0] == '%' ? label.substr(1) : label;
}

std::string place_of(const Instruction& inst) {
  std::string text;
  llvm::raw_string_ostream out(text);
  inst.print(out);
  out.flush();
  // LLVM indents a printed instruction, and the message starts at its first other character.
  const size_t start = text.find_first_not_of(' ');
  return "in function " + inst.getFunction()->getName().str() + ", block " +
         block_label(*inst.getParent()) + ": " + (start == std::string::npos ? text : text.substr(start));
}
