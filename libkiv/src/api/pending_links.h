// Stand-ins for the links between PEs and the elements of a design that the
// API does not build yet: buses, connections and transducers [buses];
// channels and routes [channels]; and the dependency updates [updates],
// which delete this unit. Each keeps the signature of the real operation and
// does what it would do on a design without such elements; the tag says
// which work replaces it.
//
// Also defined here until [buses]: design::getConn (null), design::delConn
// and design::eraseConn (0: no connection object exists).
#ifndef KIV_API_PENDING_LINKS_H
#define KIV_API_PENDING_LINKS_H

#include <string>

#include "kivList.h"

class design;
class interface;
class pe;
class proc;

namespace vyt {
class memory;
}

namespace pending_links {

// Steps of renaming a PE that touch connection objects, bus arbitration
// tables [buses] and routes with the channels that use them [channels].
void rename_pe_in_links(design* d, const char* old_name, const char* new_name);

// A new process's entries in the address tables of the buses its PE is
// connected to [buses].
void add_proc_to_buses(pe* owner, const char* proc_name);

// The address-table entry of an external memory on the bus of its PE, made
// when the bus has none of that name; and its removal [buses].
void add_memory_entry(pe* owner, vyt::memory* memory);
void remove_memory_entry(pe* owner, const char* mem_name);

// A renamed memory in the memory channels [channels] and its bus entry
// [buses].
void rename_memory_in_links(pe* owner, const char* old_name, const char* new_name);

// Deletes the memory channels that serve the memory from this PE [channels].
void delete_memory_channels(pe* owner, const char* mem_name);

// The memory named by a memory channel [channels]; null without channels.
const char* memory_of_chmem(design* d, const char* ch_name);
// The FIFO manager process of a FIFO channel mapped to its writer's or
// reader's PE [channels]; "" without channels.
std::string fifo_manager_on_pe(design* d, const char* ch_name);

// Re-creates the channels of a process moved from one PE to another with
// their new ends [channels].
void move_channels(design* d, const char* proc_name, pe* source, pe* target);

// The bus of the first connection object of the PE [buses]: null.
char* bus_of_pe(pe* owner);

// Names of the channels attached to an interface [channels]: a new list.
kivList<char>* channels_of_interface(interface* attached);

// Steps of renaming a process that touch transducer requests and bus
// tables [buses].
void rename_proc_in_links(design* d, const char* old_name, const char* new_name);

// Dependency update of a deleted process: its channels and bus address
// entries [updates].
void delProcDep(proc* deleted);

}  // namespace pending_links

#endif  // KIV_API_PENDING_LINKS_H
