// The platform check: whether a model can be generated from the design.
// Each rule walks the design tree in order and appends its findings, one
// message each (all missing interfaces in one), to the design's handler.
// Nothing of the design changes.
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "dblib.h"
#include "design_elements.h"
#include "interface.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "proc.h"
#include "reserved_names_table.h"

namespace {

bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool has_blank(const char* text) { return text != nullptr && std::strchr(text, ' ') != nullptr; }

// The names of the report being built and what has been found so far.
struct findings {
  design* checked;
  vyt::design* tree;
  errorHandler* handler;
  // Rule 6 lists every missing interface in one message: no limit.
  kivList<char> names{INT_MAX};
  bool found = false;

  void add(const char* name) { names.append(const_cast<char*>(name)); }
  void report(int code) {
    handler->createError(code, &names);
    found = true;
  }
  void report(int code, const char* first, const char* second) {
    add(first);
    add(second);
    report(code);
  }
};

// The first address (synchronisation) table of a bus; null when it has none.
vyt::addrtable* address_table(vyt::bus* bus) { return bus->get_addrtable_idx(0); }
vyt::synctable* sync_table(vyt::bus* bus) { return bus->get_synctable_idx(0); }

void check_fifo_sizes(findings& f) {
  for (int i = 0; vyt::tx* tx = f.tree->get_tx_idx(i); ++i) {
    for (int j = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(j); ++j) {
      if (same(fifo->get_size(), "0")) f.report(KIV_ERROR_INVALID_FIFO_SIZE, fifo->get_name(), tx->get_name());
    }
  }
}

void check_transducer_addresses(findings& f) {
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) {
    vyt::addrtable* table = address_table(bus);
    for (int j = 0; table != nullptr && table->get_txentry_idx(j) != nullptr; ++j) {
      vyt::txentry* entry = table->get_txentry_idx(j);
      const char* low = entry->get_lowaddr();
      // An entry without name stands for no transducer.
      if (entry->get_name() == nullptr || (low != nullptr && !same(low, "0x00000000"))) continue;
      // The entry is named "<transducer> <interface>": the transducer is named.
      const std::string name = entry->get_name();
      const std::string transducer = name.substr(0, name.find(' '));
      f.report(KIV_ERROR_NO_TX_ADDR, transducer.c_str(), bus->get_name());
    }
  }
}

void check_memory_addresses(findings& f) {
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) {
    vyt::addrtable* table = address_table(bus);
    for (int j = 0; table != nullptr && table->get_mementry_idx(j) != nullptr; ++j) {
      vyt::mementry* entry = table->get_mementry_idx(j);
      const char* low = entry->get_lowaddr();
      if (low == nullptr || same(low, "0") || same(low, "0x00000000")) {
        f.report(KIV_ERROR_INVALID_LOW_MEMORY_ADDRESS, entry->get_name(), bus->get_name());
      }
    }
  }
}

void check_sync_types(findings& f) {
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) {
    vyt::synctable* table = sync_table(bus);
    for (int j = 0; table != nullptr && table->get_syncentry_idx(j) != nullptr; ++j) {
      vyt::syncentry* entry = table->get_syncentry_idx(j);
      if (entry->get_type() == nullptr) {
        f.report(KIV_ERROR_SYNCHRONIZATION_TYPE_UNDEFINED, entry->get_chname(), bus->get_name());
      }
    }
  }
}

// The PE that runs the process; null for an unset name or no such process.
pe* pe_of_process(findings& f, const char* process) {
  if (process == nullptr) return nullptr;
  return f.checked->getPE(f.checked->getPEofProc(const_cast<char*>(process)));
}

