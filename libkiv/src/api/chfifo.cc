/*
 * Reads and changes one FIFO channel by forwarding to its vyt::chfifo element; the object itself
 * keeps only two borrowed pointers, the element and the design. Attributes are plain text stored
 * without a check against the design, and names turn into process, interface, PE, memory or route
 * objects only when a look-up asks the design. Renaming, removing routes and resizing a channel
 * mapped to a transducer reach beyond the element. setTreeDS has to come first, since setters
 * answer KIV_ERROR_INVALID_ARG until then, and setParent before any look-up.
 */
#include "chfifo.h"

#include <cstring>
#include <string>

#include "api_strings.h"
#include "bus.h"
#include "channel_rename.h"
#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "name_lists.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

namespace {

// The mapping types: code, implementation keyword, display text, in the
// order a keyword is looked up.
struct MappingType {
  int code;
  const char* keyword;
  const char* display;
};

// set_mapping_type goes from code to keyword and the two getters from keyword to code or display
// text, so a new mapping needs just one row here. KIV_FIFO_MAPPING_NONE has no row because it is
// stored as a null implementation.
const MappingType kMappingTypes[] = {
    {KIV_FIFO_MAPPING_SHARED_MEMORY, "SM", "SHARED MEMORY"},
    {KIV_FIFO_MAPPING_TRANSDUCER, "TX", "TRANSDUCER"},
    {KIV_FIFO_MAPPING_INTRA_PE, "LOCAL", "LOCAL ACCESS"},
    {KIV_FIFO_MAPPING_WRITER_PE, "WRITER_PE", "WRITER PE"},
    {KIV_FIFO_MAPPING_READER_PE, "READER_PE", "READER PE"},
};

// The match is exact and case-sensitive: "TX" finds its row, "tx" does not. The result points into
// the static table, so it must not be freed.
const MappingType* mapping_of_keyword(const char* keyword) {
  if (keyword == nullptr) return nullptr;
  for (const MappingType& type : kMappingTypes) {
    if (std::strcmp(type.keyword, keyword) == 0) return &type;
  }
  return nullptr;
}

}  // namespace

chfifo::chfifo() : parent(nullptr), _kiv_ch(nullptr) {}

// Default copies share the same element and design, so nothing is deleted here.
chfifo::~chfifo() {
  parent = nullptr;
  _kiv_ch = nullptr;
}

design* chfifo::getParent() { return parent; }
void chfifo::setParent(design* d) { parent = d; }
vyt::chfifo* chfifo::getTreeDS() { return _kiv_ch; }
void chfifo::setTreeDS(vyt::chfifo* element) { _kiv_ch = element; }

// The attribute argument is pasted into get_ and set_ to pick the element's accessors, so it must
// be spelled as they are. A null value is passed on to the element like any other.
#define KIV_CHFIFO_ATTRIBUTE(getter, setter, attribute)                            \
  char* chfifo::getter() { return _kiv_ch != nullptr ? _kiv_ch->get_##attribute() : nullptr; } \
  int chfifo::setter(char* value) {                                                \
    if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;                          \
    _kiv_ch->set_##attribute(value);                                               \
    return KIV_ERROR_NO_ERROR;                                                     \
  }
char* chfifo::get_name() { return _kiv_ch != nullptr ? _kiv_ch->get_name() : nullptr; }

int chfifo::set_name(char* name) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  // An absent name becomes an empty string, which skips the renaming of FIFO entries below.
  const std::string old_name = _kiv_ch->get_name() != nullptr ? _kiv_ch->get_name() : "";
  // A false result leaves the FIFO entries and the element untouched but still answers no error.
  if (!channel_rename::rename_channel(parent, _kiv_ch->get_name(), name, false)) return KIV_ERROR_NO_ERROR;
  if (parent != nullptr && !old_name.empty()) channel_rename::rename_fifo_entries(parent, old_name.c_str(), name);
  // The element takes the new name last, after the design's references have been moved away from
  // the old one.
  _kiv_ch->set_name(name);
  return KIV_ERROR_NO_ERROR;
}

KIV_CHFIFO_ATTRIBUTE(get_writer_proc_name, set_writer_proc, writer_proc)
KIV_CHFIFO_ATTRIBUTE(get_writer_interface_name, set_writer_interface, interface1)
KIV_CHFIFO_ATTRIBUTE(get_reader_proc_name, set_reader_proc, reader_proc)
KIV_CHFIFO_ATTRIBUTE(get_reader_interface_name, set_reader_interface, interface2)
KIV_CHFIFO_ATTRIBUTE(display_SM, set_SM, memory_id)
KIV_CHFIFO_ATTRIBUTE(get_writer_bus, set_writer_bus, writer_bus)
KIV_CHFIFO_ATTRIBUTE(get_reader_bus, set_reader_bus, reader_bus)
KIV_CHFIFO_ATTRIBUTE(get_low_address, set_low_address, low_address)
KIV_CHFIFO_ATTRIBUTE(get_high_address, set_high_address, high_address)
KIV_CHFIFO_ATTRIBUTE(get_fifo_manager, set_fifo_manager, fifo_manager)
KIV_CHFIFO_ATTRIBUTE(get_route_name, set_route, route)
#undef KIV_CHFIFO_ATTRIBUTE

