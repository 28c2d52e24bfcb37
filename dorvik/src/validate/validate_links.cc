// The cross-references and numbers of routes, channels, memories and
// process files (see validate_links.h).
#include "validate_links.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "diagnostics.h"
#include "generator.h"
#include "pe/channel_functions.h"
#include "utils.h"

namespace dorvik {

namespace {

template <class Element>
Element* named(vyt::design* des, Element* (vyt::design::*child)(int), const char* name) {
  for (int i = 0; Element* element = (des->*child)(i); ++i)
    if (generator::equal(element->get_name(), name)) return element;
  return nullptr;
}

// The PE whose direct leaves hold `proc`, with the leaf. A PE without a
// name (reported by the names rules) holds nothing here.
vyt::pe* pe_of_process(vyt::design* des, const char* proc, vyt::leaf** leaf = nullptr) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    if (pe->get_name() != nullptr)
    for (int l = 0; vyt::leaf* candidate = pe->get_leaf_idx(l); ++l)
      if (generator::equal(candidate->get_name(), proc)) {
        if (leaf != nullptr) *leaf = candidate;
        return pe;
      }
  return nullptr;
}

vyt::pe* pe_of_memory(vyt::design* des, const char* memory) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    if (pe->get_name() != nullptr)
    for (int m = 0; vyt::memory* candidate = pe->get_memory_idx(m); ++m)
      if (generator::equal(candidate->get_name(), memory)) return pe;
  return nullptr;
}

bool has_interface(vyt::leaf* leaf, const char* name) {
  for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i)
    if (generator::equal(itf->get_name(), name)) return true;
  return false;
}

// One end of a channel on a route: the process (or memory) and its PE.
struct End {
  const char* attribute;
  const char* name;
  vyt::pe* pe;
};

class LinkRules {
 public:
  LinkRules(vyt::design* des, std::vector<std::string>& lines)
      : des_(des), lines_(lines), design_(element_label("DESIGN", des->get_name(), 1)) {}

