// The FIFO functions of a FIFO held in a shared memory: a lock byte, a start
// (read) and an end (write) position and the ring of SIZE_<ch>_fifo bytes
// behind them, all reached over the memory's bus. A function takes the lock
// by test-and-set (polling every nanosecond), reads both positions, moves
// its bytes packet by packet (a packet stops at the ring's end and the rest
// goes on from the ring's start), writes both positions back, releases the
// lock and notifies the other end. The positions count modulo twice the
// ring's size, so equal positions mean empty and positions a ring apart
// full: the ring holds exactly SIZE_<ch>_fifo bytes and every byte the
// functions touch lies inside the FIFO's window.
#include <cstdlib>
#include <iostream>

#include "diagnostics.h"
#include "fifo_functions.h"

namespace dorvik {

namespace {

vyt::bus* bus_called(vyt::design* des, const char* name) {
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b)
    if (generator::equal(bus->get_name(), name)) return bus;
  return nullptr;
}

}  // namespace

bool memory_window(vyt::bus* bus, const char* mem, unsigned long& low, unsigned long& high) {
  vyt::addrtable* table = bus != nullptr ? bus->get_addrtable_idx(0) : nullptr;
  for (int e = 0; table != nullptr && table->get_mementry_idx(e) != nullptr; ++e) {
    vyt::mementry* entry = table->get_mementry_idx(e);
    if (!generator::equal(entry->get_name(), mem) || entry->get_lowaddr() == nullptr ||
        entry->get_highaddr() == nullptr)
      continue;
    low = std::strtoul(entry->get_lowaddr(), nullptr, 0);
    high = std::strtoul(entry->get_highaddr(), nullptr, 0);
    return true;
  }
  return false;
}

vyt::bus* fifo_entry_bus(vyt::design* des, const char* fifo, unsigned long& low) {
  vyt::bus* found = nullptr;
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    for (int e = 0; table != nullptr && table->get_chfifoentry_idx(e) != nullptr; ++e) {
      vyt::chfifoentry* entry = table->get_chfifoentry_idx(e);
      if (!generator::equal(entry->get_name(), fifo) || entry->get_lowaddr() == nullptr) continue;
      low = std::strtoul(entry->get_lowaddr(), nullptr, 16);
      found = bus;
      break;
    }
  }
  return found;
}

namespace {

// The bus of the first connection of the PE holding memory `mem`, as the
// model reaches the memory; NULL when no PE holds it or that PE has none.
vyt::bus* memory_bus(vyt::design* des, const char* mem) {
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    bool holds = false;
    for (int m = 0; vyt::memory* memory = pe->get_memory_idx(m); ++m)
      holds = holds || generator::equal(memory->get_name(), mem);
    if (!holds) continue;
    for (int c = 0; vyt::conn* conn = des->get_conn_idx(c); ++c)
      if (generator::equal(conn->get_pe(), pe->get_name())) return bus_called(des, conn->get_bus());
    return nullptr;
  }
  return nullptr;
}

bool unplaced_shared_fifo(vyt::design* des, vyt::chfifo* fifo) {
  unsigned long ignored = 0;
  return generator::equal(fifo->get_implementation(), "SM") && fifo->get_memory_id() != nullptr &&
         fifo_entry_bus(des, fifo->get_name(), ignored) == nullptr;
}

}  // namespace

vyt::bus* shared_fifo_place(vyt::design* des, vyt::chfifo* fifo, unsigned long& low) {
  if (vyt::bus* bus = fifo_entry_bus(des, fifo->get_name(), low)) return bus;
  if (!unplaced_shared_fifo(des, fifo)) return nullptr;
  const char* mem = fifo->get_memory_id();
  vyt::bus* bus = memory_bus(des, mem);
  unsigned long mem_low = 0, mem_high = 0;
  if (!memory_window(bus, mem, mem_low, mem_high)) return nullptr;
  // The FIFOs of the memory that no entry places lie one after the other
  // from the start of its window, in design order.
  low = mem_low;
  for (int i = 0; vyt::chfifo* before = des->get_chfifo_idx(i); ++i) {
    if (before == fifo) return bus;
    if (unplaced_shared_fifo(des, before) && generator::equal(before->get_memory_id(), mem) &&
        before->get_fifo_size() != nullptr)
      low += std::strtoul(before->get_fifo_size(), nullptr, 10);
  }
  return bus;
}

