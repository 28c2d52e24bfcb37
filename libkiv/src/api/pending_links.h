// Stand-ins for the links between PEs and the elements of a design that the
// API does not build yet: channels and routes [channels]; and the
// dependency updates [updates], which delete this unit. Each keeps the
// signature of the real operation and does what it would do on a design
// without such elements; the tag says which work replaces it. The channel
// look-ups answer from the design tree's channel elements.
#ifndef KIV_API_PENDING_LINKS_H
#define KIV_API_PENDING_LINKS_H

#include <string>

#include "kivList.h"

class design;
class chp2p;
class chfifo;
class chmem;
class interface;
class pe;
class proc;

namespace vyt {
class memory;
}

namespace pending_links {

// Steps of renaming a PE that touch routes with the channels that use them
// [channels].
void rename_pe_in_links(design* d, const char* old_name, const char* new_name);

// A renamed memory in the memory channels [channels].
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

// Names of the channels attached to an interface [channels]: a new list.
kivList<char>* channels_of_interface(interface* attached);

// Whether the design has a point-to-point, FIFO or memory channel of the
// name [channels].
bool has_chp2p(design* d, const char* ch_name);
bool has_chfifo(design* d, const char* ch_name);
bool has_chmem(design* d, const char* ch_name);
// The channel object of the name [channels]: null.
chp2p* chp2p_object(design* d, const char* ch_name);
chfifo* chfifo_object(design* d, const char* ch_name);
chmem* chmem_object(design* d, const char* ch_name);

// Dependency update of a deleted process: its channels and bus address
// entries [updates].
void delProcDep(proc* deleted);

}  // namespace pending_links

#endif  // KIV_API_PENDING_LINKS_H
