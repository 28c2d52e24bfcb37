/*
 * Gives access to one interface element of the design tree; the setters for name, type and method
 * values check the text before writing it. Refusals are reported through the design, found by
 * climbing from the parent process to its PE and on from there. The parent also settles ownership:
 * while it is null, this object deletes the element. Method values go through one table that maps
 * a key to the element's getter and setter.
 */
#include "interface.h"

#include <cstring>

#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "names.h"
#include "pe.h"
#include "channel_links.h"
#include "proc.h"

namespace {

// A writable array because the getters return char*. All interfaces share it, so a caller must
// neither change nor free it.
char kNone[] = "NONE";


// Null equals nothing here, not even another null, so a null key or type never matches.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && !std::strcmp(a, b); }

}  // namespace

interface::interface() : parent(nullptr), _interface(nullptr) {}

interface::interface(char* name, char* type) : parent(nullptr), _interface(new vyt::interface) {
  _interface->set_name(name);
  _interface->set_type(type);
}

interface::~interface() {
  if (parent == nullptr) delete _interface;
}

proc* interface::getParent() { return parent; }
void interface::setParent(proc* p) { parent = p; }
vyt::interface* interface::getTreeDS() { return _interface; }
void interface::setTreeDS(vyt::interface* element) { _interface = element; }

errorHandler* interface::handler() {
  // A gap anywhere in the chain, such as a process without a PE, gives a null handler.
  pe* owner = parent != nullptr ? parent->getParent() : nullptr;
  design* d = owner != nullptr ? owner->getParent() : nullptr;
  return d != nullptr ? d->errhandler : nullptr;
}

int interface::report(int code) {
  errorHandler* h = handler();
  // The caller gets the same code back whether or not there is a handler to record it.
  return h != nullptr ? h->singleError(code) : code;
}

char* interface::getName() { return _interface != nullptr ? _interface->get_name() : nullptr; }

void interface::setName(char* name) {
  if (_interface == nullptr) return;
  if (!kiv_names::is_c_identifier(name)) {
    kiv_names::report_invalid_name(handler(), "interface", name);
    return;
  }
  _interface->set_name(name);
}

char* interface::getType() { return _interface != nullptr ? _interface->get_type() : nullptr; }

void interface::setType(char* type) {
  if (_interface == nullptr) return;
  if (kiv_names::has_double_quote(type)) {
    kiv_names::report_quoted_value(handler(), "type");
    return;
  }
  _interface->set_type(type);
}

namespace {

// Getter and setter of the element attribute that a method key names.
struct MethodKey {
  const char* key;
  char* (vyt::interface::*get)();
  void (vyt::interface::*set)(const char*);
};

const MethodKey* method_key(const char* key) {
  // Static, since the address of an entry is handed out.
  static const MethodKey keys[] = {
      {KIV_SEND_STR, &vyt::interface::get_send, &vyt::interface::set_send},
      {KIV_RECEIVE_STR, &vyt::interface::get_receive, &vyt::interface::set_receive},
      {KIV_R_STR, &vyt::interface::get_read, &vyt::interface::set_read},
      {KIV_W_STR, &vyt::interface::get_write, &vyt::interface::set_write},
      {KIV_FIFO_CH_BR, &vyt::interface::get_blocking_read, &vyt::interface::set_blocking_read},
      {KIV_FIFO_CH_NBR, &vyt::interface::get_nonblocking_read,
       &vyt::interface::set_nonblocking_read},
      {KIV_FIFO_CH_BW, &vyt::interface::get_blocking_write, &vyt::interface::set_blocking_write},
      {KIV_FIFO_CH_NBW, &vyt::interface::get_nonblocking_write,
       &vyt::interface::set_nonblocking_write},
  };
  for (const MethodKey& entry : keys) {
    if (same(entry.key, key)) return &entry;
  }
  return nullptr;
}

}  // namespace

char* interface::getTypeValue(char* type) {
  const MethodKey* key = method_key(type);
  // The key is checked before the element: an unknown key gives "NONE" even without an element,
  // while a known key then gives null.
  if (key == nullptr) return kNone;
  return _interface != nullptr ? (_interface->*(key->get))() : nullptr;
}

int interface::setTypeValue(char* type, char* value) {
  const MethodKey* key = method_key(type);
  if (key == nullptr) return report(KIV_ERROR_NO_INTERFACE_TYPE);
  // Returned without recording a message, unlike the unknown key above.
  if (_interface == nullptr) return KIV_ERROR_INVALID_ARG;
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(handler(), type);
  (_interface->*(key->set))(value);
  return KIV_ERROR_NO_ERROR;
}

char* interface::getSendMethod() {
  if (_interface == nullptr) return kNone;
  const char* type = _interface->get_type();
  // The type decides, not the stored value: an interface of type KIV_RECEIVE_STR answers "NONE"
  // even if its send attribute is set.
  return same(type, KIV_S_R_STR) || same(type, KIV_SEND_STR) ? _interface->get_send() : kNone;
}

char* interface::getRecvMethod() {
  if (_interface == nullptr) return kNone;
  const char* type = _interface->get_type();
  return same(type, KIV_S_R_STR) || same(type, KIV_RECEIVE_STR) ? _interface->get_receive()
                                                                  : kNone;
}

kivList<char>* interface::getAssignedChannelList() {
  return channel_links::channels_of_interface(this);
}
