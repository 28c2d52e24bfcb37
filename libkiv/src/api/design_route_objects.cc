// Assigning candidate route objects (as route search delivers them) to a
// channel: every candidate is checked as its registration and assignment
// would check it before the first is registered, so a refused assignment
// leaves no route, process or mapping behind.
#include <cstdio>
#include <string>
#include <vector>

#include "api_strings.h"
#include "channel_routes.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "name_lists.h"
#include "names.h"
#include "pe.h"
#include "proc.h"
#include "route.h"

namespace {

// Takes route objects that may not belong to the design yet and assigns them to a channel in two
// phases. candidates_of pairs each usable object with the name it will carry, check_candidate
// tests each pair against the design, and only then does register_candidate add the route under
// that name. The work on the channel's own route list is left to the overloads that take names.
// When no channel has the given name, the point-to-point and memory versions try it as the base
// name of a pair of channels.
char* text(const std::string& s) { return const_cast<char*>(s.c_str()); }

// A candidate with the name it is registered under.
struct Candidate {
  // Borrowed from the caller's list. Registration makes a new route from its fields, so
  // registering does not put this object into route_list.
  route* object;
  std::string name;
};

std::vector<Candidate> candidates_of(kivList<route>* routes) {
  std::vector<Candidate> list;
  for (int i = 0; routes != nullptr && i < routes->kivListSize(); ++i) {
    route* r = routes->get(i);
    // Null entries and routes without a tree element are dropped silently, so the result can be
    // empty although the list is not; callers test the result. A route without a name gets an
    // empty one, which check_route_name refuses.
    if (r != nullptr && r->getTreeDS() != nullptr) {
      list.push_back({r, r->get_route_name() == nullptr ? "" : r->get_route_name()});
    }
  }
  return list;
}

void say_already_registered() {
  std::printf("addRoute error\n");
  std::fflush(stdout);
}

}  // namespace

int design::check_candidate(const ChannelRoutes& kind, const char* ch_name, route* candidate,
                            const std::string& name, bool registered_is_error) {
  // A name already registered stands for the registered route: its ends are checked and the
  // candidate's own fields play no part. With registered_is_error, as memory channels pass it, the
  // name is refused instead.
  route* registered = getRoute(text(name));
  if (registered != nullptr) {
    if (registered_is_error) return errhandler->singleError(KIV_ERROR_EXIST_ROUTE);
    return check_route_ends(kind, ch_name, registered->get_src(), registered->get_dest());
  }
  int code = check_route_name(name.c_str());
  if (code != KIV_ERROR_NO_ERROR) return code;
  kivList<char>* busses = candidate->get_busses();
  kivList<char>* txs = candidate->lists_transducers() ? candidate->get_txs() : nullptr;
  const bool possible = chkRoute(candidate->get_src(), candidate->get_dest(), busses, txs);
  name_lists::release(busses);
  name_lists::release(txs);
  if (!possible) return errhandler->singleError(KIV_ERROR_IMPOS_ROUTE);
  return check_route_ends(kind, ch_name, candidate->get_src(), candidate->get_dest());
}

int design::register_candidate(route* candidate, const std::string& name) {
  kivList<char>* busses = candidate->get_busses();
  kivList<char>* txs = candidate->lists_transducers() ? candidate->get_txs() : nullptr;
  const int code = addRoute(text(name), candidate->get_src(), candidate->get_dest(), busses, txs,
                            candidate->get_memory_name());
  name_lists::release(busses);
  name_lists::release(txs);
  return code;
}

bool design::lists_foreign_route(kivList<route>* routes) {
  for (int i = 0; routes != nullptr && i < routes->kivListSize(); ++i) {
    route* r = routes->get(i);
    // A route without a parent is a free candidate. One with a parent must belong to this design
    // and still be in its route list; one that was taken out since counts as foreign too.
    if (r != nullptr && r->getParent() != nullptr && (r->getParent() != this || !route_list->exists(r))) {
      return true;
    }
  }
  return false;
}

namespace {

// Checks every candidate; the first failure, or 0. New routes must also
// fit into the route list together.
template <class Check>
int check_all(const std::vector<Candidate>& list, Check check) {
  for (const Candidate& c : list) {
    const int code = check(c);
    if (code != KIV_ERROR_NO_ERROR) return code;
  }
  return KIV_ERROR_NO_ERROR;
}

}  // namespace

