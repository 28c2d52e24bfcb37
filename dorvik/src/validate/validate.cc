/*
 * Checks a design before its model is generated and collects every broken rule as a text line
 * instead of stopping at the first. DesignRules walks the design and runs its own checks first,
 * then those of the separate areas, which rely on names and sizes being usable. validate() adds
 * the checks of the environment, source files and timing table, prints the lines, and only then
 * loads the database and checks the models in it. The process exits with status 1 after both
 * groups are printed, so one run shows the problems of both.
 */
#include "validate.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "arguments.h"
#include "diagnostics.h"
#include "fifo/fifo_functions.h"
#include "generator.h"
#include "pe/channel_functions.h"
#include "reserved_names.h"
#include "stats/perf_stats.h"
#include "validate_ends.h"
#include "validate_links.h"
#include "validate_model_dir.h"
#include "validate_options.h"
#include "validate_rtos.h"
#include "validate_tx.h"

namespace dorvik {

namespace {

// Each entry needs its branch in interface_function(), whose last return stands for
// nonblocking_read: an entry added here without a branch would be read as that function. The order
// also decides which of two equal function names in an interface is reported as the second.
constexpr const char* kInterfaceFunctions[] = {
    "send",           "receive",           "write",         "read",
    "blocking_write", "nonblocking_write", "blocking_read", "nonblocking_read"};

// The function attribute `attr` of an interface.
const char* interface_function(vyt::interface* itf, const std::string& attr) {
  if (attr == "send") return itf->get_send();
  if (attr == "receive") return itf->get_receive();
  if (attr == "write") return itf->get_write();
  if (attr == "read") return itf->get_read();
  if (attr == "blocking_write") return itf->get_blocking_write();
  if (attr == "nonblocking_write") return itf->get_nonblocking_write();
  if (attr == "blocking_read") return itf->get_blocking_read();
  return itf->get_nonblocking_read();
}

// The prefix is optional, so "1F" and "0x1F" both pass. "0x" alone has no digits and fails, and
// nine digits fail because the value could pass 0xffffffff.
bool is_hex_address(const char* text) {
  if (text == nullptr) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  const std::size_t digits = std::strlen(text);
  if (digits == 0 || digits > 8) return false;
  for (const char* c = text; *c != '\0'; ++c) {
    // The cast matters: isxdigit is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    if (!std::isxdigit(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

// A decimal constant without leading zero, or "0x" with one to eight hex
// digits: the value stays below 2^32 and C reads it as written.
bool is_address_constant(const char* text) {
  if (text == nullptr) return false;
  // Only a prefixed text goes to the hex check. "1F" therefore fails here, though is_hex_address()
  // alone would take it, because C would not read it as a number.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return is_hex_address(text);
  return is_plain_decimal(text, 0, 0xffffffffULL);
}

// True when some child that `child` gives by position is named `name`.
template <class Element>
bool names_one(vyt::design* des, Element* (vyt::design::*child)(int), const char* name) {
  // The getter is passed as a pointer to member so that one loop serves PEs, transducers, buses,
  // routes and FIFOs. The search ends at the first position that gives null.
  for (int i = 0; Element* element = (des->*child)(i); ++i) {
    if (generator::equal(element->get_name(), name)) return true;
  }
  return false;
}

// One element of a kind whose name becomes an identifier of the model.
struct NamedElement {
  // The label is built while the parents are known, so a problem found later can still say where
  // the element sits. The name may be null; check_identifier() reports that.
  std::string label;
  const char* name;
  // How the model uses the name (what it may clash with).
  kiv::NameUse use = kiv::NameUse::bare;
};

// Whether the model includes the RTOS headers: a timed one with a processor.
bool includes_rtos_headers(vyt::design* des, bool timed) {
  if (!timed) return false;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    if (generator::is_processor(pe)) return true;
  return false;
}

// One object serves one run: the checks append to the members and never clear them, so a second
// run() would repeat elements and lines. The lines keep the order in which the checks ran.
class DesignRules {
 public:
  DesignRules(vyt::design* des, bool timed)
      : des_(des), timed_(timed), rtos_headers_(includes_rtos_headers(des, timed)) {
    design_label_ = element_label("DESIGN", des->get_name(), 1);
  }

  std::vector<std::string> run() {
    check_design_name();
    check_names();
    check_buses();
    check_connections();
    check_channels();
    check_fifos();
    check_first_tables();
    // This has to follow check_names(), which fills leaves_in_hier_ while it walks the design.
    if (timed_) check_timed();
    // Marks where the lines of take_memory_sizes() and check_links() begin, so that
    // has_size_problem() looks at those and not at earlier ones.
    const std::size_t before_sizes = lines_.size();
    take_memory_sizes(des_, lines_);
    check_links(des_, lines_);
    // The rules of the areas look elements up by name and read sizes as
    // numbers: an element without its name or a size that is no number
    // is reported above, and the areas are checked once it is mended.
    if (name_missing_ || has_size_problem(before_sizes)) return lines_;
    check_bus_channels(des_, lines_);
    check_channel_functions(des_, timed_, lines_);
    check_fifo_channels(des_, timed_, lines_);
    check_transducers(des_, lines_);
    check_channel_ends(des_, timed_, lines_);
    check_made_names(des_, timed_, lines_);
    check_makefile(des_, lines_);
    check_model_dir_names(des_, timed_, lines_);
    check_options(des_, lines_);
    return lines_;
  }

 private:
  void problem(const std::string& element, const char* attribute, const std::string& reason) {
    lines_.push_back(problem_line(element, attribute, reason));
  }

  // The test goes by the wording of the lines: one must start with "ERROR: MEMORY " and contain ",
  // attribute size: ". If problem_line() or the label changes its form, this has to change too, or
  // the area checks would run on sizes that are no numbers.
  bool has_size_problem(std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
      if (lines_[i].find(", attribute size: ") != std::string::npos &&
          lines_[i].rfind("ERROR: MEMORY ", 0) == 0)
        return true;
    return false;
  }

  std::string child_label(const char* kind, const char* name, int index,
                          const std::string& parent) {
    // Loops count from 0, labels from 1: the element at index 0 is given position 1.
    return element_label(kind, name, index + 1, parent);
  }

  // A name that becomes an identifier: present, an identifier, not reserved
  // where the model uses it as `use` says.
  bool check_identifier(const std::string& element, const char* attribute, const char* value,
                        bool must_exist = true, kiv::NameUse use = kiv::NameUse::bare) {
    // A null value gives false in either case, but it is a problem only when must_exist is set.
    // True means that the name may be used further, for instance entered among the names already
    // taken.
    if (value == nullptr) {
      if (must_exist) {
        problem(element, attribute, "missing");
        // Once set, the flag stays set. It concerns required names only: a missing value of
        // another attribute does not stop run() from reaching the area checks.
        name_missing_ = name_missing_ || std::strcmp(attribute, "name") == 0;
      }
      return false;
    }
    if (!is_c_identifier(value)) {
      problem(element, attribute, "not a C identifier");
      return false;
    }
    // An empty reason means that the name is free. What counts as reserved depends on the use and
    // on whether the RTOS headers, with names of their own, are included.
    const std::string reason = kiv::reserved_reason_for(value, use, rtos_headers_);
    if (!reason.empty()) {
      problem(element, attribute, "reserved (" + reason + ")");
      return false;
    }
    return true;
  }

  void check_design_name() {
    const char* name = des_->get_name();
    // The tests form a chain, so one problem at most is reported and strlen never sees null. With
    // NAME_MAX at 255 and 31 characters of fixed text, a name of 224 characters passes and one of
    // 225 is refused.
    if (name == nullptr)
      problem(design_label_, "name", "missing");
    else if (!is_c_identifier(name))
      problem(design_label_, "name", "not a C identifier");
    else if (std::strlen(name) > kLongestDesignName)
      problem(design_label_, "name",
              "longer than " + std::to_string(kLongestDesignName) +
                  " characters: the model directory's working name would pass the file "
                  "system's limit of 255");
  }

  // The longest name whose model directory is made: the directory is first
  // made as ".<name>_functional_TLM.<pid>.XXXXXX", a pid having up to 7
  // digits, and a file name has at most 255 bytes.
  static constexpr std::size_t kLongestDesignName =
      NAME_MAX - std::char_traits<char>::length("._functional_TLM.1234567.XXXXXX");

  // The label grows by one HIER on each level, so a leaf deep inside is reported with its whole
  // path. The HIER elements themselves are not collected, so their names are not checked for being
  // identifiers or unique.
  void add_leaves(vyt::hier* hier, const std::string& label) {
    for (int l = 0; vyt::leaf* leaf = hier->get_leaf_idx(l); ++l)
      add_leaf(leaf, child_label("LEAF", leaf->get_name(), l, label), true);
    for (int h = 0; vyt::hier* inner = hier->get_hier_idx(h); ++h)
      add_leaves(inner, child_label("HIER", inner->get_name(), h, label));
  }

  void add_leaf(vyt::leaf* leaf, const std::string& label, bool in_hier) {
    elements_.push_back({label, leaf->get_name(), kiv::NameUse::c_function});
    // Kept apart because such a process is a problem only in a timed model, which check_timed()
    // decides later.
    if (in_hier) leaves_in_hier_.push_back(label);
    for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i) {
      const std::string itf_label = child_label("INTERFACE", itf->get_name(), i, label);
      interfaces_.push_back({itf_label, itf->get_name(), kiv::NameUse::joined});
      for (const char* attr : kInterfaceFunctions) {
        // Functions that the interface does not set are skipped, so functions_ never holds a null
        // name.
        if (const char* fn = interface_function(itf, attr))
          functions_.push_back({itf_label, attr, fn});
      }
    }
  }

  // Collects every element whose name becomes an identifier, in design
  // order, then checks each name and that no two are equal.
  void check_names() {
    // The order of this walk decides who counts as the first holder of a name: PEs with their
    // contents come before buses, buses before transducers, and channels last.
    for (int p = 0; vyt::pe* pe = des_->get_pe_idx(p); ++p) {
      const std::string pe_label = child_label("PE", pe->get_name(), p, design_label_);
      elements_.push_back({pe_label, pe->get_name(), kiv::NameUse::joined});
      for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
        add_leaf(leaf, child_label("LEAF", leaf->get_name(), l, pe_label), false);
      for (int h = 0; vyt::hier* hier = pe->get_hier_idx(h); ++h)
        add_leaves(hier, child_label("HIER", hier->get_name(), h, pe_label));
      for (int m = 0; vyt::memory* mem = pe->get_memory_idx(m); ++m)
        elements_.push_back({child_label("MEMORY", mem->get_name(), m, pe_label), mem->get_name(),
                             kiv::NameUse::joined});
    }
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b)
      elements_.push_back({child_label("BUS", bus->get_name(), b, design_label_), bus->get_name()});
    for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
      const std::string tx_label = child_label("TX", tx->get_name(), t, design_label_);
      elements_.push_back({tx_label, tx->get_name()});
      for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
        elements_.push_back({child_label("TXIF", txif->get_name(), i, tx_label), txif->get_name()});
      for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
        elements_.push_back(
            {child_label("TXFIFO", fifo->get_name(), f, tx_label), fifo->get_name()});
    }
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i)
      elements_.push_back({child_label("CHP2P", ch->get_name(), i, design_label_), ch->get_name(),
                           kiv::NameUse::joined});
    for (int i = 0; vyt::chmem* ch = des_->get_chmem_idx(i); ++i)
      elements_.push_back({child_label("CHMEM", ch->get_name(), i, design_label_), ch->get_name(),
                           kiv::NameUse::joined});
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i)
      elements_.push_back({child_label("CHFIFO", ch->get_name(), i, design_label_), ch->get_name(),
                           kiv::NameUse::joined});

