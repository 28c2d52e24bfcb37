// The design's channels: finding, creating and deleting point-to-point,
// memory and FIFO channels, the names a channel of a direction gets, and
// the FIFO mapping types.
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "channel_rename.h"
#include "channel_routes.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "design_elements.h"
#include "cascades.h"
#include "kiv_ds_api.h"
#include "name_lists.h"
#include "names.h"
#include "pe.h"
#include "proc.h"
#include "route.h"

namespace {

// Creates and deletes the three kinds of channel and keeps their traces elsewhere in the design
// consistent. Creation checks the names, ends and direction, then makes a tree element and an API
// object, and lastly lets an add...Dep method put ports on the processes or the memory. Two-way
// requests are split into two one-way channels. Deletion goes the other way: a del...Dep method
// clears routes, PE ports and bus entries by channel name while the object still exists, then the
// object is retired and the element removed. The lists are shared with the rest of design.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Serves the three channel lists alike. The first match in list order wins; a null name finds
// nothing.
template <class Channel>
Channel* first_named(kivList<Channel>* list, const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < list->kivListSize(); ++i) {
    if (same(list->get(i)->get_name(), name)) return list->get(i);
  }
  return nullptr;
}

// Removes the first tree element of a kind with that name.
template <class Element>
void delete_first_element(vyt::design* tree, Element* (vyt::design::*at)(int),
                          bool (vyt::design::*del)(int), const std::string& name) {
  // Returns straight after the removal, since i no longer fits the changed list. Without a match
  // the tree stays as it is.
  for (int i = 0; Element* element = (tree->*at)(i); ++i) {
    if (same(element->get_name(), name.c_str())) {
      (tree->*del)(i);
      return;
    }
  }
}

// The channels a creation makes: (name, its direction text).
struct Planned {
  std::string name;
  // Borrowed text that the struct does not free; the creators below set it to constants, not to
  // the caller's argument.
  const char* type;
  // True when source and destination trade places, as in the backward half of a two-way channel.
  bool swapped;
};

}  // namespace

chp2p* design::getChp2p(char* ch_name) { return first_named(chp2p_list, ch_name); }
chmem* design::getChmem(char* ch_name) { return first_named(chmem_list, ch_name); }
chfifo* design::getChfifo(char* ch_name) { return first_named(chfifo_list, ch_name); }
chfifo* design::get_chfifo(char* ch_name) { return getChfifo(ch_name); }
kivList<chp2p>* design::getChp2pList() { return chp2p_list; }
kivList<chmem>* design::getChmemList() { return chmem_list; }
kivList<chfifo>* design::getChfifoList() { return chfifo_list; }
kivList<chfifo>* design::get_chfifo_list() { return chfifo_list; }

// halves is the number of channels the request will make. With one free place left, a single
// channel passes but a pair is refused as a whole, so half a pair is never created. Fullness is
// reported before the name is checked.
int design::check_new_channel(const char* kind, const char* kinds, char* ch_name, int list_size,
                              int halves) {
  if (list_size + halves > kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, kind, ch_name, "the design", kinds);
  }
  return channel_rename::check_new_name(this, ch_name);
}

