// The design object: one open design with its tree, its API objects per
// element kind, its error handler and the working directory in which its
// process sources are edited. The process's current directory follows the
// working directory.
#ifndef KIV_API_KIV_DS_API_H
#define KIV_API_KIV_DS_API_H

#include <string>
#include <vector>

#include "errorHandler.h"
#include "kivList.h"
#include "kiv_api_fwd.h"
#include "kiv_constants.h"
#include "kiv_errors.h"
#include "working_copy_lock.h"
#include "retired.h"

namespace vyt {
class design;
class memory;
class conn;
}
struct design_file_name;

class design {
 public:
  // Makes an empty design (board "DEVBOARD") with a fresh working directory
  // $HOME/.kiv_temp/.tmp_untitled_<n>_srcs (the first n not taken), which
  // becomes the current directory; makes it d_ptr and installs the crash
  // handler that saves d_ptr's tree. When a directory cannot be made, the
  // current directory stays where it was and nothing is reported.
  design();
  // Releases the lists, the tree and the handler; the working directory
  // stays on disk. Clears d_ptr when it names this design.
  ~design();
  design(const design&) = delete;
  design& operator=(const design&) = delete;

  // Ends the design for a caller that may still hold pointers to it, to its
  // objects or to its lists (the Python module's delete_design): the design
  // and every object it made are marked detached and stay allocated for the
  // rest of the process, the tree is released, and d_ptr no longer names
  // it. Nothing else may be called on the design afterwards.
  void retire();

  // Takes a deleted element object out of use: freed, or while a caller
  // holds it kept allocated, marked detached (retired.h), until let go or
  // until this design is destroyed. A PE goes with its processes and
  // ports, a process with its interfaces, a transducer with its ports.
  void bury(pe* object);
  void bury(proc* object);
  void bury(tx* object);
  template <class T>
  void bury(T* object) {
    buried.bury(object);
  }

  // Moves to the parent of the working directory and removes the working
  // directory with everything in it, when its name is one this API makes
  // (.tmp_<name>_srcs). The object stays usable.
  void closeDesign();

  // Design options: the setters store a copy ("" unsets, null is ignored),
  // the getters return the tree's own text or null. The int setters return
  // 0, or 14 for a value with a double quote (the option stays as it was).
  void set_design_name(char* name);
  char* get_design_name();
  int set_global_file(char* file);
  char* get_global_file();
  int set_board_type(char* board);
  char* get_board_type();
  int set_tlm_compile_options(char* options);
  char* get_tlm_compile_options();
  int set_tlm_link_options(char* options);
  char* get_tlm_link_options();
  int set_tlm_sim_options(char* options);
  char* get_tlm_sim_options();
  int set_tlm_postsim_cmd(char* command);
  char* get_tlm_postsim_cmd();

  // KIV_SYSTEMC_INCS and KIV_SYSTEMC_LIBS of the process, which programs it
  // starts later inherit. A null path unsets the variable. Always 0.
  int set_systemC_include_path(char* path);
  char* get_systemC_include_path();
  int set_systemC_libraries_path(char* path);
  char* get_systemC_libraries_path();

  // A new list (owned by the caller) of the ten interface kinds.
  kivList<char>* getInterfaceTypeList();
  // The messages of the last reporting call (owned by the handler).
  kivList<char>* getErrorMsg();
  // The design tree, owned by this object; not offered to scripts.
  vyt::design* getTreeDS();

  // Version line of design files.
  // The API's version, "0.1.0b".
  char* getAPIVersion();
  // A new string (delete[]) with the version of the file's first line, or
  // "NONE" when the file cannot be read or has no version line.
  char* getFileVersion(char* filename);
  // 0 when the file has this API's version; otherwise reports and returns
  // 13 (no version line, or no readable file) or 40 (another version).
  int checkFileVersion(char* filename);

