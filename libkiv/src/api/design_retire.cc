// Taking the design's objects out of use: deleted elements, the objects a
// load replaces, and a design the Python module deletes. Scripts may hold
// pointers to any of them: what a script holds stays allocated, detached,
// until it lets go (retired.h).
#include "design_elements.h"
#include "interface.h"
#include "kiv_ds_api.h"
#include "pe.h"
#include "port.h"
#include "proc.h"
#include "route.h"
#include "tx.h"

#include <vector>

#include "bus.h"
#include "chfifo.h"
#include "chmem.h"
#include "chp2p.h"
#include "conn.h"

void design::bury(pe* object) {
  if (object == nullptr) return;
  kivList<proc>* procs = object->getProcList();
  for (int i = 0; i < procs->kivListSize(); ++i) bury(procs->get(i));
  kivList<port>* ports = object->getPortList();
  for (int i = 0; i < ports->kivListSize(); ++i) buried.bury(ports->get(i));
  // Its lists, which a script may still read, name none of them any more.
  procs->clear();
  ports->clear();
  buried.bury(object, {procs, ports});
}

void design::bury(proc* object) {
  if (object == nullptr) return;
  // The interfaces go on their own: the process no longer frees them.
  kivList<interface>* faces = object->getInterfaceList();
  while (faces->kivListSize() > 0) {
    interface* face = faces->get(0);
    buried.bury(face);
    faces->destroy(face);
  }
  buried.bury(object, {faces});
}

void design::bury(tx* object) {
  if (object == nullptr) return;
  kivList<port>* ports = object->getPortList();
  for (int i = 0; i < ports->kivListSize(); ++i) buried.bury(ports->get(i));
  ports->clear();
  buried.bury(object, {ports});
}

template <class T>
void design::bury_list(kivList<T>*& list) {
  const int capacity = list->capacity();
  for (int i = 0; i < list->kivListSize(); ++i) bury(list->get(i));
  buried.bury(list);
  list = new kivList<T>(capacity);
}

void design::bury_objects() {
  bury_list(pe_list);
  bury_list(bus_list);
  bury_list(conn_list);
  bury_list(tx_list);
  bury_list(chp2p_list);
  bury_list(chmem_list);
  bury_list(chfifo_list);
  bury_list(route_list);
  for (route* taken_out : retired_routes) buried.bury(taken_out);
  retired_routes.clear();
}

void design::forget_unheld_routes() {
  std::vector<route*> held;
  for (route* taken_out : retired_routes) {
    if (retired::is_held(taken_out)) {
      held.push_back(taken_out);
    } else {
      delete taken_out;
    }
  }
  retired_routes.swap(held);
}

void design::retire() {
  if (retired::is_detached(this)) return;
  bury_objects();
  buried.keep_forever();
  if (d_ptr == this) d_ptr = nullptr;
  // The working copy is free for other designs, as when a design is freed.
  work_claim.release();
  // What stays of the design is small: empty lists and the handler.
  delete _kiv_design;
  _kiv_design = new vyt::design;
  // Last: a design no caller holds is freed here.
  retired::keep_forever(this);
}