    std::map<std::string, std::string> owner;  // name -> label of its first holder
    for (const NamedElement& element : elements_) {
      if (!check_identifier(element.label, "name", element.name, true, element.use))
        continue;
      // Only names that passed the check are entered. If three elements share a name, the second
      // and the third are both reported against the first, because emplace keeps the stored label.
      auto [first, fresh] = owner.emplace(element.name, element.label);
      if (!fresh) problem(element.label, "name", "also the name of " + first->second);
    }
    // A missing type is left to check_buses(), so it is not reported twice. Types are not entered
    // in owner, so two buses may have the same one.
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b)
      check_identifier(child_label("BUS", bus->get_name(), b, design_label_), "type",
                       bus->get_type(), false, kiv::NameUse::joined);
    // An interface's name stands for its function where a channel names it.
    for (const NamedElement& itf : interfaces_)
      check_identifier(itf.label, "name", itf.name, false, itf.use);
    // Functions share the map with the elements and come after them. A process "enc" and a channel
    // function "enc" thus give one line, at the function. Interface names stay out of the map, so
    // two processes may each have an interface of the same name.
    for (const Function& fn : functions_) {
      if (!check_identifier(fn.label, fn.attribute, fn.name, true, kiv::NameUse::c_function))
        continue;
      auto [first, fresh] = owner.emplace(fn.name, fn.label);
      if (!fresh) problem(fn.label, fn.attribute, "also the name of " + first->second);
    }
  }

  void check_buses() {
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b) {
      const std::string label = child_label("BUS", bus->get_name(), b, design_label_);
      if (bus->get_category() == nullptr) {
        // The banner goes in as ordinary lines, so it is printed in place, just before the problem
        // line it belongs to.
        const std::string stars(41, '*');
        lines_.push_back(stars);
        lines_.push_back("DB Error: Bus category attribute missing.");
        lines_.push_back(stars);
        problem(label, "category", "missing");
      }
      if (bus->get_type() == nullptr) problem(label, "type", "missing");
      // Pairs are checked in all the tables of the bus, unlike the addresses, which
      // check_first_tables() looks at in the first table only.
      for (int t = 0; vyt::addrtable* table = bus->get_addrtable_idx(t); ++t) {
        const std::string table_label = child_label("ADDRTABLE", nullptr, t, label);
        for (int e = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(e); ++e)
          check_pair(child_label("CHP2PENTRY", entry->get_name(), e, table_label),
                     entry->get_pair());
        for (int e = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(e); ++e)
          check_pair(child_label("CHFIFOENTRY", entry->get_name(), e, table_label),
                     entry->get_pair());
      }
    }
  }

  // An address pair: two identifiers, one blank between.
  void check_pair(const std::string& label, const char* pair) {
    // The function returns void, so returning the void call reports the problem and leaves in one
    // statement.
    if (pair == nullptr) return problem(label, "pair", "missing");
    // The split is at the first blank, and any further blank ends up in the second part, which is
    // then no identifier: "p1 p2" passes, "p1  p2" does not. The first part is copied because the
    // check needs a text that ends there.
    const char* blank = std::strchr(pair, ' ');
    const bool two_names = blank != nullptr && is_c_identifier(std::string(pair, blank).c_str()) &&
                           is_c_identifier(blank + 1);
    if (!two_names) problem(label, "pair", "not two C identifiers with one blank between");
  }

  void check_connections() {
    for (int c = 0; vyt::conn* conn = des_->get_conn_idx(c); ++c) {
      const std::string label = child_label("CONN", nullptr, c, design_label_);
      // The name is looked for among the PEs first and then the transducers, since a connection
      // may attach either to a bus.
      if (conn->get_pe() == nullptr)
        problem(label, "pe", "missing");
      else if (!names_one(des_, &vyt::design::get_pe_idx, conn->get_pe()) &&
               !names_one(des_, &vyt::design::get_tx_idx, conn->get_pe()))
        problem(label, "pe", "names no PE or transducer");
      if (conn->get_bus() == nullptr)
        problem(label, "bus", "missing");
      else if (!names_one(des_, &vyt::design::get_bus_idx, conn->get_bus()))
        problem(label, "bus", "names no bus");
    }
  }

  void check_channels() {
    for (int i = 0; vyt::chp2p* ch = des_->get_chp2p_idx(i); ++i) {
      // A channel without a route needs none of the attributes below, so its missing processes are
      // not reported.
      if (ch->get_routes() == nullptr) continue;
      const std::string label = child_label("CHP2P", ch->get_name(), i, design_label_);
      if (!names_one(des_, &vyt::design::get_route_idx, ch->get_routes()))
        problem(label, "routes", "names no route");
      if (ch->get_proc1() == nullptr) problem(label, "proc1", "missing (needed on a route)");
      if (ch->get_proc2() == nullptr) problem(label, "proc2", "missing (needed on a route)");
    }
  }

  void check_fifos() {
    for (int i = 0; vyt::chfifo* ch = des_->get_chfifo_idx(i); ++i) {
      const std::string label = child_label("CHFIFO", ch->get_name(), i, design_label_);
      const char* impl = ch->get_implementation();
      // A missing implementation becomes an empty text, so the comparisons below work without a
      // null test and the kind simply counts as unknown.
      const std::string kind = impl == nullptr ? "" : impl;
      const bool known = kind == "LOCAL" || kind == "WRITER_PE" || kind == "READER_PE" ||
                         kind == "SM" || kind == "TX";
      if (impl == nullptr)
        problem(label, "implementation", "missing");
      else if (!known)
        problem(label, "implementation", "not LOCAL, WRITER_PE, READER_PE, SM or TX");
      const char* size = ch->get_fifo_size();
      // The general range is tested before the SM minimum, so each size gets one reason at most: 0
      // is outside 1 to 2147483647 for any kind, while 5 fails only for SM.
      if (size == nullptr)
        problem(label, "fifo_size", "missing");
      else if (!is_plain_decimal(size, 1, 0x7fffffff))
        problem(label, "fifo_size", "not a decimal number from 1 to 2147483647");
      else if (kind == "SM" && !is_plain_decimal(size, 10, 0x7fffffff))
        problem(label, "fifo_size", "below 10, the least an SM FIFO needs");
      // A route that is named but not found is reported once, and the FIFO is then treated as
      // having none, so no further lines follow from the wrong name.
      const bool routed = ch->get_route() != nullptr &&
                          names_one(des_, &vyt::design::get_route_idx, ch->get_route());
      if (ch->get_route() != nullptr && !routed) problem(label, "route", "names no route");
      // A FIFO that gets ports or functions joins a writer and a reader.
      const bool managed = kind == "WRITER_PE" || kind == "READER_PE";
      // True when exactly one end is set. A LOCAL FIFO with a writer and no reader is reported for
      // its reader, while one with neither end passes.
      const bool one_end = (ch->get_writer_proc() == nullptr) != (ch->get_reader_proc() == nullptr);
      const bool on_route = routed && known && kind != "LOCAL";
      // The most specific reason wins: the route first, then the kind, then the general rule. The
      // text is shared by the writer, the reader and the manager.
      const std::string why = on_route ? "missing (needed by a " + kind + " FIFO on a route)"
                              : managed ? "missing (needed by a " + kind + " FIFO)"
                                        : std::string("missing (a FIFO joins a writer and a reader)");
      if (on_route || managed || one_end) {
        if (ch->get_writer_proc() == nullptr) problem(label, "writer_proc", why);
        if (ch->get_reader_proc() == nullptr) problem(label, "reader_proc", why);
      }
      // A routed FIFO of a managed kind also meets on_route, so the text in why is the one about
      // the route.
      if (routed && managed && ch->get_fifo_manager() == nullptr)
        problem(label, "fifo_manager", why);
    }
  }

  void check_first_tables() {
    for (int b = 0; vyt::bus* bus = des_->get_bus_idx(b); ++b) {
      const std::string bus_label = child_label("BUS", bus->get_name(), b, design_label_);
      // Only the table at position 0 is checked, and a bus without one is passed over.
      if (vyt::addrtable* table = bus->get_addrtable_idx(0)) {
        const std::string table_label = child_label("ADDRTABLE", nullptr, 0, bus_label);
        for (int e = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(e); ++e) {
          // An entry that names no FIFO of the design is left alone, and its address is not
          // examined.
          if (!names_one(des_, &vyt::design::get_chfifo_idx, entry->get_name())) continue;
          const std::string label = child_label("CHFIFOENTRY", entry->get_name(), e, table_label);
          const char* low = entry->get_lowaddr();
          // The sum is made in 64 bits, so it cannot wrap: 0xfffffff6 + 9 is 0xffffffff and
          // passes, 0xfffffff7 + 9 is 0x100000000 and is reported. Base 16 reads the address with
          // or without its prefix.
          if (low == nullptr)
            problem(label, "lowaddr", "missing");
          else if (!is_hex_address(low))
            problem(label, "lowaddr", "not a hexadecimal address of at most 8 digits");
          else if (std::strtoull(low, nullptr, 16) + 9 > 0xffffffffULL)
            problem(label, "lowaddr", "the FIFO's data would start past 0xffffffff");
        }
        for (int e = 0; vyt::mementry* entry = table->get_mementry_idx(e); ++e) {
          const std::string label = child_label("MEMENTRY", entry->get_name(), e, table_label);
          check_identifier_part(label, "name", entry->get_name());
          // The memory server of the memory covers lowaddr to highaddr.
          bool numbers = true;
          // Both ends are examined even if the first is wrong. The continue of a usable value
          // skips the line that clears numbers, so that flag stays true only when both can be
          // compared.
          for (auto [attribute, value] :
               {std::pair<const char*, const char*>{"lowaddr", entry->get_lowaddr()},
                {"highaddr", entry->get_highaddr()}}) {
            if (value == nullptr)
              problem(label, attribute, "missing");
            else if (!is_address_constant(value))
              problem(label, attribute, "not a decimal or 0x constant below 2^32");
            else
              continue;
            numbers = false;
          }
          // Base 0 reads "0x10" as 16 and "15" as 15, so that pair is reported. Leading zeros,
          // which would mean octal here, were refused above. Equal ends pass and cover a single
          // address.
          if (numbers && std::strtoull(entry->get_highaddr(), nullptr, 0) <
                             std::strtoull(entry->get_lowaddr(), nullptr, 0))
            problem(label, "highaddr", "below lowaddr");
        }
      }
      if (vyt::pkttable* table = bus->get_pkttable_idx(0)) {
        const std::string table_label = child_label("PKTTABLE", nullptr, 0, bus_label);
        for (int e = 0; vyt::pktentry* entry = table->get_pktentry_idx(e); ++e) {
          const std::string label = child_label("PKTENTRY", nullptr, e, table_label);
          check_identifier_part(label, "chname", entry->get_chname());
          const char* sizing = entry->get_pktsizing();
          // A missing pktsizing is accepted. The packet size matters only for COMPILE_TIME, so
          // under RUNTIME it is not looked at, whatever it holds.
          if (sizing != nullptr && std::strcmp(sizing, "RUNTIME") != 0 &&
              std::strcmp(sizing, "COMPILE_TIME") != 0)
            problem(label, "pktsizing", "not RUNTIME or COMPILE_TIME");
          else if (generator::equal(sizing, "COMPILE_TIME") &&
                   !is_plain_decimal(entry->get_pktsize(), 1, 0x7fffffff))
            problem(label, "pktsize",
                    entry->get_pktsize() == nullptr ? "missing (needed by COMPILE_TIME)"
                                                    : "not a positive decimal number");
        }
      }
    }
  }

  // A part of a generated identifier: present and an identifier.
  void check_identifier_part(const std::string& label, const char* attribute, const char* value) {
    // Reserved words are not refused here: the value is joined with other text, so a word such as
    // "int" does not stand alone in the model.
    if (value == nullptr)
      problem(label, attribute, "missing");
    else if (!is_c_identifier(value))
      problem(label, attribute, "not a C identifier");
  }

  // The estimator numbers the processes inside HIER elements before the
  // direct ones, the generated model does not number them at all: a timed
  // model of such a design would give its processes the wrong times.
  void check_timed() {
    for (const std::string& label : leaves_in_hier_)
      problem(label, "name", "a process inside a HIER cannot be in a timed model");
  }

  // Like NamedElement, but with the attribute that gave the name, since one interface can hold
  // several functions and they share its label.
  struct Function {
    std::string label;
    const char* attribute;
    const char* name;
  };

  vyt::design* des_;
  bool timed_;
  bool rtos_headers_;
  std::string design_label_;
  std::vector<std::string> lines_;
  std::vector<NamedElement> elements_;
  std::vector<NamedElement> interfaces_;
  bool name_missing_ = false;
  std::vector<Function> functions_;
  std::vector<std::string> leaves_in_hier_;
};

}  // namespace

