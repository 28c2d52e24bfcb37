// A channel from a process to a memory: the API object over a CHMEM
// element, which holds every attribute. The object owns neither the element
// nor the design.
//
// An object without element answers null (or KIV_ERROR_INVALID_ARG for an
// int) and changes nothing.
#ifndef KIV_API_CHMEM_H
#define KIV_API_CHMEM_H

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace vyt {
class chmem;
}

class chmem {
 public:
  chmem();
  ~chmem();
  chmem(const chmem&) = default;
  chmem& operator=(const chmem&) = default;

  design* getParent();
  void setParent(design* d);
  vyt::chmem* getTreeDS();
  void setTreeDS(vyt::chmem* element);

  char* get_name();
  // Renames the channel and every place of the design that names it:
  // process anchors, memory ports, transducer channel lists and partitions, bus
  // entries. A null or unchanged name does nothing; a name that is no C
  // identifier (14, 49 for a leading digit) or that a channel or its halves
  // (_F, _B, _W, _R) has (18) changes nothing and is reported. Without a
  // design only the element is renamed.
  void set_name(char* ch_name);
  char* get_proc1();
  void set_proc1(char* name);
  char* getInterface1();
  void setInterface1(char* name);
  char* get_memory();
  void set_memory(char* name);
  // The process and the memory.
  char* get_src();
  char* get_dest();
  // The process's access: "RW", "RD" or "WR".
  char* get_direction();
  void set_direction(char* direction);
  // Sets interface1 when procname is the channel's process; else 56.
  int setInterface(char* procname, char* interface_name);
  // The channel's address window in the memory.
  char* getLowAddr();
  void setLowAddr(char* address);
  char* getHighAddr();
  void setHighAddr(char* address);

  // Route names, as for point-to-point channels.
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
  vyt::chmem* _kiv_ch;
};

#endif  // KIV_API_CHMEM_H
