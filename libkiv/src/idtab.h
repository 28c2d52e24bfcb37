// The numeric id table of a design: the small numbers by which a timed model
// refers to PEs, processes, functions, buses and transducers, with lookups
// between ids and names.
//
// The table never assigns ids: every add operation stores the id that the
// caller gives. Several operations take an id as a list position, so the
// table is filled so that ids equal positions:
// - PE, bus and transducer ids are 0, 1, 2, ... in the order of the design's
//   PE, BUS and TX elements;
// - process ids are 0, 1, 2, ... over the processes of the first PE, then
//   those of the second PE, and so on;
// - function ids are 0, 1, 2, ... per process.
// Query results are int, so -1 (all bits set) never serves as an id.
//
// Pointers handed out point into the table and stay valid until it is
// destroyed, except that adding an entry to a list may move that list's
// entries: a pointer to or into an entry is valid until the next addition to
// its list.
#ifndef KIV_IDTAB_H
#define KIV_IDTAB_H

#include <map>
#include <string>
#include <vector>

namespace vyt {
class design;
}

// A name, a reference name and a numeric id; the base of every record that
// needs them.
class ElemID {
 public:
  ElemID() = default;

  void set_name(const std::string& name);
  // The stored name itself, never NULL.
  std::string* get_name();
  void set_refname(const std::string& refname);
  // The stored reference name itself, never NULL.
  std::string* get_refname();
  void set_id(const unsigned int& id);
  unsigned int get_id() const;

 protected:
  // A PE, bus, transducer, process or function name.
  std::string name;
  // For a function: the name under which it is defined in its process's
  // compiled code; empty for other entries.
  std::string refname;
  unsigned int id = 0;
};

// A set of child ids, kept in the order in which they were first added.
class ElemHier {
 public:
  ElemHier() = default;

  // Appends `id` unless it is already a child.
  void add_child(const unsigned int& id);
  bool has_child(const unsigned int& id) const;
  // add_child for each id of `children`, in order. A NULL pointer adds
  // nothing.
  void add_children(const std::vector<unsigned int>& children);
  void add_children(const std::vector<unsigned int>* children);
  // The child at position `ith`, or -1 at or past the end of the list.
  int get_ith_child(const unsigned int& ith) const;
  int operator[](const unsigned int& ith) const;
  // The child list itself.
  std::vector<unsigned int>* get_children();

 protected:
  std::vector<unsigned int> childList;
};

// One entry of the id table: name, reference name, id and child ids.
// Entries are values: copying one copies its strings and child list.
class Element : public ElemID, public ElemHier {};

class IDTab {
 public:
  // An empty table that keeps its own deep copy of `design` (none for NULL).
  // The caller keeps its design; the copy leaves the cursors of the caller's
  // design at the end of each list.
  explicit IDTab(vyt::design* design);
  IDTab(const IDTab&) = delete;
  IDTab& operator=(const IDTab&) = delete;
  ~IDTab();

  // Replaces the design copy with a new deep copy of `design`, empties every
  // list and the function lists, then enters the design's PEs, buses and
  // transducers with their positions as ids (a nameless element gets an
  // empty name). Processes and functions are left to the caller. NULL
  // changes nothing.
  void setup_idtab(vyt::design* design);

  // Writes the whole table to standard output, for people to read.
  void do_check();

  // Adding entries. Nothing is checked for duplicates or for the relation of
  // an id to its position.
  void set_pe_id(const unsigned int& peId, const std::string& peName);
  void set_bus_id(const unsigned int& busId, const std::string& busName);
  void set_tx_id(const unsigned int& txId, const std::string& txName);
  void set_proc_id(const unsigned int& procId, const std::string& procName);
  // Adds process ids (no id twice) to the PE entry at position `peId` of the
  // PE list. A position at or past the end, or a NULL list, changes nothing.
  void set_pe_proc(const unsigned int& peId, const unsigned int& procId);
  void set_pe_proc(const unsigned int& peId,
                   const std::vector<unsigned int>& procList);
  void set_pe_proc(const unsigned int& peId,
                   const std::vector<unsigned int>* procList);
  // Appends a function entry, without children, to the list of `procId`.
  void set_func_id(const unsigned int& procId, const unsigned int& funcId,
                   const std::string& funcName, std::string funcRefName);
  // Adds callee ids to the first function of `procId` whose id is `funcId`;
  // nothing when there is none (or when the list pointer is NULL).
  void set_func_child(const unsigned int& procId, const unsigned int& funcId,
                      const unsigned int& funcChildId);
  void set_func_children(const unsigned int& procId,
                         const unsigned int& funcId,
                         const std::vector<unsigned int>& funcChildrenId);
  void set_func_children(const unsigned int& procId,
                         const unsigned int& funcId,
                         const std::vector<unsigned int>* funcChildrenId);

