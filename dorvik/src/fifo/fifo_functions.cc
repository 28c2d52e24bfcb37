// The write and read functions of FIFO channels that a process calls: a
// FIFO object of one PE, the FIFO on the caller's own PE (its FIFO manager
// serves the other end), the FIFO on the other PE (a request to its FIFO
// manager, then the bytes), and the FIFO inside a transducer (packets
// through the transducer as point-to-point channels move them).
#include "fifo_functions.h"

#include <iostream>

#include "diagnostics.h"

namespace dorvik {

namespace {

vyt::interface* interface_named(vyt::leaf* leaf, const char* name) {
  for (int i = 0; vyt::interface* itf = leaf->get_interface_idx(i); ++i)
    if (generator::equal(itf->get_name(), name)) return itf;
  return nullptr;
}

}  // namespace

FifoFunctions::FifoFunctions(generator& gen, vyt::design* des, ChannelFunctions& blocks,
                             const NameList& mem_names, bool timed)
    : gen_(gen), des_(des), blocks_(blocks), mem_names_(mem_names), timed_(timed) {}

void FifoFunctions::emit_for_leaf(Printer& p, vyt::pe* pe, vyt::leaf* leaf,
                                  bool processor_module) {
  const char* self = leaf->get_name();
  // Each FIFO over its own route, whatever else the route carries.
  for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i) {
    // A FIFO in a shared memory gets its functions below.
    if (fifo->get_memory_id() != nullptr || generator::equal(fifo->get_implementation(), "SM"))
      continue;
    // A LOCAL FIFO needs no route: both its processes lie in one PE.
    vyt::route* route = gen_.getRoute(fifo->get_route());
    const bool local = generator::equal(fifo->get_implementation(), "LOCAL");
    if (!local && (route == nullptr || route->get_name() == nullptr)) continue;
    const char* writer = fifo->get_writer_proc();
    const char* reader = fifo->get_reader_proc();
    if (writer == nullptr || reader == nullptr || generator::ismem(writer, mem_names_) ||
        generator::ismem(reader, mem_names_))
      continue;
    End end;
    end.pe = pe;
    end.leaf = leaf;
    end.processor_module = processor_module;
    end.channel = fifo->get_name();
    end.route = route;
    end.self = self;
    end.rsrc = writer;
    end.rdest = reader;
    if (end.rsrc == self)
      end.sending = true;
    else if (end.rdest != self)
      continue;
    emit_route_ends(p, fifo, end);
  }
  for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i) {
    if (fifo->get_memory_id() == nullptr) continue;
    End end;
    end.pe = pe;
    end.leaf = leaf;
    end.processor_module = processor_module;
    end.channel = fifo->get_name();
    end.self = self;
    end.rsrc = fifo->get_writer_proc() != nullptr ? fifo->get_writer_proc() : "";
    end.rdest = fifo->get_reader_proc() != nullptr ? fifo->get_reader_proc() : "";
    for (bool sending : {true, false}) {
      if ((sending ? end.rsrc : end.rdest) != self) continue;
      end.sending = sending;
      vyt::interface* itf =
          interface_named(leaf, sending ? fifo->get_interface1() : fifo->get_interface2());
      DORVIK_CHECK(itf != nullptr, "fifo_functions", "interface checked by validation");
      const char* nonblocking = sending ? itf->get_nonblocking_write() : itf->get_nonblocking_read();
      const char* blocking = sending ? itf->get_blocking_write() : itf->get_blocking_read();
      if (nonblocking != nullptr) {
        end.name = nonblocking;
        emit_shared_memory(p, fifo, end, sending ? Kind::NonblockingWrite : Kind::NonblockingRead);
      }
      if (blocking != nullptr) {
        end.name = blocking;
        emit_shared_memory(p, fifo, end, sending ? Kind::BlockingWrite : Kind::BlockingRead);
      }
    }
  }
}

