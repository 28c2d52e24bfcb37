// Renaming a point-to-point or memory channel: the check of the new name
// and every place of the design that names the channel (process anchors,
// memory ports, transducer channel lists and partitions, bus entries).
#ifndef KIV_API_CHANNEL_RENAME_H
#define KIV_API_CHANNEL_RENAME_H

class design;

namespace channel_rename {

// 0 when name may become a channel's name; otherwise reports and returns
// 49 for a leading digit, 14 for no C identifier, 18 when the name or one
// of its halves (<name>_F, _B, _W, _R) is a channel of any kind.
int check_new_name(design* d, const char* name);

// The design-wide part of renaming the channel current (may be null) to
// new_name: true when the caller is to set the element's name. Nothing for
// a null or unchanged name; without a design nothing but the name changes;
// a refused name (check_new_name) changes nothing.
bool rename_channel(design* d, const char* current, const char* new_name, bool memory_channel);

// Moves process anchors, memory ports (for a memory channel) and the
// transducers' channel lists and partitions from old_name to new_name.
void rename_anchors_and_transducers(design* d, const char* old_name, const char* new_name,
                                    bool memory_channel);

// Renames the bus entries of the channel: synchronisation entries and
// point-to-point and FIFO address entries (not for a memory channel), memory-channel
// address entries and packet entries.
void rename_on_buses(design* d, const char* old_name, const char* new_name, bool memory_channel);

// Renames a FIFO channel's address entries on every bus.
void rename_fifo_entries(design* d, const char* old_name, const char* new_name);
}  // namespace channel_rename

#endif  // KIV_API_CHANNEL_RENAME_H
