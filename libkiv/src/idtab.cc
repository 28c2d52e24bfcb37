/*
 * Keeps named, numbered entries in one list each for PEs, processes, buses and transducers, and in
 * a map of function lists by process id; lookups scan from the front. setup_idtab fills the PE,
 * bus and transducer lists from a private design copy, then callers add processes, link them to
 * PEs and file functions under process ids. Some methods search for an id while others use it as a
 * position, so they agree only while the two are equal. The design copy stays for qry_pe_bus_id,
 * which walks its connections at each call.
 */
#include "idtab.h"

#include <algorithm>
#include <iostream>

#include "design_elements.h"

namespace {

// The first entry of `list` with that name, or NULL.
Element* find_by_name(std::vector<Element>& list, const std::string& name) {
  for (Element& entry : list)
    if (*entry.get_name() == name) return &entry;
  return nullptr;
}

// The first entry of `list` with that id, or NULL.
Element* find_by_id(std::vector<Element>& list, const unsigned int& id) {
  for (Element& entry : list)
    if (entry.get_id() == id) return &entry;
  return nullptr;
}

// Ids have to fit in an int: a larger one would come out negative and look missing to callers that
// test for less than 0.
int id_or_missing(Element* entry) {
  return entry != nullptr ? static_cast<int>(entry->get_id()) : -1;
}

// This is the stored string, so writing through the pointer renames the entry for later lookups.
std::string* name_or_null(Element* entry) {
  return entry != nullptr ? entry->get_name() : nullptr;
}

Element make_entry(const unsigned int& id, const std::string& name) {
  Element entry;
  entry.set_id(id);
  entry.set_name(name);
  return entry;
}

// An attribute value as an entry name: an absent attribute gives "".
std::string name_of(const char* value) {
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

// ---- ElemID ----

void ElemID::set_name(const std::string& name) { this->name = name; }

std::string* ElemID::get_name() { return &name; }

void ElemID::set_refname(const std::string& refname) {
  this->refname = refname;
}

std::string* ElemID::get_refname() { return &refname; }

void ElemID::set_id(const unsigned int& id) { this->id = id; }

unsigned int ElemID::get_id() const { return id; }

// ---- ElemHier ----

void ElemHier::add_child(const unsigned int& id) {
  // Adding 3, 1 and 3 again leaves 3, 1. The check scans the whole list, so its cost grows with
  // the number of children.
  if (!has_child(id)) childList.push_back(id);
}

bool ElemHier::has_child(const unsigned int& id) const {
  return std::find(childList.begin(), childList.end(), id) != childList.end();
}

void ElemHier::add_children(const std::vector<unsigned int>& children) {
  // Passing this object's own child list adds nothing: each id is already present, so the vector
  // does not grow while it is being walked.
  for (unsigned int id : children) add_child(id);
}

void ElemHier::add_children(const std::vector<unsigned int>* children) {
  if (children != nullptr) add_children(*children);
}

int ElemHier::get_ith_child(const unsigned int& ith) const {
  if (ith >= childList.size()) return -1;
  return static_cast<int>(childList[ith]);
}

int ElemHier::operator[](const unsigned int& ith) const {
  return get_ith_child(ith);
}

// Ids pushed through this pointer bypass the duplicate check of add_child.
std::vector<unsigned int>* ElemHier::get_children() { return &childList; }

// ---- IDTab: construction and numbering ----

IDTab::IDTab(vyt::design* design) {
  // Enters nothing in the lists. Until buses are added, qry_pe_bus_id has connections to walk but
  // no bus to find, and answers -1.
  if (design != nullptr) _design = new vyt::design(design);
}

IDTab::~IDTab() { delete _design; }

void IDTab::setup_idtab(vyt::design* design) {
  if (design == nullptr) return;
  // Copy before releasing the old copy, so that any design, even one that
  // shares nothing with the table, is read while it is intact.
  vyt::design* copy = new vyt::design(design);
  // If the copy throws, this point is not reached and the table keeps its old design and lists.
  delete _design;
  _design = copy;

  peList.clear();
  procList.clear();
  funcList.clear();
  busList.clear();
  txList.clear();

  // The walk ends at the first NULL. Three PEs get the ids 0, 1 and 2, which is what lets
  // set_pe_proc use a PE id as a position.
  for (int i = 0; vyt::pe* pe = _design->get_pe_idx(i); ++i)
    set_pe_id(i, name_of(pe->get_name()));
  for (int i = 0; vyt::bus* bus = _design->get_bus_idx(i); ++i)
    set_bus_id(i, name_of(bus->get_name()));
  for (int i = 0; vyt::tx* tx = _design->get_tx_idx(i); ++i)
    set_tx_id(i, name_of(tx->get_name()));
}

void IDTab::do_check() {
  for (Element& pe : peList) {
    std::cout << "PE # :: " << pe.get_id() << " " << "PE Name :: "
              << *pe.get_name() << std::endl;
    for (unsigned int child : *pe.get_children())
      std::cout << "\tProcess # :: " << child << std::endl;
  }
  std::cout << std::endl;

  // The functions of the process at position i are those filed under key i.
  for (unsigned int i = 0; i < procList.size(); ++i) {
    Element& proc = procList[i];
    std::cout << "Process # :: " << proc.get_id() << " "
              << "Process Name :: " << *proc.get_name() << std::endl;
    // Indexing the map files an empty list for a process without functions, so even this printout
    // can add keys to funcList.
    for (Element& func : funcList[i]) {
      std::cout << "\tFunction # :: " << func.get_id() << " "
                << "Function Name :: " << *func.get_name()
                << " Function Ref Name :: " << *func.get_refname()
                << std::endl;
      std::cout << "\t\t";
      for (unsigned int child : *func.get_children())
        std::cout << child << "  ";
      std::cout << std::endl;
    }
  }

  for (Element& bus : busList)
    std::cout << "BUS # :: " << bus.get_id() << " " << "BUS Name :: "
              << *bus.get_name() << std::endl;
  for (Element& tx : txList)
    std::cout << "TX # :: " << tx.get_id() << " " << "TX Name :: "
              << *tx.get_name() << std::endl;
}

// ---- IDTab: adding entries ----

void IDTab::set_pe_id(const unsigned int& peId, const std::string& peName) {
  // The id is only stored, and the entry goes to the end whatever its value. If the first PE gets
  // id 5, getPe(5) finds it, but set_pe_proc reaches it only as position 0.
  peList.push_back(make_entry(peId, peName));
}

void IDTab::set_bus_id(const unsigned int& busId, const std::string& busName) {
  busList.push_back(make_entry(busId, busName));
}

void IDTab::set_tx_id(const unsigned int& txId, const std::string& txName) {
  txList.push_back(make_entry(txId, txName));
}

void IDTab::set_proc_id(const unsigned int& procId,
                        const std::string& procName) {
  // Enters the process without linking it to a PE; that takes a set_pe_proc call.
  procList.push_back(make_entry(procId, procName));
}

void IDTab::set_pe_proc(const unsigned int& peId, const unsigned int& procId) {
  // The PE has to be entered before its processes are linked, or the link is dropped without
  // notice.
  if (peId >= peList.size()) return;
  peList[peId].add_child(procId);
}

// The parameter procList hides the member of that name. The ids are not compared with the process
// entries, so they may be linked before those are added.
void IDTab::set_pe_proc(const unsigned int& peId,
                        const std::vector<unsigned int>& procList) {
  if (peId >= peList.size()) return;
  peList[peId].add_children(procList);
}

void IDTab::set_pe_proc(const unsigned int& peId,
                        const std::vector<unsigned int>* procList) {
  if (peId >= peList.size()) return;
  peList[peId].add_children(procList);
}

void IDTab::set_func_id(const unsigned int& procId, const unsigned int& funcId,
                        const std::string& funcName, std::string funcRefName) {
  Element entry = make_entry(funcId, funcName);
  entry.set_refname(funcRefName);
  // The first function filed under a process id creates its list, whether or not procList has an
  // entry with that id.
  funcList[procId].push_back(entry);
}

Element* IDTab::find_func(const unsigned int& procId,
                          const unsigned int& funcId) {
  // Matches the stored function id, unlike getProcFunc, which takes a position.
  return find_by_id(funcList[procId], funcId);
}

void IDTab::set_func_child(const unsigned int& procId,
                           const unsigned int& funcId,
                           const unsigned int& funcChildId) {
  // The callee id is stored unchecked, so it may name a function that is entered later, or the
  // caller itself.
  if (Element* func = find_func(procId, funcId)) func->add_child(funcChildId);
}

void IDTab::set_func_children(const unsigned int& procId,
                              const unsigned int& funcId,
                              const std::vector<unsigned int>& funcChildrenId) {
  if (Element* func = find_func(procId, funcId))
    func->add_children(funcChildrenId);
}

void IDTab::set_func_children(const unsigned int& procId,
                              const unsigned int& funcId,
                              const std::vector<unsigned int>* funcChildrenId) {
  if (Element* func = find_func(procId, funcId))
    func->add_children(funcChildrenId);
}

// ---- IDTab: queries ----

int IDTab::qry_pe_id(const std::string& peName) {
  return id_or_missing(find_by_name(peList, peName));
}

int IDTab::qry_bus_id(const std::string& busName) {
  return id_or_missing(find_by_name(busList, busName));
}

int IDTab::qry_tx_id(const std::string& txName) {
  return id_or_missing(find_by_name(txList, txName));
}

int IDTab::qry_proc_id(const std::string& procName) {
  return id_or_missing(find_by_name(procList, procName));
}

int IDTab::qry_func_id(const unsigned int& procID,
                       const std::string& funcName) {
  return id_or_missing(find_by_name(funcList[procID], funcName));
}

int IDTab::qry_func_id(const std::string& procName,
                       const std::string& funcName) {
  int procId = qry_proc_id(procName);
  // Has to come before the cast: with a 32-bit unsigned int, -1 would become 4294967295 and be
  // filed as a new key.
  if (procId < 0) return -1;
  return qry_func_id(static_cast<unsigned int>(procId), funcName);
}

int IDTab::qry_pe_bus_id(const std::string& peName) {
  if (_design == nullptr) return -2;
  // An earlier query may have returned midway and left the cursor there, so each walk starts again
  // at the first CONN. Because the cursor is shared, two queries on one table must not overlap.
  _design->set_conn_index(0);
  while (vyt::conn* conn = _design->get_conn_next()) {
    const char* pe = conn->get_pe();
    // The NULL test comes first because comparing a std::string with a null pointer is undefined.
    if (pe == nullptr || peName != pe) continue;
    // Only the first CONN of the PE counts, with or without a bus.
    const char* bus = conn->get_bus();
    if (bus == nullptr) return -1;
    return qry_bus_id(bus);
  }
  return -1;
}

int IDTab::find_pe_id(const std::string& /*peName*/) { return 0; }

std::string* IDTab::qry_pe_name(const unsigned int& peID) {
  return name_or_null(find_by_id(peList, peID));
}

std::string* IDTab::qry_bus_name(const unsigned int& busID) {
  return name_or_null(find_by_id(busList, busID));
}

std::string* IDTab::qry_tx_name(const unsigned int& txID) {
  return name_or_null(find_by_id(txList, txID));
}

std::string* IDTab::qry_proc_name(const unsigned int& procID) {
  return name_or_null(find_by_id(procList, procID));
}

std::string* IDTab::qry_func_name(const unsigned int& procID,
                                  const unsigned int& funcID) {
  return name_or_null(find_func(procID, funcID));
}

Element* IDTab::getPe(const std::string& peName) {
  return find_by_name(peList, peName);
}

Element* IDTab::getPe(const unsigned int& peId) {
  return find_by_id(peList, peId);
}

Element* IDTab::getProc(const std::string& procName) {
  return find_by_name(procList, procName);
}

Element* IDTab::getProc(const unsigned int& procId) {
  return find_by_id(procList, procId);
}

std::vector<unsigned int>* IDTab::getPeProcList(const unsigned int& peId) {
  Element* pe = find_by_id(peList, peId);
  return pe != nullptr ? pe->get_children() : nullptr;
}

std::vector<unsigned int>* IDTab::getPeProcList(const std::string& peName) {
  // Goes from name to id and then to the first entry with that id, so PE ids must be unique. If A
  // and B both had id 3, asking for B would return the list of A.
  int peId = qry_pe_id(peName);
  if (peId < 0) return nullptr;
  return getPeProcList(static_cast<unsigned int>(peId));
}

Element* IDTab::getProcFunc(const unsigned int& pid, const unsigned int& fid) {
  std::vector<Element>& funcs = funcList[pid];
  // A function with id 7 at the front of the list is reached here with 0, but by qry_func_name
  // with 7.
  if (fid >= funcs.size()) return nullptr;
  return &funcs[fid];
}

Element* IDTab::getProcFunc(const std::string& procName,
                            const unsigned int& fid) {
  int procId = qry_proc_id(procName);
  if (procId < 0) return nullptr;
  return getProcFunc(static_cast<unsigned int>(procId), fid);
}

std::vector<Element>* IDTab::getProcFuncList(const unsigned int& procId) {
  // Map entries stay in place when other processes get lists, so this pointer survives such
  // additions; the clear in setup_idtab destroys the list.
  return &funcList[procId];
}

std::vector<Element>* IDTab::getProcFuncList(const std::string& procName) {
  int procId = qry_proc_id(procName);
  if (procId < 0) return nullptr;
  return getProcFuncList(static_cast<unsigned int>(procId));
}

// The vector is a member, so this pointer outlives setup_idtab, which only empties and refills it;
// pointers to its entries do not.
std::vector<Element>* IDTab::getPeList() { return &peList; }

std::vector<Element>* IDTab::getProcList() { return &procList; }

std::vector<Element>* IDTab::getBusList() { return &busList; }

std::vector<Element>* IDTab::getTxList() { return &txList; }

// A find on this map shows whether a process has a list without filing an empty one, as
// getProcFuncList would.
std::map<unsigned int, std::vector<Element>>* IDTab::getFuncList() {
  return &funcList;
}