  void run() {
    check_routes();
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i) check_chp2p(ch, i);
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i) check_chmem(ch, i);
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i) check_chfifo(ch, i);
  }

 private:
  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  // Names, PEs and buses of every route; a name given twice.
  void check_routes() {
    std::set<std::string> seen;
    for (int r = 0; vyt::route* route = des_->get_route_idx(r); ++r) {
      const std::string label = element_label("ROUTE", route->get_name(), r + 1, design_);
      if (route->get_name() == nullptr)
        problem(label, "name", "missing");
      else if (!seen.insert(route->get_name()).second)
        problem(label, "name", "another ROUTE has this name");
      for (auto [attribute, pe] : {std::pair<const char*, const char*>{"srcpe", route->get_srcpe()},
                                   {"destpe", route->get_destpe()}})
        if (pe != nullptr && named(des_, &vyt::design::get_pe_idx, pe) == nullptr)
          problem(label, attribute, std::string("names no PE: ") + pe);
      for (const std::string& bus : names_of(route->get_busses()))
        if (named(des_, &vyt::design::get_bus_idx, bus.c_str()) == nullptr)
          problem(label, "busses", "names no bus " + bus);
    }
  }

  // A process end: a process directly under a PE, with the interface the
  // channel names (its function takes the interface's name otherwise).
  // `report_unknown`: whether a name that is no such process is reported
  // here (the memory channel rules report it themselves).
  vyt::pe* process_end(const std::string& label, const char* attribute, const char* proc,
                       const char* interface_attribute, const char* interface_name,
                       bool report_unknown = true) {
    if (proc == nullptr) return nullptr;
    vyt::leaf* leaf = nullptr;
    vyt::pe* pe = pe_of_process(des_, proc, &leaf);
    if (pe == nullptr) {
      if (report_unknown)
        problem(label, attribute, std::string("names no process directly under a PE: ") + proc);
      return nullptr;
    }
    if (interface_name != nullptr && !has_interface(leaf, interface_name))
      problem(label, interface_attribute,
              std::string("names no INTERFACE of process ") + proc + ": " + interface_name);
    return pe;
  }

  // The route's ends are the channel's ends, and each end's PE connects to
  // the bus the route leaves or enters it by.
  void check_route_ends(const std::string& label, const char* route_attribute, vyt::route* route,
                        const End& from, const End& to) {
    const std::string route_name = route->get_name();
    if (from.pe != nullptr && route->get_srcpe() != nullptr &&
        !generator::equal(route->get_srcpe(), from.pe->get_name()))
      problem(label, route_attribute,
              "its route " + route_name + " starts at PE " + route->get_srcpe() + ", but " +
                  from.name + " lies in PE " + from.pe->get_name());
    if (to.pe != nullptr && route->get_destpe() != nullptr &&
        !generator::equal(route->get_destpe(), to.pe->get_name()))
      problem(label, route_attribute,
              "its route " + route_name + " ends at PE " + route->get_destpe() + ", but " +
                  to.name + " lies in PE " + to.pe->get_name());
    const std::vector<std::string> buses = names_of(route->get_busses());
    if (buses.empty()) return;
    for (const auto& [end, bus] : {std::pair<const End*, std::string>{&from, buses.front()},
                                   {&to, buses.back()}}) {
      if (end->pe == nullptr || named(des_, &vyt::design::get_bus_idx, bus.c_str()) == nullptr)
        continue;
      if (!connects(des_, end->pe, bus))
        problem(label, route_attribute,
                "its route " + route_name + " uses bus " + bus + ", to which PE " +
                    end->pe->get_name() + " of " + end->name + " has no connection");
    }
  }

  // Each transducer of a route takes the channel in by a SEND request on
  // the bus before it and hands it on by a RECV request on the bus after.
  void check_requests(const std::string& label, const char* route_attribute, vyt::route* route,
                      const char* source, const char* destination) {
    const std::vector<std::string> txs = names_of(route->get_txs());
    const std::vector<std::string> buses = names_of(route->get_busses());
    if (txs.empty() || buses.size() != txs.size() + 1) return;
    for (std::size_t k = 0; k < txs.size(); ++k) {
      vyt::tx* tx = named(des_, &vyt::design::get_tx_idx, txs[k].c_str());
      if (tx == nullptr) return;  // names that are no transducer pass straight on
      for (const auto& [type, bus] :
           {std::pair<const char*, std::string>{"SEND", buses[k]}, {"RECV", buses[k + 1]}}) {
        bool found = false;
        for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i) {
          if (!generator::equal(txif->get_bus(), bus.c_str())) continue;
          for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q)
            found = found || (generator::equal(req->get_type(), type) &&
                              generator::equal(req->get_srcprocs(), source) &&
                              generator::equal(req->get_destprocs(), destination) &&
                              generator::equal(req->get_routes(), route->get_name()));
        }
        if (!found)
          problem(label, route_attribute,
                  "the transducer " + txs[k] + " has no interface on bus " + bus + " with a " +
                      type + " request from " + source + " to " + destination + " for route " +
                      route->get_name());
      }
    }
  }

  // Every bus the route crosses carries the channel's packets.
  void check_packets(const std::string& label, vyt::route* route, const char* channel,
                     bool ends_too) {
    const std::vector<std::string> buses = names_of(route->get_busses());
    for (std::size_t b = 0; b < buses.size(); ++b) {
      if (!ends_too && (b == 0 || b + 1 == buses.size())) continue;  // reported with the ends
      vyt::bus* bus = named(des_, &vyt::design::get_bus_idx, buses[b].c_str());
      if (bus != nullptr && !has_packet_size(bus, channel))
        problem(label, "name", "no packet size entry on bus " + buses[b]);
    }
  }

  void check_chp2p(vyt::chp2p* ch, int i) {
    // A channel gets its functions from its route; one without a route is
    // left to the RTOS rules (a local channel) or not generated.
    vyt::route* route = named(des_, &vyt::design::get_route_idx, ch->get_routes());
    if (route == nullptr || ch->get_name() == nullptr) return;
    const std::string label = element_label("CHP2P", ch->get_name(), i + 1, design_);
    vyt::pe* from =
        process_end(label, "proc1", ch->get_proc1(), "interface1", ch->get_interface1());
    vyt::pe* to = process_end(label, "proc2", ch->get_proc2(), "interface2", ch->get_interface2());
    check_route_ends(label, "routes", route, {"proc1", ch->get_proc1(), from},
                     {"proc2", ch->get_proc2(), to});
    if (from == nullptr || to == nullptr) return;
    check_requests(label, "routes", route, ch->get_proc1(), ch->get_proc2());
    if (route->get_txs() != nullptr) check_packets(label, route, ch->get_name(), false);
  }

  void check_chmem(vyt::chmem* ch, int i) {
    vyt::route* route = named(des_, &vyt::design::get_route_idx, ch->get_routes());
    if (route == nullptr || ch->get_name() == nullptr) return;
    const std::string label = element_label("CHMEM", ch->get_name(), i + 1, design_);
    vyt::pe* from =
        process_end(label, "proc1", ch->get_proc1(), "interface1", ch->get_interface1(), false);
    vyt::pe* memory_pe = ch->get_memory() != nullptr ? pe_of_memory(des_, ch->get_memory()) : nullptr;
    const End process{"proc1", ch->get_proc1(), from};
    const End memory{"memory", ch->get_memory(), memory_pe};
    // A memory channel's route may run either way: reading routes are
    // offered from the memory's PE to the process's.
    if (from != nullptr && memory_pe != nullptr && from != memory_pe &&
        generator::equal(route->get_srcpe(), memory_pe->get_name()) &&
        generator::equal(route->get_destpe(), from->get_name()))
      check_route_ends(label, "routes", route, memory, process);
    else
      check_route_ends(label, "routes", route, process, memory);
  }

  void check_chfifo(vyt::chfifo* ch, int i) {
    if (ch->get_name() == nullptr) return;
    const std::string label = element_label("CHFIFO", ch->get_name(), i + 1, design_);
    vyt::route* route = named(des_, &vyt::design::get_route_idx, ch->get_route());
    if (route == nullptr || !generator::equal(ch->get_implementation(), "TX")) return;
    vyt::pe* from = pe_of_process(des_, ch->get_writer_proc());
    vyt::pe* to = pe_of_process(des_, ch->get_reader_proc());
    if (from == nullptr || to == nullptr) return;  // the FIFO rules name the end
    check_route_ends(label, "route", route, {"writer_proc", ch->get_writer_proc(), from},
                     {"reader_proc", ch->get_reader_proc(), to});
    check_requests(label, "route", route, ch->get_writer_proc(), ch->get_reader_proc());
    check_packets(label, route, ch->get_name(), true);
  }

  vyt::design* des_;
  std::vector<std::string>& lines_;
  std::string design_;
};

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool connects(vyt::design* des, vyt::pe* pe, const std::string& bus) {
  for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
    if (generator::equal(conn->get_pe(), pe->get_name()) &&
        generator::equal(conn->get_bus(), bus.c_str()))
      return true;
  return false;
}