  // Design files. A file name is made absolute against the current
  // directory once, at the start of the call.
  // Opens the design file as this design. 2 null name, 1 a file that cannot
  // be opened, 13 no version line, a syntax error or a tree the API cannot
  // hold (a second message names the element), 40 another version, 61 no
  // working copy can be made beside the file: after these the open design,
  // its working copy and the current directory are as before. Otherwise the
  // loaded design is open in its working copy .tmp_<base>_srcs beside the
  // file, filled from <base>_srcs, which is the current directory; 60 when
  // the source tree lacks what the design names ("File missing:" lists it),
  // 0 else. The entries the copy failed on are listed in .tmp_kiv_error
  // beside the file. While another open design (of this process or another)
  // works in .tmp_<base>_srcs, the working copy is .tmp_<base>.<n>_srcs
  // (the first n no open design claims); saves choose alike.
  int loadFromDisk(char* iFileName);
  // True when <path>/<name>_srcs holds every PE directory, process
  // directory (of processes with C files) and source file the tree names;
  // otherwise false with the missing items appended to files as new strings
  // (delete[]): names of PEs and processes, "c files", "h files" or
  // "v files" for a missing directory, absolute paths of missing files. A
  // missing tree appends nothing.
  bool checkSources(const char* path, const char* name, kivList<char>* files);
  // Writes the design as the file: 2 null name or a base name that is empty
  // or holds a double quote or a control character; 55 "Cannot save file"
  // when anything fails, with the previous file, working copy, current
  // directory and design name as before. On success the source tree
  // <base>_srcs and the working copy .tmp_<base>_srcs beside the file hold
  // the sources, the working copy is the current directory, the previous
  // working directory is gone and the design is named <base>.
  int saveToDisk(char* oFileName);
  // The directory part of a save: makes the source tree and the working
  // copy for the file name, copies the sources into them and moves the
  // working directory there. Nothing is reported.
  void createSubDirs(char* name);
  // Archives the last saved design file and source tree as <base>.tbz (tar
  // with bzip2, links followed); tar's listing goes to .tmp_tar_log beside
  // the working directory. 2 null name; 55 for a design never saved or a
  // failed tar, an older archive untouched. Does not save.
  int exportDesign(char* oFileName);
  // Lists the PEs with their processes, buses, connections, transducers,
  // point-to-point and memory channels and routes on standard output.
  void dump_everything();
  // Checks that a model can be generated from the design (modeltype
  // KIV_TLM_TIMED adds the timed rules): one message per finding, 46 when
  // there is any, 0 else. Changes nothing but the messages.
  int checkPlatform(int modeltype);

  // PEs.
  // The first PE of that name; null for null or none.
  pe* getPE(char* pe_name);
  // The design's own list of PEs.
  kivList<pe>* getPEList();
  // Adds a PE at position 0/0 with its directory in the working directory:
  // the short form without category and memory flag (a memory "main_mem"
  // for type "MEMORY"), the long form with both ("main_mem" when ismem).
  // 5 without name, 6 without type, 3 for a name a PE, bus or transducer
  // has, 14 for a name that is no C identifier, a value with a double
  // quote, or a 201st PE.
  int addPE(char* pe_name, char* pe_type);
  int addPE(char* pe_name, char* pe_category, char* pe_type, bool ismem = false);

  // Deletes the PE with its processes, ports, connections and directory.
  // 7 for none of the name.
  int delPE(char* pe_name);
  // Processes over the whole design: the first match in PE order.
  proc* getProc(char* proc_name);
  // The name of the PE running the process; null for none.
  char* getPEofProc(char* proc_name);
  // A new list of new strings: every process name, PE by PE.
  kivList<char>* getAllProcs();
  // Moves a process with its C and header lists, its files (links arrive as
  // the files they point to), its interfaces and its channels to another
  // PE. 7 for an unknown PE, 25 for no such process on the source, 24 when
  // the target runs one of the name, 14 when it is full; a memory's name
  // and source equal to target change nothing (0).
  int moveProc(char* proc_name, char* source, char* target);
  // Memories over the whole design: the first match in PE order.
  char* getPEofMem(char* mem_name);
  vyt::memory* getMem(char* mem_name);
  // New lists of the tree's names of all memories, PE by PE; of those at a
  // location ("INTERNAL" or "EXTERNAL"; none for null).
  kivList<char>* getAllMems();
  kivList<char>* getMemList(char* type);

