// The FIFO managers: a FIFO held in the writer's PE ("WRITER_PE") or the
// reader's PE ("READER_PE") is reached from the other PE through a manager
// process of the FIFO's PE. Its body loops for ever: it receives a request
// word (the bytes the remote end wants or offers), answers 1 when that many
// bytes are available (0 otherwise) and then moves exactly those bytes
// between the FIFO and the bus. A remote end refused in a blocking call
// waits for the FIFO's level to change (fifo_level_<FIFO>,
// fifo_change_<FIFO>) before it asks again. Also the level functions of FIFOs held in
// transducers, which read the used and free bytes from their registers.
#include <iostream>

#include "diagnostics.h"
#include "fifo_functions.h"

namespace dorvik {

void FifoFunctions::emit_managers(Printer& p, vyt::pe* pe, bool processor_module) {
  for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i) {
    const bool writer_pe = generator::equal(fifo->get_implementation(), "WRITER_PE");
    const bool reader_pe = generator::equal(fifo->get_implementation(), "READER_PE");
    if (!writer_pe && !reader_pe) continue;
    vyt::pe* holder = gen_.getPE(writer_pe ? fifo->get_writer_proc() : fifo->get_reader_proc());
    if (holder != pe) continue;
    DORVIK_CHECK(!processor_module, "fifo_managers", "manager PE checked by validation");
    emit_manager(p, fifo, writer_pe);
  }
}

void FifoFunctions::emit_manager(Printer& p, vyt::chfifo* fifo, bool writer_pe) {
  const std::string ch = fifo->get_name();
  const std::string fm = required(fifo->get_fifo_manager(), element_label("CHFIFO", ch.c_str()),
                                  "fifo_manager");
  const std::string remote = writer_pe ? fifo->get_reader_proc() : fifo->get_writer_proc();
  vyt::route* route = gen_.getRoute(fifo->get_route());
  DORVIK_CHECK(route != nullptr && route->get_busses() != nullptr, "fifo_managers",
               "manager route checked by validation");
  const std::vector<std::string> buses = names_of(route->get_busses());
  End end;
  end.pe = gen_.getPE(fm.c_str());
  end.channel = ch;
  end.route = route;
  end.self = fm;
  end.rsrc = writer_pe ? fm : remote;
  end.rdest = writer_pe ? remote : fm;
  end.peer = remote;
  const std::string wait = writer_pe ? "" : "\t\twait(0,SC_NS);\n";
  for (bool sending : {true, false}) {
    end.sending = sending;
    end.bus = sending ? buses.front() : buses.back();
    blocks_.fill_route(end);
    end.peer = remote;
    const std::string role = blocks_.role(end.bus, fm, remote);
    const Vars vars = {{"ch", ch}, {"fm", fm}, {"remote", remote}, {"bus", end.bus},
                       {"role", role}};
    if (sending) {
      p.emit("void send_$ch$(void *ptr, unsigned int size){\n", vars);
      if (timed_) blocks_.emit_timing_prologue(p, end.pe, fm);
      blocks_.emit_module_pointer(p, end);
      p.emit("\tunsigned char *pPos = (unsigned char*) ptr;\n\twhile(size){\n");
      blocks_.emit_packet_size(p, end.bus, ch);
      // Timed: every packet meets the remote end through synchronisation.
      if (timed_) blocks_.emit_synchronisation(p, end);
      p.emit(
          "\t\tp->$bus$busport->send(P_ID_$fm$,P_ID_$remote$,pPos,pktLen,$role$, P_ID_$fm$, "
          "P_ID_$remote$);\n",
          vars);
    } else {
      p.emit("void recv_$ch$(void *ptr,unsigned int size){\n", vars);
      blocks_.emit_module_pointer(p, end);
      p.emit(R"(	unsigned char *pPos = (unsigned char*) ptr;
	unsigned int src= P_ID_$remote$;
	unsigned int dest= P_ID_$fm$;
)",
             vars);
      std::cout << "    channel used=" << end.bus << "busport" << std::endl;
      if (timed_) blocks_.emit_timing_prologue(p, end.pe, fm);
      p.emit("\twhile(size){\n");
      blocks_.emit_packet_size(p, end.bus, ch);
      if (timed_) blocks_.emit_synchronisation(p, end);
      p.emit("\t\tp->$bus$busport->recv(P_ID_$fm$,P_ID_$remote$,pPos,pktLen,$role$,&src,&dest);\n",
             vars);
    }
    if (timed_) blocks_.emit_transfer_timing(p, end);
    p.emit(wait);
    p.emit("\t\tsize -= pktLen;\n\t\tpPos += pktLen;\n\t}\n}\n\n");
  }
  const Vars vars = {{"ch", ch}, {"fm", fm}};
  p.emit(R"(bool respond_$ch$(unsigned int size, unsigned int n){
	if(n==0 || size>n){
		//negative response
		int response=0;
		send_$ch$(&response,sizeof(unsigned int));
		return false;
	}else{
		//positive response
		int response=1;
		send_$ch$(&response,sizeof(unsigned int));
		return true;
	}
}

