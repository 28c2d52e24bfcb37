// The two schedulers of the timing model: the execution model's `sched` word
// chooses one per processing-unit type ("PIPELINE" or "LIST_SCHED").
#ifndef VELMAR_INST_SCHED_H
#define VELMAR_INST_SCHED_H

#include "EstModel.h"

// Issues a segment's operations in block order, one per cycle, into the
// first pipeline, and adds the memory model's delays.
class PipelineScheduler : public ProcUnitModel {
 public:
  explicit PipelineScheduler(kiv_pum::procunit* procUnit) : ProcUnitModel(procUnit) {}
};

// Issues whatever the segment's dependence graph makes ready, as many per
// cycle as the first stage has free units, the terminator last.
class ListScheduler : public ProcUnitModel {
 public:
  explicit ListScheduler(kiv_pum::procunit* procUnit) : ProcUnitModel(procUnit) {}
};

#endif