  // Renames a transducer interface in the transducers, their requests, the
  // buses' synchronisation and address tables and the connections.
  void rename_txif(char* newname, char* oldname);

  // Buses. The first bus of the name; null for null or none.
  bus* getBus(char* bus_name);
  kivList<bus>* getBusList();
  // Adds a bus at 0/0 with empty synchronisation, packet and address tables
  // and an arbitration table "FCFS"; the short form sets no category. 8
  // without name, 9 without type, 10 for a name a PE, bus or transducer
  // has; 14 for no C identifier, a double quote or a 201st bus.
  int addBus(char* bus_name, char* bus_category, char* bus_type);
  int addBus(char* bus_name, char* bus_type);
  // Disconnects everything from the bus and deletes it; 11 for none.
  int delBus(char* bus_name);

  // Connections: one object per port that was ever connected.
  conn* getConn(char* pe_tx_name, char* port_if_name);
  kivList<conn>* getConnList();
  // Connects a PE's or transducer's port to a bus with role "M", "S" or
  // "MS": 14 null argument, 69 other role, 37 hlsgen PE off an HLSP2P bus,
  // 15 connected already, 11 no bus, 7 no PE or transducer, 31 no free
  // transducer interface, 65 no port, 14 a full table; nothing changes
  // before the last check.
  int addConn(char* pe_tx_name, char* port_if_name, char* conn_type, char* bus_name);
  // Undoes a connection on its bus; the object stays. 0 for none.
  int delConn(char* pe_name, char* port_name);
  // Removes the connection object and the CONN element without updates.
  int eraseConn(char* pe_name, char* port_name);
  // True when the element is one of the design tree's CONN elements.
  bool holds_conn_element(const vyt::conn* element);
  // A new list of the PEs with a connection to the bus, once per connection.
  kivList<pe>* getConnectedPes(char* busname);

  // Transducers. The first of the name; null for null or none.
  tx* getTX(char* tx_name);
  kivList<tx>* getTXList();
  // One FIFO <name>_fifo; with numports interfaces <name>_if1...; the long
  // form <name>_txif0... and <name>_txfifo0.... 14 for a null name, no C
  // identifier, a negative count or a 201st transducer; 16 for a name a PE,
  // bus or transducer has.
  int addTX(char* tx_name);
  int addTX(char* tx_name, int numports);
  int addTX(char* tx_name, int num_of_ports, int num_of_fifos);
  // Disconnects and deletes its ports, then the transducer; 17 for none.
  int delTX(char* tx_name);

  // Route search over the platform (buses, connections, transducers). Each
  // returns a new list (owned by the caller, never cut at 100) of new
  // candidate routes, unregistered and already named, owned by the caller;
  // null where stated. Routes from the PE of one process to the PE of
  // another (either null: all processes).
  kivList<route>* findRoutesp2p(char* src_proc_name, char* dest_proc_name);
  // Routes for a p2p channel, or both halves of a pair by its base name;
  // null for no such channel, a third PE on it or a second sender.
  kivList<route>* findRoutesp2p(char* ch_name);
  // Routes between a process and a memory in the order the names give;
  // null, with "ERROR: findRoutesmem" on standard output, when neither is a
  // process.
  kivList<route>* findRoutesmem(char* source, char* destination);
  // direction 2 writing, 1 reading, 0 both (each forward candidate followed
  // by its reverse); a null name stands for every process or memory.
  kivList<route>* findRoutesmem(char* proc_name, char* mem_name, int direction);
  // Routes for a memory channel; null for none or an unknown type.
  kivList<route>* findRoutesmem(char* ch_name);
  // For every ordered pair of processes on different PEs that the pair
  // search connects and that has no channel CH_<p>_<q> yet: registers the
  // first candidate that the route check accepts and makes the channel
  // with that route. Returns the design's own route list.
  kivList<route>* genRoutes();
  // FIFO routes of a mapping type (1 writer PE, 2 reader PE, 3 shared
  // memory, 4 transducer, 5 local access); null for another type or a null
  // pointer.
  kivList<route>* findRoutesfifo(char* writer_proc_name, char* reader_proc_name,
                                 int* mapping_type);
  kivList<route>* find_routes_chfifo(char* writer_proc_name, char* reader_proc_name,
                                     int* mapping_type);
  // A new list of new ints: the mapping types the pair admits, (5) on one
  // PE, else 3 and 4 when their searches find a route.
  kivList<int>* display_chfifo_mapping_types(char* writer_proc_name, char* reader_proc_name);

