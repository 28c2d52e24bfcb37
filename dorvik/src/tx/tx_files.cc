// The transducer step: "incs/tx.h" (constants, address windows, FIFO
// macros, the functions that report the transducers' time and the
// interfaces their modules implement) and "srcs/tx.cc" (per transducer its
// request modules, FIFO classes, IO modules and the transducer module).
#include <iostream>

#include "tx_parts.h"

namespace {

// Drives the whole transducer step: the header gets fixed text around the address windows and FIFO
// macros, and the source gets fixed text followed by each transducer's classes. Within a
// transducer the order is request modules, FIFOs, IO modules, then the module that creates them
// all, so the generated C++ names a class only after its definition. Emitting a request module
// also yields the remote branches for the IO module of the same interface, and these are kept by
// position until that module is written. Both outputs are committed at the end.
constexpr const char* kTxHeaderHead = R"(// Local Transducer Macros
#define Tx_ERROR  (unsigned int) 0
#define Tx_Yes    (unsigned int) 1
#define Tx_No     (unsigned int) 2
#define TX_NEXT_ATTEMPT_DELAY	(unsigned int) 70
#define FIFO_CHECK_DELAY	(unsigned int) 1
#define FIFO_RW_DELAY	(unsigned int) 1

//Address Table for Transducers
)";

// These abstract classes let the generated modules hold ports to one another although their
// concrete classes refer to each other in a circle: a request module calls its IO module, which
// calls back to clear the request. i_RB is the path between request modules of one transducer.
constexpr const char* kTxHeaderTail = R"(extern void wait_fifo_check(int delay,const char *txname);
extern void wait_fifo_rw(int delay,const char *txname);

/**************************************************************/
class i_TxBuffer : virtual public sc_interface
{
	public:
	virtual void Initialize () = 0;
	virtual unsigned int MayIWrite (unsigned int Source, unsigned int Destination, int size) = 0;
	virtual void BufferWrite (unsigned int Source, unsigned int Destination, unsigned char *data_ptr, int size) = 0;
	virtual unsigned int MayIRead (unsigned int Source, unsigned int Destination,int size) = 0;
	virtual void BufferRead (unsigned int Source, unsigned int Destination,unsigned char *data_ptr, int size) = 0;
	// How often what the FIFO holds has changed.
	virtual unsigned long Changes () = 0;
};

class i_TxRequests : virtual public sc_interface
{
	public:
	virtual void ClearRequest (unsigned int Source, unsigned int Destination, unsigned int TransferType) = 0;
};

class i_TxIO : virtual public sc_interface
{
	public:
	virtual void proceed(unsigned int *Source, unsigned int *Destination, unsigned int *Mode, int *size, unsigned int *TransferType, unsigned int *Address) = 0;
};

class i_RB : virtual public sc_interface
{
	public:
		virtual bool write(unsigned int pair, unsigned int data) =0;
		virtual bool update(unsigned int pair, int data) =0;
};

/*****************************************************************/

)";

// The registry is a function-local static, so it exists from its first use. To learn whether
// anything else is pending, the check must first cancel every tick, since a tick is itself pending
// activity. If other work remains, each tick is notified again for the time left: a pass due at
// 280 ns, asked about at 250 ns, is set to fire after 30 ns. When the answer is true the ticks
// stay cancelled.
constexpr const char* kTxSource = R"(#include <systemc.h>
#include "ubc.h"
#include "tx.h"

// The polls of the transducers' schedulers. A poll whose last pass found
// every queued request refused (or none queued), nothing it reads changed
// since, would go on finding so: a run that only such polls keep going has
// nothing of the design left that can go on. Between two slices of the
// run sc_main asks only_they_are_left: without their next passes nothing
// would be pending, and then none of them runs again; otherwise each pass
// stays where it was.
class TxPolls {
   public:
	class Poll {
	   public:
		sc_event tick;	// notified for the next pass
		sc_time at;	// the instant of the next pass
		virtual bool resting() = 0;
	};

	static std::vector<Poll*>& all() {
		static std::vector<Poll*> polls;
		return polls;
	}

	static bool only_they_are_left() {
		std::vector<Poll*>& polls = all();
		if (polls.empty())
			return false;
		for (Poll* poll : polls)
			if (!poll->resting())
				return false;
		for (Poll* poll : polls)
			poll->tick.cancel();
		if (!sc_pending_activity())
			return true;
		for (Poll* poll : polls)
			poll->tick.notify(poll->at - sc_time_stamp());
		return false;
	}
};

)";

}  // namespace

void generator::produceTX(vyt::design* des, dorvik::NameList& proc_names,
                          dorvik::NameList& /*mem_names*/, dorvik::RouteIdMap& ids, bool timed) {
  std::cout << "------------\nGenerating Transducers\n  Generating macros" << std::endl;
  dorvik::OutputFile header(ddir + "/incs/tx.h");
  dorvik::Printer h(header);
  h.emit(kTxHeaderHead);
  dorvik::emit_tx_windows(h, des);
  dorvik::emit_tx_fifo_macros(h, des);
  h.emit(kTxHeaderTail);
  dorvik::OutputFile source(ddir + "/srcs/tx.cc");
  dorvik::Printer p(source);
  p.emit(kTxSource);
  // Holds references to this generator and to the caller's lists, so it is valid only during this
  // call.
  const dorvik::TxDesign d{*this, des, proc_names, ids, timed};
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    std::cout << "  Generating transducer:" << tx->get_name() << std::endl;
    std::vector<dorvik::RemoteBlocks> blocks;
    // Interfaces without requests get no request or IO module. The position in this list pairs an
    // interface with its entry in blocks.
    const std::vector<vyt::txif*> served = dorvik::interfaces_with_requests(tx);
    for (vyt::txif* txif : served) {
      // The log names the transducer's first two interfaces, whichever one is being served. The
      // second may be absent, hence the null test on it alone.
      vyt::txif* one = tx->get_txif_idx(0);
      vyt::txif* two = tx->get_txif_idx(1);
      std::cout << "    Busses: one=" << (one->get_bus() ? one->get_bus() : "")
                << ", two=" << (two != nullptr && two->get_bus() ? two->get_bus() : "")
                << "\n    interface:" << txif->get_name() << std::endl;
      blocks.push_back(dorvik::emit_tx_request_module(p, d, tx, txif));
    }
    for (int f = 0; vyt::txfifo* fifo = tx->get_txfifo_idx(f); ++f)
      dorvik::emit_tx_fifo(p, d, tx, fifo);
    for (std::size_t i = 0; i < served.size(); ++i) dorvik::emit_tx_io(p, tx, served[i], blocks[i]);
    dorvik::emit_tx_module(p, des, tx);
  }
  // Reached only after every emitter has returned. A request whose kind cannot be decided ends the
  // process inside emit_tx_request_module, before either commit.
  source.commit();
  header.commit();
}
