// The request module "<txif>_request" of a transducer interface: it serves
// the interface's request buffer on the bus as a memory, decides per request
// whether the transducer's FIFO lets it go ahead (CheckReady) and hands the
// chosen request to the interface's IO module from its scheduler thread.
#include <iostream>

#include "diagnostics.h"
#include "tx_parts.h"

namespace dorvik {

namespace {

// Builds a request module whose buffer words hold the byte counts of waiting requests. At run time
// a process or a neighbouring interface posts a size; the scheduler queues the word's index,
// CheckReady asks the FIFO about it, and the IO module's proceed clears the word and moves the
// packet. The generator walks the requests once, writing each CheckReady branch directly while
// collecting the ClearRequest branches and the remote bodies of proceed. The clears are printed
// after the walk, and the remote bodies are returned for emit_tx_io. A request's position is its
// buffer index throughout.
constexpr const char* kWriteUpdate = R"(
	bool write(unsigned int pair, unsigned int data){
		unsigned int word=(pair-$itf$_MEM_LOW)/4;
		while (RequestBuffer[word]!=0)
			wait(TX_NEXT_ATTEMPT_DELAY*$n$, SC_NS);
		RequestBuffer[word]=data;
		return true;
	}

	bool update(unsigned int pair, int data){
		unsigned int word=(pair-$itf$_MEM_LOW)/4;
		RequestBuffer[word]=(unsigned int)((int)RequestBuffer[word]+data);
		return true;
	}

	bool CheckReady (int n,unsigned int *Source, unsigned int *Destination,
			unsigned int *Mode, int *size,
			unsigned int *TransferType, unsigned int *Address) {
)";

// A request no FIFO state can ever admit would be retried for ever.
constexpr const char* kNeverFits = R"(			if (*size < 0 || *size > $cap$) {
				std::cout << "Transducer $tx$: a request of " << *size << " bytes from $src$ to $dst$ can never fit its FIFO $fifo$" << std::endl;
				exit(1);
			}
)";

// The scheduler's passes, each followed by its wait for the next on the
// poll's tick (TxPolls). A pass rests when it finds no request, or when the
// requests refused in a row, the request words and the FIFO as they were at
// the first of those refusals, are as many as the queue holds.
constexpr const char* kScheduler = R"(
	int refused;
	bool idle;
	unsigned int seen[$r$];
	unsigned long seen_fifo;

	bool resting() {
		return idle && memcmp(seen,RequestBuffer,sizeof seen)==0 && seen_fifo==myfifo->Changes();
	}

	void scheduler() {
		head=0;
		tail=0;
		for (int i=0;i<$r1$;i++)
			q[i]=-1;
		refused=0;
		idle=false;
		memset(seen,0,sizeof seen);
		seen_fifo=0;
		TxPolls::all().push_back(this);
		while (true) {
			for (int i=0;i<$r$;i++)
				if (RequestBuffer[i]!=0 && !present(q,i))
					push(q,i);
			// Until the pass is over the poll does not rest; a pass that
			// finds no request takes no time.
			idle=false;
			bool none=true;
			if (tail!=head || q[head]!=-1) {
				none=false;
				unsigned int before[$r$];
				memcpy(before,RequestBuffer,sizeof before);
				unsigned long before_fifo=myfifo->Changes();
				int n=q[head];
				q[head]=-1;
				head=(head+1)%$r1$;
				unsigned int CurrentSource=0, CurrentDestination=0, CurrentMode=0;
				unsigned int CurrentTransferType=0, CurrentAddress=0;
				int Currentsize=0;
				if (CheckReady(n,&CurrentSource,&CurrentDestination,&CurrentMode,&Currentsize,&CurrentTransferType,&CurrentAddress)) {
					refused=0;
					assert(Currentsize!=0);
					myio->proceed(&CurrentSource,&CurrentDestination,&CurrentMode,&Currentsize,&CurrentTransferType,&CurrentAddress);
$kahn$				} else {
					//return to the back of the list
					push(q,n);
					bool unchanged=memcmp(before,RequestBuffer,sizeof before)==0 && before_fifo==myfifo->Changes();
					bool as_seen=memcmp(before,seen,sizeof seen)==0 && before_fifo==seen_fifo;
					if (!unchanged) {
						refused=0;
					} else {
						if (refused==0 || !as_seen) {
							memcpy(seen,before,sizeof seen);
							seen_fifo=before_fifo;
							refused=0;
						}
						refused++;
					}
				}
			}
			int queued=(tail-head+$r1$)%$r1$;
			idle=queued==0 ? none : refused>=queued;
			if (idle && queued==0) {
				memcpy(seen,RequestBuffer,sizeof seen);
				seen_fifo=myfifo->Changes();
			}
			const sc_time pass_wait($r$*TX_NEXT_ATTEMPT_DELAY,SC_NS);
			at=sc_time_stamp()+pass_wait;
			tick.notify(pass_wait);
			wait(tick);
		}
	}

	bool present(int *qlist, int n) {
		if (head==tail) return false;
		for (int i=head; i!=tail; i=(i+1)%$r1$)
			if (qlist[i]==n) return true;
		return false;
	}

	void push(int *qlist, int n) {
		qlist[tail]=n;
		tail=(tail+1)%$r1$;
	}
)";