  // True when a PE, bus or transducer has the name.
  bool name_taken(const char* name);

  // Channels. Look-ups: the first channel of the kind and name; null for
  // null or none. The lists are the design's own.
  chp2p* getChp2p(char* ch_name);
  chmem* getChmem(char* ch_name);
  chfifo* getChfifo(char* ch_name);
  chfifo* get_chfifo(char* ch_name);
  kivList<chp2p>* getChp2pList();
  kivList<chmem>* getChmemList();
  kivList<chfifo>* getChfifoList();
  kivList<chfifo>* get_chfifo_list();
  // Creates a channel with its ports: "UNIDIRECTIONAL" one channel,
  // "BIDIRECTIONAL" <name>_F and <name>_B; memory "RD", "WR", or "RW" as
  // <name>_W and <name>_R. Checked before anything changes: 14 for a null
  // argument or a full list, 49 for a leading digit, 14 for no C
  // identifier, 18 when the name or one of its halves is a channel, 29 for
  // an unknown PE, process or memory, 38 for another direction.
  int addChp2p(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name, char* proc2_name,
               char* direction);
  int addChmem(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name, char* mem_name,
               char* direction);
  int addChfifo(char* ch_name, char* pe1_name, char* writer_proc_name, char* pe2_name,
                char* reader_proc_name);
  int add_chfifo(char* ch_name, char* pe1_name, char* writer_proc_name, char* pe2_name,
                 char* reader_proc_name);
  // Takes the channel's routes off it and out of the design, removes its
  // ports and bus entries, then the channel; 19 for none. delCh tries
  // point-to-point, then memory channels.
  int delChp2p(char* ch_name);
  int delChmem(char* ch_name);
  int delChfifo(char* ch_name);
  int del_chfifo(char* ch_name);
  int delCh(char* ch_name);
  // A new list of new strings: the channels a name of that direction gives.
  kivList<char>* getNewChannelName(char* name, char* macro);
  // FIFO mapping types: constant display text, "NO_MAPPING_TYPE" for null
  // or an unknown value; true for shared memory and transducer; a new int.
  char* display_mapping_type(int* type);
  bool show_chfifo_routes(int* type);
  int* get_mapping_type_ptr(int type);

