// A processing element of a design as the API sees it: the PE element in the
// design tree holds every attribute; this object keeps the PE's process and
// port objects and keeps tree, objects and working copy consistent.
//
// An object without element or design (made alone by a script) answers
// every call with null, 0, "NONE" or KIV_ERROR_INVALID_ARG and changes
// nothing. Failures are reported as a single error on the owning design's
// handler and returned.
#ifndef KIV_API_PE_H
#define KIV_API_PE_H

#include "kivList.h"
#include "kiv_api_fwd.h"

class errorHandler;

namespace vyt {
class pe;
class rtos;
class memory;
}

class pe {
 public:
  pe();
  // Frees the lists, not the process and port objects in them.
  ~pe();
  pe(const pe&) = delete;
  pe& operator=(const pe&) = delete;

  design* getParent();
  void setParent(design* d);
  vyt::pe* getTreeDS();
  void setTreeDS(vyt::pe* element);

  char* get_name();
  // Renames the PE in the tree, its ports' connections and on disk. Null,
  // empty, the current name and memory PEs change nothing; another PE's name
  // gives 3, a name that is no C identifier 14.
  void set_name(char* pe_name);
  char* get_type();
  void set_type(char* type);

  // Attribute pass-through: getters return the tree's text, setters store a
  // copy and return 0 ("" unsets; a value with a double quote gives 14).
  char* get_db_category();
  char* get_implementation_type();
  int set_implementation_type(char* value);
  char* get_synthesis_tool();
  int set_synthesis_tool(char* value);
  char* get_IPname();
  int set_IPname(char* value);
  char* get_SynthOpt();
  int set_SynthOpt(char* value);
  char* get_icachesize();
  int set_icachesize(char* value);
  char* get_dcachesize();
  int set_dcachesize(char* value);
  // "MEM" for a memory PE, else "PE".
  char* get_db_component();
  int set_debug(bool on);
  bool get_debug();

  // Position on the editor's canvas, as decimal text in the tree.
  int set_xy(int x, int y);
  int set_xpos(int x);
  int set_ypos(int y);
  // 12 (x and y unchanged) unless both coordinates are set.
  int get_xy(int* x, int* y);
  int get_xpos();
  int get_ypos();

  // RTOS settings: the PE's first RTOS element.
  int set_rtos(bool on);
  bool get_rtos();
  // A new list with the one RTOS type offered.
  kivList<char>* getRtosTypes();
  // New strings (delete[]), or null without RTOS or value.
  char* getSelectedType();
  char* getTimeSlice();
  char* getSchedulingPolicy();
  // 62 ("Rtos needed in PE: <pe>") without RTOS. A type getRtosTypes does
  // not list (in any letter case) and a slice the generator reads as
  // negative are refused with 14.
  int setRtosType(char* type);
  int setTimeSlice(char* slice);
  // A policy other than "PRIORITY" or "RR" (any letter case) is refused
  // with 14.
  int setSchedulingPolicy(char* policy);

  // Priority of a process: its entry's number when the PE's RTOS schedules
  // by priority, else 0. The setter writes it whatever the policy; 36 when
  // the process has no entry.
  int get_procprio(char* procname);
  int set_procprio(char* procname, int number);

  // Memories: the PE element's MEMORY children, by name. Names are C
  // identifiers, unique within the PE (14 otherwise, also for the 201st).
  int addInternalMem(char* name);
  int addExposedMem(char* name);
  int addMem(char* name);
  // 33 for none of the name.
  int delMem(char* name);
  // The memory's own name, or null.
  char* getMem(char* name);
  int setMemName(char* oldname, char* newname);
  char* getMemSize(char* mem_name);
  char* getMemLow(char* mem_name);
  char* getMemHigh(char* mem_name);
  // size: decimal or 0x-hexadecimal; the range becomes 0 to size - 1.
  int setMemSize(char* mem_name, char* size);
  // addr: hexadecimal, "0x" optional; the range moves to start there.
  int setMemLow(char* mem_name, char* addr);
  // New lists of the tree's names: all, internal, external memories.
  kivList<char>* getMemList();
  kivList<char>* getIntMemList();
  kivList<char>* getExpMemList();
  // "INTERNAL" or "EXTERNAL" (14 otherwise).
  int setMemLocation(char* mem_name, char* location);
  // The location, or "NONE" when the PE has no memory of that name.
  char* getMemLocation(char* mem_name);
  vyt::memory* find_memory(const char* name);

  // Channels seen from the PE, through its processes' anchors.
  // A new list of the tree's names of the channels of a kind
  // (KIV_P2P_CHANNEL, KIV_P2M_CHANNEL, KIV_FIFO_CHANNEL) whose route starts
  // and ends at this PE; empty for another kind.
  kivList<char>* getLocalChannels(int type);
  // True when a process anchors ch_name, or a memory port's anchor is it.
  bool hasCh(char* ch_name);
  // The first process anchoring ch_name (other than aprocess), or null.
  proc* findProc(char* ch_name);
  proc* findNextProc(char* ch_name, proc* aprocess);
  // True when a process port anchored exactly at ch_name has type "S".
  bool isChSend(char* ch_name);
  // Removes a deleted channel from the processes' anchors (and, for memory
  // and FIFO channels, the memory port and the FIFO manager process).
  void delChp2p(char* ch_name);
  void delChmem(char* ch_name);
  void delChfifo(char* ch_name);
  void del_chfifo(char* ch_name);

  // Ports: one CONN element each in the design tree.
  int addPort(char* port_name);
  // Takes a port of this PE whose CONN element the design tree holds (as a
  // load makes it); 14 for any other (a port made apart from a design).
  int addPort(port* port_object);
  int deletePort(char* port_name);
  // 65 unless the port object is one of this PE's own.
  int deletePort(port* port_object);
  kivList<port>* getPortList();
  // A new list of new strings (delete[]).
  kivList<char>* getPortNames();
  port* getPort(char* port_name);
  conn* getConn(char* port_name);
  // A new string (delete[]): <type>_PORT_<n> with the smallest free n.
  char* generate_new_port_name();

  // Processes.
  // The first process of that name; null for null or none.
  proc* getProc(char* proc_name);
  kivList<proc>* getProcList();
  // Makes a process with its leaf, priority entry "0" and its directory
  // with c_files, h_files and v_files. 14 for a null name, a name that is
  // no C identifier or the 201st process; 24 for a name taken on this PE.
  int addProc(char* proc_name);
  // Appends an existing process object; a null one, or one without leaf
  // (and so without name), is ignored.
  void addProc(proc* _proc);
  // Deletes the process with its dependencies, its leaf, its priority
  // entries and its directory (links removed, never followed). 14 for a
  // null name, 25 for none of the name.
  int delProc(char* proc_name);
  void delProcDep(proc* deleted);

 private:
  // Reports code on the owning design's handler, when there is one.
  int report(int code);
  // Checks a value for the tree: 14 (reported) when it holds a double quote.
  int check_value(const char* value, const char* attribute);
  // Write the RTOS's attribute as given (62 without RTOS).
  int set_rtos_policy(char* policy);
  int set_rtos_type(char* type);
  int set_rtos_timeslice(char* slice);
  errorHandler* handler();
  vyt::rtos* first_rtos();
  int add_memory(char* name, const char* location);
  kivList<char>* memories_at(const char* location);

  design* parent;
  vyt::pe* _kiv_pe;
  kivList<proc>* proc_list;
  kivList<port>* port_list;
};

#endif  // KIV_API_PE_H
