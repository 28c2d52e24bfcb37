// The cycle model of one processing-unit type, built from a processing unit
// (PROCUNIT) of a processing-unit model file: the operation table, the
// pipelines of the datapath with the functional units of every stage, and the
// memory and branch models. The schedulers (InstSched.h) derive from it.
#ifndef VELMAR_EST_MODEL_H
#define VELMAR_EST_MODEL_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "GList.h"
#include "Graph.h"

namespace llvm {
class BasicBlock;
class Function;
class Instruction;
}  // namespace llvm

namespace vyt {
class pe;
}

namespace kiv_pum {
class procunit;
class dpmodel;
class funcunit;
class memmodel;
}  // namespace kiv_pum

// Value-type keys of the operation table, and the var_type words that give them.
extern const std::string INT_VALUE_STR;     // "int"
extern const std::string FLOAT_VALUE_STR;   // "float"
extern const std::string DOUBLE_VALUE_STR;  // "double"
extern const std::string DEFAULT_VALUE;     // "DEFAULT"
extern const char* const INT_VALUE_CHAR;
extern const char* const FLOAT_VALUE_CHAR;
extern const char* const DOUBLE_VALUE_CHAR;
// Stage-reference flags and the operating mode used when a reference names none.
extern const char* const COMMIT_FLAG;   // "COMMIT"
extern const char* const DEMAND_FLAG;   // "DEMAND"
extern const char* const DEFAULT_MODE;  // "DEFAULT"

// The message of every unusable processing-unit model.
extern const char* const INVALID_MODEL_MSG;

// Ends the run on an unusable model: INVALID_MODEL_MSG, then a line
// "<type>: <element>: <fault>".
[[noreturn]] void refuse_model(const char* type, const std::string& element,
                               const std::string& fault);

// What an operation needs in one pipeline stage.
class OpCodeStg {
 public:
  unsigned cycles = 0;    // cycles the operation stays in the stage
  std::string fuInNeed;   // type of the functional unit it occupies there
  bool varInNeed = false; // operands demanded here (recorded only)
  bool varCommit = false; // result committed here (recorded only)
};

// An operation's requirement sequence: element k is for stage k of the first
// pipeline.
using OpCodeStgs = std::vector<OpCodeStg>;

// The rows of one opcode, by value-type key ("int", "float", "double",
// "DEFAULT").
class OpTabEntry {
 public:
  std::map<std::string, OpCodeStgs> _opCodeStgs;
};

// An operation the scheduler issues: its instruction, the cycles it still
// spends in its current stage, and its table row (shared with the table).
class OperStat {
 public:
  llvm::Instruction* inst = nullptr;
  unsigned timer = 0;
  const OpCodeStgs* _opCodeStgs = nullptr;
  unsigned position = 0;  // of the instruction in its segment
};

// Functional units of one type in a stage; `quantity` is the number free now.
class _FuncUnit {
 public:
  std::string type;
  unsigned quantity = 0;
};

class PipeStage {
 public:
  std::vector<_FuncUnit> _funcUnits;
  std::vector<OperStat*> _opList;  // operations in the stage, oldest first
};

class PipeLine {
 public:
  std::vector<PipeStage> _pipeStgs;
};

// The cache and memory delays of a PE of the type, for the segments of a
// basic block.
class MemoryModel {
 public:
  // With both a PE and a memory model: setup_mem_model; otherwise no caches
  // and every delay 0.
  MemoryModel(vyt::pe* procConf, kiv_pum::memmodel* memModel);

  // Reads the cache and memory parameters for the PE's cache sizes and
  // prints them (do_check).
  void setup_mem_model(vyt::pe* procConf, kiv_pum::memmodel* memModel);
  void do_check() const;

  // Cycles that fetches and data accesses of a segment of numOfInst
  // instructions, numOfMemRead loads and numOfMemWrite stores add beyond the
  // pipeline; records the three counts.
  unsigned mem_delay(unsigned numOfInst, unsigned numOfMemRead, unsigned numOfMemWrite);
  // The same for a segment, counting its loads and stores with `model`'s
  // opcode numbers.
  unsigned mem_delay(Graph<llvm::Instruction>& segment, const class ProcUnitModel& model);

  // Accesses of the segment last measured that miss the caches.
  unsigned get_num_of_inst_fetch() const;
  unsigned get_num_of_mem_read() const;
  unsigned get_num_of_mem_write() const;

