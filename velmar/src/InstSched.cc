// Segments of a basic block, their dependence graphs, and the insertion of
// the timing calls.
#include "InstSched.h"

#include <algorithm>

#include "LlvmLayer.h"
#include "RunExit.h"
#include "llvm/IR/BasicBlock.h"
#include "llvm/IR/Constants.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/Instructions.h"

using llvm::Instruction;
using Segment = Graph<Instruction>;

namespace {

// The instructions seen so far in a segment that a later instruction must
// wait for, found by the value each defines, so that an instruction's
// dependences cost its operands, not the segment.
//
// A later instruction depends on every earlier one that defines a value it
// uses (a store defines its address). Of the definers of one value only the
// latest ones decide when a user may start: a store to an address uses that
// address, so it depends on every earlier definer of it and cannot commit
// before them. A definer that uses its own value therefore replaces the
// definers before it; one that does not (the value's own instruction) joins
// them. The edges left out are implied by the ones kept, so every
// instruction becomes ready in the same cycle as with all of them, while a
// block of many stores and loads of one variable keeps a number of edges
// linear in its size.
class SeenDefinitions {
 public:
  void add(Instruction& inst) {
    if (const llvm::Value* value = defined_value(inst)) {
      std::vector<std::pair<unsigned, Instruction*>>& latest = byValue[value];
      if (uses(inst, value)) latest.clear();
      latest.push_back({seen, &inst});
    }
    ++seen;
  }
  void clear() {
    byValue.clear();
    seen = 0;
  }
  // The seen instructions that `inst` waits for, in the order they were seen.
  std::vector<Instruction*> definers_used_by(const Instruction& inst) const {
    std::vector<std::pair<unsigned, Instruction*>> found;
    for (const llvm::Use& operand : inst.operands()) {
      auto definers = byValue.find(operand.get());
      if (definers != byValue.end())
        found.insert(found.end(), definers->second.begin(), definers->second.end());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Instruction*> result;
    for (const auto& entry : found) result.push_back(entry.second);
    return result;
  }

 private:
  static bool uses(const Instruction& inst, const llvm::Value* value) {
    for (const llvm::Use& operand : inst.operands())
      if (operand.get() == value) return true;
    return false;
  }

  std::unordered_map<const llvm::Value*, std::vector<std::pair<unsigned, Instruction*>>> byValue;
  unsigned seen = 0;
};

[[noreturn]] void refuse_big_segment(const llvm::BasicBlock& bb) {
  end_run("segment of more than " + std::to_string(GLIST_CAPACITY) + " instructions in function " +
          bb.getParent()->getName().str() + ", block " + block_label(bb) + ": not supported");
}

void add_node_checked(Segment& segment, Instruction& inst) {
  if (segment.add_node(&inst) != GLIST_DONE) refuse_big_segment(*inst.getParent());
}

bool is_musttail_call(const Instruction* inst) {
  const auto* call = llvm::dyn_cast_or_null<llvm::CallInst>(inst);
  return call != nullptr && call->isMustTailCall();
}

// Where calls placed "before `at`" go: LLVM requires a musttail call to be
// followed by its return (and at most a cast of its result), so calls placed
// before that return, or before that cast, go before the musttail call.
Instruction* insertion_point_before(Instruction* at) {
  for (Instruction* prev = at->getPrevNode(); prev != nullptr; prev = at->getPrevNode()) {
    const bool castOfTailCall = llvm::isa<llvm::BitCastInst>(prev) && is_musttail_call(prev->getPrevNode());
    if (!is_musttail_call(prev) && !castOfTailCall) break;
    at = prev;
  }
  return at;
}

llvm::Constant* i32_constant(llvm::LLVMContext& context, unsigned value) {
  return llvm::ConstantInt::get(llvm::Type::getInt32Ty(context), value);
}

}  // namespace

void ProcUnitModel::release_segments() {
  if (dfg_list == nullptr) return;
  for (auto* i = dfg_list->first_item(); i != nullptr; i = i->next) delete i->elem;
  dfg_list.reset();
}

void ProcUnitModel::finish_segment(std::unique_ptr<Segment> segment) {
  if (segment->get_nodes().size() == 0) return;
  segment->finalize();
  if (dfg_list->append(segment.get()) != GLIST_DONE) refuse_big_segment(*iBasicBlock);
  segment.release();  // dfg_list owns it now
}

GList<Segment>* ProcUnitModel::gen_dfg(llvm::BasicBlock* bb) {
  release_segments();
  dfg_list = std::make_unique<GList<Segment>>();
  iBasicBlock = bb;
  auto segment = std::make_unique<Segment>();
  SeenDefinitions seen;
  for (Instruction& inst : *bb) {
    if (!is_timed(inst)) continue;
    if (opc19(inst, *this) == 33) {
      // A call is a segment of its own; nothing after it depends on what
      // came before it.
      finish_segment(std::move(segment));
      segment = std::make_unique<Segment>();
      add_node_checked(*segment, inst);
      finish_segment(std::move(segment));
      segment = std::make_unique<Segment>();
      seen.clear();
      continue;
    }
    add_node_checked(*segment, inst);
    for (Instruction* earlier : seen.definers_used_by(inst)) segment->add_edge(earlier, &inst);
    seen.add(inst);
  }
  finish_segment(std::move(segment));
  return dfg_list.get();
}

bool ProcUnitModel::exist_dep(const Instruction* A, const Instruction* B) {
  return depends_on(*A, *B);
}

void ProcUnitModel::clr_arch_state() {
  cycles = 0;
  varCommitted.clear();
  instCommitted.clear();
  for (PipeLine& line : _pipelines)
    for (PipeStage& stage : line._pipeStgs) stage._opList.clear();
}

void ProcUnitModel::annotate(llvm::BasicBlock* bb, llvm::Function* waitfor, unsigned& procID,
                             unsigned& funcID, llvm::Function* busAccess) {
  annotate_segments(bb, waitfor, procID, funcID, busAccess, false);
}

void PipelineScheduler::annotate(llvm::BasicBlock* bb, llvm::Function* waitfor, unsigned& procID,
                                 unsigned& funcID, llvm::Function* busAccess) {
  annotate_segments(bb, waitfor, procID, funcID, busAccess, true);
}

void ProcUnitModel::annotate_segments(llvm::BasicBlock* bb, llvm::Function* waitfor,
                                      unsigned procID, unsigned funcID, llvm::Function* busAccess,
                                      bool withMemory) {
  llvm::LLVMContext& context = bb->getContext();
  // All segments are formed before a call is inserted, so no inserted call
  // is estimated.
  gen_dfg(bb);
  for (auto* item = dfg_list->first_item(); item != nullptr; item = item->next) {
    Segment* segment = item->elem;
    Instruction* last = segment->get_nodes().last()->get_item();
    clr_arch_state();
    unsigned latency = estimate(segment);
    if (withMemory) latency += _memModel->mem_delay(*segment, *this);
    auto* timing = llvm::CallInst::Create(
        waitfor->getFunctionType(), waitfor,
        {i32_constant(context, procID), i32_constant(context, funcID), i32_constant(context, latency)});
    // After the segment, or before its terminator; a musttail call, which
    // nothing may follow but its return, gets its calls before it.
    if (is_terminator_opc(opc19(*last, *this)) || is_musttail_call(last))
      timing->insertBefore(insertion_point_before(last));
    else
      timing->insertAfter(last);
    if (withMemory) {
      auto* bus = llvm::CallInst::Create(
          busAccess->getFunctionType(), busAccess,
          {i32_constant(context, static_cast<unsigned>(busId)),
           i32_constant(context, _memModel->get_num_of_inst_fetch()),
           i32_constant(context, _memModel->get_num_of_mem_read()),
           i32_constant(context, _memModel->get_num_of_mem_write())});
      bus->insertBefore(timing);
    }
  }
}
