// The design's routes: registering, finding and deleting them, assigning
// them to channels by name or as candidate route objects, and taking them
// off again. Every assignment checks everything before it changes
// anything.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "channel_links.h"
#include "conn.h"
#include "design_elements.h"
#include "cascades.h"
#include "kiv_ds_api.h"
#include "name_lists.h"
#include "names.h"
#include "pe.h"
#include "proc.h"
#include "route.h"
#include "channel_routes.h"
#include "route_capacity.h"
#include "tx.h"

namespace {

// Keeps the design's routes in two places, the tree and route_list, and ties them to channels by
// name. addRoute and take_route_out change both places. Assigning and taking off run through one
// pair of methods, set_routes_by_names and unset_routes_by_names; routes_of gives them a
// ChannelRoutes with the calls that differ between point-to-point, memory and FIFO channels. Both
// first choose the names that matter, then check, then change the transducers and the channel.
// Routes taken out wait in retired_routes, since scripts may still hold them.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }

bool contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

// A new list of new copies of names.
kivList<char>* list_of(const std::vector<std::string>& names) {
  kivList<char>* list = new kivList<char>(kiv_names::kMaxPerOwner);
  for (const std::string& n : names) list->append(copy_string(n.c_str()));
  return list;
}

std::vector<std::string> names_of(kivList<char>* names) {
  // Copies the names, so the result stays valid when the list or the routes behind it go. A null
  // list gives no names, null entries are skipped and duplicates stay.
  std::vector<std::string> result;
  for (int i = 0; names != nullptr && i < names->kivListSize(); ++i) {
    if (names->get(i) != nullptr) result.push_back(names->get(i));
  }
  return result;
}

// The fields of a route, registered or a candidate.
struct RouteFields {
  std::string name;
  char* src;
  char* dest;
  char* memory;
  kivList<char>* busses;
  kivList<char>* txs;
};

}  // namespace

route* design::getRoute(char* route_name) {
  if (route_name == nullptr) return nullptr;
  for (int i = 0; i < route_list->kivListSize(); ++i) {
    if (same(route_list->get(i)->get_route_name(), route_name)) return route_list->get(i);
  }
  return nullptr;
}

kivList<route>* design::getRouteList() { return route_list; }

int design::addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs) {
  return addRoute(route_name, src, dest, busses, txs, nullptr);
}