// Nothing is allocated until the last check has passed, so a refused call changes nothing. The
// ends are checked before the direction, so a call wrong in both gets KIV_ERROR_IMPOS_CH.
int design::addChp2p(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name,
                     char* proc2_name, char* direction) {
  if (ch_name == nullptr || pe1_name == nullptr || proc1_name == nullptr || pe2_name == nullptr ||
      proc2_name == nullptr || direction == nullptr) {
    return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  }
  // Decided before the direction is validated, because the capacity check needs to know whether
  // one or two channels are coming.
  const bool pair = same(direction, KIV_BIDIRECTIONAL);
  int code = check_new_channel("point-to-point channel", "point-to-point channels", ch_name,
                               chp2p_list->kivListSize(), pair ? 2 : 1);
  if (code != KIV_ERROR_NO_ERROR) return code;
  pe* pe1 = getPE(pe1_name);
  pe* pe2 = getPE(pe2_name);
  if (pe1 == nullptr || pe1->getProc(proc1_name) == nullptr || pe2 == nullptr ||
      pe2->getProc(proc2_name) == nullptr) {
    return errhandler->singleError(KIV_ERROR_IMPOS_CH);
  }
  if (!pair && !same(direction, KIV_UNIDIRECTIONAL)) {
    return errhandler->singleError(KIV_ERROR_IMPOS_CH_DIRECTION);
  }
  std::vector<Planned> plan;
  if (pair) {
    // A two-way "c" between process p and process q becomes c_F from p to q and c_B from q to p.
    // Both are stored as unidirectional; no channel named plain "c" is made.
    plan = {{std::string(ch_name) + "_F", KIV_UNIDIRECTIONAL, false},
            {std::string(ch_name) + "_B", KIV_UNIDIRECTIONAL, true}};
  } else {
    plan = {{ch_name, KIV_UNIDIRECTIONAL, false}};
  }
  for (const Planned& p : plan) {
    vyt::chp2p* element = new vyt::chp2p;
    element->set_name(p.name.c_str());
    element->set_type(p.type);
    chp2p* made = new chp2p;
    // The element has its name and type before it is attached, since addChp2pDep asks the object
    // for both.
    made->setTreeDS(element);
    made->setParent(this);
    _kiv_design->add_chp2p_element(element);
    chp2p_list->append(made);
    // PE and process must be swapped together, or a process would be looked up in the wrong PE.
    char* src_pe = p.swapped ? pe2_name : pe1_name;
    char* src = p.swapped ? proc2_name : proc1_name;
    char* dest_pe = p.swapped ? pe1_name : pe2_name;
    char* dest = p.swapped ? proc1_name : proc2_name;
    made->set_proc1(src);
    made->set_proc2(dest);
    addChp2pDep(made, src_pe, src, dest_pe, dest);
  }
  return KIV_ERROR_NO_ERROR;
}

// Joins a process to a memory. "RW" makes a write and a read channel with the same two ends; "RD"
// and "WR" make one channel under the given name.
int design::addChmem(char* ch_name, char* pe1_name, char* proc1_name, char* pe2_name,
                     char* mem_name, char* direction) {
  if (ch_name == nullptr || pe1_name == nullptr || proc1_name == nullptr || pe2_name == nullptr ||
      mem_name == nullptr || direction == nullptr) {
    return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  }
  const bool pair = same(direction, "RW");
  int code = check_new_channel("memory channel", "memory channels", ch_name,
                               chmem_list->kivListSize(), pair ? 2 : 1);
  if (code != KIV_ERROR_NO_ERROR) return code;
  pe* pe1 = getPE(pe1_name);
  // The named PE and the PE that holds the memory are checked separately. addChmemDep later
  // searches the named PE first and then the whole design.
  if (pe1 == nullptr || pe1->getProc(proc1_name) == nullptr || getPE(pe2_name) == nullptr ||
      getPE(getPEofMem(mem_name)) == nullptr) {
    return errhandler->singleError(KIV_ERROR_IMPOS_CH);
  }
  if (!pair && !same(direction, "RD") && !same(direction, "WR")) {
    return errhandler->singleError(KIV_ERROR_IMPOS_CH_DIRECTION);
  }
  std::vector<Planned> plan;
  if (pair) {
    plan = {{std::string(ch_name) + "_W", "WR", false}, {std::string(ch_name) + "_R", "RD", false}};
  } else {
    // The direction was validated above, so whatever is not "RD" here is "WR".
    plan = {{ch_name, same(direction, "RD") ? "RD" : "WR", false}};
  }
  for (const Planned& p : plan) {
    vyt::chmem* element = new vyt::chmem;
    element->set_name(p.name.c_str());
    element->set_type(p.type);
    chmem* made = new chmem;
    made->setTreeDS(element);
    made->setParent(this);
    _kiv_design->add_chmem_element(element);
    chmem_list->append(made);
    made->set_proc1(proc1_name);
    made->set_memory(mem_name);
    // Runs once for each half: for "RW" the process and the memory each get a WR port for the _W
    // channel and an RD port for the _R channel.
    addChmemDep(made, pe1_name, proc1_name, pe2_name, mem_name);
  }
  return KIV_ERROR_NO_ERROR;
}

