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
  kivList<char>* get_routes();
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
  kivList<char>* get_routes();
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
