/*
 * Walks the PEs of a timed design and appends a line for each unusable RTOS setting, latency file
 * problem, overlong task list or clashing header name. The design's own names are collected once,
 * when RtosRules is built, and each processor's header names are then held against them. Names
 * declared by earlier processors stay on record during the walk, so a clash between two headers is
 * reported at the later one. All checks write to the caller's list, and the result is the number
 * of entries it grew by.
 */
#include "validate_rtos.h"

#include <map>

#include "diagnostics.h"
#include "rtos/rtos_latency.h"
#include "rtos/rtos_settings.h"

namespace dorvik {

namespace {

// The most tasks one RTOS model holds: its task tables have this many rows.
constexpr std::size_t kMostTasks = 128;

// Every name of the design that becomes an identifier of the model: element
// names and the channel functions of the interfaces, with the element that
// gives each.
std::map<std::string, std::string> design_names(vyt::design* des) {
  // emplace keeps the first element that gives a name, so a message about a name used twice in the
  // design cites the one visited first.
  std::map<std::string, std::string> names;
  // Unset names are skipped, because a std::string key cannot be built from a null pointer. This
  // also covers interfaces that have just some of the eight channel functions.
  auto add = [&names](const char* kind, const char* name) {
    if (name != nullptr) names.emplace(name, element_label(kind, name));
  };
  auto add_leaf = [&](vyt::leaf* leaf) {
    add("LEAF", leaf->get_name());
    for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
      for (const char* fn : {itf->get_send(), itf->get_receive(), itf->get_write(),
                             itf->get_read(), itf->get_blocking_write(),
                             itf->get_nonblocking_write(), itf->get_blocking_read(),
                             itf->get_nonblocking_read()})
        add("channel function", fn);
    }
  };
  // Hierarchies still to be opened. Using a list instead of recursion reaches leaves at any depth,
  // since each hierarchy taken off puts its inner ones back on.
  std::vector<vyt::hier*> hiers;
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    add("PE", pe->get_name());
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) add_leaf(leaf);
    for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h) hiers.push_back(hier);
    for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) add("MEMORY", mem->get_name());
  }
  while (!hiers.empty()) {
    vyt::hier* hier = hiers.back();
    hiers.pop_back();
    for (int l = 0; vyt::leaf* leaf = hier->get_leaf_idx(l); ++l) add_leaf(leaf);
    for (int h = 0; vyt::hier* inner = hier->get_hier_idx(h); ++h) hiers.push_back(inner);
  }
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) add("BUS", bus->get_name());
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    add("TX", tx->get_name());
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) add("TXIF", txif->get_name());
    for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
      add("TXFIFO", fifo->get_name());
  }
  for (int i = 0; vyt::chp2p* ch = des->get_chp2p_idx(i); ++i) add("CHP2P", ch->get_name());
  for (int i = 0; vyt::chmem* ch = des->get_chmem_idx(i); ++i) add("CHMEM", ch->get_name());
  for (int i = 0; vyt::chfifo* ch = des->get_chfifo_idx(i); ++i) add("CHFIFO", ch->get_name());
  return names;
}

class RtosRules {
 public:
  RtosRules(vyt::design* des, DBTop& db, std::vector<std::string>& lines)
      : des_(des), db_(db), lines_(lines), design_names_(design_names(des)) {}

  // Returns the growth of lines_, so entries that were there before the call are not counted.
  int run() {
    const std::size_t before = lines_.size();
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p) {
      const std::string label = element_label("PE", pe->get_name(), p + 1, "DESIGN");
      if (pe->get_category() == nullptr) lines_.push_back(problem_line(label, "category", "missing"));
      // A PE without a name is left out, as the header names are built from it.
      if (!runs_rtos(pe) || pe->get_name() == nullptr) continue;
      // The list's size is the success flag of read_rtos_settings: if it grew, the settings are
      // faulty and the latency lookup is skipped, so that one mistake does not bring follow-up
      // messages.
      const std::size_t problems_before = lines_.size();
      const RtosSettings settings = read_rtos_settings(des_, pe, label, lines_);
      // The latency file is looked up with the settings it serves.
      std::vector<std::string> notices;
      // The notices are collected because the call wants a place for them; they are dropped here
      // and do not count as problems.
      if (settings.has_rtos && lines_.size() == problems_before && pe->get_type() != nullptr)
        check_rtos_latency(db_, pe, settings, label, lines_, notices);
      check_header_names(pe, settings);
      // 128 tasks still pass, 129 are reported.
      if (settings.tasks.size() > kMostTasks)
        problem(label, "name",
                "runs " + std::to_string(settings.tasks.size()) + " processes, more than the " +
                    std::to_string(kMostTasks) + " tasks its RTOS model holds");
    }
    return static_cast<int>(lines_.size() - before);
  }

 private:
  // The header's global names (the start-up module's constructor calls
  // each task's entry by its global name, so no local of it hides one).
  void check_header_names(vyt::pe* pe, const RtosSettings& s) {
    // Joining names with underscores can make equal results from different parts: PE "cpu" with
    // task "main" declares KIV_ptr_cpu_main, and so does a PE "cpu_main" for itself. The names
    // must be spelled here exactly as the header spells them.
    const std::string label = element_label("PE", pe->get_name());
    declare("KIV_ptr_" + s.pe, label);
    declare("KIV_RTOS_TOP_" + s.pe, label);
    declare("rtos_" + s.pe + "_H", label);
    for (const RtosTask& task : s.tasks) {
      const std::string task_label = element_label("LEAF", task.name.c_str());
      declare("KIV_ptr_" + s.pe + "_" + task.name, task_label);
      declare("waitfor_" + s.pe + "_" + task.name, task_label);
    }
    for (const LocalChannel& ch : s.channels) {
      const std::string ch_label = element_label(ch.fifo ? "CHFIFO" : "CHP2P", ch.name.c_str());
      declare(s.pe + "_" + ch.name, ch_label);
      for (const std::string& made : ch.made_functions) declare(made, ch_label);
    }
  }

  // A name the RTOS header of the holder declares.
  void declare(const std::string& name, const std::string& holder) {
    const std::string what = "declares " + name + " in its RTOS header";
    auto design = design_names_.find(name);
    if (design != design_names_.end()) {
      // A clash with the design ends the check, so the name is not recorded in declared_ and a
      // second holder is again told about the design element.
      problem(holder, "name", what + ", the name of " + design->second);
      return;
    }
    // emplace leaves an existing entry alone, so first->second is the earlier holder. The same
    // label means one element declares the name twice; otherwise the other element is named.
    auto [first, fresh] = declared_.emplace(name, holder);
    if (!fresh)
      problem(holder, "name",
              what + (first->second == holder ? " twice" : ", as " + first->second + " does"));
  }

  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  vyt::design* des_;
  DBTop& db_;
  std::vector<std::string>& lines_;
  std::map<std::string, std::string> design_names_;
  // Header name to the label of its first holder, kept across all PEs of one run.
  std::map<std::string, std::string> declared_;
};

}  // namespace

int check_rtos(vyt::design* des, bool timed, DBTop& db, std::vector<std::string>& lines) {
  if (!timed) return 0;
  return RtosRules(des, db, lines).run();
}

}  // namespace dorvik