bool read_size(const char* text, unsigned long long& value) {
  if (text == nullptr || text[0] == '\0') return false;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
    if (text[0] == '\0') return false;
  }
  unsigned long long number = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (base == 10 ? !std::isdigit(u) : !std::isxdigit(u)) return false;
    number = number * base + static_cast<unsigned long long>(
                                 std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10);
    if (number > 0xffffffffULL) return false;
  }
  value = number;
  return true;
}

void take_memory_sizes(vyt::design* des, std::vector<std::string>& lines) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m) {
      const std::string label = element_label(
          "MEMORY", mem->get_name(), m + 1, element_label("PE", pe->get_name(), p + 1));
      unsigned long long size = 0;
      if (mem->get_size() == nullptr)
        lines.push_back(problem_line(label, "size", "missing"));
      else if (!read_size(mem->get_size(), size))
        lines.push_back(problem_line(
            label, "size", "not a decimal or 0x number of bytes below 2^32"));
      else
        mem->set_size(std::to_string(size).c_str());
    }
}

void check_links(vyt::design* des, std::vector<std::string>& lines) {
  LinkRules(des, lines).run();
}

namespace {

// Why a name of the blank-separated `list` is no plain file name, for its
// first such name; "" when every name is one.
std::string plain_name_problem(const char* list) {
  for (const std::string& file : names_of(list)) {
    if (is_plain_file_name(file)) continue;
    if (file[0] == '-') return "the file " + file + " starts with -";
    for (unsigned char c : file) {
      if (is_plain_file_name(std::string("a") + static_cast<char>(c))) continue;
      char shown[8];
      std::snprintf(shown, sizeof shown, std::isprint(c) ? "'%c'" : "0x%02x", c);
      if (c == '/') continue;
      return "the file " + file + " holds " + shown +
             ": a file name may hold only letters, digits and . _ + - (and / between "
             "folder names), which make and the shell take as they are";
    }
    return "the file " + file + " is no path below the process's c_files or h_files folder "
           "(no empty, . or .. part, not absolute)";
  }
  return "";
}

// Why the object the model's Makefile makes of the C file `file` (its last
// name with .o for .c, in the model directory) cannot go on the link line;
// "" when it can. A name starting with - would be taken as an option, and
// tlm.o is the model's own object.
std::string model_object_problem(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  const std::string last = slash == std::string::npos ? file : file.substr(slash + 1);
  const std::string object = last.substr(0, last.size() - 2) + ".o";
  if (object[0] == '-')
    return "the file " + file + " compiles to " + object + ", which the link would take as an option";
  if (object == "tlm.o")
    return "the file " + file + " compiles to tlm.o, the object of the model's own code";
  return "";
}

}  // namespace

