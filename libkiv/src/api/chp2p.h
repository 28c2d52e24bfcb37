// A point-to-point channel of a design: the API object over a CHP2P element,
// which holds every attribute. The object owns neither the element nor the
// design.
//
// An object without element answers null (or KIV_ERROR_INVALID_ARG for an
// int) and changes nothing.
#ifndef KIV_API_CHP2P_H
#define KIV_API_CHP2P_H

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace vyt {
class chp2p;
}

class chp2p {
 public:
  chp2p();
  ~chp2p();
  chp2p(const chp2p&) = default;
  chp2p& operator=(const chp2p&) = default;

  design* getParent();
  void setParent(design* d);
  vyt::chp2p* getTreeDS();
  void setTreeDS(vyt::chp2p* element);

  char* get_name();
  // Renames the channel and every place of the design that names it:
  // process anchors, transducer channel lists and partitions, bus
  // entries. A null or unchanged name does nothing; a name that is no C
  // identifier (14, 49 for a leading digit) or that a channel or its halves
  // (_F, _B, _W, _R) has (18) changes nothing and is reported. Without a
  // design only the element is renamed.
  void set_name(char* ch_name);
  // Ends: proc1/interface1 the source, proc2/interface2 the destination.
  char* get_proc1();
  void set_proc1(char* name);
  char* getInterface1();
  void setInterface1(char* name);
  char* get_proc2();
  void set_proc2(char* name);
  char* getInterface2();
  void setInterface2(char* name);
  char* get_src();
  char* get_dest();
  // "UNIDIRECTIONAL" or "BIDIRECTIONAL".
  char* get_direction();
  void set_direction(char* direction);
  // Sets the interface of the end whose process is procname; 56 when
  // neither end is.
  int setInterface(char* procname, char* interface_name);

  // Route names: add_routes appends the names not listed yet (0); get_routes
  // is a new list of new copies, empty without routes.
  int add_routes(kivList<char>* routes);
  kivList<char>* get_routes();
  // Takes the given names off the channel and their routes out of the
  // design: 14 for a null or empty list, 22 without routes or when a name
  // was not carried (the others are taken all the same).
  int del_routes(kivList<char>* routes);
  // A new list of the design's route objects the channel carries.
  kivList<route>* get_routes_list();

 private:
  int report(int code);

  design* parent;
  vyt::chp2p* _kiv_ch;
};

#endif  // KIV_API_CHP2P_H