// The route is the design's route named by the whole route text.
vyt::partition* chfifo::transducer_partition(tx** owner) {
  // Dereferences _kiv_ch and parent directly, so the caller must have checked both, as set_size
  // does. *owner is written on each call and can be set even when no partition is found.
  const char* route_name = _kiv_ch->get_route();
  vyt::route* route = nullptr;
  for (int i = 0; route_name != nullptr && parent->getTreeDS()->get_route_idx(i); ++i) {
    vyt::route* candidate = parent->getTreeDS()->get_route_idx(i);
    if (candidate->get_name() != nullptr && std::strcmp(candidate->get_name(), route_name) == 0) {
      route = candidate;
      break;
    }
  }
  // Only the first transducer of the route counts: with txs "tx0 tx1" the search goes to tx0
  // alone, and there only to FIFO 0.
  const std::vector<std::string> txs = split_blanks(route != nullptr ? route->get_txs() : nullptr);
  *owner = txs.empty() ? nullptr : parent->getTX(const_cast<char*>(txs[0].c_str()));
  vyt::tx* element = *owner != nullptr ? (*owner)->getTreeDS() : nullptr;
  vyt::txfifo* fifo = element != nullptr ? element->get_txfifo_idx(0) : nullptr;
  for (int i = 0; fifo != nullptr && fifo->get_partition_idx(i) != nullptr; ++i) {
    vyt::partition* part = fifo->get_partition_idx(i);
    // The partition's whole channels text has to equal the channel name.
    if (part->get_channels() != nullptr && _kiv_ch->get_name() != nullptr &&
        std::strcmp(part->get_channels(), _kiv_ch->get_name()) == 0) {
      return part;
    }
  }
  return nullptr;
}

int chfifo::set_size(char* size) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  _kiv_ch->set_fifo_size(size);
  const char* keyword = _kiv_ch->get_implementation();
  // "TX" is the keyword set_mapping_type stores for KIV_FIFO_MAPPING_TRANSDUCER. For other
  // mappings, or without a design to find the route in, the size stays on the element alone.
  if (parent == nullptr || keyword == nullptr || std::strcmp(keyword, "TX") != 0) {
    return KIV_ERROR_NO_ERROR;
  }
  tx* owner = nullptr;
  // A partition is only ever found through its transducer, so owner is not null inside this
  // branch.
  if (vyt::partition* part = transducer_partition(&owner)) {
    part->set_size(size);
    // Must follow set_size on the partition, or the sum would still hold the old size.
    owner->recalculate_fifo_size();
  }
  return KIV_ERROR_NO_ERROR;
}

char* chfifo::get_size() { return _kiv_ch != nullptr ? _kiv_ch->get_fifo_size() : nullptr; }

char* chfifo::get_src() { return get_writer_proc_name(); }
int chfifo::set_src(char* name) { return set_writer_proc(name); }
char* chfifo::get_dest() { return get_reader_proc_name(); }
int chfifo::set_dest(char* name) { return set_reader_proc(name); }

int chfifo::set_writer(char* proc_name, char* interface_name) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  _kiv_ch->set_writer_proc(proc_name);
  _kiv_ch->set_interface1(interface_name);
  return KIV_ERROR_NO_ERROR;
}

int chfifo::set_reader(char* proc_name, char* interface_name) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  _kiv_ch->set_reader_proc(proc_name);
  _kiv_ch->set_interface2(interface_name);
  return KIV_ERROR_NO_ERROR;
}

proc* chfifo::process_named(const char* name) {
  if (parent == nullptr || name == nullptr) return nullptr;
  return parent->getProc(const_cast<char*>(name));
}

interface* chfifo::interface_of(const char* proc_name, const char* interface_name) {
  proc* owner = process_named(proc_name);
  if (owner == nullptr || interface_name == nullptr) return nullptr;
  return owner->getInterface(const_cast<char*>(interface_name));
}

pe* chfifo::pe_of_process(const char* name) {
  // A process found here also proves that parent is set, which the next line relies on.
  if (process_named(name) == nullptr) return nullptr;
  return parent->getPE(parent->getPEofProc(const_cast<char*>(name)));
}

proc* chfifo::get_writer_proc() { return process_named(get_writer_proc_name()); }
proc* chfifo::get_reader_proc() { return process_named(get_reader_proc_name()); }
interface* chfifo::get_writer_interface() {
  return interface_of(get_writer_proc_name(), get_writer_interface_name());
}
interface* chfifo::get_reader_interface() {
  return interface_of(get_reader_proc_name(), get_reader_interface_name());
}
pe* chfifo::get_writer_pe() { return pe_of_process(get_writer_proc_name()); }
pe* chfifo::get_reader_pe() { return pe_of_process(get_reader_proc_name()); }