// Takes no direction: data runs from the writer to the reader, so exactly one channel is made and
// no suffix is added.
int design::addChfifo(char* ch_name, char* pe1_name, char* writer_proc_name, char* pe2_name,
                      char* reader_proc_name) {
  if (ch_name == nullptr || pe1_name == nullptr || writer_proc_name == nullptr ||
      pe2_name == nullptr || reader_proc_name == nullptr) {
    return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  }
  int code = check_new_channel("FIFO channel", "FIFO channels", ch_name, chfifo_list->kivListSize(), 1);
  if (code != KIV_ERROR_NO_ERROR) return code;
  pe* pe1 = getPE(pe1_name);
  pe* pe2 = getPE(pe2_name);
  if (pe1 == nullptr || pe1->getProc(writer_proc_name) == nullptr || pe2 == nullptr ||
      pe2->getProc(reader_proc_name) == nullptr) {
    return errhandler->singleError(KIV_ERROR_IMPOS_CH);
  }
  vyt::chfifo* element = new vyt::chfifo;
  element->set_name(ch_name);
  chfifo* made = new chfifo;
  made->setTreeDS(element);
  made->setParent(this);
  _kiv_design->add_chfifo_element(element);
  chfifo_list->append(made);
  made->set_writer_proc(writer_proc_name);
  made->set_reader_proc(reader_proc_name);
  // Needs the channel's name, so it follows setTreeDS. The PE names serve just to find the
  // processes and are not stored here.
  addChfifoDep(made, pe1_name, writer_proc_name, pe2_name, reader_proc_name);
  return KIV_ERROR_NO_ERROR;
}

int design::add_chfifo(char* ch_name, char* pe1_name, char* writer_proc_name, char* pe2_name,
                       char* reader_proc_name) {
  return addChfifo(ch_name, pe1_name, writer_proc_name, pe2_name, reader_proc_name);
}

