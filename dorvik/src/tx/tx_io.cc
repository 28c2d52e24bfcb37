// The bus side of a transducer: the IO module "<txif>" of every interface
// with requests (proceed moves one packet between its bus and the
// transducer's first FIFO) and the transducer module "<tx>" that creates the
// FIFOs, request and IO modules and binds them to one another.
#include "tx_parts.h"

namespace dorvik {

namespace {

// Carries an admitted request from the scheduler to the bus and wires up the modules that take
// part. The generated proceed turns the mode round, clears the request word, then moves the packet
// through LocalBuf: from bus to FIFO for incoming data, from FIFO to bus for outgoing data. The
// two remote branches are filled with text prepared by the request module's emitter. The
// transducer module creates all its parts before binding any port, because request and IO modules
// point at each other.
constexpr const char* kIoModule = R"(class $itf$ : public sc_module, public i_TxIO  {
   public:
	sc_port<i_ubc> bus;
	sc_port<i_TxRequests> Req;
	sc_port<i_TxBuffer> myfifo;
	unsigned char LocalBuf[$size$];
	SC_HAS_PROCESS($itf$);
	$itf$(sc_module_name name) : sc_module(name) {
		SC_THREAD(main);
	}
	void proceed(unsigned int *Source, unsigned int *Destination, unsigned int *Mode, int *size, unsigned int *TransferType, unsigned int *Address) {
		*Mode=(*Mode == UBC_INITIATOR)?UBC_RESETTER:UBC_INITIATOR;
		Req->ClearRequest (*Source, *Destination, *TransferType);
		if (*TransferType == UBC_SEND) {
			bus->synchWait(P_ID_$itf$, *Source);
			bus->recv (P_ID_$itf$, *Source, LocalBuf, *size, *Mode, Source, Destination);
			myfifo->BufferWrite (*Source, *Destination,LocalBuf, *size);
		} else if (*TransferType == UBC_RECV) {
			myfifo->BufferRead (*Source,*Destination,LocalBuf, *size);
			bus->synchWait(P_ID_$itf$, *Destination);
			bus->send (P_ID_$itf$, *Destination, LocalBuf,*size, *Mode, *Source, *Destination);
		} else if (*TransferType==UBC_REMOTE_SEND){
$send$		} else if (*TransferType==UBC_REMOTE_RECV){
$recv$		} else { 
			printf("error Tx\n");
			exit(1);
		}
	}

	void main (void) {
		myfifo->Initialize();
	}
};
)";

}  // namespace

// LocalBuf is given the full size of the first FIFO, so a packet that passed the request module's
// capacity test fits into it. The blocks must come from the same interface's request module, since
// they contain its ids; an empty block leaves an empty branch that moves nothing.
void emit_tx_io(Printer& p, vyt::tx* tx, vyt::txif* txif, const RemoteBlocks& blocks) {
  p.emit(kIoModule, {{"itf", txif->get_name()},
                     {"size", fifo_size_text(tx->get_txfifo_idx(0))},
                     {"send", blocks.send},
                     {"recv", blocks.recv}});
}

// Members are numbered from 1, and RequestN and BusSideN belong to the same served interface. The
// separate passes for declarations, instances and bindings must use the same numbering. The
// leading :: selects the global class even where a member of the module has the same name.
void emit_tx_module(Printer& p, vyt::design* des, vyt::tx* tx) {
  const std::vector<vyt::txif*> served = interfaces_with_requests(tx);
  p.emit("class $tx$ : public sc_module{\n   public:\n", {{"tx", tx->get_name()}});
  for (vyt::txif* txif : served)
    p.emit("\tsc_port<i_ubc> $itf$_port;\n", {{"itf", txif->get_name()}});
  p.emit("\n");
  for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
    p.emit("\t::$fifo$ *buffer$i$;\n", {{"fifo", fifo->get_name()}, {"i", std::to_string(f + 1)}});
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit("\t$itf$_request *Request$i$;\n",
           {{"itf", served[i]->get_name()}, {"i", std::to_string(i + 1)}});
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit("\t::$itf$ *BusSide$i$;\n", {{"itf", served[i]->get_name()}, {"i", std::to_string(i + 1)}});
  p.emit("\n\t$tx$(sc_module_name name) : sc_module(name) {\n\t\t// instantiations\n",
         {{"tx", tx->get_name()}});
  // Every FIFO of the transducer is created, but the bindings below connect only buffer1, the FIFO
  // that the request checks also use.
  for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
    p.emit("\t\tbuffer$i$ = new ::$fifo$(\"buffer$i$\");\n",
           {{"fifo", fifo->get_name()}, {"i", std::to_string(f + 1)}});
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit("\t\tRequest$i$ = new $itf$_request(\"Request$i$\");\n",
           {{"itf", served[i]->get_name()}, {"i", std::to_string(i + 1)}});
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit("\t\tBusSide$i$ = new ::$itf$(\"BusSide$i$\");\n",
           {{"itf", served[i]->get_name()}, {"i", std::to_string(i + 1)}});
  p.emit("\t\t// port mappings\n");
  // This must stay the same condition as in RequestModule::emit, which declares the RBport
  // members. Binding a port that was not declared would not compile, and a declared port left
  // unbound would stop SystemC's elaboration.
  const bool pass_on = connections_of(des, tx) != 1;
  for (std::size_t i = 0; i < served.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    const Vars vars = {{"i", number}, {"itf", served[i]->get_name()}};
    // The request module and the IO module of an interface share the one outer bus port.
    p.emit("\t\tRequest$i$->bus($itf$_port);\n\t\tRequest$i$->myfifo(*buffer1);\n", vars);
    // Each request module is joined to every other one but not to itself. With interfaces A and B,
    // Request1 gets B_RBport bound to Request2, and Request2 gets A_RBport bound to Request1.
    for (std::size_t k = 0; pass_on && k < served.size(); ++k)
      if (k != i)
        p.emit("\t\tRequest$i$->$other$_RBport(*Request$k$);\n",
               {{"i", std::to_string(i + 1)},
                {"other", served[k]->get_name()},
                {"k", std::to_string(k + 1)}});
  }
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit(
        "\t\tBusSide$i$->bus($itf$_port);\n\t\tBusSide$i$->Req(*Request$i$);\n"
        "\t\tBusSide$i$->myfifo(*buffer1);\n",
        {{"i", std::to_string(i + 1)}, {"itf", served[i]->get_name()}});
  p.emit("\n");
  // This closes the circle: BusSide already refers to Request for clearing, and Request now refers
  // to BusSide for moving the packet.
  for (std::size_t i = 0; i < served.size(); ++i)
    p.emit("\t\tRequest$i$->myio(*BusSide$i$);\n", {{"i", std::to_string(i + 1)}});
  p.emit("\t}\n};\n");
}

}  // namespace dorvik