  // Routes. The first route of the name; null for null or none.
  route* getRoute(char* route_name);
  kivList<route>* getRouteList();
  // Registers a route: 14 for a null, blank or quoted name or a full list,
  // 21 for a taken name, 23 when the route cannot be travelled.
  int addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs);
  int addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs,
               char* mem);
  // Takes the route off the channels that carry it and out of the design,
  // and buries the object; 22 for none.
  int delRoute(char* route_name);
  // Takes the route object out of the route list and its element out of the
  // tree. The object keeps a copy of its fields and stays allocated until
  // the design is destroyed, since scripts may hold it.
  void take_route_out(const char* route_name);

  // Assigning routes by names: 14 null argument, 22 no or unregistered
  // route, 19 no channel, 30 a route whose PEs do not carry the channel, 14
  // a full bus table or transducer; checked before anything changes.
  int setChp2pRoute(char* ch_name, kivList<char>* names);
  int setChmemRoute(char* ch_name, kivList<char>* names);
  int setChfifoRoute(char* ch_name, kivList<char>* names);
  int set_chfifo_route(char* ch_name, kivList<char>* names);
  // Taking routes off a channel (only those it carries) and out of the
  // design, with their bus and transducer entries.
  int unSetChp2pRoute(char* ch_name, kivList<char>* names);
  int unSetChmemRoute(char* ch_name, kivList<char>* names);
  int unSetChfifoRoute(char* ch_name, kivList<char>* names);
  int un_set_chfifo_route(char* ch_name, kivList<char>* names);
  // Assigning candidate routes: registered and assigned only when every one
  // passes; a pair's base name assigns the first route to <name>_F (_W) and
  // the last to <name>_B (_R).
  int setChp2pRoute(char* ch_name, kivList<route>* routes);
  int setChmemRoute(char* ch_name, kivList<route>* routes);
  int setChfifoRoute(char* ch_name, kivList<route>* routes, int* type);
  int set_chfifo_route(char* ch_name, kivList<route>* routes, int* type);
  // Takes every route off the channel; 19 for none, 0 without routes.
  int unset_chp2p_route(char* ch_name);
  int unset_chmem_route(char* ch_name);
  int unset_chfifo_route(char* ch_name);
  // True when the channel synchronises: point-to-point, FIFO unless mapped
  // to a shared memory.
  bool get_sync_enabled(char* ch_name);
  // True when the route may be added: its ends and transducers joined by
  // its buses in order.
  bool chkRoute(char* src, char* dest, kivList<char>* busses, kivList<char>* txs);
  bool isMemory(char* pe_type);
  bool isCPU(char* pe_type);
  // The first connection of the PE or transducer to the bus; null for none.
  conn* isConnected(char* pe_name, char* bus_name);

  errorHandler* errhandler;
  // Absolute path of the working directory.
  std::string currentPath;

 private:
  int add_pe(char* pe_name, char* pe_category, char* pe_type, bool with_memory, bool full_form);
  // A new list of the memory names of every PE at location (any for null).
  kivList<char>* memories_at(const char* location);
  // Removes what depends on a PE about to be deleted.
  void delPEDep(pe* doomed);
  // Deletes the PE objects with their ports (the tree goes separately).
  void delete_pe_objects();
  // The same for buses, transducers and connections.
  void delete_link_objects();
  int add_tx(char* tx_name, int ports, int fifos, int form);
  // Dependency updates of connections, buses and transducers.
  void addConnDep(conn* made);
  void delConnDep(conn* undone);
  void delBusDep(bus* doomed);
  void delTXDep(tx* doomed);
  // Dependency updates of channels and routes.
  void addChp2pDep(chp2p* ch, char* pe1_name, char* proc1_name, char* pe2_name, char* proc2_name);
  void addChmemDep(chmem* ch, char* pe1_name, char* proc1_name, char* pe2_name, char* mem_name);
  void addChfifoDep(chfifo* ch, char* pe1_name, char* writer_proc_name, char* pe2_name,
                    char* reader_proc_name);
  void delChp2pDep(chp2p* ch);
  void delChmemDep(chmem* ch);
  void delChfifoDep(chfifo* ch);
  void addRouteDep(char* route_name, char* src, char* dest, kivList<char>* busses,
                   kivList<char>* txs);
  void delRouteDep(route* doomed);
  // Writing and removing the bus and transducer entries of routes.
  void setChp2pRouteDep(chp2p* ch, kivList<char>* route_names);
  void unSetChp2pRouteDep(chp2p* ch, kivList<char>* route_names);
  void setChmemRouteDep(chmem* ch, kivList<char>* route_names);
  void unSetChmemRouteDep(chmem* ch, kivList<char>* route_names);
  void setChfifoRouteDep(chfifo* ch, kivList<char>* route_names);
  void unSetChfifoRouteDep(chfifo* ch, kivList<char>* route_names);
  void remove_unrouted_fifo_manager(const char* ch_name);
  // The checks shared by the channel creations; 0 when the channel may be
  // made.
  int check_new_channel(const char* kind, const char* kinds, char* ch_name, int list_size,
                        int halves);
  // Deletes the channel and route objects (the tree goes separately).
  void delete_channel_objects();
  // Buries every element object and every list of the design (a load
  // replaces them, retire ends them); the lists are left empty or new.
  void bury_objects();
  template <class T>
  void bury_list(kivList<T>*& list);
  // Route assignment shared by the channel kinds.
  struct ChannelRoutes;
  ChannelRoutes routes_of(chp2p* ch);
  ChannelRoutes routes_of(chmem* ch);
  ChannelRoutes routes_of(chfifo* ch);
  // 14 for a null name, one with a blank or a double quote, or a full list;
  // 21 for a taken name.
  int check_route_name(const char* route_name);
  // 30 unless the route's PEs carry the channel and hold its processes.
  int check_route_ends(const ChannelRoutes& kind, const char* ch_name, const char* src,
                       const char* dest);
  int check_process_pes(const ChannelRoutes& kind, const char* ch_name);
  int set_routes_by_names(const ChannelRoutes& kind, char* ch_name, kivList<char>* names);
  // Takes the named routes the channel carries off it (and out of the
  // design); checked, first 30 unless the channel's ends still match the
  // routes. A channel being deleted loses its routes unchecked: its
  // processes may have moved already.
  int unset_routes_by_names(const ChannelRoutes& kind, char* ch_name, kivList<char>* names,
                            bool checked = true);
  // Checks a candidate route for a channel as its registration and
  // assignment would, under the name it will be registered with.
  int check_candidate(const ChannelRoutes& kind, const char* ch_name, route* candidate,
                      const std::string& name, bool registered_is_error);
  int register_candidate(route* candidate, const std::string& name);
  // True when the list holds a route some design holds other than one of
  // this design's own route list: it would be taken for this design's
  // route of the same name.
  bool lists_foreign_route(kivList<route>* routes);
  // What of a loaded tree the API objects cannot represent: "" when it can
  // be rebuilt, else the element and the problem.
  std::string unrepresentable(vyt::design* tree);
  // Replaces the tree and every API object by tree and objects rebuilt
  // from it (tree checked by unrepresentable first).
  void adopt_tree(vyt::design* tree);
  void rebuild_objects();
  // The steps of a save around writing the file.
  bool make_source_dirs(const std::string& tree_dir, const std::string& copy_dir,
                        std::vector<std::string>* made, source_tree_lock* writing);
  // Makes copy_dir the working copy, taking over claim when it holds one,
  // and removes the previous working copy this design claimed.
  void enter_working_copy(const std::string& copy_dir, const std::string& tree_dir,
                          working_copy_lock* claim);

  vyt::design* _kiv_design;
  kivList<pe>* pe_list;
  kivList<bus>* bus_list;
  kivList<conn>* conn_list;
  kivList<tx>* tx_list;
  kivList<chp2p>* chp2p_list;
  kivList<chmem>* chmem_list;
  kivList<chfifo>* chfifo_list;
  kivList<route>* route_list;
  // Routes taken out of the design, kept for the scripts that hold them.
  std::vector<route*> retired_routes;
  // Frees the routes taken out that no script holds any more.
  void forget_unheld_routes();
  // The claim on the working copy beside the design file while the design
  // works in it: loads and saves of other designs leave a claimed copy be.
  working_copy_lock work_claim;
  // The working copy for a load or save of the file: .tmp_<base>_srcs
  // unless another open design claims it, then .tmp_<base>.<n>_srcs. Claimed
  // through claim (made when missing, made then set) unless this design
  // claims it already; "" when none can be made.
  std::string claim_working_copy(const design_file_name& file, working_copy_lock* claim, bool* made);
  // Deleted element objects and replaced lists, kept for the scripts that
  // hold them.
  retired::graveyard buried;
};

// The design constructed last (null once it is destroyed): the crash
// handler saves its tree.
extern design* d_ptr;

#endif  // KIV_API_KIV_DS_API_H
