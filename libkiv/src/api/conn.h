// A connection of a PE or transducer port to a bus: the port's CONN element
// in the design tree (owner `pe`, `port`, `bus`, `peRole`). The element
// belongs to the port and the tree; this object only points at it.
#ifndef KIV_API_CONN_H
#define KIV_API_CONN_H

#include "kiv_api_fwd.h"

namespace vyt {
class conn;
}

class conn {
 public:
  conn();
  ~conn();
  conn(const conn&) = delete;
  conn& operator=(const conn&) = delete;

  design* getParent();
  void setParent(design* d);
  vyt::conn* getTreeDS();
  void setTreeDS(vyt::conn* element);

  // The element's attributes: setters copy (a value with a double quote is
  // refused), getters return the tree's text or null.
  void set_pe_tx_name(char* name);
  char* get_pe_tx_name();
  void set_port_if_name(char* name);
  char* get_port_if_name();
  void set_conn_type(char* role);
  char* get_conn_type();
  void set_bus_name(char* name);
  char* get_bus_name();
  // The owner's port of that name (a PE's first, else a transducer's).
  port* get_port();

 private:
  design* parent;
  vyt::conn* _kiv_conn;
};

#endif  // KIV_API_CONN_H