int design::check_route_name(const char* route_name) {
  // Channels keep their route names in one blank-separated string that split_blanks takes apart,
  // so a route called "a b" would come back as two names and an empty one would be lost.
  if (route_name == nullptr || route_name[0] == '\0' || std::strpbrk(route_name, " \t\n\"") != nullptr) {
    if (route_name == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
    return kiv_names::report_refusal(errhandler, std::string("Invalid route name \"") + route_name +
                                                     "\": contains a blank or a double quote");
  }
  if (getRoute(const_cast<char*>(route_name)) != nullptr) return errhandler->singleError(KIV_ERROR_EXIST_ROUTE);
  if (route_list->kivListSize() >= kiv_names::kMaxPerOwner) {
    return kiv_names::report_full(errhandler, "route", route_name, "the design", "routes");
  }
  return KIV_ERROR_NO_ERROR;
}

int design::addRoute(char* route_name, char* src, char* dest, kivList<char>* busses, kivList<char>* txs,
                     char* mem) {
  int code = check_route_name(route_name);
  if (code != KIV_ERROR_NO_ERROR) return code;
  if (!chkRoute(src, dest, busses, txs)) return errhandler->singleError(KIV_ERROR_IMPOS_ROUTE);
  // Never registered itself: it only turns the two lists into the strings the tree element is
  // given. It lives to the end of the function, past the setters that are passed its strings.
  route candidate(route_name, src, dest, mem, busses, txs);
  vyt::route* element = new vyt::route;
  element->set_name(route_name);
  element->set_srcpe(src);
  element->set_destpe(dest);
  element->set_busses(candidate.getTreeDS()->get_busses());
  element->set_txs(candidate.getTreeDS()->get_txs());
  element->set_memory(mem);
  // The tree comes before route_list, so a refusal leaves the list as it was and only the new
  // element has to be freed.
  if (!_kiv_design->add_route_element(element)) {
    delete element;
    return kiv_names::report_full(errhandler, "route", route_name, "the design", "routes");
  }
  route* made = new route;
  made->setTreeDS(element);
  made->setParent(this);
  route_list->append(made);
  addRouteDep(route_name, src, dest, busses, txs);
  return KIV_ERROR_NO_ERROR;
}

void design::addRouteDep(char*, char*, char*, kivList<char>*, kivList<char>*) {}

int design::delRoute(char* route_name) {
  route* doomed = getRoute(route_name);
  if (doomed == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  // A copy, because route_name may point into the route itself, whose tree element is deleted
  // further down.
  const std::string name = route_name;
  cascades::Deletion deletion(this, "route", name);
  if (deletion.nested()) return KIV_ERROR_NO_ERROR;
  // Must come before the route is taken out: unset_routes_by_names passes over names getRoute
  // cannot find, so afterwards the channels would go on carrying the route.
  delRouteDep(doomed);
  take_route_out(name.c_str());
  // Deleted by name, the route is detached like any deleted element (taken
  // off a channel, it stays usable).
  const auto kept = std::find(retired_routes.begin(), retired_routes.end(), doomed);
  if (kept != retired_routes.end()) {
    retired_routes.erase(kept);
    bury(doomed);
  }
  return KIV_ERROR_NO_ERROR;
}

void design::take_route_out(const char* route_name) {
  if (route_name == nullptr) return;
  const std::string name = route_name;
  route* doomed = getRoute(text(name));
  if (doomed != nullptr) {
    // Done before doomed joins retired_routes: afterwards doomed itself would be freed if no
    // script holds it.
    forget_unheld_routes();
    // Takes the entry out of the list only; the object is still used below and then kept in
    // retired_routes.
    route_list->destroy(doomed);
    // Has to precede the deletion of the tree element below, which the object has been using until
    // now.
    doomed->keep_own_copy();
    retired_routes.push_back(doomed);
  }
  for (int i = 0; vyt::route* element = _kiv_design->get_route_idx(i); ++i) {
    if (same(element->get_name(), name.c_str())) {
      _kiv_design->del_route_element(i);
      break;
    }
  }
}

// A deleted route leaves every channel that carries it.
void design::delRouteDep(route* doomed) {
  const std::string name = doomed->get_route_name() == nullptr ? "" : doomed->get_route_name();
  kivList<char>* one = list_of({name});
  // The names are collected first and the channels changed afterwards, so no list is altered while
  // it is walked. Each channel is then looked up again by name and passed over if it is gone.
  std::vector<std::string> p2p;
  std::vector<std::string> mem;
  std::vector<std::string> fifo;
  for (int i = 0; i < chp2p_list->kivListSize(); ++i) {
    if (stringPresent(chp2p_list->get(i)->getTreeDS()->get_routes(), name.c_str())) {
      p2p.push_back(chp2p_list->get(i)->get_name());
    }
  }
  for (int i = 0; i < chmem_list->kivListSize(); ++i) {
    if (stringPresent(chmem_list->get(i)->getTreeDS()->get_routes(), name.c_str())) {
      mem.push_back(chmem_list->get(i)->get_name());
    }
  }
  for (int i = 0; i < chfifo_list->kivListSize(); ++i) {
    if (stringPresent(chfifo_list->get(i)->get_route_name(), name.c_str())) {
      fifo.push_back(chfifo_list->get(i)->get_name());
    }
  }
  // The route goes whatever became of the channel's ends: no channel may
  // go on naming it, so the ends are not checked here.
  for (const std::string& ch : p2p) {
    if (chp2p* c = getChp2p(text(ch))) unset_routes_by_names(routes_of(c), text(ch), one, false);
  }
  for (const std::string& ch : mem) {
    if (chmem* c = getChmem(text(ch))) unset_routes_by_names(routes_of(c), text(ch), one, false);
  }
  for (const std::string& ch : fifo) {
    if (chfifo* c = getChfifo(text(ch))) {
      unset_routes_by_names(routes_of(c), text(ch), one, false);
      remove_unrouted_fifo_manager(ch.c_str());
    }
  }
  name_lists::release(one);
}

bool design::isMemory(char* pe_type) { return same(pe_type, "MEMORY"); }
bool design::isCPU(char* pe_type) { return same(pe_type, "SOFTCPU"); }

conn* design::isConnected(char* pe_name, char* bus_name) {
  if (pe_name == nullptr || bus_name == nullptr) return nullptr;
  for (int i = 0; i < conn_list->kivListSize(); ++i) {
    conn* c = conn_list->get(i);
    if (same(c->get_pe_tx_name(), pe_name) && same(c->get_bus_name(), bus_name)) return c;
  }
  return nullptr;
}

// The PE of that name holds the process; a memory channel's ends are its
// route's PEs, which need only carry the channel.
int design::check_route_ends(const ChannelRoutes& kind, const char* ch_name, const char* src,
                             const char* dest) {
  pe* from = getPE(const_cast<char*>(src));
  pe* to = getPE(const_cast<char*>(dest));
  if (from == nullptr || to == nullptr || !from->hasCh(const_cast<char*>(ch_name)) ||
      !to->hasCh(const_cast<char*>(ch_name))) {
    return errhandler->singleError(KIV_ERROR_NOMATCH_CHROUTE);
  }
  // A null name switches off this end's process lookup: memory channels have none at either end,
  // and the setChfifoRoute for route objects clears the end its manager takes over.
  if (kind.source != nullptr && from->getProc(const_cast<char*>(kind.source)) == nullptr) {
    return errhandler->singleError(KIV_ERROR_NOMATCH_CHROUTE);
  }
  if (kind.destination != nullptr && to->getProc(const_cast<char*>(kind.destination)) == nullptr) {
    return errhandler->singleError(KIV_ERROR_NOMATCH_CHROUTE);
  }
  return KIV_ERROR_NO_ERROR;
}

int design::set_routes_by_names(const ChannelRoutes& kind, char* ch_name, kivList<char>* names) {
  const std::vector<std::string> carried = kind.carried();
  // Example: the channel carries r1 and the names are r1, r2, r2 and an unregistered x. r1 and the
  // second r2 are skipped, x is skipped too, and r2 alone is collected.
  std::vector<std::string> collected;
  for (const std::string& n : names_of(names)) {
    if (contains(collected, n) || contains(carried, n)) continue;
    // An unknown name is passed over only if the channel has routes already. For a channel without
    // any it is collected, and the loop below answers with KIV_ERROR_NOEXIST_ROUTE.
    if (!carried.empty() && getRoute(text(n)) == nullptr) continue;
    collected.push_back(n);
  }
  for (const std::string& n : collected) {
    route* r = getRoute(text(n));
    if (r == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
    int code = check_route_ends(kind, ch_name, r->get_src(), r->get_dest());
    if (code != KIV_ERROR_NO_ERROR) return code;
  }
  std::vector<route*> routes;
  for (const std::string& n : collected) routes.push_back(getRoute(text(n)));
  // The last check before anything changes. It is given all new routes at once; an empty string
  // means there is room for them.
  const std::string full = route_capacity::first_full(this, routes, kind.fifo);
  if (!full.empty()) {
    return kiv_names::report_refusal(errhandler, std::string("Cannot route channel \"") + ch_name +
                                                     "\": " + full + " is full");
  }
  for (route* r : routes) {
    for (const std::string& t : split_blanks(r->getTreeDS()->get_txs())) {
      tx* crossed = getTX(text(t));
      if (crossed != nullptr) crossed->add_to_chlist(ch_name);
    }
  }
  kivList<char>* list = list_of(collected);
  // add comes before write; unset_routes_by_names undoes the two in the opposite order. With
  // nothing collected, as when the channel carries all the names already, both get an empty list
  // and the call succeeds.
  kind.add(list);
  kind.write(list);
  name_lists::release(list);
  return KIV_ERROR_NO_ERROR;
}

int design::unset_routes_by_names(const ChannelRoutes& kind, char* ch_name, kivList<char>* names,
                                  bool checked) {
  const std::vector<std::string> carried = kind.carried();
  std::vector<std::string> collected;
  for (const std::string& n : names_of(names)) {
    // Names the channel does not carry, or the design does not have, are ignored without an error.
    // collected therefore holds registered routes only, and the getRoute results below are used
    // without a null test.
    if (!contains(collected, n) && contains(carried, n) && getRoute(text(n)) != nullptr) {
      collected.push_back(n);
    }
  }
  for (size_t i = 0; checked && i < collected.size(); ++i) {
    route* r = getRoute(text(collected[i]));
    // A memory channel has no processes, so the route's own ends are checked. For the other kinds
    // the PEs of the processes are checked, as a FIFO manager may stand on a route's end where the
    // real writer or reader does not.
    int code = kind.source == nullptr ? check_route_ends(kind, ch_name, r->get_src(), r->get_dest())
                                      : check_process_pes(kind, ch_name);
    if (code != KIV_ERROR_NO_ERROR) return code;
  }
  for (const std::string& n : collected) {
    // Done while the routes are still registered, because their transducers are read from each
    // route's tree element.
    for (const std::string& t : split_blanks(getRoute(text(n))->getTreeDS()->get_txs())) {
      tx* crossed = getTX(text(t));
      if (crossed != nullptr) crossed->rem_from_chlist(ch_name);
    }
  }
  kivList<char>* list = list_of(collected);
  kind.unwrite(list);
  kind.remove(list);
  name_lists::release(list);
  return KIV_ERROR_NO_ERROR;
}

// The PEs running the channel's two processes exist and carry it.
int design::check_process_pes(const ChannelRoutes& kind, const char* ch_name) {
  for (const char* process : {kind.source, kind.destination}) {
    pe* holder = nullptr;
    // The first PE in list order that holds the process counts, whatever the route's ends are.
    // Holding the process is not enough: that PE must also carry the channel.
    for (int i = 0; holder == nullptr && i < pe_list->kivListSize(); ++i) {
      if (pe_list->get(i)->getProc(const_cast<char*>(process)) != nullptr) holder = pe_list->get(i);
    }
    if (holder == nullptr || !holder->hasCh(const_cast<char*>(ch_name))) {
      return errhandler->singleError(KIV_ERROR_NOMATCH_CHROUTE);
    }
  }
  return KIV_ERROR_NO_ERROR;
}

// The calls capture ch and ask it each time, so carried gives the routes at the moment of the
// call. The two process names are read once, here. The record is usable only while the channel
// lives.
design::ChannelRoutes design::routes_of(chp2p* ch) {
  return {"point-to-point",
          [ch] { return split_blanks(ch->getTreeDS()->get_routes()); },
          ch->get_proc1(),
          ch->get_proc2(),
          [ch](kivList<char>* l) { ch->add_routes(l); },
          [ch](kivList<char>* l) { return ch->del_routes(l); },
          [this, ch](kivList<char>* l) { setChp2pRouteDep(ch, l); },
          [this, ch](kivList<char>* l) { unSetChp2pRouteDep(ch, l); },
          false};
}

design::ChannelRoutes design::routes_of(chmem* ch) {
  return {"memory",
          [ch] { return split_blanks(ch->getTreeDS()->get_routes()); },
          nullptr,
          nullptr,
          [ch](kivList<char>* l) { ch->add_routes(l); },
          [ch](kivList<char>* l) { return ch->del_routes(l); },
          [this, ch](kivList<char>* l) { setChmemRouteDep(ch, l); },
          [this, ch](kivList<char>* l) { unSetChmemRouteDep(ch, l); },
          false};
}

// The process names are those set when this runs, which the setChfifoRoute for route objects uses
// to let a manager pass as writer or reader. The last value, true only for this kind, reaches
// route_capacity::first_full.
design::ChannelRoutes design::routes_of(chfifo* ch) {
  return {"FIFO",
          [ch] { return split_blanks(ch->get_route_name()); },
          ch->get_writer_proc_name(),
          ch->get_reader_proc_name(),
          [ch](kivList<char>* l) { ch->add_routes(l); },
          [ch](kivList<char>* l) { return ch->del_routes(l); },
          [this, ch](kivList<char>* l) { setChfifoRouteDep(ch, l); },
          [this, ch](kivList<char>* l) { unSetChfifoRouteDep(ch, l); },
          true};
}

int design::setChp2pRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  // An empty list is refused before the channel is looked up, so this code is returned even for an
  // unknown channel.
  if (names->kivListSize() == 0) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  chp2p* ch = getChp2p(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  return set_routes_by_names(routes_of(ch), ch_name, names);
}

int design::setChmemRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (names->kivListSize() == 0) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  chmem* ch = getChmem(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  return set_routes_by_names(routes_of(ch), ch_name, names);
}

int design::setChfifoRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (names->kivListSize() == 0) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  chfifo* ch = getChfifo(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  return set_routes_by_names(routes_of(ch), ch_name, names);
}

int design::set_chfifo_route(char* ch_name, kivList<char>* names) { return setChfifoRoute(ch_name, names); }

// An empty list is accepted here and for memory channels: nothing is collected and the call
// succeeds. unSetChfifoRoute refuses one.
int design::unSetChp2pRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  chp2p* ch = getChp2p(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  return unset_routes_by_names(routes_of(ch), ch_name, names);
}

int design::unSetChmemRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  chmem* ch = getChmem(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  return unset_routes_by_names(routes_of(ch), ch_name, names);
}

int design::unSetChfifoRoute(char* ch_name, kivList<char>* names) {
  if (ch_name == nullptr || names == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (names->kivListSize() == 0) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  chfifo* ch = getChfifo(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  const int code = unset_routes_by_names(routes_of(ch), ch_name, names);
  // Only after success: a refused call has left the routes in place, and the manager has to stay
  // with them.
  if (code == KIV_ERROR_NO_ERROR) remove_unrouted_fifo_manager(ch_name);
  return code;
}

// A FIFO manager stood in for the writer or the reader on the routes: once
// the channel carries none, the manager process goes with its entries. The
// channel stops naming it first, as deleting a manager deletes its channel.
void design::remove_unrouted_fifo_manager(const char* ch_name) {
  chfifo* ch = getChfifo(const_cast<char*>(ch_name));
  // A null string means no route is left. If the channel had r1 and r2 and only r1 went, it still
  // names r2 and the manager stays.
  if (ch == nullptr || ch->get_route_name() != nullptr) return;
  const std::string manager = channel_links::fifo_manager_on_pe(this, ch_name);
  if (manager.empty()) return;
  ch->set_fifo_manager(nullptr);
  // The manager is known by name only, so its PE is found through the process. If no PE turns up,
  // there is nothing to delete.
  const char* host_name = getPEofProc(const_cast<char*>(manager.c_str()));
  pe* host = host_name == nullptr ? nullptr : getPE(const_cast<char*>(host_name));
  if (host != nullptr) host->delProc(const_cast<char*>(manager.c_str()));
}

int design::un_set_chfifo_route(char* ch_name, kivList<char>* names) {
  return unSetChfifoRoute(ch_name, names);
}

int design::unset_chp2p_route(char* ch_name) {
  chp2p* ch = getChp2p(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  // Having no routes is success, not an error, so clearing a channel twice succeeds both times.
  if (ch->getTreeDS()->get_routes() == nullptr) return KIV_ERROR_NO_ERROR;
  kivList<char>* names = ch->get_routes();
  const int code = unSetChp2pRoute(ch_name, names);
  name_lists::release(names);
  return code;
}

int design::unset_chmem_route(char* ch_name) {
  chmem* ch = getChmem(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  if (ch->getTreeDS()->get_routes() == nullptr) return KIV_ERROR_NO_ERROR;
  kivList<char>* names = ch->get_routes();
  const int code = unSetChmemRoute(ch_name, names);
  name_lists::release(names);
  return code;
}

int design::unset_chfifo_route(char* ch_name) {
  chfifo* ch = getChfifo(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  if (ch->get_route_name() == nullptr) return KIV_ERROR_NO_ERROR;
  // The FIFO hands out its routes as one string, which is turned into a list here. The list
  // belongs to this method and is released after the call.
  kivList<char>* names = name_lists::to_list(ch->get_route_name());
  const int code = unSetChfifoRoute(ch_name, names);
  name_lists::release(names);
  return code;
}
