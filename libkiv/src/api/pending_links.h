// Stand-ins for the links between PEs and the parts of a design that are
// not built yet: buses, connections and transducers (removed by "Design
// API, part 3"), channels and routes (part 4), and dependency updates
// (part 5, which deletes this unit). Each keeps the signature of the real
// operation and does what it would do on a design without such parts.
//
// Also defined here until part 3: design::getConn (null), design::delConn
// and design::eraseConn (0: no connection object exists).
#ifndef KIV_API_PENDING_LINKS_H
#define KIV_API_PENDING_LINKS_H

class design;

namespace pending_links {

// Steps of renaming a PE that touch connection objects, bus arbitration
// tables (part 3) and routes with the channels that use them (part 4).
void rename_pe_in_links(design* d, const char* old_name, const char* new_name);

}  // namespace pending_links

#endif  // KIV_API_PENDING_LINKS_H