// Runs after proceed has returned, so this interface's own status words change only once the
// packet has moved. The changes are signed and added through int: 64 free bytes with a change of
// -16 become 48. Resetting kahn keeps the next request, which may have no status channel, from
// applying the same changes again.
constexpr const char* kKahn = R"(					if (kahn) {
						if (fifo_free_change!=0)
							RequestBuffer[fifo_channel_free_index]=(unsigned int)((int)RequestBuffer[fifo_channel_free_index]+fifo_free_change);
						if (fifo_used_change!=0)
							RequestBuffer[fifo_channel_used_index]=(unsigned int)((int)RequestBuffer[fifo_channel_used_index]+fifo_used_change);
						kahn=false;
					}
)";

// The FIFO channel that takes the request's status words: the first on its
// route, when it goes through transducers.
vyt::chfifo* status_channel(vyt::design* des, vyt::txreq* req) {
  // Only the first channel on the route is considered; if it is not implemented as TX, a later one
  // that is does not take its place.
  const std::vector<vyt::chfifo*> channels = fifo_channels_on(des, req->get_routes());
  if (channels.empty() || !generator::equal(channels.front()->get_implementation(), "TX"))
    return nullptr;
  return channels.front();
}

// Serves one interface and a single call of emit. It keeps references to the printer and the
// design data, so it must not outlive them. fifo_present_ links its parts: count_words sets it,
// and the later steps use it to decide whether the status fields exist.
class RequestModule {
 public:
  RequestModule(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txif* txif)
      : p_(p), d_(d), tx_(tx), txif_(txif), itf_(txif->get_name()) {}