void check_polling(findings& f) {
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) {
    vyt::synctable* table = sync_table(bus);
    for (int j = 0; table != nullptr && table->get_syncentry_idx(j) != nullptr; ++j) {
      vyt::syncentry* entry = table->get_syncentry_idx(j);
      if (!same(entry->get_type(), "POLLING")) continue;
      // Polling needs a processor: a resettor that runs on none does not poll.
      pe* resettor = pe_of_process(f, entry->get_resettor());
      if (resettor == nullptr || !same(resettor->getTreeDS()->get_category(), "PROCESSOR")) {
        f.report(KIV_ERROR_WRONG_SYNCHRONIZATION_TYPE, entry->get_chname(), bus->get_name());
      }
    }
  }
}

// The interface of that name of the process; null when the process runs
// nowhere or has none of the name.
interface* interface_of(findings& f, const char* process, const char* name) {
  pe* owner = pe_of_process(f, process);
  proc* found = owner != nullptr ? owner->getProc(const_cast<char*>(process)) : nullptr;
  return found != nullptr && name != nullptr ? found->getInterface(const_cast<char*>(name)) : nullptr;
}

const char kBlank[] = " ";

// Appends the triple of a missing interface.
void add_missing(findings& f, const char* name, const char* process, const char* kind) {
  f.add(name != nullptr ? name : kBlank);
  f.add(process);
  f.add(kind);
}

// A FIFO end whose interface offers neither form of its access.
bool lacks(interface* end, const char* blocking, const char* nonblocking) {
  return end->getTypeValue(const_cast<char*>(blocking)) == nullptr &&
         end->getTypeValue(const_cast<char*>(nonblocking)) == nullptr;
}

void check_interfaces(findings& f) {
  bool missing = false;
  auto side = [&](const char* process, const char* name, const char* kind) {
    if (interface_of(f, process, name) != nullptr) return;
    add_missing(f, name, process, kind);
    missing = true;
  };
  for (int i = 0; vyt::chp2p* ch = f.tree->get_chp2p_idx(i); ++i) {
    side(ch->get_proc1(), ch->get_interface1(), "SOURCE");
    side(ch->get_proc2(), ch->get_interface2(), "DESTINATION");
  }
  for (int i = 0; vyt::chfifo* ch = f.tree->get_chfifo_idx(i); ++i) {
    interface* writer = interface_of(f, ch->get_writer_proc(), ch->get_interface1());
    if (writer == nullptr) {
      side(ch->get_writer_proc(), ch->get_interface1(), "SOURCE");
    } else if (lacks(writer, "blocking_write", "nonblocking_write")) {
      add_missing(f, ch->get_interface1(), ch->get_writer_proc(), "blocking_write");
      missing = true;
    }
    interface* reader = interface_of(f, ch->get_reader_proc(), ch->get_interface2());
    if (reader == nullptr) {
      side(ch->get_reader_proc(), ch->get_interface2(), "DESTINATION");
    } else if (lacks(reader, "blocking_read", "nonblocking_read")) {
      add_missing(f, ch->get_interface2(), ch->get_reader_proc(), "blocking_read");
      missing = true;
    }
  }
  for (int i = 0; vyt::chmem* ch = f.tree->get_chmem_idx(i); ++i) {
    side(ch->get_proc1(), ch->get_interface1(), "memory");
  }
  if (missing) f.report(KIV_ERROR_INTERFACE_MISSING);
}

void check_multiple_connections(findings& f) {
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    int connections = 0;
    for (int j = 0; vyt::conn* c = f.tree->get_conn_idx(j); ++j) {
      if (same(c->get_pe(), element->get_name())) ++connections;
    }
    if (connections >= 2) {
      f.add(element->get_name());
      f.report(KIV_ERROR_MULTIPLE_CONN);
    }
  }
}

void check_multi_hop(findings& f) {
  for (int i = 0; vyt::route* r = f.tree->get_route_idx(i); ++i) {
    if (!has_blank(r->get_txs())) continue;
    for (int j = 0; vyt::chp2p* ch = f.tree->get_chp2p_idx(j); ++j) {
      if (same(ch->get_routes(), r->get_name())) f.add(ch->get_name());
    }
    f.report(KIV_ERROR_MULTIHOP);
  }
}

