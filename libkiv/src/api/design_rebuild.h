// Rebuilding the design API's objects from a design tree read from a file:
// what the API objects cannot represent is refused before anything is
// built, and what the API gives every element of a kind is added.
#ifndef KIV_API_DESIGN_REBUILD_H
#define KIV_API_DESIGN_REBUILD_H

namespace vyt {
class bus;
}

// Gives the bus each of its four tables it lacks, as a new bus has them:
// synchronisation, packet, arbitration (policy "FCFS") and address table.
void complete_bus_tables(vyt::bus* element);

#endif  // KIV_API_DESIGN_REBUILD_H
