// "incs/tlm.h": for every FIFO channel its data size, data bounds, read and
// write events and, when a bus's address table places it or it lies in a
// shared memory, the addresses of its lock byte, start word, end word and
// data area there.
#include <cstdlib>

#include "diagnostics.h"
#include "fifo/fifo_functions.h"
#include "generator.h"

namespace {

std::string fifo_label(vyt::chfifo* fifo) {
  return dorvik::element_label("CHFIFO", fifo->get_name());
}

// The low address of the FIFO's entry in the first address table of the
// last bus that has one; false when no bus places the FIFO.
bool fifo_low_address(vyt::design* des, const char* name, unsigned long& low) {
  bool found = false;
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    if (table == nullptr) continue;
    for (int e = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(e); ++e) {
      if (!generator::equal(entry->get_name(), name)) continue;
      low = std::strtoul(dorvik::required(entry->get_lowaddr(),
                                          dorvik::element_label("CHFIFOENTRY", name), "lowaddr"),
                         nullptr, 16);
      found = true;
      break;
    }
  }
  return found;
}

}  // namespace

void generator::createHeader() {
  dorvik::OutputFile header(ddir + "/incs/tlm.h");
  dorvik::Printer p(header);
  for (int i = 0; vyt::chfifo* fifo = mydesign->get_chfifo_idx(i); ++i) {
    p.emit("#define SIZE_$ch$_fifo\t(unsigned int) $size$$sm$\n",
           {{"ch", fifo->get_name()},
            {"size", dorvik::required(fifo->get_fifo_size(), fifo_label(fifo), "fifo_size")},
            {"sm", equal(fifo->get_implementation(), "SM") ? "-9" : ""}});
  }
  p.emit("\n");
  for (int i = 0; vyt::chfifo* fifo = mydesign->get_chfifo_idx(i); ++i) {
    const std::string high = std::to_string(std::atol(fifo->get_fifo_size()) - 1);
    p.emit(R"(#define $ch$_FIFO_LOW	(unsigned int)	9
#define $ch$_FIFO_HIGH	(unsigned int)	$high$
sc_event $ch$_read_event;
sc_event $ch$_write_event;
)",
           {{"ch", fifo->get_name()}, {"high", high}});
  }
  for (int i = 0; vyt::chfifo* fifo = mydesign->get_chfifo_idx(i); ++i) {
    unsigned long low = 0;
    if (!fifo_low_address(mydesign, fifo->get_name(), low) &&
        dorvik::shared_fifo_place(mydesign, fifo, low) == nullptr)
      continue;
    p.emit(R"(#define ADDR_$ch$_fifo_testandset	(unsigned int)	$lock$
#define ADDR_$ch$_fifo_start	(unsigned int)	$start$
#define ADDR_$ch$_fifo_end	(unsigned int)	$end$
#define ADDR_$ch$_fifo_base	(unsigned int)	$base$
)",
           {{"ch", fifo->get_name()},
            {"lock", dorvik::hex32(low)},
            {"start", dorvik::hex32(low + 1)},
            {"end", dorvik::hex32(low + 5)},
            {"base", dorvik::hex32(low + 9)}});
  }
  header.commit();
}