// An unknown or null name is reported and returns early, so the name copy below never starts from
// null.
int design::delChp2p(char* ch_name) {
  chp2p* doomed = getChp2p(ch_name);
  if (doomed == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  // Copied because the argument may be the channel's own text, while the name is needed until the
  // element is removed at the end.
  const std::string name = ch_name;
  cascades::Deletion deletion(this, "p2p channel", name);
  // Must come before the first change: a nested deletion leaves the work to the one already under
  // way and returns success. The guard object lives until the function returns, so it spans the
  // whole clean-up.
  if (deletion.nested()) return KIV_ERROR_NO_ERROR;
  // Takes the channel object itself, so it has to run before the object leaves the list and is
  // buried.
  delChp2pDep(doomed);
  chp2p_list->destroy(doomed);
  bury(doomed);
  delete_first_element(_kiv_design, &vyt::design::get_chp2p_idx, &vyt::design::del_chp2p_element, name);
  return KIV_ERROR_NO_ERROR;
}

// Keeps the same order as delChp2p: guard, dependents, object, element. The guard is given its own
// kind text, so a memory channel is told apart from a point-to-point one of the same name.
int design::delChmem(char* ch_name) {
  chmem* doomed = getChmem(ch_name);
  if (doomed == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  const std::string name = ch_name;
  cascades::Deletion deletion(this, "memory channel", name);
  if (deletion.nested()) return KIV_ERROR_NO_ERROR;
  delChmemDep(doomed);
  chmem_list->destroy(doomed);
  bury(doomed);
  delete_first_element(_kiv_design, &vyt::design::get_chmem_idx, &vyt::design::del_chmem_element, name);
  return KIV_ERROR_NO_ERROR;
}

// Follows the order of the other two deletions; delChfifoDep differs in how it finds the routes.
int design::delChfifo(char* ch_name) {
  chfifo* doomed = getChfifo(ch_name);
  if (doomed == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  const std::string name = ch_name;
  cascades::Deletion deletion(this, "FIFO channel", name);
  if (deletion.nested()) return KIV_ERROR_NO_ERROR;
  delChfifoDep(doomed);
  chfifo_list->destroy(doomed);
  bury(doomed);
  delete_first_element(_kiv_design, &vyt::design::get_chfifo_idx, &vyt::design::del_chfifo_element,
                       name);
  return KIV_ERROR_NO_ERROR;
}

int design::del_chfifo(char* ch_name) { return delChfifo(ch_name); }

// Tries point-to-point channels first, then memory channels, and deletes at most one. The name of
// a FIFO channel gives KIV_ERROR_NOEXIST_CH here; those go through delChfifo.
int design::delCh(char* ch_name) {
  if (getChp2p(ch_name) != nullptr) return delChp2p(ch_name);
  if (getChmem(ch_name) != nullptr) return delChmem(ch_name);
  return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
}

// Tells which names a creation with this direction would use, without creating anything: "c" with
// "RW" gives c_R and c_W. The result is a new list and never null; it is empty for a null name or
// an unknown direction. The order is not that of creation, as addChmem makes the _W channel first.
kivList<char>* design::getNewChannelName(char* name, char* macro) {
  kivList<char>* names = new kivList<char>;
  if (name == nullptr) return names;
  std::vector<std::string> made;
  if (same(macro, "RD") || same(macro, "WR") || same(macro, KIV_UNIDIRECTIONAL)) {
    made = {name};
  } else if (same(macro, KIV_BIDIRECTIONAL)) {
    made = {std::string(name) + "_F", std::string(name) + "_B"};
  } else if (same(macro, "RW")) {
    made = {std::string(name) + "_R", std::string(name) + "_W"};
  }
  // The list gets its own copies, because the strings in made end with this call.
  for (const std::string& n : made) names->append(copy_string(n.c_str()));
  return names;
}

// Returns constant text that the caller must neither change nor free. Null and unknown values
// share the text "NO_MAPPING_TYPE", which differs from the "NONE" of an explicit
// KIV_FIFO_MAPPING_NONE.
char* design::display_mapping_type(int* type) {
  if (type == nullptr) return const_cast<char*>("NO_MAPPING_TYPE");
  switch (*type) {
    case KIV_FIFO_MAPPING_WRITER_PE: return const_cast<char*>("WRITER PE");
    case KIV_FIFO_MAPPING_READER_PE: return const_cast<char*>("READER PE");
    case KIV_FIFO_MAPPING_SHARED_MEMORY: return const_cast<char*>("SHARED MEMORY");
    case KIV_FIFO_MAPPING_TRANSDUCER: return const_cast<char*>("TRANSDUCER");
    case KIV_FIFO_MAPPING_INTRA_PE: return const_cast<char*>("LOCAL ACCESS");
    case KIV_FIFO_MAPPING_NONE: return const_cast<char*>("NONE");
    default: return const_cast<char*>("NO_MAPPING_TYPE");
  }
}

// True for the shared memory and transducer mappings alone; null gives false.
bool design::show_chfifo_routes(int* type) {
  return type != nullptr &&
         (*type == KIV_FIFO_MAPPING_SHARED_MEMORY || *type == KIV_FIFO_MAPPING_TRANSDUCER);
}

// Each call allocates a new int that the caller must delete. It suits the two methods above, which
// take the type by pointer.
int* design::get_mapping_type_ptr(int type) { return new int(type); }

// Ports of a new channel: the source process sends, the destination
// receives; a memory channel's process and memory carry its access type.
void design::addChp2pDep(chp2p* ch, char* pe1_name, char* proc1_name, char* pe2_name,
                         char* proc2_name) {
  // Channels made by addChp2p are stored as unidirectional, each half of a pair included, so they
  // get "S" at the source and "R" at the destination. "SR" is for a channel whose own direction is
  // bidirectional.
  const bool both = same(ch->get_direction(), KIV_BIDIRECTIONAL);
  pe* pe1 = getPE(pe1_name);
  pe* pe2 = getPE(pe2_name);
  // An end that cannot be found is skipped, and the other end still gets its port.
  proc* source = pe1 == nullptr ? nullptr : pe1->getProc(proc1_name);
  proc* destination = pe2 == nullptr ? nullptr : pe2->getProc(proc2_name);
  if (source != nullptr) source->addAnchor(ch->get_name(), const_cast<char*>(both ? "SR" : "S"));
  if (destination != nullptr) {
    destination->addAnchor(ch->get_name(), const_cast<char*>(both ? "SR" : "R"));
  }
}

void design::addChmemDep(chmem* ch, char* pe1_name, char* proc1_name, char* pe2_name,
                         char* mem_name) {
  pe* pe1 = getPE(pe1_name);
  proc* process = pe1 == nullptr ? nullptr : pe1->getProc(proc1_name);
  if (process != nullptr) process->addAnchor(ch->get_name(), ch->get_direction());
  pe* pe2 = getPE(pe2_name);
  // Looks in the named PE first, so that a memory there is preferred to one of the same name
  // elsewhere in the design.
  vyt::memory* memory = pe2 == nullptr ? nullptr : pe2->find_memory(mem_name);
  if (memory == nullptr) memory = getMem(mem_name);
  if (memory == nullptr) return;
  vyt::port* port = new vyt::port;
  port->set_type(ch->get_direction());
  port->set_anchor(ch->get_name());
  // The memory owns the port once it accepts it; if it refuses, the port is still ours and has to
  // be freed here.
  if (!memory->add_port_element(port)) delete port;
}

void design::addChfifoDep(chfifo* ch, char* pe1_name, char* writer_proc_name, char* pe2_name,
                          char* reader_proc_name) {
  pe* pe1 = getPE(pe1_name);
  pe* pe2 = getPE(pe2_name);
  proc* writer = pe1 == nullptr ? nullptr : pe1->getProc(writer_proc_name);
  proc* reader = pe2 == nullptr ? nullptr : pe2->getProc(reader_proc_name);
  // The access type is seen from the process: the writer's port is "WR" and the reader's is "RD".
  if (writer != nullptr) writer->addAnchor(ch->get_name(), const_cast<char*>("WR"));
  if (reader != nullptr) reader->addAnchor(ch->get_name(), const_cast<char*>("RD"));
}

// A deleted channel takes its routes with it, then leaves no port and no
// bus entry behind.
void design::delChp2pDep(chp2p* ch) {
  const std::string name = ch->get_name() == nullptr ? "" : ch->get_name();
  // The list of route names is released here after use. Routes are unset first, while the channel
  // object can still be asked for them.
  kivList<char>* routes = ch->get_routes();
  unset_routes_by_names(routes_of(ch), const_cast<char*>(name.c_str()), routes, false);
  name_lists::release(routes);
  // Goes through every PE and bus by name rather than just the two ends, so the ends need not be
  // known here.
  for (int i = 0; i < pe_list->kivListSize(); ++i) pe_list->get(i)->delChp2p(const_cast<char*>(name.c_str()));
  for (int i = 0; i < bus_list->kivListSize(); ++i) bus_list->get(i)->delChp2pEntry(name.c_str());
}

// Same steps as for a point-to-point channel, with the memory-channel removals of PE and bus.
void design::delChmemDep(chmem* ch) {
  const std::string name = ch->get_name() == nullptr ? "" : ch->get_name();
  kivList<char>* routes = ch->get_routes();
  unset_routes_by_names(routes_of(ch), const_cast<char*>(name.c_str()), routes, false);
  name_lists::release(routes);
  for (int i = 0; i < pe_list->kivListSize(); ++i) pe_list->get(i)->delChmem(const_cast<char*>(name.c_str()));
  for (int i = 0; i < bus_list->kivListSize(); ++i) bus_list->get(i)->delChmemEntry(name.c_str());
}

// The FIFO channel's route names are split: a channel may carry several.
void design::delChfifoDep(chfifo* ch) {
  const std::string name = ch->get_name() == nullptr ? "" : ch->get_name();
  // Without a route name the route steps are skipped, but the PE and bus entries below are still
  // cleared.
  if (ch->get_route_name() != nullptr) {
    kivList<char>* routes = name_lists::to_list(ch->get_route_name());
    unset_routes_by_names(routes_of(ch), const_cast<char*>(name.c_str()), routes, false);
    name_lists::release(routes);
    // Has to follow the unsetting of the routes, because it deals with what is left unrouted.
    remove_unrouted_fifo_manager(name.c_str());
  }
  for (int i = 0; i < pe_list->kivListSize(); ++i) pe_list->get(i)->delChfifo(const_cast<char*>(name.c_str()));
  for (int i = 0; i < bus_list->kivListSize(); ++i) bus_list->get(i)->delChfifoEntry(name.c_str());
}

// Frees the channel and route objects but leaves the pointers in the four lists, so the lists must
// not be read afterwards.
void design::delete_channel_objects() {
  for (int i = 0; i < chp2p_list->kivListSize(); ++i) delete chp2p_list->get(i);
  for (int i = 0; i < chmem_list->kivListSize(); ++i) delete chmem_list->get(i);
  for (int i = 0; i < chfifo_list->kivListSize(); ++i) delete chfifo_list->get(i);
  for (int i = 0; i < route_list->kivListSize(); ++i) delete route_list->get(i);
  // A route must be in route_list or in retired_routes, never in both, or it would be deleted
  // twice.
  for (route* retired : retired_routes) delete retired;
  retired_routes.clear();
}