void check_sources(vyt::design* des, bool timed, std::vector<std::string>& lines) {
  // Without a design name there is no directory to look in, and check_design_name() reports the
  // missing name itself.
  if (des->get_name() == nullptr) return;
  // Where the Makefile takes the files from: the design's source tree, or
  // for a timed model the annotated C the estimator wrote (into the model,
  // or into the directory of "-ac" that the run puts into the model).
  std::string root = std::string(des->get_name()) + (timed ? "_timed_TLM" : "_srcs");
  // A directory given by the option replaces the default only for a timed model; an untimed one
  // takes its files from the source tree regardless.
  if (timed && argList != nullptr && !argList->get_annotated_c_dir().empty())
    root = argList->get_annotated_c_dir();
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l) {
      // The path needs both names, so a leaf without them is skipped. Leaves of category FM are
      // skipped too, and their files are not looked for.
      if (pe->get_name() == nullptr || leaf->get_name() == nullptr ||
          generator::equal(leaf->get_category(), "FM"))
        continue;
      const std::string dir = root + "/" + pe->get_name() + "/" + leaf->get_name();
      // For a design "cam", untimed, a C file of leaf "enc" in PE "cpu" is looked for as
      // cam_srcs/cpu/enc/c_files/ plus its name, relative to the working directory. A path that
      // cannot be examined counts as missing instead of throwing.
      auto need = [&](const char* attribute, const std::string& path) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
          lines.push_back(
              problem_line(element_label("LEAF", leaf->get_name()), attribute, "no file " + path));
      };
      for (const std::string& file : names_of(leaf->get_cfiles()))
        need("cfiles", dir + "/c_files/" + file);
      // In a timed model only the C files are looked for below root, so the header check is left
      // out.
      if (timed) continue;
      for (const std::string& file : names_of(leaf->get_hfiles()))
        need("hfiles", dir + "/h_files/" + file);
    }
  }
  check_process_files(des, timed, lines);
}

