// The sizes the estimator takes, checked before the work they would waste:
// every refusal is one line naming the process, file and function.
#ifndef VELMAR_LIMITS_H
#define VELMAR_LIMITS_H

#include <cstddef>
#include <string>

namespace llvm {
class Function;
class Module;
}  // namespace llvm

class ProcUnitModel;

namespace vyt {
class design;
}  // namespace vyt

// The parameter file holds at most this many functions per process.
constexpr std::size_t kMaxFunctionsPerProcess = 200;

// Ends the run when the design has more PEs or more processes than the
// parameter file holds: both are counted in the design, before any process
// is compiled.
void check_design_counts(vyt::design& design);

// Ends the run when `function`, defined in the file that `where` names
// ("process <p>, file <f>"), is the process's function number `count` (from
// 1) and that is more than kMaxFunctionsPerProcess.
void check_function_count(std::size_t count, const llvm::Function& function,
                          const std::string& where);

// Ends the run when a block of the module, cut into segments as `model`
// estimates it (a call is a segment of its own), has a segment of more than
// GLIST_CAPACITY instructions or more than GLIST_CAPACITY segments.
void check_segment_sizes(const ProcUnitModel& model, const llvm::Module& module,
                         const std::string& where);

#endif
