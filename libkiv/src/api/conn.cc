/*
 * Reads and changes one connection between a port of a PE or transducer and a bus. Each setter
 * first passes its value through refusal, which checks it against the design and the other
 * connections, and writes to the vyt::conn element only if nothing is reported. The setters return
 * nothing, so a caller notices a refusal through the error handler or by reading the attribute
 * back. get_port follows the stored owner and port names to the port object.
 */
#include "conn.h"

#include <cstring>
#include <string>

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

namespace {

// Null matches nothing, so a connection still lacking its owner or port cannot clash with another.
bool same(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

}  // namespace

// What a design file could not be loaded with is refused: an owner that is
// neither a PE nor a transducer, a port name that is no identifier or that
// the owner uses for another connection, a role other than M, S and MS, a
// bus the design does not hold. The attribute stays as it was.
int conn::refusal(const char* attribute, char* value) {
  errorHandler* h = parent != nullptr ? parent->errhandler : nullptr;
  // The quote check comes before the early return, so it applies even without a design; the later
  // checks need one.
  if (kiv_names::has_double_quote(value)) return kiv_names::report_quoted_value(h, attribute);
  if (value == nullptr || parent == nullptr) return KIV_ERROR_NO_ERROR;
  // The message names the connection by its current values, before the change, with empty text for
  // an absent one.
  const std::string what = std::string("CONN of \"") + (get_pe_tx_name() ? get_pe_tx_name() : "") +
                           "\" port \"" + (get_port_if_name() ? get_port_if_name() : "") + "\": ";
  const bool owner = same(attribute, "pe");
  const bool port_name = same(attribute, "port");
  if (owner && parent->getPE(value) == nullptr && parent->getTX(value) == nullptr) {
    return kiv_names::report_coded(h, KIV_ERROR_NOEXIST_PE,
                                   what + "no PE or transducer \"" + value + "\"");
  }
  if (port_name && !kiv_names::is_c_identifier(value)) {
    return kiv_names::report_invalid_name(h, "port", value);
  }
  if (owner || port_name) {
    // The pair is tested as it would be after the change: the new value for one half, the stored
    // one for the other. If another connection has "cpu" with port "p1", setting port "p1" on a
    // connection of "cpu" is refused.
    const char* new_owner = owner ? value : get_pe_tx_name();
    const char* new_port = port_name ? value : get_port_if_name();
    kivList<conn>* all = parent->getConnList();
    for (int i = 0; i < all->kivListSize(); ++i) {
      conn* other = all->get(i);
      // The connection itself is skipped, so setting a value it already has is no clash.
      if (other != this && same(other->get_pe_tx_name(), new_owner) &&
          same(other->get_port_if_name(), new_port)) {
        return kiv_names::report_coded(h, KIV_ERROR_PORT_EXISTS,
                                       what + "\"" + new_owner + "\" has a port \"" + new_port +
                                           "\" already");
      }
    }
  }
  if (same(attribute, "peRole") && !same(value, "M") && !same(value, "S") && !same(value, "MS")) {
    return kiv_names::report_coded(h, KIV_ERROR_PORT_TYPE_INVALID,
                                   what + "the role \"" + value + "\" is not M, S or MS");
  }
  if (same(attribute, "bus") && parent->getBus(value) == nullptr) {
    return kiv_names::report_coded(h, KIV_ERROR_NOEXIST_BUS, what + "no bus \"" + value + "\"");
  }
  return KIV_ERROR_NO_ERROR;
}

// Setter and getter of one CONN attribute.
#define KIV_CONN_ATTRIBUTE(setter, getter, attribute, name)                                  \
  void conn::setter(char* value) {                                                          \
    if (_kiv_conn == nullptr) return;                                                       \
    if (refusal(name, value) != KIV_ERROR_NO_ERROR) return;                                 \
    _kiv_conn->set_##attribute(value);                                                      \
  }                                                                                         \
  char* conn::getter() { return _kiv_conn != nullptr ? _kiv_conn->get_##attribute() : nullptr; }

// The quoted name must match the one refusal compares, as in "peRole" beside the accessor suffix
// perole; otherwise that attribute's checks would not run.
KIV_CONN_ATTRIBUTE(set_pe_tx_name, get_pe_tx_name, pe, "pe")
KIV_CONN_ATTRIBUTE(set_port_if_name, get_port_if_name, port, "port")
KIV_CONN_ATTRIBUTE(set_conn_type, get_conn_type, perole, "peRole")
KIV_CONN_ATTRIBUTE(set_bus_name, get_bus_name, bus, "bus")
#undef KIV_CONN_ATTRIBUTE

port* conn::get_port() {
  if (parent == nullptr || _kiv_conn == nullptr) return nullptr;
  char* owner = _kiv_conn->get_pe();
  char* port_name = _kiv_conn->get_port();
  if (owner == nullptr || port_name == nullptr) return nullptr;
  // A PE takes precedence: once one has the owner's name, its answer is final and no transducer is
  // tried.
  if (pe* p = parent->getPE(owner)) return p->getPort(port_name);
  if (tx* t = parent->getTX(owner)) return t->getPort(port_name);
  return nullptr;
}
