// The two schedulers of the timing model: the execution model's `sched` word
// chooses one per processing-unit type ("PIPELINE" or "LIST_SCHED").
#ifndef VELMAR_INST_SCHED_H
#define VELMAR_INST_SCHED_H

#include "EstModel.h"

// Issues a segment's operations in block order, one per cycle, into the
// first pipeline, whatever their dependences, and adds the memory model's
// delays and a bus-access call to every segment.
class PipelineScheduler : public ProcUnitModel {
 public:
  explicit PipelineScheduler(kiv_pum::procunit* procUnit) : ProcUnitModel(procUnit) {}

  // As the base, with each segment's memory delay added to its cycles and a
  // call of `busAccess` (bus id, fetches, loads, stores) before each timing call.
  void annotate(llvm::BasicBlock* bb, llvm::Function* waitfor, unsigned& procID, unsigned& funcID,
                llvm::Function* busAccess) override;
  // The cycles from the first issue until the last operation commits.
  unsigned estimate(Graph<llvm::Instruction>* segment) override;
};

// Issues whatever the segment's dependence graph makes ready, as many per
// cycle as the first stage has free units, the terminator last.
class ListScheduler : public ProcUnitModel {
 public:
  explicit ListScheduler(kiv_pum::procunit* procUnit) : ProcUnitModel(procUnit) {}

  unsigned estimate(Graph<llvm::Instruction>* segment) override;
};

#endif
