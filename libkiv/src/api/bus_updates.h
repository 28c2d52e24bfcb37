// What buses, connections and transducers keep of PEs, processes and
// memories, updated when those change.
#ifndef KIV_API_BUS_UPDATES_H
#define KIV_API_BUS_UPDATES_H

class design;
class pe;

namespace vyt {
class memory;
}

namespace bus_updates {

// A renamed PE in its connection objects and the arbitration tables.
void rename_pe(design* d, const char* old_name, const char* new_name);

// A new process's entry on every bus its PE is connected to (one per bus).
void add_proc(pe* owner, const char* proc_name);

// The entry of an external memory on the bus of its PE, with the memory's
// addresses, unless that bus has one of the name; and its removal.
void add_memory_entry(pe* owner, vyt::memory* memory);
void remove_memory_entry(pe* owner, const char* mem_name);
// A deleted memory's entries go from every bus the PE is connected to, one
// per connection; a renamed memory's entries are renamed there.
void remove_deleted_memory_entries(pe* owner, const char* mem_name);
void rename_memory(pe* owner, const char* old_name, const char* new_name);
// A memory's entries on every bus the PE is connected to take its range.
void place_memory_entries(pe* owner, vyt::memory* memory);

// A memory PE's TXENTRYs name the PE and its first memory: the entries that
// name old_name (deleted or renamed) name the PE's first memory now, or go
// when the PE has none.
void retarget_memory_tx_entries(pe* owner, const char* old_name);

// The bus of the first connection object of the PE, or null.
char* bus_of_pe(pe* owner);

// A renamed process in the transducer requests and the buses'
// synchronisation and address tables.
void rename_proc(design* d, const char* old_name, const char* new_name);

}  // namespace bus_updates

#endif  // KIV_API_BUS_UPDATES_H
