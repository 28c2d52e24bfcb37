// The computation statistics of a timed model: the statements inside the
// generated exit_simulation that write, to the PE statistics file `pie`,
// each process's computation time and, per function reached from a
// process's entry function, the function's own time and the total of each
// function it calls.
//
// The ids come from the id table of the parameter file. Every process has a
// list of function entries (name, id, the ids of the functions it calls);
// its entry function is the first one named like the process. The generated
// statements read the timing arrays that waitfor fills:
//   pid_timing_delay[pid]                 all computation time of a process
//   loc_pid_fid_timing_delay[pid][fid]    time in the function's own code
// and fill
//   pid_fid_timing_delay[pid][fid]        time of the function and of every
//                                         function below it in the call tree
// Within one process each function is counted once, under the first caller
// reached; a call cycle is cut at the first repeated function.
#ifndef DORVIK_PERF_STATS_H
#define DORVIK_PERF_STATS_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "emit.h"
#include "idtab.h"

#include "design_elements.h"

namespace dorvik {

// The bounds of the timing arrays of a model: at least 10 processes and 400
// functions, more when the design or the id table (none: NULL) has more
// processes, or a process of the table more functions.
struct TimingBounds {
  unsigned processes;
  unsigned functions;
};
TimingBounds timing_bounds(vyt::design* des, IDTab* tab);

// Appends one problem line per id of the table that the statistics code
// cannot use, and returns their number:
// - a process id among a PE entry's processes that no process entry has;
// - a process id, or a function id of a process, at or above the bounds of
//   the timing arrays (`max_processes`, `max_functions`);
// - a called function id that the calling process has no function of.
int check_perf_stats(IDTab& tab, unsigned max_processes, unsigned max_functions,
                     std::vector<std::string>& lines);

// Appends one problem line per disagreement between the id table and the
// model it times, and returns their number. The model numbers the processes
// directly under the PEs 0, 1, 2, ... in design order (their P_ID_ macros);
// the table must have exactly those processes with exactly those ids, and
// every PE entry must name a PE of the design and list the ids of its
// processes in that order (a PE without processes may be left out).
// Otherwise waitfor would book time to the wrong process.
int check_id_table(vyt::design* des, IDTab& tab, std::vector<std::string>& lines);

class PerfStats {
 public:
  // Writes through `out` (the printer of "tlm.cc", positioned inside
  // exit_simulation, where `pie` is open) from the id table `idTab`, which
  // must have passed check_perf_stats.
  PerfStats(Printer& out, IDTab& idTab);
  // The same over the id table of the command line (argList).
  explicit PerfStats(Printer& out);

  // Call the three in this order, once each.
  // Per PE entry: the title "<PE>.computation" and a row per process with
  // its pid_timing_delay.
  void prt_pe_pie();
  // The statements that fill pid_fid_timing_delay for every function
  // reached from each process's entry function, callees first.
  void prt_calculator();
  // Per PE entry and process: one group per function reached from the
  // entry function, titled "<PE>.computation.<entry>...<function>", with
  // the row "local_code" and one row per callee with its total.
  void prt_func_pie();

 private:
  using Mark = std::pair<unsigned, unsigned>;  // (process id, function id)

  // Writes the statement that assigns the function's total and returns the
  // sum expression (its own time plus that of the callees not yet visited).
  std::string prt_cal_func_delay(unsigned pid, unsigned fid);
  // Writes the group of a function, then those of its callees not yet
  // visited.
  void prt_func_pie(std::string title, unsigned pid, unsigned fid);

  // The function of `pid` whose id is `fid`.
  Element& function(unsigned pid, unsigned fid);
  // The id of the process's entry function, or -1.
  int entry_function(unsigned pid);
  std::string process_name(unsigned pid);

  void put_code(const std::string& code);
  void pie_printf(const std::string& title);
  void pie_printf(const std::string& key, const std::string& expr);

  Printer& out_;
  IDTab& idTab_;
  std::set<Mark> visited_;
};

}  // namespace dorvik

#endif