  const std::string& get_cache_policy() const { return cachePolicy; }
  float get_icache_hit_ratio() const { return iCacheHitRatio; }
  float get_dcache_hit_ratio() const { return dCacheHitRatio; }
  unsigned get_icache_delay() const { return iCacheDelay; }
  unsigned get_dcache_delay() const { return dCacheDelay; }
  unsigned get_mem_read_delay() const { return memRDelay; }
  unsigned get_mem_write_delay() const { return memWDelay; }

 private:
  std::string cachePolicy;
  float iCacheHitRatio = 0;
  float dCacheHitRatio = 0;
  unsigned iCacheDelay = 0;  // 0: no instruction cache
  unsigned dCacheDelay = 0;  // 0: no data cache
  unsigned memRDelay = 0;
  unsigned memWDelay = 0;
  unsigned numOfInst = 0;
  unsigned numOfMemRead = 0;
  unsigned numOfMemWrite = 0;
  bool hasCache = false;   // the memory model has a CACHE element
  bool hasMemory = false;  // ... a MEMORY element
};

// The branch prediction of the first pipeline; no estimate uses it.
class BranchModel {
 public:
  // With a datapath model: setup_br_model; otherwise empty policy, 0, 0.
  explicit BranchModel(kiv_pum::dpmodel* dpModel);
  void setup_br_model(kiv_pum::dpmodel* dpModel);

  const std::string& get_policy() const { return brPredPolicy; }
  float get_hit_ratio() const { return brPredHitRatio; }
  unsigned get_penalty() const { return brPenalty; }

 private:
  std::string brPredPolicy;
  float brPredHitRatio = 0;
  unsigned brPenalty = 0;
};

class ProcUnitModel {
 public:
  // Keeps the processing unit (not owned); a null unit ends the run.
  explicit ProcUnitModel(kiv_pum::procunit* procUnit);
  virtual ~ProcUnitModel();
  ProcUnitModel(const ProcUnitModel&) = delete;
  ProcUnitModel& operator=(const ProcUnitModel&) = delete;

  // Configures the model for one PE of the design: checks that the unit can
  // be used, then rebuilds the operation table, the pipelines and the memory
  // and branch models, replacing what an earlier call built.
  void setup_proc_unit_conf(vyt::pe* pe, int busId);
  void setup_op_table(kiv_pum::procunit* procUnit);
  void setup_dp_model(kiv_pum::procunit* procUnit);

  // The operation-table number of an operation name (case ignored); 0 for an
  // unknown or absent name.
  static int getOpcNum(const char* name);
  // The name of an operation-table number ("Add" for 7); "" outside 1..42.
  static const char* opc_name(int opcode);
  // The first functional unit of the datapath whose type is `type`; null for
  // none (and for a null type).
  static kiv_pum::funcunit* find_func_unit(kiv_pum::dpmodel* dpModel, const char* type);
  // The unit's latency in `mode` ("DEFAULT" for null); 0 when it lacks the mode.
  static unsigned get_func_lat(kiv_pum::funcunit* funcUnit, const char* mode);

  // True when the operation table has an entry for the opcode.
  bool has_entry(int opcode) const { return opTable.count(opcode) != 0; }

  // Estimates every segment of the block and inserts, per segment, a call of
  // `waitfor` (procID, funcID, cycles) after its last instruction, or before
  // it when that is a terminator. Ends the run on an error of the model.
  virtual void annotate(llvm::BasicBlock* bb, llvm::Function* waitfor, unsigned& procID,
                        unsigned& funcID, llvm::Function* busAccess);
  // The cycles of one segment; 0 here, the schedulers override it.
  virtual unsigned estimate(Graph<llvm::Instruction>* segment);

  // Cuts the block into segments (a call is a segment of its own) with their
  // dependence graphs; keeps them as dfg_list, releasing the previous block's.
  // Of an instruction's dependences on earlier ones, a graph holds those that
  // decide when it is ready: the others are implied by them.
  GList<Graph<llvm::Instruction>>* gen_dfg(llvm::BasicBlock* bb);
  // True when B depends on the earlier instruction A.
  static bool exist_dep(const llvm::Instruction* A, const llvm::Instruction* B);
  // Clears the running state before a segment is estimated: the cycle count,
  // the committed sets and every stage's operations (not the unit quantities).
  void clr_arch_state();