  RemoteBlocks emit() {
    const std::vector<vyt::txreq*> requests = requests_of(txif_);
    const std::string r = std::to_string(requests.size());
    p_.emit(
        "class $itf$_request : public sc_module, public i_TxRequests, public i_RB, "
        "public TxPolls::Poll{\n   public:\n"
        "\tsc_port<i_ubc> bus;\n\tsc_port<i_TxBuffer> myfifo;\n\tsc_port<i_TxIO> myio;\n",
        {{"itf", itf_}});
    // Must match the condition under which emit_tx_module binds these ports. The pass-on and
    // status code of CheckReady reaches the other interfaces through them.
    if (connections_of(d_.des, tx_) != 1)
      for (vyt::txif* other : interfaces_with_requests(tx_))
        if (other != txif_) p_.emit("\tsc_port<i_RB> $o$_RBport;\n", {{"o", other->get_name()}});
    // Has to come before the first use of fifo_present_, which this call sets as a side effect.
    const int words = count_words(requests);
    std::cout << "      Request Buffer:" << itf_ << " has " << words << " locations" << std::endl;
    const std::string n = std::to_string(words);
    p_.emit("\n\tunsigned int RequestBuffer[$n$];\n", {{"n", n}});
    // status_channel finds a channel only if it is a TX one on a request's route, and count_words
    // has then set the flag. So the CheckReady branches that use these fields are emitted only
    // together with their declarations.
    if (fifo_present_)
      p_.emit(
          "\tbool kahn;\n\tunsigned int fifo_channel_free_index;\n"
          "\tunsigned int fifo_channel_used_index;\n\tint fifo_free_change;\n"
          "\tint fifo_used_change;\n");
    // The pair argument is a byte address: the window's start plus 8 selects word 2. write waits
    // while the word is non-zero, so a request not yet taken is not overwritten; with 3 words it
    // looks again every 210 ns. update does not wait and adds a signed amount, which suits
    // counters but not requests.
    p_.emit(kWriteUpdate, {{"itf", itf_}, {"n", n}});
    std::string clears;
    RemoteBlocks blocks;
    // The loop index becomes the buffer word, the value of n in CheckReady and the entry in the
    // queue. It has to follow requests_of order, because emit_window assigns the addresses in that
    // order.
    for (std::size_t i = 0; i < requests.size(); ++i)
      check_ready_block(static_cast<int>(i), requests[i], clears, blocks);
    // A request refused by the FIFO falls through its branch to this point, and the scheduler puts
    // it at the back of the queue.
    p_.emit("\t\treturn false;\n\t}\n");
    // Each collected branch is an if that returns, and the closing else belongs to the last of
    // them. The text is therefore valid only with at least one request, which holds because the
    // callers pick their interfaces through interfaces_with_requests. At run time a triple that
    // matches no request ends the simulation.
    p_.emit(
        "\tvoid ClearRequest (unsigned int Source, unsigned int Destination,unsigned int "
        "TransferType) {\n$clears$\t\telse {\n\t\t\tprintf(\"error request \\n\");\n"
        "\t\t\texit(1);\n\t\t}\n\t}\n",
        {{"clears", clears}});
    // One slot more than there are requests keeps a full queue distinct from an empty one, where
    // head equals tail. With 2 requests there are 3 slots, and head 2 with tail 0 means (0 - 2 +
    // 3) % 3 = 1 queued entry. The present test in the scheduler keeps an index from being queued
    // twice, so the slots suffice.
    p_.emit("\n\tint q[$r1$];\n\tint head,tail;\n",
            {{"r1", std::to_string(requests.size() + 1)}});
    emit_constructor(requests, words);
    // Each pass handles at most the request at the head, so a refused one lets the others have
    // their turn. The served word must be zero when the next pass scans the buffer, or the same
    // request would be queued again; proceed clears it before moving data. With 2 requests a pass
    // is followed by a wait of 140 ns. The snapshot taken before CheckReady shows whether the
    // request words or the FIFO changed during the attempt, in which case the count of refusals
    // starts again.
    p_.emit(kScheduler, {{"r", r},
                         {"r1", std::to_string(requests.size() + 1)},
                         {"kahn", fifo_present_ ? kKahn : ""}});
    // The constructor has zeroed the request words: main serves them at
    // once, as a process or the neighbouring interface may post a request
    // at time 0 before this thread starts (a functional bus write takes no
    // time), and clearing them here would lose it.
    p_.emit(
        "\tvoid main() {\n\t\tbus->MemoryService ($itf$_MEM_LOW, $itf$_MEM_HIGH - 1, "
        "(unsigned char*)RequestBuffer);\n\t}\n};\n\n",
        {{"itf", itf_}});
    return blocks;
  }

 private:
  // Request words, a spare word for every WRITE or READ request, and a word
  // for every FIFO channel on a request's route: the buffer covers every
  // word of the address window.
  int count_words(const std::vector<vyt::txreq*>& requests) {
    // A channel is counted once for each request on its route, as in the address window. One SEND
    // and one RECV on the route of the same channel give 2 + 2 = 4 words, with the status words at
    // indexes 2 and 3.
    int words = static_cast<int>(requests.size());
    for (vyt::txreq* req : requests) {
      if (generator::equal(req->get_type(), "WRITE") || generator::equal(req->get_type(), "READ"))
        ++words;
      for (vyt::chfifo* ch : fifo_channels_on(d_.des, req->get_routes())) {
        std::cout << "\tFifo channel:" << ch->get_name() << std::endl;
        // One TX channel is enough to set the flag for the whole interface. Channels of another
        // implementation still take a word, because the window reserves an address for them too.
        fifo_present_ = fifo_present_ || generator::equal(ch->get_implementation(), "TX");
        ++words;
      }
    }
    return words;
  }

