// A port of a PE (or of a transducer): one place where a connection to a
// bus can be attached. In the design tree it is one CONN element whose `pe`
// names the owner and whose `port` names the port.
#ifndef KIV_API_PORT_H
#define KIV_API_PORT_H

#include "kiv_api_fwd.h"

namespace vyt {
class conn;
}

class port {
 public:
  // Keeps a copy of Name and makes an empty CONN element, which the creator
  // fills and adds to the design tree (the tree owns it from then on).
  port(char* Name, unsigned ParentType, pe* ParentPE, tx* ParentTX, unsigned PortType,
       unsigned Direction);
  // Frees the name; the CONN element belongs to the tree.
  ~port();
  port(const port&) = delete;
  port& operator=(const port&) = delete;

  char* get_port_name();
  // Keeps a copy of the new name (a renamed transducer interface).
  void set_port_name(char* name);
  // 1 for a PE's port, 2 for a transducer's.
  unsigned get_parent_type();
  pe* get_parent_pe();
  tx* get_parent_tx();
  unsigned get_port_type();
  unsigned get_port_direction();
  // "Master", "Slave", "Master/Slave" or "None".
  char* display_port_type();
  // "Input", "Output", "Input/Output" or "None".
  char* display_port_direction();
  // Above 4: 14, recorded nowhere, nothing changes.
  int set_port_type(unsigned t);
  // Above 4: 14, reported on the owning PE's design; nothing changes.
  int set_port_direction(unsigned d);

  vyt::conn* _kiv_conn;

 private:
  char* PortName;
  pe* MyParentPE;
  tx* MyParentTX;
  unsigned MyParentType;
  unsigned MyType;
  unsigned MyDirection;
};

#endif  // KIV_API_PORT_H
