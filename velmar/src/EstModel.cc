/*
 * Builds the tables of a cycle model from a parsed PROCUNIT. For each PE, setup_proc_unit_conf
 * checks the unit, then fills the operation table and the pipelines and creates the memory and
 * branch models. The operation table maps an opcode number and a value key to a row with one
 * requirement per stage, and each requirement takes its latency from the functional unit it names.
 * Model errors found here end the run instead of being returned to the caller.
 */
#include "EstModel.h"

#include <strings.h>

#include <cstring>

#include "RunExit.h"
#include "design_elements.h"
#include "pum_elements.h"
#include "utils.h"

const std::string INT_VALUE_STR = "int";
const std::string FLOAT_VALUE_STR = "float";
const std::string DOUBLE_VALUE_STR = "double";
const std::string DEFAULT_VALUE = "DEFAULT";
const char* const INT_VALUE_CHAR = "int";
const char* const FLOAT_VALUE_CHAR = "float";
const char* const DOUBLE_VALUE_CHAR = "double";
const char* const COMMIT_FLAG = "COMMIT";
const char* const DEMAND_FLAG = "DEMAND";
const char* const DEFAULT_MODE = "DEFAULT";
const char* const INVALID_MODEL_MSG = "Model for Processing Unit is not valid. Check your DB xml";

