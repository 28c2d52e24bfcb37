/*
 * Ends the run with a message when a design or a module exceeds the estimator's fixed sizes. The
 * design check walks the PEs and their nested hierarchies, and the segment check goes through a
 * block's instructions in order, counting the segments they form. A count equal to its limit
 * passes; only a larger one is refused.
 */
#include "Limits.h"

#include "GList.h"
#include "LlvmLayer.h"
#include "RunExit.h"
#include "design_elements.h"
#include "perf_param.h"
#include "llvm/IR/Function.h"
#include "llvm/IR/Module.h"

void check_function_count(std::size_t count, const llvm::Function& function,
                          const std::string& where) {
  if (count <= kMaxFunctionsPerProcess) return;
  end_run(where + ": function " + function.getName().str() + " is function " +
          std::to_string(count) + " of the process; a process holds at most " +
          std::to_string(kMaxFunctionsPerProcess) + " functions");
}

namespace {

std::size_t count_processes(vyt::hier& hier) {
  std::size_t count = 0;
  for (int l = 0; hier.get_leaf_idx(l) != nullptr; ++l) ++count;
  // Hierarchies nest, so inner ones are counted by recursion: two leaves beside an inner hierarchy
  // of three leaves give 5.
  for (int h = 0; vyt::hier* inner = hier.get_hier_idx(h); ++h) count += count_processes(*inner);
  return count;
}

void check_count(std::size_t count, const char* what) {
  if (count <= kPerfParamMaxEntries) return;
  end_run("the design has " + std::to_string(count) + " " + what +
          "; the parameter file holds at most " + std::to_string(kPerfParamMaxEntries));
}

}  // namespace

void check_design_counts(vyt::design& design) {
  std::size_t pes = 0, processes = 0;
  // `pes` serves as index and count: the first null entry stops the loop and leaves the number of
  // PEs.
  for (; vyt::pe* pe = design.get_pe_idx(static_cast<int>(pes)); ++pes) {
    for (int l = 0; pe->get_leaf_idx(l) != nullptr; ++l) ++processes;
    for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) processes += count_processes(*hier);
  }
  check_count(pes, "PEs");
  check_count(processes, "processes");
}

void check_segment_sizes(const ProcUnitModel& model, const llvm::Module& module,
                         const std::string& where) {
  const std::size_t limit = GLIST_CAPACITY;
  for (const llvm::Function& function : module)
    for (const llvm::BasicBlock& block : function) {
      std::size_t segments = 0, length = 0;
      for (const llvm::Instruction& inst : block) {
        if (!is_timed(inst)) continue;
        // Number 33 closes the open segment, if there is one, and forms another by itself.
        // Operations a, b, call, call, c give 2 segments at the first call, 3 at the second and 4
        // once c's open segment is added after the loop. Fences and atomic operations are 33 too,
        // while a malloc call with its own table row stays inside its segment.
        if (opc19(inst, model) == 33) {
          segments += (length > 0) + 1;
          length = 0;
        } else if (++length > limit) {
          end_run(where + ": segment of more than " + std::to_string(limit) +
                  " instructions in function " + function.getName().str() + ", block " +
                  block_label(block) + ": not supported");
        }
      }
      segments += length > 0;
      if (segments > limit)
        end_run(where + ": more than " + std::to_string(limit) + " segments in function " +
                function.getName().str() + ", block " + block_label(block) + ": not supported");
    }
}
