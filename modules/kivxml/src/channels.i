// Channels between processes: point-to-point, to a memory, FIFO. A FIFO's
// mapping type travels as an opaque int* (read it with
// display_mapping_type).
%{
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "partn.h"
#include "route.h"
%}

%newobject route::print_route;
%newobject route::get_route_displayname;
%newobject chp2p::get_routes_list;
%newobject chmem::get_routes_list;
%newobject chfifo::get_routes_list;
%newobject chfifo::display_route;
%newobject chp2p::get_routes;
%newobject chmem::get_routes;
%newobject chfifo::get_routes;
%newobject chfifo::get_available_SMs;
%newobject chfifo::display_available_SMs;
%newobject route::get_busses;
%newobject route::get_txs;
%newobject design::getNewChannelName;
%newobject design::get_mapping_type_ptr;
%newobject chfifo::get_mapping_type;

// A memory channel's design and tree element are its design's to set:
// from the script they take only the value they already have, as a second
// channel on one element would free it twice.
%define KIVXML_KEEP_LINK(getter, what)
  if (arg2 != arg1->getter()) {
    SWIG_exception_fail(SWIG_ValueError, arg2 == NULL
                        ? "in method '" "$symname" "', argument 2 is None: a channel keeps its own " what
                        : "in method '" "$symname" "', a channel keeps its own " what);
  }
  $action
%enddef
%exception chmem::setParent { KIVXML_KEEP_LINK(getParent, "design") }
%exception chmem::setTreeDS { KIVXML_KEEP_LINK(getTreeDS, "tree element") }

class chp2p {
 public:
  chp2p();
  ~chp2p();
  char* get_name();
  void set_name(char* ch_name);
  char* get_proc1();
  void set_proc1(char* name);
  char* getInterface1();
  void setInterface1(char* name);
  char* get_proc2();
  void set_proc2(char* name);
  char* getInterface2();
  void setInterface2(char* name);
  int setInterface(char* procname, char* interface_name);
  char* get_src();
  char* get_dest();
  char* get_direction();
  void set_direction(char* direction);
  int add_routes(kivList<char>* routes);
  int del_routes(kivList<char>* routes);
  kivList<char>* get_routes();
  kivList<route>* get_routes_list();
};

class chmem {
 public:
  chmem();
  ~chmem();
  char* getInterface1();
  void setInterface1(char* name);
  int setInterface(char* procname, char* interface_name);
  char* get_src();
  char* get_dest();
  char* get_name();
  void set_name(char* ch_name);
  char* get_direction();
  void set_direction(char* direction);
  char* getLowAddr();
  void setLowAddr(char* address);
  char* getHighAddr();
  void setHighAddr(char* address);
  int add_routes(kivList<char>* routes);
  int del_routes(kivList<char>* routes);
  kivList<char>* get_routes();
  kivList<route>* get_routes_list();
  design* getParent();
  void setParent(design* d);
  vyt::chmem* getTreeDS();
  void setTreeDS(vyt::chmem* element);
};

class chfifo {
 public:
  chfifo();
  ~chfifo();
  proc* get_writer_proc();
  char* get_writer_proc_name();
  char* get_src();
  int set_writer_proc(char* name);
  int set_src(char* name);
  char* get_writer_interface_name();
  interface* get_writer_interface();
  int set_writer_interface(char* name);
  int set_writer(char* proc_name, char* interface_name);
  pe* get_writer_pe();
  proc* get_reader_proc();
  char* get_reader_proc_name();
  char* get_dest();
  int set_reader_proc(char* name);
  int set_dest(char* name);
  char* get_reader_interface_name();
  interface* get_reader_interface();
  int set_reader_interface(char* name);
  int set_reader(char* proc_name, char* interface_name);
  pe* get_reader_pe();
  char* get_name();
  int set_name(char* name);
  int* get_mapping_type();
  char* display_mapping_type();
  int set_mapping_type(int* code);
  int set_SM(char* memory_name);
  pe* get_SM();
  char* display_SM();
  kivList<pe>* get_available_SMs();
  kivList<char>* display_available_SMs();
  int set_writer_bus(char* name);
  char* get_writer_bus();
  int set_reader_bus(char* name);
  char* get_reader_bus();
  int set_high_address(char* address);
  char* get_high_address();
  int set_low_address(char* address);
  char* get_low_address();
  int set_fifo_manager(char* name);
  char* get_fifo_manager();
  int set_size(char* size);
  char* get_size();
  int set_route(char* names);
  kivList<char>* get_routes();
  char* get_route_name();
  int add_routes(kivList<char>* routes);
  int del_routes(kivList<char>* routes);
  kivList<route>* get_routes_list();
  route* get_route();
  char* display_route();
};