void data_transfer_$ch$(unsigned int size){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	char *buffer=(char*)malloc(size);
)",
         vars);
  p.emit(writer_pe ? R"(	unsigned int i;
	for (i=0;i<size;i++){
		p->$ch$_in->read(buffer[i]);
	}
	//data transfer
	send_$ch$(buffer,size);
	free(buffer);
}
)"
                   : R"(	recv_$ch$(buffer,size);
	unsigned int i;
	for (i=0;i<size;i++){
		p->$ch$_out->write(buffer[i]);
	}
	free(buffer);
	wait(0,SC_NS);
}
)",
         vars);
  // For the remote end's blocking call: what the FIFO has for it (room for
  // a writer, data for a reader) and the event that changes that.
  p.emit(writer_pe ? R"(unsigned int fifo_level_$ch$(void){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	return p->$ch$_in->num_available();
}

const sc_event& fifo_change_$ch$(void){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	return p->$ch$_in->data_written_event();
}

)"
                   : R"(unsigned int fifo_level_$ch$(void){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	return p->$ch$_out->num_free();
}

const sc_event& fifo_change_$ch$(void){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	return p->$ch$_out->data_read_event();
}

)",
         vars);
  p.emit(R"(extern "C" int $fm$(){
	P_proc_$fm$ *p=(P_proc_$fm$*) ptr_$fm$;
	unsigned int n;
	while(1){
		//receive request
		unsigned int size;
		recv_$ch$(&size,sizeof(unsigned int));
		//check size and respond
)",
         vars);
  p.emit(writer_pe ? "\t\tn=p->$ch$_in->num_available();\n" : "\t\tn=p->$ch$_out->num_free();\n",
         vars);
  p.emit(R"(		if (respond_$ch$(size,n)){
			data_transfer_$ch$(size);
		}
	}
}

)",
         vars);
}

void FifoFunctions::emit_levels(Printer& p) {
  for (int i = 0; vyt::chfifo* fifo = des_->get_chfifo_idx(i); ++i) {
    if (!generator::equal(fifo->get_implementation(), "TX")) continue;
    emit_level(p, fifo, true);
    emit_level(p, fifo, false);
  }
}

// get_used_space_<ch> (the reader's side, the interface with a RECV request
// for the route) or get_free_space_<ch> (the writer's side, SEND).
void FifoFunctions::emit_level(Printer& p, vyt::chfifo* fifo, bool used) {
  vyt::route* route = gen_.getRoute(fifo->get_route());
  const std::vector<std::string> txs = names_of(route != nullptr ? route->get_txs() : nullptr);
  if (txs.empty()) fail(std::string("No tx on route. ") + fifo->get_name());
  // The transducer next to the end that asks.
  const std::string& tx_name = used ? txs.back() : txs.front();
  std::string txif_name;
  for (int t = 0; vyt::tx* tx = des_->get_tx_idx(t); ++t) {
    if (tx->get_name() != tx_name) continue;
    for (int f = 0; vyt::txif* txif = tx->get_txif_idx(f); ++f)
      for (int q = 0; vyt::txreq* req = txif->get_txreq_idx(q); ++q)
        if (generator::equal(req->get_type(), used ? "RECV" : "SEND") &&
            generator::equal(req->get_routes(), fifo->get_route()))
          txif_name = txif->get_name();
  }
  const char* proc = used ? fifo->get_reader_proc() : fifo->get_writer_proc();
  vyt::pe* pe = gen_.getPE(proc);
  DORVIK_CHECK(pe != nullptr && !txif_name.empty(), "fifo_managers",
               "transducer FIFO ends checked by validation");
  const char* bus = gen_.getbusname(proc);
  p.emit(R"(unsigned int get_$kind$_$ch$(void){
	P_$pe$ *p = (P_$pe$*) ptr_$pe$;
	unsigned int $kind$;
	p->$bus$busport->read(P_ID_$proc$, ADDR_$txif$_$ch$_$reg$, (unsigned int*) & $kind$, sizeof(unsigned int));
	return $kind$;
}
)",
         {{"kind", used ? "used_space" : "free_space"},
          {"ch", fifo->get_name()},
          {"pe", pe->get_name()},
          {"bus", bus != nullptr ? bus : ""},
          {"proc", proc},
          {"txif", txif_name},
          {"reg", used ? "used" : "free"}});
}

}  // namespace dorvik