  // Writes the request's CheckReady branch at once and appends its other two pieces to clears and
  // blocks. It must be called between the head of CheckReady and its closing return.
  void check_ready_block(int index, vyt::txreq* req, std::string& clears,
                         RemoteBlocks& blocks) {
    const RequestFacts facts = request_facts(d_.gen, d_.des, d_.ids, tx_, txif_, req);
    // No valid branch can be written without a kind, so the generator prints the facts behind the
    // decision and stops.
    if (facts.kind == RequestKind::None) {
      std::cout << "ERROR:rb_type\n" << rb_type_facts(facts) << std::endl;
      std::exit(1);
    }
    // The first FIFO is the one that the transducer module binds to every request and IO module,
    // so capacity has to be judged by it.
    vyt::txfifo* fifo = tx_->get_txfifo_idx(0);
    DORVIK_CHECK(fifo != nullptr, "tx_request", "a transducer with requests has a FIFO");
    const std::string src = req->get_srcprocs(), dst = req->get_destprocs();
    const std::string code = transfer_code(facts.kind);
    const std::string i = std::to_string(index);
    const std::string cap = transfer_capacity(d_.gen, d_.des, fifo, src, dst);
    const Vars vars = {{"i", i},
                       {"src", src},
                       {"dst", dst},
                       {"code", code},
                       {"itf", itf_},
                       {"next", facts.next},
                       {"prev", facts.prev},
                       {"tx", tx_->get_name()},
                       {"fifo", fifo->get_name()},
                       {"cap", cap}};
    p_.emit(
        "\t\tif (n==$i$){\n\t\t\t*Source=P_ID_$src$;\n\t\t\t*Destination=P_ID_$dst$;\n"
        "\t\t\t*size=RequestBuffer[$i$];\n",
        vars);
    // Placed before the FIFO is asked, because waiting cannot help a request above the capacity.
    // With a capacity of 50, a request of 50 goes on and one of 51 ends the simulation. The size
    // is held as a signed int, which is why values below zero are tested as well.
    p_.emit(kNeverFits, vars);
    p_.emit("\t\t\t*TransferType=$code$;\n", vars);
    // Kinds that bring data into the FIFO need free room for it; the other two need the data to be
    // there already.
    const bool takes_in = facts.kind == RequestKind::TakeIn ||
                          facts.kind == RequestKind::TakeInPassOn ||
                          facts.kind == RequestKind::ReceivePrevious;
    p_.emit(takes_in ? "\t\t\tif (myfifo->MayIWrite(*Source,*Destination,*size)==Tx_Yes){\n"
                     : "\t\t\tif (myfifo->MayIRead(*Source,*Destination,*size)==Tx_Yes){\n");
    // Null when the route's first FIFO channel is missing or not a TX one. Only the TakeIn and
    // Deliver cases below use it.
    vyt::chfifo* channel = status_channel(d_.des, req);
    const bool single = channel != nullptr && single_bus_route(d_.des, channel->get_route());
    // proceed turns the mode round: the interface initiates the transfer
    // with its process, or resets it where the process initiates (then the
    // interface, as master, moves the packet once the process raised its
    // flag).
    const bool reset_src = process_initiates(d_.des, facts.my_bus, itf_, src);
    const bool reset_dst = process_initiates(d_.des, facts.my_bus, itf_, dst);
    // Written the opposite way round because proceed swaps it: where the source process initiates,
    // INITIATOR here becomes RESETTER on the bus.
    const char* take_mode = reset_src ? "\t\t\t\t*Mode=UBC_INITIATOR;\n"
                                      : "\t\t\t\t*Mode=UBC_RESETTER;\n";
    switch (facts.kind) {
      case RequestKind::TakeIn:
        p_.emit(take_mode);
        // The status steps sit inside the branch that the FIFO has admitted, so a refused attempt
        // changes no counter.
        if (channel != nullptr) taking_in_status(channel->get_name(), single, facts.next);
        break;
      case RequestKind::Deliver:
        p_.emit(reset_dst ? "\t\t\t\t*Mode=UBC_INITIATOR;\n" : "\t\t\t\t*Mode=UBC_RESETTER;\n");
        if (channel != nullptr) delivering_status(channel->get_name(), single, facts.prev);
        break;
      case RequestKind::TakeInPassOn:
        // Posted once the data can come in: a refused attempt posts nothing,
        // so the next interface forwards each packet once.
        p_.emit(
            "\t\t\t\t//writing to other RequestBuffer\n"
            "\t\t\t\t$next$_RBport->write(ADDR_$next$_$src$_SEND_$dst$,*size);\n",
            vars);
        // If the previous hop is the source process itself, the synchronisation table decides who
        // initiates. Otherwise the previous hop is another interface, and this one becomes the
        // initiator after the swap in proceed.
        p_.emit(facts.prev == src ? take_mode : "\t\t\t\t*Mode=UBC_RESETTER;\n");
        break;
      case RequestKind::ReceivePrevious:
        // Becomes INITIATOR in proceed, the counterpart of ForwardNext at the sending end, which
        // becomes RESETTER. The two ends of a hop must take opposite roles.
        p_.emit("\t\t\t\t*Mode=UBC_RESETTER;\n");
        break;
      case RequestKind::ForwardNext:
        // The address is the SEND word of the next transducer's interface. That interface is in
        // another module, so the size is posted over the bus by the remote branch and not through
        // an RBport.
        p_.emit(
            "\t\t\t\t*Address=ADDR_$next$_$src$_SEND_$dst$;\n\t\t\t\t*Mode=UBC_INITIATOR;\n", vars);
        break;
      case RequestKind::None:
        break;
    }
    p_.emit("\t\t\t\treturn true;\n\t\t\t}\n\t\t}\n");

    StringSink clear, remote;
    // Source, destination and transfer code together identify the word to clear. Writing zero
    // frees it for the next post and ends the wait of a blocked write.
    Printer(clear).emit(
        "\t\tif (Source == P_ID_$src$ && Destination == P_ID_$dst$ && TransferType == $code$){\n"
        "\t\t\tRequestBuffer[$i$]=0;\n\t\t\treturn;\n\t\t}\n",
        vars);
    clears += clear.text();
    if (facts.kind == RequestKind::ForwardNext) {
      // The size is written to the next interface's request word before the wait, since that
      // interface starts to receive only after its scheduler has found the word. The packet is
      // copied out of the FIFO first, so it is ready in LocalBuf when the two meet.
      Printer(remote).emit(R"(					if (*Source==P_ID_$src$ && *Destination==P_ID_$dst$){
						unsigned int nexttx=P_ID_$next$;
						myfifo->BufferRead(*Source,*Destination,LocalBuf,*size);
						bus->write(P_ID_$itf$,*Address,(unsigned char*)size,sizeof(unsigned int));
						bus->synchWait(P_ID_$itf$,nexttx);
						bus->send(P_ID_$itf$,nexttx,LocalBuf,*size,*Mode,*Source,*Destination);
					}
)",
                           vars);
      blocks.send += remote.text();
    } else if (facts.kind == RequestKind::TakeInPassOn ||
               facts.kind == RequestKind::ReceivePrevious) {
      // The packet enters the FIFO only after the receive has completed. TakeIn and Deliver add
      // nothing to the blocks, because the fixed SEND and RECV branches of proceed handle them.
      Printer(remote).emit(R"(					if (*Source==P_ID_$src$ && *Destination==P_ID_$dst$){
						unsigned int prevtx=P_ID_$prev$;
						bus->synchWait(P_ID_$itf$,prevtx);
						bus->recv(P_ID_$itf$,prevtx,LocalBuf,*size,*Mode,Source,Destination);
						myfifo->BufferWrite(*Source,*Destination,LocalBuf,*size);
					}
)",
                           vars);
      blocks.recv += remote.text();
    }
  }

  // Accounts for a packet entering the channel: 16 bytes lower the free count by 16 and raise the
  // used count by 16. The free word belongs to this interface and is changed later by the kahn
  // step.
  void taking_in_status(const std::string& ch, bool single, const std::string& next) {
    const Vars vars = {{"itf", itf_}, {"ch", ch}, {"next", next}};
    p_.emit(
        "\t\t\t\t//update channel indexes for status registers\n"
        "\t\t\t\tfifo_channel_free_index=INDEX_$itf$_$ch$_free;\n",
        vars);
    // On a single-bus route both words are in this buffer, so the used count is deferred too.
    // Otherwise it belongs to the next interface and is raised through its RBport straight away.
    p_.emit(single ? "\t\t\t\tfifo_channel_used_index=INDEX_$itf$_$ch$_used;\n"
                   : "\t\t\t\t$next$_RBport->update(ADDR_$next$_$ch$_used,*size);\n",
            vars);
    // In the second form the used change is zero, which makes the kahn step skip that word; its
    // index is not set in this case.
    p_.emit(single ? "\t\t\t\tfifo_free_change=-*size;\n\t\t\t\tfifo_used_change=*size;\n"
                   : "\t\t\t\tfifo_free_change=-*size;\n\t\t\t\tfifo_used_change=0;\n");
    p_.emit("\t\t\t\tkahn=true;//flag for fifo channel\n");
  }

  // The reverse of taking_in_status: delivering 16 bytes lowers the used count here and raises the
  // free count, which on a route over two buses is kept by the previous interface.
  void delivering_status(const std::string& ch, bool single, const std::string& prev) {
    const Vars vars = {{"itf", itf_}, {"ch", ch}, {"prev", prev}};
    p_.emit("\t\t\t\t//update channel indexes for status registers\n");
    p_.emit(single ? "\t\t\t\tfifo_channel_free_index=INDEX_$itf$_$ch$_free;\n"
                   : "\t\t\t\t$prev$_RBport->update(ADDR_$prev$_$ch$_free,*size);\n",
            vars);
    p_.emit("\t\t\t\tfifo_channel_used_index=INDEX_$itf$_$ch$_used;\n", vars);
    // A zero free change keeps the kahn step away from the free word, whose increase has already
    // been sent to the previous interface.
    p_.emit(single ? "\t\t\t\tfifo_used_change=-*size;\n\t\t\t\tfifo_free_change=*size;\n"
                   : "\t\t\t\tfifo_used_change=-*size;\n\t\t\t\tfifo_free_change=0;\n");
    p_.emit("\t\t\t\tkahn=true;//flag for fifo channel\n");
  }

  // The words are zeroed first and the status counters set afterwards, since the loop covers those
  // words as well.
  void emit_constructor(const std::vector<vyt::txreq*>& requests, int words) {
    p_.emit(
        "\tSC_HAS_PROCESS($itf$_request);\n\t$itf$_request(sc_module_name name) : "
        "sc_module(name) {\n\t\tfor (int i=0;i<$n$;i++)\n\t\t\tRequestBuffer[i]=0;\n",
        {{"itf", itf_}, {"n", std::to_string(words)}});
    for (vyt::txreq* req : requests) {
      const bool send = generator::equal(req->get_type(), "SEND");
      for (vyt::chfifo* ch : fifo_channels_on(d_.des, req->get_routes())) {
        if (!generator::equal(ch->get_implementation(), "TX")) continue;
        // A SEND request's channel starts with its whole size free, and any other request's starts
        // with nothing used. The two suffixes must match the ones emit_window picks by request
        // type, or the index macro would not exist.
        p_.emit(send ? "\t\tRequestBuffer[INDEX_$itf$_$ch$_free]=SIZE_$ch$_fifo;\n"
                     : "\t\tRequestBuffer[INDEX_$itf$_$ch$_used]=0;\n",
                {{"itf", itf_}, {"ch", ch->get_name()}});
      }
    }
    // Starts cleared so that a first request without a status channel does not trigger the kahn
    // step with unset indexes.
    if (fifo_present_) p_.emit("\t\tkahn=false;\n");
    p_.emit("\t\tSC_THREAD(main);\n\t\tSC_THREAD(scheduler);\n\t}\n");
  }

  Printer& p_;
  const TxDesign& d_;
  vyt::tx* tx_;
  vyt::txif* txif_;
  std::string itf_;
  bool fifo_present_ = false;
};

}  // namespace

RemoteBlocks emit_tx_request_module(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txif* txif) {
  return RequestModule(p, d, tx, txif).emit();
}

}  // namespace dorvik