namespace {

// Operation names by table number (1 to 42), the opcodes of the IR that the
// model files were written for.
const char* const kOpNames[] = {
    "Ret",    "Br",     "Switch",  "Invoke", "Unwind", "Unreachable",   "Add",
    "Sub",    "Mul",    "UDiv",    "SDiv",   "FDiv",   "URem",          "SRem",
    "FRem",   "And",    "Or",      "Xor",    "SetEQ",  "SetNE",         "SetLE",
    "SetGE",  "SetLT",  "SetGT",   "Malloc", "Free",   "Alloca",        "Load",
    "Store",  "GetElementPtr", "PHI", "Cast", "Call",  "Shl",           "Shr",
    "Select", "UserOp1", "UserOp2", "VAArg", "ExtractElement", "InsertElement",
    "ShuffleVector"};
// The position in the array is the numbering: adding or moving a name shifts the table numbers of
// the names after it.
const int kNumOps = sizeof(kOpNames) / sizeof(kOpNames[0]);

// Null equals nothing, not even another null, so a unit or mode without a name is never matched.
bool equals(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// The table key of an operation's var_type; ends the run for an unknown word.
const std::string& value_key_of(const char* varType) {
  if (varType == nullptr) return DEFAULT_VALUE;
  if (std::strcmp(varType, INT_VALUE_CHAR) == 0) return INT_VALUE_STR;
  if (std::strcmp(varType, FLOAT_VALUE_CHAR) == 0) return FLOAT_VALUE_STR;
  if (std::strcmp(varType, DOUBLE_VALUE_CHAR) == 0) return DOUBLE_VALUE_STR;
  end_run("Database is not valid");
}

// A stage reference's requirement: its first functional-unit reference's
// unit type, latency in the named mode, and flags.
OpCodeStg requirement_of(kiv_pum::stgref* ref, kiv_pum::dpmodel* dpModel) {
  // Only the first FUREF of the stage reference counts. Without one, type stays null, no unit
  // matches and the run ends below, so fu is not null where its mode is read.
  kiv_pum::furef* fu = ref->get_furef_idx(0);
  const char* type = fu != nullptr ? fu->get_type() : nullptr;
  kiv_pum::funcunit* unit = ProcUnitModel::find_func_unit(dpModel, type);
  if (unit == nullptr)
    end_run(std::string("fu type is ") + (type != nullptr ? type : "") +
            "\nthis type of functional unit is not supported");
  OpCodeStg stg;
  stg.cycles = ProcUnitModel::get_func_lat(unit, fu->get_mode());
  stg.fuInNeed = unit->get_type();
  const char* flags = ref->get_flags();
  // Without flags both stay false. "DEMAND" sets only varInNeed, "COMMIT" sets only varCommit, and
  // any other word sets both.
  if (flags != nullptr) {
    stg.varCommit = std::strcmp(flags, DEMAND_FLAG) != 0;
    stg.varInNeed = std::strcmp(flags, COMMIT_FLAG) != 0;
  }
  return stg;
}

}  // namespace

void refuse_model(const char* type, const std::string& element, const std::string& fault) {
  end_run(std::string(INVALID_MODEL_MSG) + "\n" + (type != nullptr ? type : "(no type)") + ": " +
          element + ": " + fault);
}

ProcUnitModel::ProcUnitModel(kiv_pum::procunit* procUnit) : _procUnit(procUnit) {
  if (procUnit == nullptr) end_run(INVALID_MODEL_MSG);
}

ProcUnitModel::~ProcUnitModel() { release_segments(); }

unsigned ProcUnitModel::estimate(Graph<llvm::Instruction>*) { return 0; }

// May be called again for another PE: the tables and both submodels are replaced. The PE is kept
// as a plain pointer and must live as long as the model uses it.
void ProcUnitModel::setup_proc_unit_conf(vyt::pe* pe, int id) {
  procConf = pe;
  busId = id;
  // Comes first because the two setup steps use the first EXECMODEL and DPMODEL without a null
  // test. The row check has to wait until the table is built.
  check_model_parts();
  setup_op_table(_procUnit);
  setup_dp_model(_procUnit);
  check_requirement_rows();
  kiv_pum::memmodel* memModel = _procUnit->get_memmodel_idx(0);
  // Without a MEMMODEL element the pointer stays null, so users of get_mem_model must allow for
  // that.
  _memModel.reset(memModel != nullptr ? new MemoryModel(pe, memModel) : nullptr);
  _brModel = std::make_unique<BranchModel>(_procUnit->get_dpmodel_idx(0));
}

void ProcUnitModel::setup_op_table(kiv_pum::procunit* procUnit) {
  rows.clear();  // they point into the table
  opTable.clear();
  kiv_pum::execmodel* execModel = procUnit->get_execmodel_idx(0);
  kiv_pum::dpmodel* dpModel = procUnit->get_dpmodel_idx(0);
  for (int i = 0; kiv_pum::operation* op = execModel->get_operation_idx(i); ++i) {
    // Operations with the same name share one entry, and an unknown name falls under key 0.
    OpTabEntry& entry = opTable[getOpcNum(op->get_name())];
    OpCodeStgs row;
    for (int k = 0; kiv_pum::stgref* ref = op->get_stgref_idx(k); ++k)
      row.push_back(requirement_of(ref, dpModel));
    // The var_type picks the row within the entry: "int" fills the int row, none fills DEFAULT. A
    // later operation with the same name and var_type replaces the earlier row.
    entry._opCodeStgs[value_key_of(op->get_var_type())] = std::move(row);
  }
}

// Rebuilding also brings the unit counts back to the numbers in the model, since quantity holds
// the units that are free at the moment and clr_arch_state leaves it alone.
void ProcUnitModel::setup_dp_model(kiv_pum::procunit* procUnit) {
  _pipelines.clear();
  kiv_pum::dpmodel* dpModel = procUnit->get_dpmodel_idx(0);
  for (int p = 0; kiv_pum::pipeline* pipeline = dpModel->get_pipeline_idx(p); ++p) {
    PipeLine line;
    for (int s = 0; kiv_pum::stage* stage = pipeline->get_stage_idx(s); ++s) {
      PipeStage pipeStage;
      for (int u = 0; kiv_pum::furef* ref = stage->get_furef_idx(u); ++u) {
        _FuncUnit unit;
        unit.type = ref->get_type() != nullptr ? ref->get_type() : "";
        unit.quantity = static_cast<unsigned>(cvt_str_int(ref->get_quantity()));
        pipeStage._funcUnits.push_back(unit);
      }
      line._pipeStgs.push_back(std::move(pipeStage));
    }
    _pipelines.push_back(std::move(line));
  }
}

int ProcUnitModel::getOpcNum(const char* name) {
  if (name == nullptr) return 0;
  // Table numbers start at 1 so that 0 can mean no match: "load" matches "Load" at index 27 and
  // gives 28. opc_name undoes this by subtracting 1.
  for (int i = 0; i < kNumOps; ++i)
    if (strcasecmp(name, kOpNames[i]) == 0) return i + 1;
  return 0;
}

const char* ProcUnitModel::opc_name(int opcode) {
  return opcode >= 1 && opcode <= kNumOps ? kOpNames[opcode - 1] : "";
}

kiv_pum::funcunit* ProcUnitModel::find_func_unit(kiv_pum::dpmodel* dpModel, const char* type) {
  for (int i = 0; kiv_pum::funcunit* unit = dpModel->get_funcunit_idx(i); ++i)
    if (equals(unit->get_type(), type)) return unit;
  return nullptr;
}

unsigned ProcUnitModel::get_func_lat(kiv_pum::funcunit* funcUnit, const char* mode) {
  // A reference that names no mode uses the unit's "DEFAULT" mode; a mode that is named but not
  // found does not fall back to it.
  if (mode == nullptr) mode = DEFAULT_MODE;
  for (int i = 0; kiv_pum::opermode* m = funcUnit->get_opermode_idx(i); ++i)
    if (equals(m->get_mode(), mode)) return static_cast<unsigned>(cvt_str_int(m->get_oplat()));
  return 0;
}

const char* ProcUnitModel::type_name() const { return _procUnit->get_type(); }
