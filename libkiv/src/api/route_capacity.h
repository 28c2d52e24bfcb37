// Room for the entries that assigning routes writes: every bus table,
// transducer interface and transducer FIFO holds at most 200 children.
#ifndef KIV_API_ROUTE_CAPACITY_H
#define KIV_API_ROUTE_CAPACITY_H

#include <string>
#include <vector>

class design;
class route;

namespace route_capacity {

// The first element that cannot take the entries of routes (at most two
// synchronisation and two address entries and one packet entry per bus,
// one request per interface and one partition per transducer crossing),
// as "the <table> of bus "<b>"" or "interface "<i>" of transducer "<t>"";
// "" when everything fits.
std::string first_full(design* d, const std::vector<route*>& routes, bool fifo);

}  // namespace route_capacity

#endif  // KIV_API_ROUTE_CAPACITY_H