int design::setChp2pRoute(char* ch_name, kivList<route>* routes) {
  if (ch_name == nullptr || routes == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (lists_foreign_route(routes)) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  const std::vector<Candidate> list = candidates_of(routes);
  // Registers what is new and assigns every candidate to one channel.
  auto assign = [this](chp2p* ch, const std::vector<Candidate>& items) {
    kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
    for (const Candidate& c : items) {
      // A route registered earlier, possibly for another channel, is reused: the line printed is
      // only a notice and the assignment goes on.
      if (getRoute(text(c.name)) != nullptr) say_already_registered(); else register_candidate(c.object, c.name);
      names->append(copy_string(c.name.c_str()));
    }
    const int code = setChp2pRoute(ch->get_name(), names);
    name_lists::release(names);
    return code;
  };
  auto check = [this](chp2p* ch, const std::vector<Candidate>& items) {
    const ChannelRoutes kind = routes_of(ch);
    return check_all(items, [&](const Candidate& c) {
      return check_candidate(kind, ch->get_name(), c.object, c.name, false);
    });
  };
  chp2p* ch = getChp2p(ch_name);
  if (ch != nullptr) {
    if (list.empty()) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
    const int code = check(ch, list);
    if (code != KIV_ERROR_NO_ERROR) return code;
    return assign(ch, list);
  }
  // The base name of a bidirectional pair: the first route goes forward,
  // the last back.
  chp2p* forward = getChp2p(text(std::string(ch_name) + "_F"));
  chp2p* backward = getChp2p(text(std::string(ch_name) + "_B"));
  if (forward == nullptr || backward == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  if (list.empty()) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  // Only the first and the last candidate count. Routes r1 and r2 become r1_F and r2_B. A single
  // route r serves both ways as r_F and r_F_B, since the second name is built on the first.
  const Candidate first{list.front().object, list.front().name + "_F"};
  const Candidate last{list.back().object,
                       (list.size() == 1 ? first.name : list.back().name) + "_B"};
  int code = check(forward, {first});
  if (code == KIV_ERROR_NO_ERROR) code = check(backward, {last});
  if (code != KIV_ERROR_NO_ERROR) return code;
  first.object->set_route_name(text(first.name));
  const int forward_code = assign(forward, {first});
  last.object->set_route_name(text(last.name));
  const int backward_code = assign(backward, {last});
  // The backward half is attempted even when the forward one fails; the forward code is then the
  // one reported.
  return forward_code != KIV_ERROR_NO_ERROR ? forward_code : backward_code;
}

int design::setChmemRoute(char* ch_name, kivList<route>* routes) {
  if (ch_name == nullptr || routes == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (lists_foreign_route(routes)) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  const std::vector<Candidate> list = candidates_of(routes);
  auto check = [this](chmem* ch, const std::vector<Candidate>& items) {
    const ChannelRoutes kind = routes_of(ch);
    return check_all(items, [&](const Candidate& c) {
      return check_candidate(kind, ch->get_name(), c.object, c.name, true);
    });
  };
  auto assign = [this](chmem* ch, const std::vector<Candidate>& items) {
    kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
    for (const Candidate& c : items) {
      register_candidate(c.object, c.name);
      names->append(copy_string(c.name.c_str()));
    }
    const int code = setChmemRoute(ch->get_name(), names);
    name_lists::release(names);
    return code;
  };
  chmem* ch = getChmem(ch_name);
  if (ch != nullptr) {
    if (list.empty()) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
    const int code = check(ch, list);
    if (code != KIV_ERROR_NO_ERROR) return code;
    return assign(ch, list);
  }
  // The base name of a read-write pair: the write half first.
  chmem* writing = getChmem(text(std::string(ch_name) + "_W"));
  chmem* reading = getChmem(text(std::string(ch_name) + "_R"));
  if (writing == nullptr || reading == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  if (list.size() != 1 && list.size() != 2) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  const bool shared = list.size() == 1;
  // One route r is registered twice, as r_W and r_R. Two routes keep their own names, the first
  // for writing and the second for reading.
  const Candidate w{list.front().object, shared ? list.front().name + "_W" : list.front().name};
  const Candidate r{list.back().object, shared ? list.back().name + "_R" : list.back().name};
  int code = check(writing, {w});
  if (code == KIV_ERROR_NO_ERROR) code = check(reading, {r});
  // Neither name is registered while the checks run, so check cannot see that the two are equal;
  // without this test the second registration would collide with the first.
  if (code == KIV_ERROR_NO_ERROR && w.name == r.name) code = errhandler->singleError(KIV_ERROR_EXIST_ROUTE);
  if (code != KIV_ERROR_NO_ERROR) return code;
  if (shared) w.object->set_route_name(text(w.name));
  const int write_code = assign(writing, {w});
  // Renamed only after the write half is assigned, since w.object and r.object are the same route
  // here.
  if (shared) r.object->set_route_name(text(r.name));
  const int read_code = assign(reading, {r});
  return write_code != KIV_ERROR_NO_ERROR ? write_code : read_code;
}

int design::setChfifoRoute(char* ch_name, kivList<route>* routes, int* type) {
  if (ch_name == nullptr || routes == nullptr) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  if (lists_foreign_route(routes)) return errhandler->singleError(KIV_ERROR_INVALID_ARG);
  chfifo* ch = getChfifo(ch_name);
  if (ch == nullptr) return errhandler->singleError(KIV_ERROR_NOEXIST_CH);
  const std::vector<Candidate> list = candidates_of(routes);
  if (list.empty()) return errhandler->singleError(KIV_ERROR_NOEXIST_ROUTE);
  const int mapping = type == nullptr ? KIV_FIFO_MAPPING_TYPE_BASE : *type;
  // A FIFO manager stands in for the writer (reader) on the route's
  // source (destination) PE, so that end's process is not checked.
  ChannelRoutes kind = routes_of(ch);
  // kind is a local copy: clearing an end makes check_route_ends skip the process lookup there,
  // while the PE and its channel are still checked.
  if (mapping == KIV_FIFO_MAPPING_WRITER_PE) kind.source = nullptr;
  if (mapping == KIV_FIFO_MAPPING_READER_PE) kind.destination = nullptr;
  const int code = check_all(list, [&](const Candidate& c) {
    return check_candidate(kind, ch_name, c.object, c.name, false);
  });
  if (code != KIV_ERROR_NO_ERROR) return code;

  if (type != nullptr) ch->set_mapping_type(type);
  // Copies, because the loop may overwrite the channel's process names with the manager's, and
  // they are put back at the end.
  const std::string saved_writer = ch->get_writer_proc_name() ? ch->get_writer_proc_name() : "";
  const std::string saved_reader = ch->get_reader_proc_name() ? ch->get_reader_proc_name() : "";
  const std::string manager = std::string("fifo_manager_") + ch_name;
  kivList<char>* names = new kivList<char>(kiv_names::kMaxPerOwner);
  for (const Candidate& c : list) {
    route* registered = getRoute(text(c.name));
    // For a registered name the registered route supplies the PEs, buses and memory, in line with
    // check_candidate, which tested that route's ends.
    route* fields = registered != nullptr ? registered : c.object;
    if (mapping == KIV_FIFO_MAPPING_WRITER_PE || mapping == KIV_FIFO_MAPPING_READER_PE) {
      const bool writer = mapping == KIV_FIFO_MAPPING_WRITER_PE;
      pe* host = getPE(writer ? fields->get_src() : fields->get_dest());
      // host is not null: check_route_ends has found PEs for both ends. The manager of channel c
      // is fifo_manager_c, and a second route with the same host finds it there instead of adding
      // another.
      if (host->getProc(text(manager)) == nullptr) host->addProc(text(manager));
      proc* stand_in = host->getProc(text(manager));
      if (stand_in != nullptr) stand_in->set_category(const_cast<char*>("FM"));
      // The overload by names reads the process names afresh through routes_of and looks for them
      // on the route's ends, this time without an exemption. The channel therefore has to name the
      // manager during that call.
      if (writer) ch->set_writer_proc(text(manager)); else ch->set_reader_proc(text(manager));
      ch->set_fifo_manager(text(manager));
    } else if (mapping == KIV_FIFO_MAPPING_SHARED_MEMORY) {
      ch->set_SM(fields->get_memory_name());
      kivList<char>* busses = fields->get_busses();
      // first_bus points into busses, so the list is released only after both setters have run. A
      // route without buses passes null to both.
      char* first_bus = busses->kivListSize() > 0 ? busses->get(0) : nullptr;
      ch->set_writer_bus(first_bus);
      ch->set_reader_bus(first_bus);
      name_lists::release(busses);
    }
    if (registered != nullptr) say_already_registered(); else register_candidate(c.object, c.name);
    names->append(copy_string(c.name.c_str()));
  }
  const int result = setChfifoRoute(ch_name, names);
  name_lists::release(names);
  // The saved process name comes back whether or not the assignment succeeded.
  if (mapping == KIV_FIFO_MAPPING_WRITER_PE) ch->set_writer_proc(text(saved_writer));
  if (mapping == KIV_FIFO_MAPPING_READER_PE) ch->set_reader_proc(text(saved_reader));
  return result;
}

int design::set_chfifo_route(char* ch_name, kivList<route>* routes, int* type) {
  return setChfifoRoute(ch_name, routes, type);
}
