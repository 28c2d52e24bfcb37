/*
 * Collects from one PE of the design what its RTOS header is made of, going on after most problems
 * so that one pass can report several. The tasks are listed first, because the later steps look up
 * priorities and channel ends among them by name. With an RTOS element the configuration follows,
 * then the priorities where the policy asks for them, and last the channels between tasks. The
 * settings gathered so far are returned even when problems were added. Two predicates beside the
 * reader tell which PEs run an RTOS model and which channels lie inside one.
 */
#include "rtos_settings.h"

#include <cctype>
#include <cstring>
#include <set>

#include "bus/bus_models.h"
#include "diagnostics.h"
#include "utils.h"

namespace dorvik {

namespace {

constexpr const char* kPriorityPolicy = "PRIORITY";
constexpr const char* kDefaultType = "TINYKERNEL";
constexpr int kDefaultSlice = 10000;

// Null equals nothing here, not even another null, so two elements that both lack a name do not
// count as the same.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Null gives an empty string. The cast matters because toupper is undefined for a negative char,
// which a byte above 0x7f can be.
std::string upper_case(const char* text) {
  std::string result = text == nullptr ? "" : text;
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// A value the header writes between double quotes: no byte that would end
// or change the C++ string literal (a backslash, a control character).
bool fits_string_literal(const std::string& text) {
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Reads the settings of one PE; the problems go to `problems_`.
class SettingsReader {
 public:
  SettingsReader(vyt::design* des, vyt::pe* pe, const std::string& pe_label,
                 std::vector<std::string>& problems)
      : des_(des), pe_(pe), pe_label_(pe_label), problems_(problems) {}

  RtosSettings read() {
    settings_.pe = pe_->get_name() != nullptr ? pe_->get_name() : "";
    vyt::rtos* rtos = pe_->get_rtos_idx(0);
    settings_.has_rtos = rtos != nullptr;
    read_tasks();
    if (rtos == nullptr) {
      // Only named processes are counted, and an empty list passes: two named processes give a
      // problem, one or none does not.
      if (settings_.tasks.size() > 1)
        problem(pe_label_, "category",
                "a PROCESSOR without RTOS element must hold exactly one process, it holds " +
                    std::to_string(settings_.tasks.size()));
      return settings_;
    }
    read_configuration(rtos);
    // read_configuration has put the policy in upper case, so a design that writes "priority"
    // takes this branch too.
    if (settings_.policy == kPriorityPolicy) read_priorities();
    read_local_channels();
    return settings_;
  }

 private:
  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    problems_.push_back(problem_line(element, attribute, reason));
  }

  std::string leaf_label(vyt::leaf* leaf, int index) {
    return element_label("LEAF", leaf->get_name(), index + 1, pe_label_);
  }

  // A processor without processes is sound: its RTOS model runs no task.
  void read_tasks() {
    // Unnamed processes take no place in the list, so a task's position can differ from its leaf
    // index: A, an unnamed one and B give A at 0 and B at 1, though B is leaf 2. The priority "0"
    // stays unless read_priorities replaces it.
    for (int l = 0; vyt::leaf* leaf = pe_->get_leaf_idx(l); ++l) {
      if (leaf->get_name() != nullptr) settings_.tasks.push_back({leaf->get_name(), "0"});
    }
  }

  void read_configuration(vyt::rtos* rtos) {
    const std::string label = element_label("RTOS", rtos->get_name(), 1, pe_label_);
    if (rtos->get_name() == nullptr) problem(label, "name", "missing");
    if (pe_->get_type() == nullptr) problem(pe_label_, "type", "missing (needed by its RTOS)");
    settings_.type = upper_case(rtos->get_type() != nullptr ? rtos->get_type() : kDefaultType);
    if (!fits_string_literal(settings_.type))
      problem(label, "type", "holds a backslash or control character");
    if (rtos->get_schedpolicy() == nullptr) problem(label, "schedpolicy", "missing");
    // A missing policy becomes an empty string, which passes the literal check and is not
    // PRIORITY, so it yields one problem and no complaints about priorities.
    settings_.policy = upper_case(rtos->get_schedpolicy());
    if (!fits_string_literal(settings_.policy))
      problem(label, "schedpolicy", "holds a backslash or control character");
    settings_.slice = cvt_str_int(rtos->get_timeslice());
    // A negative slice would reach the kernel as about 4.29e9 ns.
    if (settings_.slice < 0) problem(label, "timeslice", "negative");
    // Runs after the sign check and replaces 0 alone: "0" becomes 10000, while -5 has been
    // reported and is left as it is.
    if (settings_.slice == 0) settings_.slice = kDefaultSlice;
  }

  // Under the priority policy each task takes the prionumber of the PE's
  // first PRIOENTRY that names it.
  void read_priorities() {
    // Positions of the unnamed entries already reported. The entries are walked again for each
    // process, so with three processes and an unnamed first entry the same problem would otherwise
    // appear three times.
    std::set<int> unnamed_reported;
    for (int l = 0; vyt::leaf* leaf = pe_->get_leaf_idx(l); ++l) {
      if (leaf->get_name() == nullptr) continue;
      RtosTask& task = task_of(leaf->get_name());
      vyt::prioentry* found = nullptr;
      int found_index = 0;
      // The search stops at the first match: a later entry for the same process is ignored, and an
      // unnamed entry behind the match is not reached for this process.
      for (int e = 0; vyt::prioentry* entry = pe_->get_prioentry_idx(e); ++e) {
        if (entry->get_procname() == nullptr) {
          if (unnamed_reported.insert(e).second)
            problem(element_label("PRIOENTRY", nullptr, e + 1, pe_label_), "procname", "missing");
          continue;
        }
        if (same(entry->get_procname(), leaf->get_name())) {
          found = entry;
          found_index = e;
          break;
        }
      }
      const std::string process = leaf_label(leaf, l);
      if (found == nullptr) {
        problem(process, "name", "has no PRIOENTRY, which the PRIORITY policy needs");
        continue;
      }
      const std::string entry_label =
          element_label("PRIOENTRY", nullptr, found_index + 1, pe_label_);
      // The number stays the text of the design and is only checked to fit 32 unsigned bits. After
      // a problem the task keeps "0".
      if (found->get_prionumber() == nullptr)
        problem(entry_label, "prionumber", "missing");
      else if (!is_plain_decimal(found->get_prionumber(), 0, 0xffffffffULL))
        problem(entry_label, "prionumber", "not a decimal number from 0 to 4294967295");
      else
        task.priority = found->get_prionumber();
    }
  }

  // The name must be that of a named process of this PE; read_tasks has entered every one of
  // those, so the search finds it.
  RtosTask& task_of(const char* name) {
    for (RtosTask& task : settings_.tasks) {
      if (task.name == name) return task;
    }
    DORVIK_CHECK(false, "rtos_settings", "a process of the PE is not among its tasks");
    return settings_.tasks.front();
  }

  bool is_task(const char* name) {
    for (const RtosTask& task : settings_.tasks) {
      if (name != nullptr && task.name == name) return true;
    }
    return false;
  }

  // The interface `itf_name` of the PE's process `proc`; NULL when absent.
  vyt::interface* find_interface(const char* proc, const char* itf_name) {
    for (int l = 0; vyt::leaf* leaf = pe_->get_leaf_idx(l); ++l) {
      if (!same(leaf->get_name(), proc)) continue;
      for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
        if (same(itf->get_name(), itf_name)) return itf;
      }
    }
    return nullptr;
  }

  // The interface of a local channel's end, or NULL after a problem.
  vyt::interface* channel_end(const std::string& ch_label, const char* proc_attr,
                              const char* proc, const char* itf_attr, const char* itf_name) {
    if (proc == nullptr) {
      problem(ch_label, proc_attr, "missing");
      return nullptr;
    }
    if (!is_task(proc)) {
      problem(ch_label, proc_attr, "names no process directly under " + pe_label_);
      return nullptr;
    }
    vyt::interface* itf = itf_name == nullptr ? nullptr : find_interface(proc, itf_name);
    if (itf == nullptr)
      problem(ch_label, itf_attr,
              itf_name == nullptr ? "missing"
                                  : std::string("names no interface of process \"") + proc + "\"");
    return itf;
  }

  // A function of a channel end that must be named.
  std::string function_of(vyt::interface* itf, const char* attribute, const char* value,
                          const std::string& ch_label) {
    // After the problem an empty name goes back, and the handshake channel is still stored with
    // it; only the problem list tells that the settings are incomplete.
    if (value == nullptr)
      problem(element_label("INTERFACE", itf->get_name()), attribute,
              "missing (needed by the local channel " + ch_label + ")");
    return value == nullptr ? "" : value;
  }

  // One of a pair of function names; the missing one is made from the
  // other with "b_" or "nb_".
  bool pair_of(vyt::interface* itf, const char* blocking, const char* nonblocking,
               const char* attribute, const std::string& ch_label, LocalChannel& local) {
    // With neither name there is nothing to derive the other from, so false tells read_fifo to
    // drop the channel.
    if (blocking == nullptr && nonblocking == nullptr) {
      problem(element_label("INTERFACE", itf->get_name()), attribute,
              std::string("missing, and its non-blocking form too (the local FIFO ") + ch_label +
                  " needs one)");
      return false;
    }
    // A made name is stored before it is used, because back() must be the one just made; at most
    // one of the two is null here. A lone non-blocking "put" gives the functions "b_put", "put"; a
    // lone blocking "put" gives "put", "nb_put". The blocking form stands first in both cases.
    if (blocking == nullptr) local.made_functions.push_back(std::string("b_") + nonblocking);
    local.functions.push_back(blocking != nullptr ? blocking : local.made_functions.back());
    if (nonblocking == nullptr) local.made_functions.push_back(std::string("nb_") + blocking);
    local.functions.push_back(nonblocking != nullptr ? nonblocking : local.made_functions.back());
    return true;
  }

  // The channels the PORT elements name come first, in process and port
  // order; then, in design order, the channels between two tasks of the PE
  // that no PORT element names: the header defines each channel between two
  // tasks once, whether a PORT names it or not.
  void read_local_channels() {
    for (int l = 0; vyt::leaf* leaf = pe_->get_leaf_idx(l); ++l) {
      if (leaf->get_name() == nullptr) continue;
      const std::string process = leaf_label(leaf, l);
      // Ports of other types are passed over. An S port whose channel is not found is a problem,
      // while a WR port without a matching FIFO is skipped silently, since read_fifo returns on
      // null.
      for (int k = 0; vyt::port* port = leaf->get_port_idx(k); ++k) {
        const std::string label = element_label("PORT", nullptr, k + 1, process);
        if (port->get_type() == nullptr)
          problem(label, "type", "missing");
        else if (std::strcmp(port->get_type(), "S") == 0)
          read_double_handshake(leaf, port, label);
        else if (std::strcmp(port->get_type(), "WR") == 0)
          read_fifo(find_fifo(port->get_anchor()));
      }
    }
    // A channel that names no interface at either end gets no function.
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      if (is_task(ch->get_proc1()) && (ch->get_interface1() || ch->get_interface2()))
        read_handshake_channel(ch);
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      if (is_task(ch->get_writer_proc()) && (ch->get_interface1() || ch->get_interface2()))
        read_fifo(ch);
  }

  vyt::chfifo* find_fifo(const char* name) {
    for (int i = 0; vyt::chfifo* candidate = des_->get_chfifo_idx(i); ++i)
      if (same(candidate->get_name(), name)) return candidate;
    return nullptr;
  }

  // True the first time a channel of that kind and name is looked at.
  bool first_look(const char* kind, const char* name) {
    // Asking marks the channel as seen, so this must be the last test before it is read. The kind
    // is part of the key so that a CHP2P and a CHFIFO of the same name are kept apart.
    return name != nullptr && seen_.insert(std::string(kind) + " " + name).second;
  }

  void read_double_handshake(vyt::leaf* leaf, vyt::port* port, const std::string& label) {
    vyt::chp2p* ch = nullptr;
    // The anchor alone is not enough: the channel must also start at this process, so a port at
    // the receiving end does not match.
    for (int i = 0; vyt::chp2p* candidate = des_->get_chp2p_idx(i); ++i) {
      if (same(candidate->get_name(), port->get_anchor()) &&
          same(candidate->get_proc1(), leaf->get_name())) {
        ch = candidate;
        break;
      }
    }
    if (ch == nullptr) {
      problem(label, "anchor",
              "names no point-to-point channel whose proc1 is this process");
      return;
    }
    read_handshake_channel(ch);
  }

  // A point-to-point channel that starts at a task of the PE: local when
  // both ends are distinct tasks of this PE.
  void read_handshake_channel(vyt::chp2p* ch) {
    // A receiver outside the PE is no problem, the channel is just not local. first_look comes
    // last so that a channel turned away by the other tests is not marked.
    if (!is_task(ch->get_proc2()) || same(ch->get_proc1(), ch->get_proc2()) ||
        !first_look("CHP2P", ch->get_name()))
      return;
    const std::string ch_label = element_label("CHP2P", ch->get_name());
    // Both ends are looked up before either is tested, so that problems at both are reported
    // together.
    vyt::interface* sender =
        channel_end(ch_label, "proc1", ch->get_proc1(), "interface1", ch->get_interface1());
    vyt::interface* receiver =
        channel_end(ch_label, "proc2", ch->get_proc2(), "interface2", ch->get_interface2());
    if (sender == nullptr || receiver == nullptr) return;
    LocalChannel local;
    local.name = ch->get_name();
    local.from = ch->get_proc1();
    local.to = ch->get_proc2();
    local.functions = {function_of(sender, "send", sender->get_send(), ch_label),
                       function_of(receiver, "receive", receiver->get_receive(), ch_label)};
    settings_.channels.push_back(local);
  }

  void read_fifo(vyt::chfifo* ch) {
    // Unlike a handshake channel, a LOCAL FIFO that gets this far and has an end outside the PE is
    // a problem, which channel_end reports.
    if (ch == nullptr || !same(ch->get_implementation(), "LOCAL") ||
        !first_look("CHFIFO", ch->get_name()))
      return;
    const std::string ch_label = element_label("CHFIFO", ch->get_name());
    vyt::interface* writer = channel_end(ch_label, "writer_proc", ch->get_writer_proc(),
                                         "interface1", ch->get_interface1());
    vyt::interface* reader = channel_end(ch_label, "reader_proc", ch->get_reader_proc(),
                                         "interface2", ch->get_interface2());
    if (writer == nullptr || reader == nullptr) return;
    LocalChannel local;
    local.fifo = true;
    local.name = ch->get_name();
    local.from = ch->get_writer_proc();
    local.to = ch->get_reader_proc();
    local.size = ch->get_fifo_size() != nullptr ? ch->get_fifo_size() : "";
    // Both calls are made before the results are joined; a && between the calls would hide the
    // reader's problem once the writer fails. Together they leave four functions, the writer's two
    // before the reader's.
    const bool writes = pair_of(writer, writer->get_blocking_write(),
                                writer->get_nonblocking_write(), "blocking_write", ch_label, local);
    const bool reads = pair_of(reader, reader->get_blocking_read(),
                               reader->get_nonblocking_read(), "blocking_read", ch_label, local);
    if (writes && reads) settings_.channels.push_back(local);
  }

  vyt::design* des_;
  vyt::pe* pe_;
  const std::string& pe_label_;
  std::vector<std::string>& problems_;
  RtosSettings settings_;
  std::set<std::string> seen_;  // kind and name of the channels looked at
};

}  // namespace

bool runs_rtos(vyt::pe* pe) { return same(pe->get_category(), "PROCESSOR"); }

bool joins_two_tasks(vyt::pe* pe, const char* from, const char* to) {
  if (!runs_rtos(pe) || pe->get_rtos_idx(0) == nullptr || same(from, to)) return false;
  bool from_here = false, to_here = false;
  for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
    // The flags stay set once found, so the two processes can come in either order.
    from_here = from_here || same(leaf->get_name(), from);
    to_here = to_here || same(leaf->get_name(), to);
  }
  return from_here && to_here;
}

RtosSettings read_rtos_settings(vyt::design* des, vyt::pe* pe, const std::string& pe_label,
                                std::vector<std::string>& problems) {
  return SettingsReader(des, pe, pe_label, problems).read();
}

}  // namespace dorvik