std::vector<std::string> check_design(vyt::design* des, bool timed) {
  return DesignRules(des, timed).run();
}

void validate(vyt::design* des, bool timed, const std::string& db_file, BusModels& models) {
  // Lines gathered from here on stop the run later, whether they concern the design, the
  // environment or the files.
  std::vector<std::string> lines = check_design(des, timed);
  if (std::getenv("KIV_SYSTEMC") == nullptr)
    lines.push_back("Environment variable SYSTEMC not set.");
  check_sources(des, timed, lines);
  const char* project_root = std::getenv("KIV_PROJECT_ROOT");
  bool processor = false;
  for (int i = 0; vyt::pe* pe = des->get_pe_idx(i); ++i)
    processor = processor || generator::is_processor(pe);
  // waitfor books time by the ids of the table; the statistics code reads
  // the timing arrays at them.
  IDTab* tab = argList != nullptr ? argList->get_id_table() : nullptr;
  // The timing checks need a table, which argList may not supply; a timed run without one skips
  // them.
  if (timed && tab != nullptr) {
    check_id_table(des, *tab, lines);
    const TimingBounds bounds = timing_bounds(des, tab);
    check_perf_stats(*tab, bounds.processes, bounds.functions, lines);
  }
  // An empty value counts as not set here, because the library's path is built from it. An untimed
  // model, or one without a processor, does not need the variable.
  if (timed && processor && (project_root == nullptr || project_root[0] == '\0'))
    lines.push_back(
        "Environment variable KIV_PROJECT_ROOT not set: a timed model with a processor "
        "links the RTOS library below it.");
  // Printed and flushed before the database is loaded, so the design's problems are already out if
  // that load fails.
  for (const std::string& line : lines) std::cout << line << "\n";
  std::cout.flush();
  if (!models.load(db_file)) fail("Fail to load KIV DB :: " + db_file);
  std::vector<std::string> model_lines;
  // Both calls need the loaded database. They return how many problems they found, and that count,
  // not the presence of text in model_lines, decides the exit below.
  const int model_problems = models.read_all(des, timed, model_lines) +
                             check_rtos(des, timed, models.database(), model_lines);
  for (const std::string& line : model_lines) std::cout << line << "\n";
  std::cout.flush();
  // The only exit for collected problems. A single line is enough, even one about an environment
  // variable, and returning normally means that neither group found anything.
  if (!lines.empty() || model_problems != 0) std::exit(1);
}

}  // namespace dorvik
