/*
 * Reads and changes a process-to-process channel by forwarding to its vyt::chp2p element. Each end
 * is a process name with an interface name, and setInterface picks the end by comparing processes.
 * Renaming and route removal also work on the design through shared helpers; the rest stays on the
 * element, which must be set first.
 */
#include "chp2p.h"

#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "channel_rename.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "name_lists.h"

namespace {

// Null equals nothing, not even another null, so an end without a process never matches a null
// procname.
bool same(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

chp2p::chp2p() : parent(nullptr), _kiv_ch(nullptr) {}

chp2p::~chp2p() {
  parent = nullptr;
  _kiv_ch = nullptr;
}

design* chp2p::getParent() { return parent; }
void chp2p::setParent(design* d) { parent = d; }
vyt::chp2p* chp2p::getTreeDS() { return _kiv_ch; }
void chp2p::setTreeDS(vyt::chp2p* element) { _kiv_ch = element; }

// The design's error handler decides the returned value; without a design the code goes back
// unreported.
int chp2p::report(int code) { return parent != nullptr ? parent->errhandler->singleError(code) : code; }

#define KIV_CHP2P_ATTRIBUTE(getter, setter, attribute)                             \
  char* chp2p::getter() { return _kiv_ch != nullptr ? _kiv_ch->get_##attribute() : nullptr; } \
  void chp2p::setter(char* value) {                                                \
    if (_kiv_ch != nullptr) _kiv_ch->set_##attribute(value);                       \
  }
// Void setters: without an element the value is silently dropped.
KIV_CHP2P_ATTRIBUTE(get_proc1, set_proc1, proc1)
KIV_CHP2P_ATTRIBUTE(getInterface1, setInterface1, interface1)
KIV_CHP2P_ATTRIBUTE(get_proc2, set_proc2, proc2)
KIV_CHP2P_ATTRIBUTE(getInterface2, setInterface2, interface2)
KIV_CHP2P_ATTRIBUTE(get_direction, set_direction, type)
#undef KIV_CHP2P_ATTRIBUTE

char* chp2p::get_name() { return _kiv_ch != nullptr ? _kiv_ch->get_name() : nullptr; }
void chp2p::set_name(char* ch_name) {
  if (_kiv_ch == nullptr) return;
  // The helper updates the design's references first; if it answers false, the element keeps its
  // old name too.
  if (channel_rename::rename_channel(parent, _kiv_ch->get_name(), ch_name, false)) {
    _kiv_ch->set_name(ch_name);
  }
}

char* chp2p::get_src() { return get_proc1(); }
char* chp2p::get_dest() { return get_proc2(); }

int chp2p::setInterface(char* procname, char* interface_name) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  // The first end wins: if both ends name the same process, only interface1 is changed here, and
  // interface2 needs setInterface2.
  if (same(_kiv_ch->get_proc1(), procname)) {
    _kiv_ch->set_interface1(interface_name);
  } else if (same(_kiv_ch->get_proc2(), procname)) {
    _kiv_ch->set_interface2(interface_name);
  } else {
    return report(KIV_ERROR_INVALID_INTERFACE);
  }
  return KIV_ERROR_NO_ERROR;
}

int chp2p::add_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  if (routes == nullptr || routes->kivListSize() == 0) return KIV_ERROR_NO_ERROR;
  // Names already carried are not repeated: "r0 r1" plus r1 and r2 is stored as "r0 r1 r2".
  const std::string joined = join_blanks(name_lists::merge(_kiv_ch->get_routes(), routes));
  _kiv_ch->set_routes(name_lists::stored(joined));
  return KIV_ERROR_NO_ERROR;
}

kivList<char>* chp2p::get_routes() {
  return _kiv_ch != nullptr ? name_lists::to_list(_kiv_ch->get_routes()) : nullptr;
}

int chp2p::del_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  vyt::chp2p* element = _kiv_ch;
  // The callback is what writes the remaining names back to the element.
  return name_lists::del_routes(parent, element->get_routes(), routes,
                                [element](const char* kept) { element->set_routes(kept); });
}

kivList<route>* chp2p::get_routes_list() {
  return name_lists::routes_of(parent, _kiv_ch != nullptr ? _kiv_ch->get_routes() : nullptr);
}
