// A route of a channel: from a source PE over buses and through transducers
// (transducer i joins bus i and bus i+1) to a destination PE, for memory
// channels through a memory. The API object over a ROUTE element. A
// candidate made by a constructor owns its element until it is destroyed;
// a route of a design points to the design tree's element.
#ifndef KIV_API_ROUTE_H
#define KIV_API_ROUTE_H

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace vyt {
class route;
}

class route {
 public:
  route();
  route(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs);
  route(char* route_name, char* src, char* dest, char* memory, kivList<char>* busses,
        kivList<char>* txs);
  ~route();
  route(const route&) = delete;
  route& operator=(const route&) = delete;

  design* getParent();
  void setParent(design* d);
  vyt::route* getTreeDS();
  void setTreeDS(vyt::route* element);

  char* get_route_name();
  // Renames the route in the design's transducer requests and in the
  // channels that list it. A null name or one with a blank or double quote
  // gives 14, the name of another route of the design 21; a refused name
  // changes nothing.
  void set_route_name(char* new_name);
  char* get_src();
  void set_src(char* pe_name);
  char* get_dest();
  void set_dest(char* pe_name);
  char* get_memory_name();
  void set_memory_name(char* memory);
  // New lists of new copies of the names, in travel order.
  kivList<char>* get_busses();
  kivList<char>* get_txs();
  // The names joined by single blanks, absent for an empty list; a null
  // list changes nothing.
  void set_busses(kivList<char>* busses);
  void set_txs(kivList<char>* txs);
  // True when the route names transducers or was given a transducer list,
  // also an empty one (a search's route without transducers): the route
  // check reads an absent list and an empty one differently, and the
  // element keeps no empty list.
  bool lists_transducers();
  // New texts (delete[]): "p1 b1 t1 b2 p2" (only the first bus without
  // transducers), and "p1->b1->t1->b2->p2" ("p1->b1->m->b1->p2" through a
  // memory, "LOCAL ACCESS" without bus).
  char* print_route();
  char* get_route_displayname();
  // Leaves the design: the object takes a copy of its element's fields
  // and forgets the design, so that it outlives the element.
  void keep_own_copy();

 private:
  int report(int code);

  design* parent;
  vyt::route* _kiv_route;
  bool owns_element;
  bool txs_given;
};

#endif  // KIV_API_ROUTE_H
