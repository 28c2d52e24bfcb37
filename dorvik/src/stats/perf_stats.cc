/*
 * Sizes the timing arrays of a timed model, compares its id table with the design, and writes the
 * generated statements that report computation time. The two check functions append problem lines
 * and return how many they added; PerfStats expects a table that passed, since its lookups fail a
 * check on an unknown id. The calculator and the group walk share one set of visited (process,
 * function) marks, which each clears first. The calculator must run before the groups, because its
 * statements fill the totals that the groups print.
 */
#include "perf_stats.h"

#include <algorithm>
#include <map>

#include "arguments.h"
#include "diagnostics.h"

namespace dorvik {

namespace {

const char kUnit[] = "perf_stats";

std::string p_delay(unsigned pid) {
  return "pid_timing_delay[" + std::to_string(pid) + "]";
}

std::string lpf_delay(unsigned pid, unsigned fid) {
  return "loc_pid_fid_timing_delay[" + std::to_string(pid) + "][" + std::to_string(fid) + "]";
}

std::string pf_delay(unsigned pid, unsigned fid) {
  return "pid_fid_timing_delay[" + std::to_string(pid) + "][" + std::to_string(fid) + "]";
}

// Returns the first entry with the id, or null when there is none. The pointer goes into the
// caller's vector and is good only until that vector grows or is destroyed.
Element* find_function(std::vector<Element>& functions, unsigned fid) {
  for (Element& function : functions) {
    if (function.get_id() == fid) return &function;
  }
  return nullptr;
}

}  // namespace

// Takes the largest of the default, the design's leaf count and the table's entry count: 12 leaves
// and 11 entries give 12 processes. These are counts, not highest ids, so a short function list
// with an id of 500 leaves the bound at 400 and check_perf_stats reports that id.
TimingBounds timing_bounds(vyt::design* des, IDTab* tab) {
  TimingBounds bounds = {10, 400};
  unsigned processes = 0;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    for (int l = 0; pe->get_leaf_idx(l) != nullptr; ++l) ++processes;
  bounds.processes = std::max(bounds.processes, processes);
  if (tab == nullptr) return bounds;
  bounds.processes = std::max(bounds.processes, static_cast<unsigned>(tab->getProcList()->size()));
  for (Element& proc : *tab->getProcList())
    bounds.functions = std::max(
        bounds.functions, static_cast<unsigned>(tab->getProcFuncList(proc.get_id())->size()));
  return bounds;
}

int check_perf_stats(IDTab& tab, unsigned max_processes, unsigned max_functions,
                     std::vector<std::string>& lines) {
  const std::size_t before = lines.size();
  for (Element& pe : *tab.getPeList()) {
    const std::string label = element_label("PE_ID", pe.get_name()->c_str());
    for (const unsigned pid : *pe.get_children()) {
      if (tab.getProc(pid) == nullptr)
        lines.push_back(problem_line(label, "hasprocs",
                                     "process id " + std::to_string(pid) +
                                         ", which no PROC_ID has"));
    }
  }
  for (Element& proc : *tab.getProcList()) {
    const unsigned pid = proc.get_id();
    const std::string label = element_label("PROC_ID", proc.get_name()->c_str());
    // The ids index arrays from 0, so the bound itself is already outside: with 10 processes the
    // last usable id is 9.
    if (pid >= max_processes)
      lines.push_back(problem_line(label, "id",
                                   std::to_string(pid) + " outside the timing tables (" +
                                       std::to_string(max_processes) + " processes)"));
    std::vector<Element>& functions = *tab.getProcFuncList(pid);
    for (Element& function : functions) {
      const std::string func_label =
          element_label("FUNC_ID", function.get_name()->c_str()) + " in " + label;
      if (function.get_id() >= max_functions)
        lines.push_back(problem_line(func_label, "id",
                                     std::to_string(function.get_id()) +
                                         " outside the timing tables (" +
                                         std::to_string(max_functions) + " functions)"));
      // Callees are looked up in the same process only, as function ids are local to one.
      // PerfStats::function would fail its check on an id missing here.
      for (const unsigned callee : *function.get_children()) {
        if (find_function(functions, callee) == nullptr)
          lines.push_back(problem_line(func_label, "subfuncs",
                                       "calls function id " + std::to_string(callee) +
                                           ", which the process does not have"));
      }
    }
  }
  return static_cast<int>(lines.size() - before);
}

namespace {

// "0 1 2": ids as a parameter file lists them.
std::string id_list(const std::vector<unsigned>& ids) {
  std::string text;
  for (const unsigned id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
  return "\"" + text + "\"";
}

}  // namespace

// Numbers the design first, then compares each table entry with it, then looks for design names
// that no entry matched. The tests on an entry form a chain, so it gets at most one line.
int check_id_table(vyt::design* des, IDTab& tab, std::vector<std::string>& lines) {
  const std::size_t before = lines.size();
  std::map<std::string, unsigned> process_ids;          // process name -> P_ID_ number
  std::map<std::string, std::vector<unsigned>> pe_ids;  // PE name -> its processes' ids
  std::vector<std::string> processes, pes_with_processes;  // in design order
  unsigned next = 0;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i) {
    std::vector<unsigned> ids;
    // The number runs on across PEs and advances for unnamed leaves too, because continue still
    // reaches the loop's increments. Two leaves under the first PE and one under the second get 0,
    // 1 and 2.
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l, ++next) {
      ids.push_back(next);
      if (leaf->get_name() == nullptr) continue;
      process_ids.emplace(leaf->get_name(), next);
      processes.push_back(leaf->get_name());
    }
    if (pe->get_name() == nullptr) continue;
    pe_ids.emplace(pe->get_name(), ids);
    // A PE without processes stays in pe_ids, so an entry for it must have an empty list, but it
    // is left out here so that a missing entry is no problem.
    if (!ids.empty()) pes_with_processes.push_back(pe->get_name());
  }
  std::set<std::string> seen;
  for (Element& proc : *tab.getProcList()) {
    const std::string& name = *proc.get_name();
    const std::string label = element_label("PROC_ID", name.c_str());
    const auto found = process_ids.find(name);
    // The insert in the second test also marks the name as seen, so an entry with a wrong id is
    // not reported again below as missing.
    if (found == process_ids.end())
      lines.push_back(problem_line(label, "name", "no process directly under a PE of the design"));
    else if (!seen.insert(name).second)
      lines.push_back(problem_line(label, "name", "a second entry of this process"));
    else if (proc.get_id() != found->second)
      lines.push_back(problem_line(label, "id",
                                   std::to_string(proc.get_id()) + ", but the model numbers "
                                   "this process " + std::to_string(found->second)));
  }
  for (const std::string& name : processes) {
    if (seen.count(name) == 0)
      lines.push_back(problem_line(element_label("LEAF", name.c_str()), "name",
                                   "no PROC_ID of the id table"));
  }
  std::set<std::string> listed;
  for (Element& pe : *tab.getPeList()) {
    const std::string& name = *pe.get_name();
    const std::string label = element_label("PE_ID", name.c_str());
    const auto found = pe_ids.find(name);
    // The last test compares the id lists element by element, so order counts: 1 0 differs from 0
    // 1.
    if (found == pe_ids.end())
      lines.push_back(problem_line(label, "name", "no PE of the design"));
    else if (!listed.insert(name).second)
      lines.push_back(problem_line(label, "name", "a second entry of this PE"));
    else if (*pe.get_children() != found->second)
      lines.push_back(problem_line(label, "hasprocs",
                                   id_list(*pe.get_children()) + ", but the PE's processes are " +
                                       id_list(found->second)));
  }
  for (const std::string& name : pes_with_processes) {
    if (listed.count(name) == 0)
      lines.push_back(problem_line(element_label("PE", name.c_str()), "name",
                                   "no PE_ID of the id table"));
  }
  return static_cast<int>(lines.size() - before);
}