  // Queries. Names compare exactly (case matters); the first entry in list
  // order that matches wins. Every lookup of a process id's function list
  // treats a process without one as having an empty list and files that
  // empty list in the map. A process name that no entry has files nothing.

  // The id of the first entry with that name; -1 when there is none.
  int qry_pe_id(const std::string& peName);
  int qry_bus_id(const std::string& busName);
  int qry_tx_id(const std::string& txName);
  int qry_proc_id(const std::string& procName);
  // The id of the first function of the process with that name; -1 when
  // there is none or when no process has that name.
  int qry_func_id(const unsigned int& procID, const std::string& funcName);
  int qry_func_id(const std::string& procName, const std::string& funcName);
  // The id of the bus of the first CONN of the design copy that names the
  // PE; -1 when no CONN names it, that CONN names no bus or the bus is not
  // in the table; -2 when the table has no design copy.
  int qry_pe_bus_id(const std::string& peName);
  // Looks nothing up and always answers 0, whatever the name. Do not use
  // it: qry_pe_id is the lookup of a PE's id.
  [[deprecated("always answers 0; use qry_pe_id")]]
  int find_pe_id(const std::string& peName);

  // The name of the first entry with that id; NULL when there is none.
  std::string* qry_pe_name(const unsigned int& peID);
  std::string* qry_bus_name(const unsigned int& busID);
  std::string* qry_tx_name(const unsigned int& txID);
  std::string* qry_proc_name(const unsigned int& procID);
  std::string* qry_func_name(const unsigned int& procID,
                             const unsigned int& funcID);

  // The first PE (process) entry with that name or id; NULL when none.
  Element* getPe(const std::string& peName);
  Element* getPe(const unsigned int& peId);
  Element* getProc(const std::string& procName);
  Element* getProc(const unsigned int& procId);

  // The process ids of the first PE entry with that id (name); NULL when
  // there is none.
  std::vector<unsigned int>* getPeProcList(const unsigned int& peId);
  std::vector<unsigned int>* getPeProcList(const std::string& peName);

  // The function entry at position `fid` of the process's list; NULL when
  // the position is at or past the end or no process has that name.
  Element* getProcFunc(const unsigned int& pid, const unsigned int& fid);
  Element* getProcFunc(const std::string& procName, const unsigned int& fid);

  // The function list of a process id, never NULL. By name: NULL when no
  // process has that name.
  std::vector<Element>* getProcFuncList(const unsigned int& procId);
  std::vector<Element>* getProcFuncList(const std::string& procName);

  // The lists themselves.
  std::vector<Element>* getPeList();
  std::vector<Element>* getProcList();
  std::vector<Element>* getBusList();
  std::vector<Element>* getTxList();
  std::map<unsigned int, std::vector<Element>>* getFuncList();

 private:
  // The function entry of `procId` whose id is `funcId`, or NULL.
  Element* find_func(const unsigned int& procId, const unsigned int& funcId);

  // The table's own deep copy of the design, or NULL; owned.
  vyt::design* _design = nullptr;
  // PE entries; children are the ids of the PE's processes.
  std::vector<Element> peList;
  // Process entries; no children.
  std::vector<Element> procList;
  // Per process id, its function entries; children are callee ids.
  std::map<unsigned int, std::vector<Element>> funcList;
  std::vector<Element> busList;
  std::vector<Element> txList;
};

#endif
