// PE records: their attributes and the numbering of their processes.
#include "RunExit.h"
#include "design_elements.h"
#include "genCompEst.h"

namespace {

// A null value ends the run inside end_run, which does not return, so the conversion to
// std::string never sees a null pointer.
std::string required(char* value, const char* what) {
  if (value == nullptr) end_run(std::string("processing element's ") + what + " cannot be null");
  return value;
}

}  // namespace

ProcUnit::ProcUnit(vyt::pe* pe) { set_proc_unit(pe); }

void ProcUnit::set_proc_unit(vyt::pe* pe) {
  // A null pe leaves the record as it was, name and types included.
  if (pe == nullptr) return;
  _pe = pe;
  procType = required(pe->get_type(), "type");
  procCate = required(pe->get_category(), "category");
  set_name(required(pe->get_name(), "name"));
  set_refname(*get_name());
}

// fromProcID is a local copy that traverse_process gets by reference, so callers learn the new
// number only from the return value.
unsigned ProcUnit::assign_process_ids(unsigned fromProcID, llvm::LLVMContext& context) {
  if (_pe == nullptr) return fromProcID;
  for (int i = 0; vyt::hier* hier = _pe->get_hier_idx(i); ++i)
    traverse_process(hier, fromProcID, context);
  for (int i = 0; vyt::leaf* leaf = _pe->get_leaf_idx(i); ++i)
    procs.push_back(std::make_unique<ProcSrcs>(_pe, leaf, fromProcID, context));
  return fromProcID;
}

// Nested levels come before the level's own leaves, so changing the order of the two loops would
// change the order of procs.
void ProcUnit::traverse_process(vyt::hier* hier, unsigned& procID, llvm::LLVMContext& context) {
  for (int i = 0; vyt::hier* nested = hier->get_hier_idx(i); ++i)
    traverse_process(nested, procID, context);
  for (int i = 0; vyt::leaf* leaf = hier->get_leaf_idx(i); ++i)
    procs.push_back(std::make_unique<ProcSrcs>(_pe, leaf, procID, context));
}