void check_remote_memory(findings& f) {
  for (int i = 0; vyt::chmem* ch = f.tree->get_chmem_idx(i); ++i) {
    if (ch->get_routes() == nullptr) continue;
    for (int j = 0; vyt::route* r = f.tree->get_route_idx(j); ++j) {
      if (same(r->get_name(), ch->get_routes()) && has_blank(r->get_busses())) {
        f.report(KIV_ERROR_REMOTE_RW);
      }
    }
  }
}

// Only a processor's processes are RTOS tasks: another PE (custom
// hardware, with its FIFO managers and local FIFOs) runs each process as a
// module of its own and needs no RTOS.
void check_rtos(findings& f) {
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    if (same(element->get_category(), "PROCESSOR") && element->get_leaf_idx(1) != nullptr &&
        element->get_rtos_idx(0) == nullptr) {
      f.add(element->get_name());
      f.report(KIV_ERROR_NO_RTOS_PRESENT);
    }
  }
}

void check_custom_hardware(findings& f) {
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    if (same(element->get_type(), "CUSTOM_HW")) {
      f.add(element->get_name());
      f.report(KIV_ERROR_CUSTOM_HW);
    }
  }
}

// What the generator needs beyond the rules above, each named in one
// message: FIFO address entries with an address, FIFO managers a transfer
// can reach, C files for every process (a FIFO manager's body is
// generated), memory sizes it can read, channel functions and element names
// that can be identifiers of the generated model.

void note(findings& f, const std::string& text) {
  f.handler->writeMsg(text.c_str());
  f.found = true;
}

std::string text_of(const char* value) { return value != nullptr ? value : ""; }

void check_fifo_addresses(findings& f) {
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) {
    vyt::addrtable* table = address_table(bus);
    for (int j = 0; table != nullptr && table->get_chfifoentry_idx(j) != nullptr; ++j) {
      vyt::chfifoentry* entry = table->get_chfifoentry_idx(j);
      if (entry->get_lowaddr() == nullptr || entry->get_lowaddr()[0] == '\0') {
        note(f, "FIFO address not set in: " + text_of(entry->get_name()) + " in bus: " +
                    text_of(bus->get_name()));
      }
    }
  }
}

// The role of the PE's first connection to the bus; null when it has none.
const char* role_on_bus(findings& f, const char* pe_name, const char* bus_name) {
  for (int i = 0; vyt::conn* c = f.tree->get_conn_idx(i); ++i) {
    if (same(c->get_pe(), pe_name) && same(c->get_bus(), bus_name)) return c->get_perole();
  }
  return nullptr;
}

// A FIFO kept in the writer's or the reader's PE is served across its bus by
// a FIFO manager, which needs one of the two PEs to be a slave there: between
// two masters (or two slaves) the route gets no synchronisation and no
// address entry, and no transfer can reach the manager.
void check_fifo_managers(findings& f) {
  for (int i = 0; vyt::chfifo* ch = f.tree->get_chfifo_idx(i); ++i) {
    if (!same(ch->get_implementation(), "WRITER_PE") && !same(ch->get_implementation(), "READER_PE")) {
      continue;
    }
    for (int j = 0; vyt::route* r = f.tree->get_route_idx(j); ++j) {
      if (!same(r->get_name(), ch->get_route()) || r->get_busses() == nullptr ||
          has_blank(r->get_busses()) || (r->get_txs() != nullptr && r->get_txs()[0] != '\0')) {
        continue;
      }
      const char* source = role_on_bus(f, r->get_srcpe(), r->get_busses());
      const char* destination = role_on_bus(f, r->get_destpe(), r->get_busses());
      const bool both_masters = same(source, "M") && same(destination, "M");
      const bool both_slaves = same(source, "S") && same(destination, "S");
      if (both_masters || both_slaves) {
        note(f, "FIFO manager cannot be reached in: " + text_of(ch->get_name()) + " in bus: " +
                    text_of(r->get_busses()) +
                    (both_masters ? " (both PEs are masters)" : " (both PEs are slaves)"));
      }
    }
  }
}

