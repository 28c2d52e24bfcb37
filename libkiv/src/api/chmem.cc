/*
 * Reads and changes a process-to-memory channel by forwarding to its vyt::chmem element. Renaming
 * and route removal also change the design, through helpers in channel_rename and name_lists,
 * while the other setters touch the element alone. The element must be set first; without it the
 * void setters do nothing.
 */
#include "chmem.h"

#include <cstring>
#include <string>
#include <vector>

#include "api_strings.h"
#include "channel_rename.h"
#include "design_elements.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "name_lists.h"

chmem::chmem() : parent(nullptr), _kiv_ch(nullptr) {}

chmem::~chmem() {
  parent = nullptr;
  _kiv_ch = nullptr;
}

design* chmem::getParent() { return parent; }
void chmem::setParent(design* d) { parent = d; }
vyt::chmem* chmem::getTreeDS() { return _kiv_ch; }
void chmem::setTreeDS(vyt::chmem* element) { _kiv_ch = element; }

// With a design, the answer is whatever its error handler returns for the code; without one, the
// code itself.
int chmem::report(int code) { return parent != nullptr ? parent->errhandler->singleError(code) : code; }

#define KIV_CHMEM_ATTRIBUTE(getter, setter, attribute)                             \
  char* chmem::getter() { return _kiv_ch != nullptr ? _kiv_ch->get_##attribute() : nullptr; } \
  void chmem::setter(char* value) {                                                \
    if (_kiv_ch != nullptr) _kiv_ch->set_##attribute(value);                       \
  }
// These setters store any text unchecked against the design; setInterface is the one that first
// compares the process.
KIV_CHMEM_ATTRIBUTE(get_proc1, set_proc1, proc1)
KIV_CHMEM_ATTRIBUTE(getInterface1, setInterface1, interface1)
KIV_CHMEM_ATTRIBUTE(get_memory, set_memory, memory)
KIV_CHMEM_ATTRIBUTE(get_direction, set_direction, type)
KIV_CHMEM_ATTRIBUTE(getLowAddr, setLowAddr, lowaddr)
KIV_CHMEM_ATTRIBUTE(getHighAddr, setHighAddr, highaddr)
#undef KIV_CHMEM_ATTRIBUTE

char* chmem::get_name() { return _kiv_ch != nullptr ? _kiv_ch->get_name() : nullptr; }
void chmem::set_name(char* ch_name) {
  if (_kiv_ch == nullptr) return;
  // The last argument is true here, where the two other channel kinds pass false. The element is
  // renamed only if the helper agrees.
  if (channel_rename::rename_channel(parent, _kiv_ch->get_name(), ch_name, true)) {
    _kiv_ch->set_name(ch_name);
  }
}

char* chmem::get_src() { return get_proc1(); }
char* chmem::get_dest() { return get_memory(); }

int chmem::setInterface(char* procname, char* interface_name) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  const char* process = _kiv_ch->get_proc1();
  // A channel without a process, or a null procname, counts as a mismatch, so interface1 stays as
  // it was.
  if (process == nullptr || procname == nullptr || std::strcmp(process, procname) != 0) {
    return report(KIV_ERROR_INVALID_INTERFACE);
  }
  _kiv_ch->set_interface1(interface_name);
  return KIV_ERROR_NO_ERROR;
}

int chmem::add_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  if (routes == nullptr || routes->kivListSize() == 0) return KIV_ERROR_NO_ERROR;
  // The merged names replace the whole attribute: "r0" plus r0 and r1 becomes "r0 r1".
  const std::string joined = join_blanks(name_lists::merge(_kiv_ch->get_routes(), routes));
  _kiv_ch->set_routes(name_lists::stored(joined));
  return KIV_ERROR_NO_ERROR;
}

kivList<char>* chmem::get_routes() {
  return _kiv_ch != nullptr ? name_lists::to_list(_kiv_ch->get_routes()) : nullptr;
}

int chmem::del_routes(kivList<char>* routes) {
  if (_kiv_ch == nullptr) return KIV_ERROR_INVALID_ARG;
  vyt::chmem* element = _kiv_ch;
  // The helper gets the current text and the design, and hands the remaining names to the callback
  // for storing.
  return name_lists::del_routes(parent, element->get_routes(), routes,
                                [element](const char* kept) { element->set_routes(kept); });
}

kivList<route>* chmem::get_routes_list() {
  return name_lists::routes_of(parent, _kiv_ch != nullptr ? _kiv_ch->get_routes() : nullptr);
}
