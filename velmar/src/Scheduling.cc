// The cycle-by-cycle simulation of the first pipeline, and the two
// schedulers that feed it a segment's operations.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "InstSched.h"
#include "LlvmLayer.h"
#include "RunExit.h"
#include "llvm/IR/Instruction.h"

using llvm::Instruction;
using Segment = Graph<Instruction>;

namespace {

_FuncUnit* find_unit(PipeStage& stage, const std::string& type) {
  for (_FuncUnit& unit : stage._funcUnits)
    if (unit.type == type) return &unit;
  return nullptr;
}

// The ready operations of the list scheduler, in block order, and by the
// unit type they need in the first stage.
class ReadyOperations {
 public:
  void add(unsigned position, Instruction* inst, const std::string& unit) {
    all.emplace(position, inst);
    byUnit[unit].emplace(position, inst);
    unitOf.emplace(position, unit);
  }
  void erase(unsigned position) {
    auto unit = unitOf.find(position);
    byUnit[unit->second].erase(position);
    unitOf.erase(unit);
    all.erase(position);
  }
  bool empty() const { return all.empty(); }
  size_t size() const { return all.size(); }
  const std::map<unsigned, Instruction*>& in_block_order() const { return all; }

  // What a walk in block order issues when each unit type has free(type)
  // units: the first free(type) operations of each type, in block order.
  template <class FreeUnits>
  std::vector<std::pair<unsigned, Instruction*>> issuable(FreeUnits free) const {
    std::vector<std::pair<unsigned, Instruction*>> chosen;
    for (const auto& [unit, ready] : byUnit) {
      size_t n = free(unit);
      for (auto it = ready.begin(); n > 0 && it != ready.end(); ++it, --n) chosen.push_back(*it);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
  }

 private:
  std::map<unsigned, Instruction*> all;
  std::map<std::string, std::map<unsigned, Instruction*>> byUnit;
  std::map<unsigned, std::string> unitOf;
};

}  // namespace

void ProcUnitModel::sched_error(const std::string& message, const Instruction& inst) const {
  end_run(message + "\n" + place_of(inst));
}

void ProcUnitModel::begin_estimate(Segment& segment) {
  positions.clear();
  operStats.clear();
  rows.clear();
  unsigned position = 0;
  for (auto* i = segment.get_nodes().first_item(); i != nullptr; i = i->next)
    positions.emplace(i->elem->get_item(), position++);
}

void ProcUnitModel::end_estimate() {
  operStats.clear();
  positions.clear();
  rows.clear();
}

const OpCodeStgs& ProcUnitModel::qry_oper_stat(Instruction* inst) {
  auto entry = opTable.find(opc19(*inst, *this));
  if (entry != opTable.end()) {
    const auto& rows = entry->second._opCodeStgs;
    auto row = rows.find(value_key(*inst));
    if (row == rows.end()) row = rows.find(DEFAULT_VALUE);
    if (row != rows.end()) return row->second;
  }
  sched_error("latency for a given operation cannot be 0", *inst);
}

const OpCodeStgs& ProcUnitModel::row_of(Instruction* inst) {
  auto known = rows.find(inst);
  if (known != rows.end()) return *known->second;
  const OpCodeStgs& row = qry_oper_stat(inst);
  if (row.empty()) sched_error("the operation's row has no requirement for stage 1", *inst);
  rows.emplace(inst, &row);
  return row;
}

unsigned ProcUnitModel::free_in_first_stage(const std::string& type) {
  // Without such a unit one operation is let through, and feeding it says why.
  if (_pipelines.empty() || _pipelines[0]._pipeStgs.empty()) return 1;
  _FuncUnit* unit = find_unit(_pipelines[0]._pipeStgs[0], type);
  return unit == nullptr ? 1 : unit->quantity;
}

OperStat* ProcUnitModel::gen_oper_stat(Instruction* inst) {
  auto op = std::make_unique<OperStat>();
  op->inst = inst;
  op->_opCodeStgs = &row_of(inst);
  op->position = position_of(inst);
  operStats.push_back(std::move(op));
  return operStats.back().get();
}

const OpCodeStg& ProcUnitModel::requirement(const OperStat* op, size_t k) const {
  if (k >= op->_opCodeStgs->size())
    sched_error("the operation's row has no requirement for stage " + std::to_string(k + 1),
                *op->inst);
  return (*op->_opCodeStgs)[k];
}

bool ProcUnitModel::feed_operation(unsigned ithPipeline, OperStat* op) {
  if (ithPipeline >= _pipelines.size()) sched_error("try to assign non-existing pipeline", *op->inst);
  std::vector<PipeStage>& stages = _pipelines[ithPipeline]._pipeStgs;
  if (stages.empty()) sched_error("pipeline exists, but it is empty. not possible", *op->inst);
  const OpCodeStg& first = requirement(op, 0);
  _FuncUnit* unit = find_unit(stages[0], first.fuInNeed);
  if (unit == nullptr)
    sched_error("operation tries to use non-existing fu in the first stage of the pipeline",
                *op->inst);
  if (unit->quantity == 0) return false;
  --unit->quantity;
  stages[0]._opList.push_back(op);
  op->timer = first.cycles;
  return true;
}

void ProcUnitModel::set_op_stg(PipeStage& stage, OperStat* op, const std::string& fuName,
                               unsigned opCycles) {
  _FuncUnit* unit = find_unit(stage, fuName);
  if (unit == nullptr || unit->quantity < 1) sched_error("no available function units", *op->inst);
  --unit->quantity;
  stage._opList.push_back(op);
  op->timer = opCycles;
}

void ProcUnitModel::release_fu(PipeStage& stage, const std::string& fuName, const OperStat* op) {
  _FuncUnit* unit = find_unit(stage, fuName);
  if (unit == nullptr) sched_error("no available function units", *op->inst);
  ++unit->quantity;
}

void ProcUnitModel::adv_one_cycle() {
  for (PipeLine& line : _pipelines) {
    std::vector<PipeStage>& stages = line._pipeStgs;
    // From the last stage to the first, so that an operation leaving a stage
    // makes room for the one behind it in the same cycle.
    for (size_t i = stages.size(); i-- > 0;) {
      std::vector<OperStat*>& ops = stages[i]._opList;
      for (OperStat* op : ops)
        if (op->timer != 0) --op->timer;
      for (auto it = ops.begin(); it != ops.end();) {
        OperStat* op = *it;
        if (op->timer != 0) {
          ++it;
          continue;
        }
        const std::string& unit = requirement(op, i).fuInNeed;
        if (i + 1 == stages.size()) {
          instCommitted.emplace(op->position, op->inst);
        } else if (can_proceed(stages[i + 1])) {
          const OpCodeStg& next = requirement(op, i + 1);
          set_op_stg(stages[i + 1], op, next.fuInNeed, next.cycles);
        } else {
          ++it;  // waits, with its timer at 0, for the next stage to empty
          continue;
        }
        release_fu(stages[i], unit, op);
        it = ops.erase(it);
      }
    }
  }
  ++cycles;
}

bool ProcUnitModel::pipelines_empty() const {
  for (const PipeLine& line : _pipelines)
    for (const PipeStage& stage : line._pipeStgs)
      if (!stage._opList.empty()) return false;
  return true;
}

// A unit the operation needs is never free when nothing is in flight to
// free it; without this the schedulers would wait for it forever.
void ProcUnitModel::refuse_unissuable(const OperStat* op) const {
  if (pipelines_empty()) sched_error("no available function units", *op->inst);
}

unsigned PipelineScheduler::estimate(Segment* segment) {
  begin_estimate(*segment);
  size_t issued = 0;
  for (auto* i = segment->get_nodes().first_item(); i != nullptr; i = i->next) {
    OperStat* op = gen_oper_stat(i->elem->get_item());
    for (;;) {
      adv_one_cycle();
      if (feed_operation(0, op)) break;
      refuse_unissuable(op);
    }
    ++issued;
  }
  while (instCommitted.size() < issued) adv_one_cycle();
  end_estimate();
  if (issued > 0) --cycles;  // the cycle before the first issue is not counted
  return cycles;
}

namespace {

// The parents of every node of a segment that have not committed yet, by
// node position: an operation becomes ready when its count drops to 0.
// Edges from the source are no parents.
std::vector<unsigned> parent_counts(Segment& segment) {
  std::vector<unsigned> counts;
  counts.reserve(static_cast<size_t>(segment.get_nodes().size()));
  for (auto* i = segment.get_nodes().first_item(); i != nullptr; i = i->next) {
    unsigned parents = 0;
    for (auto* e = i->elem->get_edges_in().first_item(); e != nullptr; e = e->next)
      parents += e->elem->get_ptr_from() != segment.get_src();
    counts.push_back(parents);
  }
  return counts;
}

}  // namespace

unsigned ListScheduler::estimate(Segment* segment) {
  clr_arch_state();
  begin_estimate(*segment);
  ReadyOperations operWaitList;
  size_t committed = 0;
  Instruction* brOper = nullptr;
  auto make_ready = [&](Instruction* inst) {
    operWaitList.add(position_of(inst), inst, row_of(inst)[0].fuInNeed);
  };
  const size_t nodes = static_cast<size_t>(segment->get_nodes().size());
  std::vector<unsigned> waitingFor = parent_counts(*segment);
  auto roots = segment->get_src()->get_nodes_out();
  if (roots->size() == 0) end_run("a segment without operations cannot be scheduled");
  for (auto* i = roots->first_item(); i != nullptr; i = i->next) make_ready(i->elem->get_item());

  while (!operWaitList.empty() || committed < nodes) {
    // Nothing is in flight and nothing waits for a predecessor.
    const bool finalSched =
        operWaitList.size() == nodes - committed - (brOper != nullptr ? 1 : 0);
    // A segment's only terminator is its last instruction.
    if (brOper == nullptr && !operWaitList.empty()) {
      const auto& [position, last] = *operWaitList.in_block_order().rbegin();
      if (is_terminator_opc(opc19(*last, *this))) {
        brOper = last;
        operWaitList.erase(position);
      }
    }

    // Everything ready is fed in block order while its unit has room: of
    // each unit type, as many as are free.
    auto chosen = operWaitList.issuable([this](const std::string& unit) { return free_in_first_stage(unit); });
    for (const auto& [position, inst] : chosen) {
      if (feed_operation(0, gen_oper_stat(inst)))
        operWaitList.erase(position);
      else
        discard_last_oper_stat();
    }

    do {
      if (brOper != nullptr && operWaitList.empty() && finalSched) {
        OperStat* op = gen_oper_stat(brOper);
        if (!feed_operation(0, op)) {
          discard_last_oper_stat();
          make_ready(brOper);
        }
        brOper = nullptr;
      }
      const Instruction* pending =
          !operWaitList.empty() ? operWaitList.in_block_order().begin()->second : brOper;
      adv_one_cycle();
      if (instCommitted.empty() && pipelines_empty() && pending != nullptr)
        sched_error("no available function units", *pending);
    } while (instCommitted.empty());

    // A child is ready once the last of its parents has committed.
    committed += instCommitted.size();
    for (const auto& [position, inst] : instCommitted) {
      auto* node = segment->get_node(inst);
      for (auto* e = node->get_edges_out().first_item(); e != nullptr; e = e->next) {
        auto* child = e->elem->get_ptr_to();
        if (child == segment->get_sink()) continue;
        Instruction* item = child->get_item();
        if (--waitingFor[position_of(item)] == 0) make_ready(item);
      }
    }
    instCommitted.clear();
  }
  end_estimate();
  return cycles;
}