// A FIFO manager's request and response words travel as one packet: a
// packet size fixed below a word (4 bytes) on its bus cannot carry them.
void check_fifo_manager_packets(findings& f) {
  for (int i = 0; vyt::chfifo* ch = f.tree->get_chfifo_idx(i); ++i) {
    if ((!same(ch->get_implementation(), "WRITER_PE") && !same(ch->get_implementation(), "READER_PE")) ||
        ch->get_fifo_manager() == nullptr) {
      continue;
    }
    for (int j = 0; vyt::route* r = f.tree->get_route_idx(j); ++j) {
      if (!same(r->get_name(), ch->get_route()) || r->get_busses() == nullptr || has_blank(r->get_busses())) {
        continue;
      }
      for (int b = 0; vyt::bus* bus = f.tree->get_bus_idx(b); ++b) {
        vyt::pkttable* table = same(bus->get_name(), r->get_busses()) ? bus->get_pkttable_idx(0) : nullptr;
        for (int e = 0; table != nullptr && table->get_pktentry_idx(e) != nullptr; ++e) {
          vyt::pktentry* entry = table->get_pktentry_idx(e);
          if (same(entry->get_chname(), ch->get_name()) && same(entry->get_pktsizing(), "COMPILE_TIME") &&
              entry->get_pktsize() != nullptr && std::atol(entry->get_pktsize()) < 4) {
            note(f, "Packet size below 4, the size of a FIFO manager's request word, in: " +
                        text_of(ch->get_name()) + " in bus: " + text_of(bus->get_name()));
          }
        }
      }
    }
  }
}

// In a timed model a processor's processes are RTOS tasks, and a FIFO
// manager, which the generator writes as a process module of its own, has
// no place on a processor.
void check_fifo_managers_on_processors(findings& f) {
  for (int i = 0; vyt::chfifo* ch = f.tree->get_chfifo_idx(i); ++i) {
    if ((!same(ch->get_implementation(), "WRITER_PE") && !same(ch->get_implementation(), "READER_PE")) ||
        ch->get_fifo_manager() == nullptr) {
      continue;
    }
    for (int j = 0; vyt::pe* element = f.tree->get_pe_idx(j); ++j) {
      for (int k = 0; vyt::leaf* leaf = element->get_leaf_idx(k); ++k) {
        if (same(leaf->get_name(), ch->get_fifo_manager()) && same(element->get_category(), "PROCESSOR")) {
          note(f, "FIFO manager on a processor has no place in the timed model: " + text_of(ch->get_name()) +
                      " on PE: " + text_of(element->get_name()));
        }
      }
    }
  }
}

// The component database as the timed check last loaded it: a loader's
// nodes live until the program ends, so a check that loaded the database
// each time would grow a long script by a whole tree per check. It is
// loaded again only when the root file's name or its modification time
// changes.
struct loaded_database {
  std::string root_file;
  struct timespec modified = {};
  std::unique_ptr<DBTop> top;
  bool loaded = false;
};

DBTop* database_of(const std::string& root_file) {
  static loaded_database cached;
  struct stat info;
  struct timespec modified = {};
  if (stat(root_file.c_str(), &info) == 0) modified = info.st_mtim;
  if (cached.top == nullptr || cached.root_file != root_file ||
      cached.modified.tv_sec != modified.tv_sec || cached.modified.tv_nsec != modified.tv_nsec) {
    if (cached.top == nullptr) cached.top = std::make_unique<DBTop>();
    cached.root_file = root_file;
    cached.modified = modified;
    cached.loaded = cached.top->load_from_disk(root_file.c_str()) == KIV_DB_ERROR_BASE;
  }
  return cached.loaded ? cached.top.get() : nullptr;
}

