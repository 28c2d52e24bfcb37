/*
 * Stores what the constructor is given about one port and hands it back through plain getters. The
 * name is the one value held as an own copy; the PE and transducer pointers are borrowed and not
 * freed here. Type and direction are range-checked by their setters but not by the constructor.
 */
#include "port.h"

#include "api_strings.h"
#include "design_elements.h"
#include "kiv_constants.h"
#include "kiv_ds_api.h"
#include "kiv_errors.h"
#include "pe.h"

port::port(char* Name, unsigned ParentType, pe* ParentPE, tx* ParentTX, unsigned PortType,
           unsigned Direction)
    : _kiv_conn(new vyt::conn),
      PortName(copy_string(Name)),
      MyParentPE(ParentPE),
      MyParentTX(ParentTX),
      MyParentType(ParentType),
      MyType(PortType),
      MyDirection(Direction) {}

port::~port() {
  delete[] PortName;
  MyParentPE = nullptr;
  MyParentTX = nullptr;
}

char* port::get_port_name() { return PortName; }

void port::set_port_name(char* name) {
  if (name == nullptr) return;
  // The copy is made before the old name is freed, so passing the pointer from get_port_name()
  // back in works.
  char* copy = copy_string(name);
  delete[] PortName;
  PortName = copy;
}
unsigned port::get_parent_type() { return MyParentType; }
pe* port::get_parent_pe() { return MyParentPE; }
tx* port::get_parent_tx() { return MyParentTX; }
unsigned port::get_port_type() { return MyType; }
unsigned port::get_port_direction() { return MyDirection; }

char* port::display_port_type() {
  // These texts are shared by all ports, so a caller must neither free nor change them.
  static char master[] = "Master", slave[] = "Slave", both[] = "Master/Slave", none[] = "None";
  switch (MyType) {
    case KIV_PORT_MASTER: return master;
    case KIV_PORT_SLAVE: return slave;
    case KIV_PORT_MS: return both;
    default: return none;
  }
}

char* port::display_port_direction() {
  static char in[] = "Input", out[] = "Output", inout[] = "Input/Output", none[] = "None";
  switch (MyDirection) {
    case KIV_PORTDIR_IN: return in;
    case KIV_PORTDIR_OUT: return out;
    case KIV_PORTDIR_INOUT: return inout;
    default: return none;
  }
}

int port::set_port_type(unsigned t) {
  if (t > KIV_PORT_NONE) return KIV_ERROR_INVALID_ARG;
  MyType = t;
  return KIV_ERROR_NO_ERROR;
}

int port::set_port_direction(unsigned d) {
  if (d > KIV_PORTDIR_NONE) {
    // The design is reachable only through the PE, so a port without one just returns the code.
    design* owner = MyParentPE != nullptr ? MyParentPE->getParent() : nullptr;
    return owner != nullptr ? owner->errhandler->singleError(KIV_ERROR_INVALID_ARG)
                            : KIV_ERROR_INVALID_ARG;
  }
  MyDirection = d;
  return KIV_ERROR_NO_ERROR;
}