void FifoFunctions::emit_route_ends(Printer& p, vyt::chfifo* fifo, End& end) {
  const char* interface_name = end.sending ? fifo->get_interface1() : fifo->get_interface2();
  if (interface_name == nullptr) return;
  vyt::interface* itf = interface_named(end.leaf, interface_name);
  DORVIK_CHECK(itf != nullptr, "fifo_functions", "interface checked by validation");
  struct Function {
    Kind kind;
    const char* name;
    const char* label;
  };
  const Function functions[2] = {
      end.sending ? Function{Kind::BlockingWrite, itf->get_blocking_write(), "BLOCKING_WRITE"}
                  : Function{Kind::BlockingRead, itf->get_blocking_read(), "BLOCKING READ"},
      end.sending
          ? Function{Kind::NonblockingWrite, itf->get_nonblocking_write(), "NONBLOCKING_WRITE"}
          : Function{Kind::NonblockingRead, itf->get_nonblocking_read(), "NON BLOCKING READ"}};
  const bool remote = end.route != nullptr && end.route->get_busses() != nullptr;
  if (remote) blocks_.fill_route(end);
  const std::string impl = fifo->get_implementation() ? fifo->get_implementation() : "";
  for (const Function& function : functions) {
    if (function.name == nullptr) continue;
    end.name = function.name;
    std::cout << "  writing " << function.label << " function:" << end.rsrc << " to " << end.rdest
              << " through "
              << (end.route != nullptr && end.route->get_txs() ? end.route->get_txs() : "")
              << std::endl;
    if (!remote) {
      // On a processor module the PE's RTOS header defines these functions.
      if (end.processor_module) return;
      emit_head(p, fifo, end, function.kind, false);
      emit_prologue(p, end);
      blocks_.emit_module_pointer(p, end);
      emit_local(p, fifo, function.kind);
      continue;
    }
    std::cout << "    bus needed:" << end.bus << std::endl;
    std::cout << "    channel used=" << end.bus << "busport" << std::endl;
    emit_head(p, fifo, end, function.kind, true);
    emit_prologue(p, end);
    blocks_.emit_module_pointer(p, end);
    p.emit("\tunsigned char *pPos = (unsigned char*) ptr;\n");
    const bool own_pe = impl == (end.sending ? "WRITER_PE" : "READER_PE");
    const bool other_pe = impl == (end.sending ? "READER_PE" : "WRITER_PE");
    if (own_pe)
      emit_local(p, fifo, function.kind);
    else if (other_pe)
      emit_manager_exchange(p, fifo, end, function.kind);
    else
      emit_transducer(p, fifo, end, function.kind);
  }
}

void FifoFunctions::emit_head(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind,
                              bool remote) {
  const bool unsigned_size =
      kind == Kind::BlockingRead || (kind == Kind::NonblockingRead && !remote);
  p.emit(unsigned_size ? "extern \"C\" bool $name$(void *ptr, unsigned int size){\n"
                       : "extern \"C\" bool $name$(void *ptr, int size){\n",
         {{"name", end.name}});
  // A request larger than the whole FIFO is refused at once; a negative
  // size compares as a huge unsigned one.
  p.emit(kind == Kind::NonblockingWrite ? "\tif (SIZE_$ch$_fifo<size) return false;\n"
                                        : R"(	if (SIZE_$ch$_fifo<size){
		wait(0,SC_NS);
		return false;
	}
)",
         {{"ch", fifo->get_name()}});
}

// Computation before communication: in a timed model the time `waitfor`
// accumulated for a process with a channel across a bus passes before its
// FIFO access (a process without one waits inside `waitfor`).
void FifoFunctions::emit_prologue(Printer& p, const End& end) {
  if (timed_ && gen_.connectedProc(end.self.c_str()))
    blocks_.emit_timing_prologue(p, end.pe, end.self);
}