// The timed model estimates every process on the processing-unit model of
// its PE's category and type in the component database; a PE without
// processes needs none.
void check_processing_unit_models(findings& f) {
  DBTop* database = nullptr;
  bool asked = false;
  const std::string root_file = get_db_root_file();
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    if (element->get_leaf_idx(0) == nullptr) continue;
    if (!asked) {
      asked = true;
      database = database_of(root_file);
      if (database == nullptr) {
        note(f, "Component database cannot be loaded for the processing-unit models: " + root_file);
      }
    }
    if (database == nullptr) return;
    const std::string category = text_of(element->get_category());
    const std::string type = text_of(element->get_type());
    const std::string model = database->get_pum(category, type);
    struct stat info;
    if (model.empty() || stat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      note(f, "No processing-unit model of category " + category + " and type " + type +
                  " in the component database for PE: " + text_of(element->get_name()));
    }
  }
}

// A size as the generator reads it: decimal, or 0x and hexadecimal digits,
// below 2^32.
bool readable_size(const char* text) {
  if (text == nullptr || text[0] == '\0') return false;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  if (digits[0] == '\0' || std::strlen(digits) > 10) return false;
  for (const char* c = digits; *c != '\0'; ++c) {
    if (hex ? !std::isxdigit(static_cast<unsigned char>(*c)) : !std::isdigit(static_cast<unsigned char>(*c))) {
      return false;
    }
  }
  return std::strtoull(digits, nullptr, hex ? 16 : 10) <= 0xffffffffULL;
}

void check_processes_and_memories(findings& f) {
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    for (int j = 0; vyt::leaf* leaf = element->get_leaf_idx(j); ++j) {
      if (leaf->get_cfiles() == nullptr && !same(leaf->get_category(), "FM")) {
        note(f, "No C files in process: " + text_of(leaf->get_name()));
      }
    }
    for (int j = 0; vyt::memory* memory = element->get_memory_idx(j); ++j) {
      if (!readable_size(memory->get_size())) {
        note(f, "Memory size not set in: " + text_of(memory->get_name()) + " in PE: " +
                    text_of(element->get_name()));
      }
    }
  }
}

// Why a channel function cannot take `name` (a C function of the process's C
// and of the generated model), or "".
std::string unusable(const char* name) {
  if (!kiv::is_c_identifier(name)) return "not a C identifier";
  return kiv::c_function_reserved_reason(name);
}

void check_functions(findings& f) {
  using Get = char* (vyt::interface::*)();
  static const std::pair<const char*, Get> kinds[] = {
      {"send", &vyt::interface::get_send},
      {"receive", &vyt::interface::get_receive},
      {"read", &vyt::interface::get_read},
      {"write", &vyt::interface::get_write},
      {"blocking_read", &vyt::interface::get_blocking_read},
      {"nonblocking_read", &vyt::interface::get_nonblocking_read},
      {"blocking_write", &vyt::interface::get_blocking_write},
      {"nonblocking_write", &vyt::interface::get_nonblocking_write}};
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    for (int j = 0; vyt::leaf* leaf = element->get_leaf_idx(j); ++j) {
      for (int k = 0; vyt::interface* itf = leaf->get_interface_idx(k); ++k) {
        for (const auto& [kind, get] : kinds) {
          const char* function = (itf->*get)();
          if (function == nullptr) continue;
          const std::string why = unusable(function);
          if (why.empty()) continue;
          note(f, "Invalid " + std::string(kind) + " function \"" + function + "\" (" + why +
                      ") in interface: " + text_of(itf->get_name()) + " of process: " +
                      text_of(leaf->get_name()));
        }
      }
    }
  }
}