// Both are kept as references, so the printer and the table must outlive the object.
PerfStats::PerfStats(Printer& out, IDTab& idTab) : out_(out), idTab_(idTab) {}

namespace {

IDTab& command_line_id_table() {
  IDTab* tab = argList != nullptr ? argList->get_id_table() : nullptr;
  DORVIK_CHECK(tab != nullptr, kUnit, "statistics code of a model without an id table");
  return *tab;
}

}  // namespace

PerfStats::PerfStats(Printer& out) : PerfStats(out, command_line_id_table()) {}

void PerfStats::put_code(const std::string& code) {
  out_.emit("\t$code$;\n", {{"code", code}});
}

void PerfStats::pie_printf(const std::string& title) {
  out_.emit("\tpie << \"$title$\" << endl;\n", {{"title", literal_body(title)}});
}

// The key lands inside a string literal and so goes through literal_body, while expr is inserted
// as code and evaluated when the model runs.
void PerfStats::pie_printf(const std::string& key, const std::string& expr) {
  out_.emit("\tpie << \"\\t\" << \"$key$\" << \"\\t\" << $expr$ << endl;\n",
            {{"key", literal_body(key)}, {"expr", expr}});
}

Element& PerfStats::function(unsigned pid, unsigned fid) {
  Element* found = find_function(*idTab_.getProcFuncList(pid), fid);
  DORVIK_CHECK(found != nullptr, kUnit, "a called function id that the process does not have");
  return *found;
}

