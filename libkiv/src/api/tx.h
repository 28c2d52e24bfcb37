// A transducer of a design: the TX element with its bus interfaces (TXIF,
// one per port), FIFOs (TXFIFO) and channel list; this object keeps the
// transducer's port objects.
//
// An object without element or design answers null, 0 or
// KIV_ERROR_INVALID_ARG and changes nothing.
#ifndef KIV_API_TX_H
#define KIV_API_TX_H

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace vyt {
class tx;
class txif;
class txfifo;
}

class tx {
 public:
  tx();
  // Frees the port list, not the ports (deletePort frees those).
  ~tx();
  tx(const tx&) = delete;
  tx& operator=(const tx&) = delete;

  design* getParent();
  void setParent(design* d);
  vyt::tx* getTreeDS();
  void setTreeDS(vyt::tx* element);

  char* get_tx_name();
  // Renames the transducer in connections, routes, bus entries and
  // arbitration tables, its interfaces (<new>_<tail>) and ports. No C
  // identifier gives 14, a name a PE, bus or transducer has 16.
  void set_tx_name(char* new_name);
  // "KIVTX"; the setter does nothing.
  char* get_tx_type();
  void set_tx_type(char* type);
  char* get_db_category();
  char* get_db_component();
  int set_xy(int x, int y);
  int set_xpos(int x);
  int set_ypos(int y);
  int get_xy(int* x, int* y);
  int get_xpos();
  int get_ypos();

  // FIFOs: the size goes to every FIFO, the style to the first; getters
  // read the first (0 / null without one).
  int set_fifo_size(int size);
  int get_fifo_size();
  char* getFifoStyle();
  int setFifoStyle(char* style);
  int set_pkt_sched_policy(char* policy);
  char* get_pkt_sched_policy();
  // Splits each sized FIFO among the channels whose first route passes the
  // transducer, by the number of routes through it; 0.
  int set_fifo_partitioned();
  // A new list of new partition objects (the caller owns both), one per
  // partition of the first FIFO; empty without FIFO.
  kivList<partn>* getPartitions();
  // The first FIFO's size becomes the sum of its partitions.
  void recalculate_fifo_size();

  // Ports: one TXIF and one CONN element each.
  // 14 for a null name or no C identifier, 64 for a port of the name; a
  // name of a TXIF without port takes that TXIF.
  int addPort(char* port_name);
  // Takes a port of this transducer whose CONN element the design tree
  // holds (as a load makes it); 14 for any other.
  int addPort(port* port_object);
  int deletePort(char* port_name);
  // 65 unless the port object is one of this transducer's own.
  int deletePort(port* port_object);
  kivList<port>* getPortList();
  kivList<char>* getPortNames();
  port* getPort(char* port_name);
  conn* getConn(char* port_name);
  char* generate_new_port_name();
  vyt::txif* find_txif(const char* name);

  char* get_chlist();
  void set_chlist(char* names);
  void add_to_chlist(char* chname);
  void rem_from_chlist(char* chname);
  // Removes the transducer's first entry from each bus an interface is on.
  bool delTxEntry();

 private:
  int report(int code);
  vyt::txfifo* first_fifo();

  design* parent;
  kivList<port>* port_list;
  vyt::tx* _kiv_tx;
};

#endif  // KIV_API_TX_H