void FifoFunctions::emit_local(Printer& p, vyt::chfifo* fifo, Kind kind) {
  const Vars vars = {{"ch", fifo->get_name()}};
  switch (kind) {
    case Kind::BlockingWrite:
      p.emit(R"(	int i;
	for (i=0;i<size;i++){
		p->$ch$_out->write(((char*)ptr)[i]);
	}
	return true;
}
)",
             vars);
      return;
    case Kind::NonblockingWrite:
      p.emit(R"(	unsigned int free_size=p->$ch$_out->num_free();
	if (free_size<size){
		wait(0,SC_NS);
		return false;
	}
	int i;
	for (i=0;i<size;i++){
		p->$ch$_out->nb_write(((char*)ptr)[i]);
	}
)",
             vars);
      break;
    case Kind::BlockingRead:
      p.emit(R"(	int i;
	for (i=0;i<size;i++){
		p->$ch$_in->read(((char*)ptr)[i]);
	}
)",
             vars);
      break;
    case Kind::NonblockingRead:
      // All or nothing: a refused read consumes no byte.
      p.emit(R"(	if ((unsigned int) p->$ch$_in->num_available()<(unsigned int) size){
		wait(0,SC_NS);
		return false;
	}
	int i;
	for (i=0;i<size;i++){
		p->$ch$_in->nb_read(((char*)ptr)[i]);
	}
)",
             vars);
      break;
  }
  p.emit("\twait(0,SC_NS);\n\treturn true;\n}\n");
}

// The wait of a refused blocking call for the FIFO's level, idle time of
// the caller in a timed model, as the repeated request was before. A task
// of an RTOS leaves its processor to the other tasks meanwhile, as it does
// while it waits for its peer's interrupt: holding it, the task would keep
// out a task that the FIFO's other end waits for. The level's change then
// reaches the task as that interrupt does.
void FifoFunctions::emit_level_wait(Printer& p, const End& end, bool rtos, const Vars& vars) {
  if (!timed_) {
    p.emit("\t\t\twhile (fifo_level_$ch$()<(unsigned int) size)\n\t\t\t\twait(fifo_change_$ch$());\n",
           vars);
    return;
  }
  p.emit("\t\t\tif (fifo_level_$ch$()<(unsigned int) size){\n\t\t\t\tstartidle(P_ID_$self$);\n",
         vars);
  if (rtos) p.emit("\t\t\t\tid = KIV_ptr_$pe$->pre_int_wait();\n", {{"pe", end.pe->get_name()}});
  p.emit("\t\t\t\twhile (fifo_level_$ch$()<(unsigned int) size)\n\t\t\t\t\twait(fifo_change_$ch$());\n",
         vars);
  if (rtos)
    p.emit(R"(				KIV_ptr_$pe$->post_int_wait(id);
				KIV_ptr_$pe$->isr_enter();
				KIV_ptr_$pe$->isr_delay();
				KIV_ptr_$pe$->isr_return();
)",
           {{"pe", end.pe->get_name()}});
  p.emit("\t\t\t\tendidle(P_ID_$self$);\n\t\t\t}\n", vars);
}