int PerfStats::entry_function(unsigned pid) {
  return idTab_.qry_func_id(pid, process_name(pid));
}

std::string PerfStats::process_name(unsigned pid) {
  const std::string* name = idTab_.qry_proc_name(pid);
  DORVIK_CHECK(name != nullptr, kUnit, "a PE lists a process id that the table does not have");
  return *name;
}

void PerfStats::prt_pe_pie() {
  for (Element& pe : *idTab_.getPeList()) {
    pie_printf(*pe.get_name() + ".computation");
    for (const unsigned pid : *pe.get_children()) pie_printf(process_name(pid), p_delay(pid));
  }
}

void PerfStats::prt_calculator() {
  visited_.clear();
  for (Element& proc : *idTab_.getProcList()) {
    const int entry = idTab_.qry_func_id(proc.get_id(), *proc.get_name());
    if (entry >= 0) prt_cal_func_delay(proc.get_id(), static_cast<unsigned>(entry));
  }
}

// Walks depth first and returns the sum as text, so each total is spelled out in the functions'
// own times and reads no other total. If 0 calls 1 and 2, and 1 calls 2, then 2 is reached under
// 1: the statements for 2, 1 and 0 have one, two and three terms, and the direct call of 2 adds
// nothing.
std::string PerfStats::prt_cal_func_delay(unsigned pid, unsigned fid) {
  // Callees are already marked by their caller, but an entry function has none; without this mark
  // a cycle back to it would add its time twice.
  visited_.insert({pid, fid});
  std::string sum = lpf_delay(pid, fid);
  const std::vector<unsigned> callees = *function(pid, fid).get_children();
  for (std::size_t i = 0; i < callees.size(); ++i) {
    if (!visited_.insert({pid, callees[i]}).second) continue;
    const std::string callee_sum = prt_cal_func_delay(pid, callees[i]);
    // The written form: the first callee of the list joins with " + ",
    // every later one with "+".
    sum += (i == 0 ? " + " : "+") + callee_sum;
  }
  put_code(pf_delay(pid, fid) + " = " + sum);
  return sum;
}

void PerfStats::prt_func_pie() {
  // Drops the marks prt_calculator left. With them in place the walk would stop at each entry
  // function.
  visited_.clear();
  for (Element& pe : *idTab_.getPeList()) {
    const std::string title = *pe.get_name() + ".computation";
    for (const unsigned pid : *pe.get_children()) {
      const int entry = entry_function(pid);
      if (entry >= 0) prt_func_pie(title, pid, static_cast<unsigned>(entry));
    }
  }
}

void PerfStats::prt_func_pie(std::string title, unsigned pid, unsigned fid) {
  visited_.insert({pid, fid});
  Element& self = function(pid, fid);
  title += "." + *self.get_name();
  const std::vector<unsigned> callees = *self.get_children();
  pie_printf(title);
  pie_printf("local_code", lpf_delay(pid, fid));
  // Each callee gets a row, visited or not, so rows can overlap. With own times 10, 5 and 3 for
  // functions 0, 1 and 2, where 0 calls both and 1 calls 2, the rows of 0 are 10, 8 and 3 while
  // its total is 18.
  for (const unsigned callee : callees)
    pie_printf(*function(pid, callee).get_name(), pf_delay(pid, callee));
  // A separate loop keeps a group's rows together before a nested group starts. The visited test
  // runs right before each call, as an earlier sibling may have reached this callee meanwhile.
  for (const unsigned callee : callees) {
    if (visited_.count({pid, callee}) == 0) prt_func_pie(title, pid, callee);
  }
}

}  // namespace dorvik