int* chfifo::get_mapping_type() {
  if (_kiv_ch == nullptr) return nullptr;
  const MappingType* type = mapping_of_keyword(_kiv_ch->get_implementation());
  // Allocated anew on each call, so changing the int does not change the mapping.
  return new int(type != nullptr ? type->code : KIV_FIFO_MAPPING_NONE);
}

char* chfifo::display_mapping_type() {
  if (_kiv_ch == nullptr) return nullptr;
  const MappingType* type = mapping_of_keyword(_kiv_ch->get_implementation());
  // The text is a literal or a table entry: callers must neither write to it nor free it.
  return const_cast<char*>(type != nullptr ? type->display : "NONE");
}

int chfifo::set_mapping_type(int* code) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  if (code == nullptr) return KIV_ERROR_NO_ERROR;
  if (*code == KIV_FIFO_MAPPING_NONE) _kiv_ch->set_implementation(nullptr);
  // A code without a row matches nothing, so the stored keyword stays.
  for (const MappingType& type : kMappingTypes) {
    if (type.code == *code) _kiv_ch->set_implementation(type.keyword);
  }
  return KIV_ERROR_NO_ERROR;
}

pe* chfifo::get_SM() {
  char* memory_name = display_SM();
  // The memory must exist in the design before its PE is looked up; a name left in memory_id alone
  // is not enough.
  if (parent == nullptr || memory_name == nullptr || parent->getMem(memory_name) == nullptr) {
    return nullptr;
  }
  return parent->getPE(parent->getPEofMem(memory_name));
}

// A memory is taken when some FIFO channel's memory_id names it and it
// exists.
std::vector<pe*> chfifo::free_shared_memories() {
  std::vector<pe*> found;
  // With memories m0, m1 and m2 on the writer bus and some FIFO channel using m1, the result is
  // the PE of m0, then the PE of m2.
  bus* writer_bus = parent != nullptr ? parent->getBus(get_writer_bus()) : nullptr;
  if (writer_bus == nullptr) return found;
  kivList<char>* memories = writer_bus->getAllmem();
  for (int i = 0; i < memories->kivListSize(); ++i) {
    char* memory_name = memories->get(i);
    bool taken = false;
    for (int j = 0; vyt::chfifo* ch = parent->getTreeDS()->get_chfifo_idx(j); ++j) {
      const char* used = ch->get_memory_id();
      if (used != nullptr && std::strcmp(used, memory_name) == 0 &&
          parent->getMem(const_cast<char*>(used)) != nullptr) {
        taken = true;
      }
    }
    // A free memory whose PE cannot be found is dropped, so the callers never meet a null entry.
    pe* holder = taken ? nullptr : parent->getPE(parent->getPEofMem(memory_name));
    if (holder != nullptr) found.push_back(holder);
  }
  // The name list is freed only now because memory_name came from it; found holds PE pointers, not
  // names.
  delete memories;
  return found;
}

kivList<pe>* chfifo::get_available_SMs() {
  kivList<pe>* list = new kivList<pe>;
  for (pe* holder : free_shared_memories()) list->append(holder);
  return list;
}

kivList<char>* chfifo::display_available_SMs() {
  kivList<char>* list = new kivList<char>;
  for (pe* holder : free_shared_memories()) list->append(holder->get_name());
  return list;
}

kivList<char>* chfifo::get_routes() {
  if (_kiv_ch == nullptr) return nullptr;
  kivList<char>* list = new kivList<char>;
  // The text is not split: "r0 r1" gives one entry, unlike get_routes of the other two channel
  // kinds.
  if (_kiv_ch->get_route() != nullptr) list->append(copy_string(_kiv_ch->get_route()));
  return list;
}

int chfifo::add_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  if (routes == nullptr || routes->kivListSize() == 0) return KIV_ERROR_NO_ERROR;
  // Adding r1 and r2 to "r0 r1" stores "r0 r1 r2".
  const std::string joined = join_blanks(name_lists::merge(_kiv_ch->get_route(), routes));
  _kiv_ch->set_route(name_lists::stored(joined));
  return KIV_ERROR_NO_ERROR;
}

int chfifo::del_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  // The callback captures the element pointer and stores the names left after the removal.
  vyt::chfifo* element = _kiv_ch;
  return name_lists::del_routes(parent, element->get_route(), routes,
                                [element](const char* kept) { element->set_route(kept); });
}

kivList<route>* chfifo::get_routes_list() {
  return name_lists::routes_of(parent, _kiv_ch != nullptr ? _kiv_ch->get_route() : nullptr);
}

route* chfifo::get_route() {
  if (parent == nullptr || _kiv_ch == nullptr) return nullptr;
  // The whole text is the key, so "r0 r1" is looked up as one name.
  return parent->getRoute(_kiv_ch->get_route());
}

char* chfifo::display_route() {
  if (_kiv_ch == nullptr || _kiv_ch->get_route() == nullptr) return copy_string("NONE");
  route* r = get_route();
  // A route text that names no route of the design shows the same "NONE" as an absent one.
  return r == nullptr ? copy_string("NONE") : r->get_route_displayname();
}
