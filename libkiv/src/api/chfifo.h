// A FIFO channel from a writer process to a reader process: the API object
// over a CHFIFO element, which holds every attribute. The object owns
// neither the element nor the design. Every int setter answers 0.
//
// An object without element answers null (or KIV_ERROR_INVALID_ARG for an
// int) and changes nothing; the look-ups of processes, interfaces and PEs
// also need the design.
#ifndef KIV_API_CHFIFO_H
#define KIV_API_CHFIFO_H

#include <vector>

#include "kivList.h"
#include "kiv_api_fwd.h"

namespace vyt {
class chfifo;
class partition;
}

class chfifo {
 public:
  chfifo();
  ~chfifo();
  chfifo(const chfifo&) = default;
  chfifo& operator=(const chfifo&) = default;

  design* getParent();
  void setParent(design* d);
  vyt::chfifo* getTreeDS();
  void setTreeDS(vyt::chfifo* element);

  char* get_name();
  // Renames the channel and every place of the design that names it, as
  // for point-to-point channels; always 0 (a refused name is reported and
  // changes nothing).
  int set_name(char* name);

  // Writer end: writer_proc with interface1.
  char* get_writer_proc_name();
  char* get_src();
  int set_writer_proc(char* name);
  int set_src(char* name);
  char* get_writer_interface_name();
  int set_writer_interface(char* name);
  int set_writer(char* proc_name, char* interface_name);
  proc* get_writer_proc();
  interface* get_writer_interface();
  pe* get_writer_pe();
  // Reader end: reader_proc with interface2.
  char* get_reader_proc_name();
  char* get_dest();
  int set_reader_proc(char* name);
  int set_dest(char* name);
  char* get_reader_interface_name();
  int set_reader_interface(char* name);
  int set_reader(char* proc_name, char* interface_name);
  proc* get_reader_proc();
  interface* get_reader_interface();
  pe* get_reader_pe();

  // Mapping: a new int (owned by the caller) with the code of the
  // implementation keyword, 6 (none) for an absent or unknown one; its
  // display text; codes 1 to 5 set the keyword, 6 removes it, any other
  // code changes nothing.
  int* get_mapping_type();
  char* display_mapping_type();
  int set_mapping_type(int* code);

  // The shared memory holding the FIFO: its name, and the PE holding a
  // memory of that name (null when none).
  int set_SM(char* memory_name);
  char* display_SM();
  pe* get_SM();
  // The PEs holding the memories on the writer bus (in its order) that no
  // FIFO channel of the design, this one included, uses as shared memory:
  // a new list of the PEs, once per free memory, or of their names. Empty
  // without writer bus or design.
  kivList<pe>* get_available_SMs();
  kivList<char>* display_available_SMs();

  int set_writer_bus(char* name);
  char* get_writer_bus();
  int set_reader_bus(char* name);
  char* get_reader_bus();
  int set_low_address(char* address);
  char* get_low_address();
  int set_high_address(char* address);
  char* get_high_address();
  int set_fifo_manager(char* name);
  char* get_fifo_manager();

  // The FIFO's size (fifo_size, decimal text). Mapped to a transducer, the
  // size also goes to the channel's partition in the first FIFO of the
  // first transducer of its route, which then sums its partitions again.
  int set_size(char* size);
  char* get_size();

  // The route attribute: set as given, read whole.
  int set_route(char* names);
  char* get_route_name();
  // A list of one element: the whole route text (null when absent).
  kivList<char>* get_routes();
  // Appends the route names not listed yet (0).
  int add_routes(kivList<char>* routes);
  // Takes the given names off the channel and their routes out of the
  // design: 14 for a null or empty list, 22 without routes or when a name
  // was not carried (the others are taken all the same).
  int del_routes(kivList<char>* routes);
  // A new list of the design's route objects the channel carries.
  kivList<route>* get_routes_list();
  // The design's route named by the whole route text (null for none), and
  // its display name ("NONE" without route).
  route* get_route();
  char* display_route();

 private:
  vyt::partition* transducer_partition(tx** owner);
  std::vector<pe*> free_shared_memories();
  proc* process_named(const char* name);
  interface* interface_of(const char* proc_name, const char* interface_name);
  pe* pe_of_process(const char* name);

  design* parent;
  vyt::chfifo* _kiv_ch;
};

#endif  // KIV_API_CHFIFO_H