  // The table row of an instruction: its opcode's row for its value key,
  // else the opcode's DEFAULT row.
  const OpCodeStgs& qry_oper_stat(llvm::Instruction* inst);
  // A new operation for the instruction (timer 0), owned by the running estimate.
  OperStat* gen_oper_stat(llvm::Instruction* inst);
  // Issues the operation into the first stage of pipeline ithPipeline; false
  // when the unit it needs there is not free.
  bool feed_operation(unsigned ithPipeline, OperStat* op);
  // Advances every pipeline by one cycle and counts it.
  void adv_one_cycle();
  void set_op_stg(PipeStage& stage, OperStat* op, const std::string& fuName, unsigned opCycles);
  void release_fu(PipeStage& stage, const std::string& fuName, const OperStat* op);
  static bool can_proceed(const PipeStage& stage) { return stage._opList.empty(); }

  unsigned get_cycles() const { return cycles; }
  GList<Graph<llvm::Instruction>>* get_dfg_list() const { return dfg_list.get(); }

  kiv_pum::procunit* get_proc_unit() const { return _procUnit; }
  const std::map<int, OpTabEntry>& get_op_table() const { return opTable; }
  const std::vector<PipeLine>& get_pipelines() const { return _pipelines; }
  MemoryModel* get_mem_model() const { return _memModel.get(); }
  BranchModel* get_br_model() const { return _brModel.get(); }
  vyt::pe* get_proc_conf() const { return procConf; }
  int get_bus_id() const { return busId; }

 protected:
  kiv_pum::procunit* _procUnit;
  std::map<int, OpTabEntry> opTable;
  std::vector<PipeLine> _pipelines;
  std::set<std::string> varCommitted;
  // Instructions that left the last stage, by their position in the segment.
  std::map<unsigned, llvm::Instruction*> instCommitted;
  std::unique_ptr<MemoryModel> _memModel;
  std::unique_ptr<BranchModel> _brModel;
  std::unique_ptr<GList<Graph<llvm::Instruction>>> dfg_list;  // owns its segments
  unsigned cycles = 0;
  vyt::pe* procConf = nullptr;
  int busId = 0;
  llvm::BasicBlock* iBasicBlock = nullptr;

  // The estimate's bookkeeping: positions of the segment's instructions, and
  // the operations it made, released when it ends.
  void begin_estimate(Graph<llvm::Instruction>& segment);
  void end_estimate();
  void discard_last_oper_stat() { operStats.pop_back(); }
  // The instruction's position in the segment being estimated (0 outside one).
  unsigned position_of(const llvm::Instruction* inst) const {
    auto found = positions.find(inst);
    return found == positions.end() ? 0 : found->second;
  }
  // The instruction's row, looked up once per estimate; ends the run for an
  // empty row.
  const OpCodeStgs& row_of(llvm::Instruction* inst);
  // The free units of a type in the first stage of the first pipeline; 1
  // when there is no such unit, so that feeding one operation reports it.
  unsigned free_in_first_stage(const std::string& type);
  // Requirement k of the operation's row; ends the run when the row is shorter.
  const OpCodeStg& requirement(const OperStat* op, size_t k) const;
  bool pipelines_empty() const;
  // Ends the run when nothing in flight can free the unit `op` waits for.
  void refuse_unissuable(const OperStat* op) const;
  [[noreturn]] void sched_error(const std::string& message, const llvm::Instruction& inst) const;
  // Annotates the block; with the memory model's delay and the bus call when
  // withMemory is set.
  void annotate_segments(llvm::BasicBlock* bb, llvm::Function* waitfor, unsigned procID,
                         unsigned funcID, llvm::Function* busAccess, bool withMemory);

 private:
  void release_segments();
  void finish_segment(std::unique_ptr<Graph<llvm::Instruction>> segment);

  std::unordered_map<const llvm::Instruction*, unsigned> positions;
  std::vector<std::unique_ptr<OperStat>> operStats;
  std::unordered_map<const llvm::Instruction*, const OpCodeStgs*> rows;

  // The checks of the parts a model needs, before and after the tables are built.
  void check_model_parts() const;
  void check_requirement_rows() const;
  const char* type_name() const;
};

#endif
