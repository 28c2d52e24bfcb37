// How PEs, processes, memories and interfaces meet the design's channels
// and routes: renaming a PE in the routes, renaming and deleting a memory
// in its channels, moving a process with its channels, and the channels an
// interface serves.
#ifndef KIV_API_CHANNEL_LINKS_H
#define KIV_API_CHANNEL_LINKS_H

#include <string>

#include "kivList.h"

class design;
class interface;
class pe;

namespace channel_links {

// Routes from or to the renamed PE take its new name, and a route name
// holding the old PE name is renamed (first occurrence) in the channels
// and transducer requests that name it whole.
void rename_pe_in_routes(design* d, const char* old_name, const char* new_name);

// Memory channels of the renamed memory name the new one.
void rename_memory_in_channels(design* d, const char* old_name, const char* new_name);

// Deletes the memory channels of the memory whose first route starts or
// ends at the PE.
void delete_memory_channels(pe* owner, const char* mem_name);

// The memory a memory channel uses; null without such channel.
const char* memory_of_chmem(design* d, const char* ch_name);
// The FIFO manager process of a FIFO channel mapped to its writer's or
// reader's PE; "" otherwise.
std::string fifo_manager_on_pe(design* d, const char* ch_name);

// Re-creates the channels of a process moved from one PE to another with
// their new ends.
void move_channels(design* d, const char* proc_name, pe* target);

// A new list of the names of the channels attached to an interface.
kivList<char>* channels_of_interface(interface* attached);

}  // namespace channel_links

#endif  // KIV_API_CHANNEL_LINKS_H