void FifoFunctions::emit_manager_exchange(Printer& p, vyt::chfifo* fifo, const End& end,
                                          Kind kind) {
  const std::string fm = fifo->get_fifo_manager() ? fifo->get_fifo_manager() : "";
  const std::string role = blocks_.role(end.bus, end.self, fm);
  const Vars vars = {{"self", end.self}, {"fm", fm},     {"bus", end.bus},
                     {"role", role},     {"rdest", end.rdest}};
  const bool blocking = kind == Kind::BlockingWrite || kind == Kind::BlockingRead;
  p.emit(R"(	unsigned int response=0;
	unsigned int r=size;
	unsigned int src= P_ID_$fm$;
	unsigned int dest= P_ID_$self$;
)",
         vars);
  // A timed bus transfer meets its partner only after both synchronised:
  // each word and packet of the exchange first synchronises with the manager.
  // A task of an RTOS keeps the id of each interrupt wait in one variable.
  End with_manager = end;
  with_manager.peer = fm;
  const bool rtos = blocks_.waits_in_rtos(with_manager);
  if (rtos) p.emit("\tunsigned int id;\n");
  auto synchronise = [&] {
    if (timed_) blocks_.emit_synchronisation(p, with_manager, !rtos);
  };
  if (blocking) p.emit("\twhile(response==0){\n");
  synchronise();
  p.emit(
      "\t\tp->$bus$busport->send(P_ID_$self$,P_ID_$fm$,&r,sizeof(unsigned int),$role$, "
      "P_ID_$rdest$, P_ID_$fm$);\n",
      vars);
  synchronise();
  p.emit(
      "\t\tp->$bus$busport->recv(P_ID_$self$,P_ID_$fm$,&response,sizeof(unsigned "
      "int),$role$,&src,&dest);\n",
      vars);
  if (blocking) {
    // A refused request is asked again once the FIFO in the manager's PE has
    // room or data for it: until then the end waits for the FIFO's own
    // event (looking at its level directly, so that no event is missed), as
    // an end in the FIFO's PE does (fifo_level_<ch> and fifo_change_<ch>,
    // which the manager defines; its PE may come later in the model, so
    // they are declared here). A run whose processes all wait so has no
    // activity left and ends, as with a LOCAL FIFO.
    const Vars level_vars = {{"ch", fifo->get_name()}, {"self", end.self}};
    p.emit(R"(		if (response==0){
			unsigned int fifo_level_$ch$(void);
			const sc_event& fifo_change_$ch$(void);
)",
           level_vars);
    emit_level_wait(p, with_manager, rtos, level_vars);
    p.emit("\t\t}\n\t}\n");
  } else {
    p.emit("\tif (!response)\n\t\treturn false;\n");
  }
  p.emit("\t//data transfer\n\twhile(size){\n");
  blocks_.emit_packet_size(p, end.bus, end.channel);
  synchronise();
  p.emit(end.sending
             ? "\t\tp->$bus$busport->send(P_ID_$self$,P_ID_$fm$,pPos,pktLen,$role$,src,dest);\n"
             : "\t\tp->$bus$busport->recv(P_ID_$self$,P_ID_$fm$,pPos,pktLen,$role$,&src,&dest);\n",
         vars);
  p.emit("\t\tsize -= pktLen;\n\t\tpPos += pktLen;\n\t}\n\treturn true;\n}\n");
}

void FifoFunctions::emit_transducer(Printer& p, vyt::chfifo* fifo, const End& end, Kind kind) {
  const Vars vars = {{"self", end.self},
                     {"bus", end.bus},
                     {"txid", end.txid},
                     {"ch", fifo->get_name()},
                     {"rsrc", end.rsrc}};
  if (kind == Kind::NonblockingWrite)
    p.emit(R"(	//check if there is space in the fifo
	unsigned int free_space;
	p->$bus$busport->read(P_ID_$self$,ADDR_$txid$_$ch$_free,(unsigned int*) &free_space, sizeof(unsigned int));
	if (size>free_space) return false;
)",
           vars);
  if (kind == Kind::NonblockingRead)
    p.emit(R"(	//check if there is data in the fifo
	unsigned int used_space;
	p->$bus$busport->read(P_ID_$self$,ADDR_$txid$_$ch$_used,(unsigned int*) &used_space, sizeof(unsigned int));
	if (size>used_space) return false;
)",
           vars);
  if (!end.sending)
    p.emit("\tunsigned int src= P_ID_$rsrc$;\n\tunsigned int dest= P_ID_$self$;\n", vars);
  blocks_.emit_packet_loop(p, end);
  p.emit("\treturn true;\n}\n\n");
}

}  // namespace dorvik
