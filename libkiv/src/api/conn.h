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

  // The element's attributes: setters copy, getters return the tree's text
  // or null. A value a loaded design could not hold is refused with its
  // code and the attribute kept: a double quote (14), an owner that is no PE
  // or transducer of the design (7), a port name that is no C identifier
  // (14) or that the owner has already (64), a role other than M, S and MS
  // (69), a bus the design does not hold (11).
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
  // The code (reported) that refuses value for the attribute; 0 when it
  // may be stored.
  int refusal(const char* attribute, char* value);

  design* parent;
  vyt::conn* _kiv_conn;
};

#endif  // KIV_API_CONN_H
