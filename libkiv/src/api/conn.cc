#include "conn.h"

#include "design_elements.h"
#include "kiv_ds_api.h"
#include "names.h"
#include "pe.h"
#include "tx.h"

conn::conn() : parent(nullptr), _kiv_conn(nullptr) {}

conn::~conn() {
  parent = nullptr;
  _kiv_conn = nullptr;
}

design* conn::getParent() { return parent; }
void conn::setParent(design* d) { parent = d; }
vyt::conn* conn::getTreeDS() { return _kiv_conn; }
void conn::setTreeDS(vyt::conn* element) { _kiv_conn = element; }

// Setter and getter of one CONN attribute.
#define KIV_CONN_ATTRIBUTE(setter, getter, attribute)                                       \
  void conn::setter(char* value) {                                                          \
    if (_kiv_conn == nullptr) return;                                                       \
    if (kiv_names::has_double_quote(value)) {                                               \
      kiv_names::report_quoted_value(parent != nullptr ? parent->errhandler : nullptr, #attribute); \
      return;                                                                               \
    }                                                                                       \
    _kiv_conn->set_##attribute(value);                                                      \
  }                                                                                         \
  char* conn::getter() { return _kiv_conn != nullptr ? _kiv_conn->get_##attribute() : nullptr; }

KIV_CONN_ATTRIBUTE(set_pe_tx_name, get_pe_tx_name, pe)
KIV_CONN_ATTRIBUTE(set_port_if_name, get_port_if_name, port)
KIV_CONN_ATTRIBUTE(set_conn_type, get_conn_type, perole)
KIV_CONN_ATTRIBUTE(set_bus_name, get_bus_name, bus)
#undef KIV_CONN_ATTRIBUTE

port* conn::get_port() {
  if (parent == nullptr || _kiv_conn == nullptr) return nullptr;
  char* owner = _kiv_conn->get_pe();
  char* port_name = _kiv_conn->get_port();
  if (owner == nullptr || port_name == nullptr) return nullptr;
  if (pe* p = parent->getPE(owner)) return p->getPort(port_name);
  if (tx* t = parent->getTX(owner)) return t->getPort(port_name);
  return nullptr;
}