void check_process_files(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  if (des->get_name() == nullptr) return;
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      const std::string label = element_label("LEAF", leaf->get_name());
      // The names reach the Makefile (a FIFO manager's too) and the
      // compiler's command line through make and the shell.
      const std::string plain_hfiles = plain_name_problem(leaf->get_hfiles());
      if (!plain_hfiles.empty()) lines.push_back(problem_line(label, "hfiles", plain_hfiles));
      const std::string plain_cfiles = plain_name_problem(leaf->get_cfiles());
      if (!plain_cfiles.empty()) lines.push_back(problem_line(label, "cfiles", plain_cfiles));
      if (generator::equal(leaf->get_category(), "FM")) continue;
      // Each name goes on the compiler's command line and gives an object.
      for (const std::string& file : names_of(leaf->get_cfiles())) {
        if (!is_plain_file_name(file)) continue;
        if (!ends_with(file, ".c") || file.size() == 2) {
          lines.push_back(problem_line(label, "cfiles", "the file " + file + " is no .c file"));
          continue;
        }
        const std::string object_problem = model_object_problem(file);
        if (!object_problem.empty()) lines.push_back(problem_line(label, "cfiles", object_problem));
      }
      // The estimator compiles with the whole h_files directory, the
      // functional Makefile only with the headers hfiles names: both must
      // take the same files.
      if (pe->get_name() == nullptr || leaf->get_name() == nullptr) continue;
      const std::string dir = std::string(des->get_name()) + "_srcs/" + pe->get_name() + "/" +
                              leaf->get_name() + "/h_files";
      const std::vector<std::string> listed = names_of(leaf->get_hfiles());
      const std::set<std::string> named_files(listed.begin(), listed.end());
      std::error_code error;
      for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
           it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file[0] == '.' || named_files.count(file) != 0) continue;
        std::error_code kind;
        if (!std::filesystem::is_directory(it->path(), kind))
          lines.push_back(problem_line(label, "hfiles", "does not name the header " + dir + "/" + file));
      }
      for (const std::string& file : listed) {
        std::error_code kind;
        if (timed && !std::filesystem::is_regular_file(dir + "/" + file, kind))
          lines.push_back(problem_line(label, "hfiles", "no file " + dir + "/" + file));
      }
    }
}

}  // namespace dorvik