class route {
 public:
  route();
  route(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs);
  route(char* route_name, char* src, char* dest, char* memory, kivList<char>* busses,
        kivList<char>* txs);
  ~route();
  char* print_route();
  void set_route_name(char* new_name);
  char* get_route_name();
  void set_src(char* pe_name);
  char* get_src();
  void set_dest(char* pe_name);
  char* get_dest();
  void set_memory_name(char* memory);
  char* get_memory_name();
  kivList<char>* get_busses();
  kivList<char>* get_txs();
  char* get_route_displayname();
};

class partn {
 public:
  partn();
  ~partn();
  char* get_name();
  char* get_size();
  void set_size(char* size);
};

// The design's channels and routes. A mapping type is an opaque int*: make
// one with get_mapping_type_ptr, read it with display_mapping_type.
%extend design {
  chp2p* getChp2p(char* ch_name) { return $self->getChp2p(ch_name); }
  chmem* getChmem(char* ch_name) { return $self->getChmem(ch_name); }
  chfifo* get_chfifo(char* ch_name) { return $self->get_chfifo(ch_name); }
  kivList<chp2p>* getChp2pList() { return $self->getChp2pList(); }
  kivList<chmem>* getChmemList() { return $self->getChmemList(); }
  kivList<chfifo>* get_chfifo_list() { return $self->get_chfifo_list(); }
  int addChp2p(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name, char* proc2_name,
               char* direction) {
    return $self->addChp2p(ch_name, pe1_name, proc1_name, pe2_name, proc2_name, direction);
  }
  int addChmem(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name, char* mem_name,
               char* direction) {
    return $self->addChmem(ch_name, pe1_name, proc1_name, pe2_name, mem_name, direction);
  }
  int add_chfifo(char* ch_name, char* pe1_name, char* writer_proc_name, char* pe2_name,
                 char* reader_proc_name) {
    return $self->add_chfifo(ch_name, pe1_name, writer_proc_name, pe2_name, reader_proc_name);
  }
  kivList<char>* getNewChannelName(char* name, char* macro) {
    return $self->getNewChannelName(name, macro);
  }
  int delCh(char* ch_name) { return $self->delCh(ch_name); }
  int delChp2p(char* ch_name) { return $self->delChp2p(ch_name); }
  int delChmem(char* ch_name) { return $self->delChmem(ch_name); }
  int del_chfifo(char* ch_name) { return $self->del_chfifo(ch_name); }
  char* display_mapping_type(int* type) { return $self->display_mapping_type(type); }
  bool show_chfifo_routes(int* type) { return $self->show_chfifo_routes(type); }
  int* get_mapping_type_ptr(int type) { return $self->get_mapping_type_ptr(type); }
  bool get_sync_enabled(char* ch_name) { return $self->get_sync_enabled(ch_name); }

  route* getRoute(char* route_name) { return $self->getRoute(route_name); }
  kivList<route>* getRouteList() { return $self->getRouteList(); }
  int addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs) {
    return $self->addRoute(route_name, src, dest, busses, txs);
  }
  int addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs,
               char* mem) {
    return $self->addRoute(route_name, src, dest, busses, txs, mem);
  }
  int delRoute(char* route_name) { return $self->delRoute(route_name); }
  int setChp2pRoute(char* ch_name, kivList<char>* names) { return $self->setChp2pRoute(ch_name, names); }
  int setChp2pRoute(char* ch_name, kivList<route>* routes) {
    return $self->setChp2pRoute(ch_name, routes);
  }
  int unSetChp2pRoute(char* ch_name, kivList<char>* names) {
    return $self->unSetChp2pRoute(ch_name, names);
  }
  int unset_chp2p_route(char* ch_name) { return $self->unset_chp2p_route(ch_name); }
  int setChmemRoute(char* ch_name, kivList<char>* names) { return $self->setChmemRoute(ch_name, names); }
  int setChmemRoute(char* ch_name, kivList<route>* routes) {
    return $self->setChmemRoute(ch_name, routes);
  }
  int unSetChmemRoute(char* ch_name, kivList<char>* names) {
    return $self->unSetChmemRoute(ch_name, names);
  }
  int unset_chmem_route(char* ch_name) { return $self->unset_chmem_route(ch_name); }
  int set_chfifo_route(char* ch_name, kivList<char>* names) {
    return $self->set_chfifo_route(ch_name, names);
  }
  int set_chfifo_route(char* ch_name, kivList<route>* routes, int* type) {
    return $self->set_chfifo_route(ch_name, routes, type);
  }
  int un_set_chfifo_route(char* ch_name, kivList<char>* names) {
    return $self->un_set_chfifo_route(ch_name, names);
  }
  int unset_chfifo_route(char* ch_name) { return $self->unset_chfifo_route(ch_name); }
}
