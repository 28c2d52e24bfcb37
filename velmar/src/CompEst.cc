// The estimation run: building the records, annotating, writing C and the
// parameter file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "ArgumentList.h"
#include "EndSignals.h"
#include "Limits.h"
#include "RunExit.h"
#include "ScratchFiles.h"
#include "TimingCalls.h"
#include "design_elements.h"
#include "genCompEst.h"
#include "perf_param.h"

// Builds the records in dependency order: units, then process ids, then the id table. A unit's id
// is its position in the design. Without a design the constructor returns early and leaves _design
// and idTab null, so init_id_table or gen_param_xml would then end the run.
CompEst::CompEst(vyt::design* design)
    : waitForType(wait_for_type(context)), busAccessType(bus_access_type(context)) {
  if (design == nullptr) {
    std::cout << "Warning: design data structure is not give when initializing CompEst class\n"
                 "It should be standalone mode!!\n";
    return;
  }
  check_design_counts(*design);
  _design = std::make_unique<vyt::design>(design);
  for (int i = 0; vyt::pe* pe = design->get_pe_idx(i); ++i) {
    _procUnits.push_back(std::make_unique<ProcUnit>(pe));
    _procUnits.back()->set_id(i);
  }
  // Must come before init_id_table, which passes bus names on without a null test; a bus without a
  // name is refused here.
  check_design_names(design);
  unsigned procID = 0;
  // The value one unit returns is the start for the next, so process ids carry on across PEs
  // instead of starting again for each.
  for (const std::unique_ptr<ProcUnit>& unit : _procUnits)
    procID = unit->assign_process_ids(procID, context);
  idTab = std::make_unique<IDTab>(design);
  init_id_table();
}

CompEst::~CompEst() = default;

// Copies ids that the units, processes and functions already carry, so it can run only after
// assign_process_ids. Function ids are entered together with their process id, which is why pid
// goes along in every function call.
void CompEst::init_id_table() {
  if (_design == nullptr) end_run("design cannot be NULL");
  for (int i = 0; vyt::bus* bus = _design->get_bus_idx(i); ++i) idTab->set_bus_id(i, bus->get_name());
  for (const std::unique_ptr<ProcUnit>& unit : _procUnits) {
    idTab->set_pe_id(unit->get_id(), *unit->get_name());
    for (const std::unique_ptr<ProcSrcs>& process : unit->processes()) {
      const unsigned pid = process->get_id();
      idTab->set_proc_id(pid, *process->get_name());
      idTab->set_pe_proc(unit->get_id(), pid);
      for (const std::unique_ptr<FuncSrc>& function : process->functions()) {
        idTab->set_func_id(pid, function->get_id(), *function->get_name(), *function->get_name());
        idTab->set_func_children(pid, function->get_id(), function->get_children());
      }
    }
  }
}

// Works in two passes over the units. The first loads the models and checks segment sizes, so a
// block over the limits ends the run before any module has been changed; the second configures
// each model and inserts the timing calls.
void CompEst::do_annotation() {
  // Every block's segments are within the limits before any is estimated.
  // A PE without processes (a memory, an idle processor) has nothing to
  // estimate and needs no processing-unit model.
  for (const std::unique_ptr<ProcUnit>& unit : _procUnits) {
    if (unit->processes().empty()) continue;
    ProcUnitModel* model =
        _procModels.load_pum(unit->get_category(), unit->get_type(), *unit->get_name());
    for (const std::unique_ptr<ProcSrcs>& process : unit->processes())
      for (unsigned i = 0; i < process->module_count(); ++i)
        check_segment_sizes(*model, *process->get_src_code(i), process->place_of_module(i));
  }
  for (const std::unique_ptr<ProcUnit>& unit : _procUnits) {
    const std::string& peName = *unit->get_name();
    std::cout << "In Processing Element :: " << peName << '\n';
    if (unit->processes().empty()) continue;
    ProcUnitModel* model = _procModels.get_pum(unit->get_category(), unit->get_type());
    if (model == nullptr) end_run("pum cannot be NULL");
    // The model is looked up by category and type, not by PE, so it is set up again for this PE's
    // caches and bus before its processes are estimated.
    model->setup_proc_unit_conf(unit->get_pe(), idTab->qry_pe_bus_id(peName));
    for (const std::unique_ptr<ProcSrcs>& process : unit->processes()) {
      std::cout << "\tAnnotating Processes :: " << *process->get_name() << '\n';
      // Process main on PE pe0 of category PROCESSOR calls "waitfor_pe0_main"; a process on a PE
      // of another category calls plain "waitfor".
      const std::string timingName = unit->get_category() == "PROCESSOR"
                                         ? "waitfor_" + peName + "_" + *process->get_name()
                                         : "waitfor";
      for (unsigned i = 0; i < process->module_count(); ++i) {
        std::cout << "\t\t\"" << process->get_src_filename(i) << "\" is being estimated\n";
        do_transform(model, *process, i, timingName);
      }
    }
  }
}

void CompEst::do_transform(ProcUnitModel* model, ProcSrcs& process, unsigned moduleIdx,
                           const std::string& timingName) {
  llvm::Module& module = *process.get_src_code(moduleIdx);
  const std::string where = process.place_of_module(moduleIdx);
  // Both functions are declared in the module first, because the calls that annotate_module
  // inserts need them as callees. The lambda gives it the function ids of this process, the same
  // numbering that init_id_table records.
  llvm::Function* waitFor = declare_timing_function(module, timingName, waitForType, where);
  llvm::Function* busAccess =
      declare_timing_function(module, "update_bus_access", busAccessType, where);
  annotate_module(*model, module, waitFor, busAccess, process.get_id(),
                  [&process](const llvm::Function& f) { return process.func_id_of(f); }, where);
}

// The modules are annotated in place, so do_annotation has to run first for the timing calls to be
// in them.
void CompEst::generate() {
  for (const std::unique_ptr<ProcUnit>& unit : _procUnits)
    for (const std::unique_ptr<ProcSrcs>& process : unit->processes()) process->gen_c_srcs();
}

void CompEst::gen_param_xml(const std::string& fname) {
  if (idTab == nullptr) end_run("no id table to write to " + fname);
  // Written beside its place and renamed, so that a failed run leaves no
  // half-written parameter file.
  std::string temporary = fname + ".XXXXXX";
  {
    // Noted for removal before an end signal can be handled.
    EndSignalsHeld held;
    // mkstemp replaces the six X's in the string itself, so temporary holds the real file name
    // from here on. It creates the file readable by its owner only, hence the fchmod.
    const int fd = mkstemp(temporary.data());
    if (fd < 0) end_run("cannot write the parameter file " + fname);
    fchmod(fd, 0644);
    close(fd);
    remove_at_exit(temporary);
  }
  {
    PerfParam writer("");
    // Gives the table away: idTab is null afterwards, so a second call of gen_param_xml ends the
    // run. The inner scope destroys the writer before the file is renamed.
    writer.set_id_tab(idTab.release());
    writer.gen_param_xml(temporary);
  }
  if (std::rename(temporary.c_str(), fname.c_str()) != 0)
    end_run("cannot write the parameter file " + fname);
  // Reached only after the rename, when the temporary name no longer exists; until then a failed
  // run still has it noted for removal.
  forget_at_exit(temporary);
}