// A channel end whose interface is there but names no function for the
// channel's access (a FIFO end's is rule 6's).
void check_channel_functions(findings& f) {
  auto end = [&](const char* process, const char* name, const char* kind,
                 char* (vyt::interface::*get)()) {
    interface* found = interface_of(f, process, name);
    vyt::interface* element = found != nullptr ? found->getTreeDS() : nullptr;
    if (element == nullptr || (element->*get)() != nullptr) return;
    note(f, "Function missing: " + std::string(kind) + " in interface: " + text_of(name) +
                " of process: " + text_of(process));
  };
  for (int i = 0; vyt::chp2p* ch = f.tree->get_chp2p_idx(i); ++i) {
    end(ch->get_proc1(), ch->get_interface1(), "send", &vyt::interface::get_send);
    end(ch->get_proc2(), ch->get_interface2(), "receive", &vyt::interface::get_receive);
  }
  for (int i = 0; vyt::chmem* ch = f.tree->get_chmem_idx(i); ++i) {
    if (same(ch->get_type(), "WR") || same(ch->get_type(), "RW")) {
      end(ch->get_proc1(), ch->get_interface1(), "write", &vyt::interface::get_write);
    }
    if (same(ch->get_type(), "RD") || same(ch->get_type(), "RW")) {
      end(ch->get_proc1(), ch->get_interface1(), "read", &vyt::interface::get_read);
    }
  }
}

// A name is reserved where the generated model uses it as `use` says (the
// RTOS headers' names counted, as a timed model with a processor has them).
void check_reserved_names(findings& f) {
  using kiv::NameUse;
  auto name = [&](const char* kind, const char* value, NameUse use = NameUse::bare) {
    if (value == nullptr || !kiv::is_c_identifier(value)) return;
    const std::string why = kiv::reserved_reason_for(value, use, true);
    if (!why.empty()) note(f, "Reserved name (" + why + ") of " + kind + ": " + value);
  };
  for (int i = 0; vyt::pe* element = f.tree->get_pe_idx(i); ++i) {
    name("PE", element->get_name(), NameUse::joined);
    for (int j = 0; vyt::leaf* leaf = element->get_leaf_idx(j); ++j) {
      name("process", leaf->get_name(), NameUse::c_function);
      for (int k = 0; vyt::interface* itf = leaf->get_interface_idx(k); ++k) {
        name("interface", itf->get_name(), NameUse::joined);
      }
    }
    for (int j = 0; vyt::memory* memory = element->get_memory_idx(j); ++j) {
      name("memory", memory->get_name(), NameUse::joined);
    }
  }
  for (int i = 0; vyt::bus* bus = f.tree->get_bus_idx(i); ++i) name("bus", bus->get_name());
  for (int i = 0; vyt::tx* tx = f.tree->get_tx_idx(i); ++i) {
    name("transducer", tx->get_name());
    for (int j = 0; vyt::txif* txif = tx->get_txif_idx(j); ++j) name("interface", txif->get_name());
    for (int j = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(j); ++j) name("FIFO", fifo->get_name());
  }
  for (int i = 0; vyt::chp2p* ch = f.tree->get_chp2p_idx(i); ++i)
    name("channel", ch->get_name(), NameUse::joined);
  for (int i = 0; vyt::chmem* ch = f.tree->get_chmem_idx(i); ++i)
    name("channel", ch->get_name(), NameUse::joined);
  for (int i = 0; vyt::chfifo* ch = f.tree->get_chfifo_idx(i); ++i)
    name("channel", ch->get_name(), NameUse::joined);
}

}  // namespace

int design::checkPlatform(int modeltype) {
  errhandler->init();
  findings f;
  f.checked = this;
  f.tree = _kiv_design;
  f.handler = errhandler;
  check_fifo_sizes(f);
  check_transducer_addresses(f);
  check_memory_addresses(f);
  check_sync_types(f);
  check_polling(f);
  check_interfaces(f);
  check_multiple_connections(f);
  check_multi_hop(f);
  check_remote_memory(f);
  if (modeltype == KIV_TLM_TIMED) {
    check_rtos(f);
    check_custom_hardware(f);
  }
  check_fifo_addresses(f);
  check_fifo_managers(f);
  check_fifo_manager_packets(f);
  if (modeltype == KIV_TLM_TIMED) {
    check_fifo_managers_on_processors(f);
    check_processing_unit_models(f);
  }
  check_processes_and_memories(f);
  check_functions(f);
  check_channel_functions(f);
  check_reserved_names(f);
  return f.found ? KIV_ERROR_CHECK_ERROR : KIV_ERROR_NO_ERROR;
}