void emit_fifo_control_clears(Printer& p, generator& gen, vyt::design* des, vyt::memory* mem) {
  for (int i = 0; vyt::chfifo* fifo = des->get_chfifo_idx(i); ++i) {
    if (!generator::equal(fifo->get_memory_id(), mem->get_name())) continue;
    const char* bus_name = gen.get_bus(des, mem->get_name());
    unsigned long low = 0, high = 0, fifo_low = 0;
    if (bus_name == nullptr || !memory_window(bus_called(des, bus_name), mem->get_name(), low, high) ||
        shared_fifo_place(des, fifo, fifo_low) == nullptr)
      continue;
    p.emit("\t\tmemset(mem_$mem$+$offset$,0,9);\n",
           {{"mem", mem->get_name()}, {"offset", std::to_string(fifo_low - low)}});
  }
}

void FifoFunctions::emit_shared_memory(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind) {
  const char* bus = gen_.get_bus(des_, fifo->get_memory_id());
  DORVIK_CHECK(bus != nullptr, "fifo_shared_memory", "memory bus checked by validation");
  const bool writing = kind == Kind::BlockingWrite || kind == Kind::NonblockingWrite;
  const bool blocking = kind == Kind::BlockingWrite || kind == Kind::BlockingRead;
  const std::string ch = fifo->get_name();
  const Vars vars = {{"name", end.name},
                     {"ch", ch},
                     {"bus", bus},
                     {"self", end.self},
                     {"pos", writing ? "end" : "start"},
                     {"space", writing ? "free_space" : "used_space"},
                     {"event", writing ? "read_event" : "write_event"},
                     {"what", writing ? "free space" : "data"}};
  p.emit(R"(extern "C" bool $name$(void *ptr, int size){
	if (SIZE_$ch$_fifo<size) return false;
)",
         vars);
  emit_prologue(p, end);
  blocks_.emit_module_pointer(p, end);
  p.emit(R"(	unsigned char *pPos = (unsigned char*) ptr;
	const unsigned int ring=SIZE_$ch$_fifo;
	unsigned int start,end,used_space,free_space;
)",
         vars);
  if (blocking) p.emit("\twhile(1){\n");
  p.emit(R"(	//test and set first byte of memory
	while(p->$bus$busport->test_and_set(P_ID_$self$,ADDR_$ch$_fifo_testandset)==false){
		//wait and poll
		wait(1,SC_NS);
	}
	//get the start and end pointers
	p->$bus$busport->read(P_ID_$self$, ADDR_$ch$_fifo_start, (unsigned int *) &start, sizeof(unsigned int));
	p->$bus$busport->read(P_ID_$self$, ADDR_$ch$_fifo_end, (unsigned int *) &end, sizeof(unsigned int));
	//positions count modulo twice the ring: equal is empty, a ring apart is full
	used_space=(end+2*ring-start)%(2*ring);
	free_space=ring-used_space;
)",
         vars);
  if (blocking)
    p.emit(R"(	if ((unsigned int) size<=$space$) break;
	p->$bus$busport->reset(P_ID_$self$, ADDR_$ch$_fifo_testandset);
	//not enough $what$, wait for the other end
	wait($ch$_$event$);
	}
)",
           vars);
  else
    p.emit(R"(	if ((unsigned int) size>$space$){
		p->$bus$busport->reset(P_ID_$self$, ADDR_$ch$_fifo_testandset);
		return false;
	}
)",
           vars);
  p.emit(R"(
	//do the actual data transfer
	unsigned int offset=$pos$%ring;
	while(size){
)",
         vars);
  blocks_.emit_packet_size(p, bus, ch);
  p.emit(writing ? R"(		//a packet stops at the ring's end, the rest goes on from its start
		if (pktLen>ring-offset) pktLen=ring-offset;
		p->$bus$busport->write(P_ID_$self$, ADDR_$ch$_fifo_base + offset, pPos, pktLen);
)"
                 : R"(		//a packet stops at the ring's end, the rest goes on from its start
		if (pktLen>ring-offset) pktLen=ring-offset;
		p->$bus$busport->read(P_ID_$self$, ADDR_$ch$_fifo_base + offset, pPos, pktLen);
)",
         vars);
  p.emit(R"(		offset=(offset+pktLen)%ring;
		$pos$=($pos$+pktLen)%(2*ring);
		size -= pktLen;
		pPos += pktLen;
	}

	//update pointers
	p->$bus$busport->write(P_ID_$self$,ADDR_$ch$_fifo_start,(unsigned int *) &start, sizeof(unsigned int));
	p->$bus$busport->write(P_ID_$self$,ADDR_$ch$_fifo_end,(unsigned int *) &end, sizeof(unsigned int));
	p->$bus$busport->reset(P_ID_$self$,ADDR_$ch$_fifo_testandset);
	$ch$_$notify$.notify();
	return true;
}
)",
         {{"bus", bus},
          {"self", end.self},
          {"ch", ch},
          {"pos", writing ? "end" : "start"},
          {"notify", writing ? "write_event" : "read_event"}});
}

}  // namespace dorvik
