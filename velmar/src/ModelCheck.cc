// The checks that keep the schedulers from running on a model they cannot
// use: without them a missing part, a requirement row shorter than the
// pipeline, or a first-stage unit that is never free would crash an estimate,
// read past a row or loop forever.
#include <cstring>
#include <string>

#include "EstModel.h"
#include "pum_elements.h"

namespace {

const char* name_or_none(const char* name) { return name != nullptr ? name : "(no name)"; }

}  // namespace

void ProcUnitModel::check_model_parts() const {
  kiv_pum::execmodel* execModel = _procUnit->get_execmodel_idx(0);
  kiv_pum::dpmodel* dpModel = _procUnit->get_dpmodel_idx(0);
  if (execModel == nullptr) refuse_model(type_name(), "PROCUNIT", "no EXECMODEL");
  if (dpModel == nullptr) refuse_model(type_name(), "PROCUNIT", "no DPMODEL");
  kiv_pum::pipeline* pipeline = dpModel->get_pipeline_idx(0);
  if (pipeline == nullptr) refuse_model(type_name(), "DPMODEL", "no PIPELINE");
  if (pipeline->get_stage_idx(0) == nullptr)
    refuse_model(type_name(), std::string("PIPELINE ") + name_or_none(pipeline->get_name()),
                 "no STAGE");
  const char* sched = execModel->get_sched();
  if (sched != nullptr && std::strcmp(sched, "PIPELINE") == 0 &&
      _procUnit->get_memmodel_idx(0) == nullptr)
    refuse_model(type_name(), "PROCUNIT", "PIPELINE scheduling without MEMMODEL");
}

void ProcUnitModel::check_requirement_rows() const {
  const std::vector<PipeStage>& stages = _pipelines.front()._pipeStgs;
  for (const auto& [opcode, entry] : opTable) {
    if (opcode == 0) continue;  // an unknown operation name: no instruction uses it
    for (const auto& [key, row] : entry._opCodeStgs) {
      const std::string element = std::string("OPERATION ") + opc_name(opcode) + " (" + key + ")";
      if (row.size() < stages.size())
        refuse_model(type_name(), element,
                     std::to_string(row.size()) + " STGREF for " + std::to_string(stages.size()) +
                         " STAGE of the first PIPELINE");
      for (size_t k = 0; k < stages.size(); ++k) {
        const _FuncUnit* offered = nullptr;
        for (const _FuncUnit& unit : stages[k]._funcUnits)
          if (unit.type == row[k].fuInNeed) {
            offered = &unit;
            break;
          }
        const std::string stage = "STAGE " + std::to_string(k + 1);
        if (offered == nullptr)
          refuse_model(type_name(), element, stage + " offers no " + row[k].fuInNeed);
        if (static_cast<int>(offered->quantity) < 1)
          refuse_model(type_name(), element,
                       stage + " offers " + row[k].fuInNeed + " with quantity " +
                           std::to_string(static_cast<int>(offered->quantity)));
      }
    }
  }
}
