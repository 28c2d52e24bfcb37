// The universal bus channel of every bus, written into "srcs/ubc.cc": one
// SystemC channel class named after the bus with its arbiter, its
// synchronisation flags and the protocol of every operation of i_ubc, in a
// functional or a timed form.
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "generator.h"
#include "ubc_files.h"
#include "utils.h"
#include "validate/reserved_names.h"
#include "validate/validate.h"

namespace {

using dorvik::Printer;

// One entry of the bus's synchronisation table: its flag and its pair.
struct SyncPair {
  std::string flag;  // <last name of chname>_<initiator>_<resettor>
  // The side that raises the flag in synchWait. In a transfer it waits for the pair's address,
  // while the resettor takes the arbiter and puts that address on the bus.
  std::string init;
  std::string reset;
};

// Reads the first synchronisation table only, in entry order; a bus without one gives an empty
// list. Of several names in chname the last counts: "c1 c2" with initiator p and resettor q gives
// the flag c2_p_q. No name may be missing, since a null pointer cannot be joined to a std::string;
// check_bus_channels reports entries that lack one.
std::vector<SyncPair> sync_pairs(vyt::bus* bus) {
  std::vector<SyncPair> pairs;
  vyt::synctable* table = bus->get_synctable_idx(0);
  if (table == nullptr) return pairs;
  for (int e = 0; vyt::syncentry* entry = table->get_syncentry_idx(e); ++e) {
    str_handler names(entry->get_chname(), ' ');
    char* last = names.get_last();
    DORVIK_CHECK(last != nullptr, "bus_channel", "synchronisation entry without channel");
    pairs.push_back({std::string(last) + "_" + entry->get_initiator() + "_" + entry->get_resettor(),
                     entry->get_initiator(), entry->get_resettor()});
    // The string from get_last belongs to this function; the flag above already holds its own
    // copy.
    std::free(last);
  }
  return pairs;
}

// Everything the class text of one bus depends on.
struct BusClass {
  std::string name;
  std::string type;
  bool timed;
  // Changes only the operation code that read and write put on the bus; MemoryService serves both
  // kinds alike.
  bool burst;
  std::vector<SyncPair> pairs;
  std::string tick;  // the one-nanosecond clock tick of a caller (timed)
};

// Opens the class with its private data; the later emit functions add to the same class text and
// emit_memory_side closes it. DataPtr, BusAddress, UbcOp and DataSize act as the lines of the bus:
// one side fills them in and notifies AddrSet, the other side reads them.
void emit_members(Printer& p, const BusClass& b) {
  std::string flags, events;
  // A declaration needs at least one name, so a bus without pairs gets a placeholder flag and
  // event.
  if (b.pairs.empty()) {
    flags = "dummy_flag";
    events = "dummy_event";
  }
  for (const SyncPair& pair : b.pairs) {
    flags += (flags.empty() ? "" : ", ") + pair.flag;
    events += (events.empty() ? "" : ", ") + ("ev_" + pair.flag);
  }
  p.emit(R"(class $bus$ : public sc_channel, public i_ubc
{
	private:
	bool $flags$;
	sc_event $events$;
	sc_event transaction_ev1, transaction_ev2;
	void * DataPtr;
	unsigned long long BusAddress;  // ADDR_NONE or a 32-bit address
	unsigned int UbcOp;
	unsigned int DataSize;
	sc_event AddrSet;
	unsigned int Source, Destination;
	sc_mutex ubc_arbiter;
	bool status;
	sc_event ubc_operation_done;
)",
         {{"bus", b.name}, {"flags", flags}, {"events", events}});
  if (!b.timed) return;
  // Under policy 1 the holder stays at the front of the queue until arb_unlock pops it. Under
  // policy 2 a request leaves the queue when it is granted, and running marks the bus as taken.
  // Under policy 3 waiting counts the holder too, so waiting == 1 means that the newcomer is alone
  // and may name itself current. The search on release starts behind the releasing id: with MAX_P
  // 4 and ProcID 2 it looks at 3, 0, 1, 2. Wake-ups come a delta cycle later, so a waiter tests
  // its condition again in a loop.
  p.emit(R"(	// A timed transfer runs on its own clock on both sides: the resettor
	// moves the data only once the initiator has joined it on the bus.
	bool InitiatorJoined;
	sc_event InitiatorJoinedEv;
	sc_event procev[MAX_P];
	unsigned char arb_policy;
	std::list<unsigned int> queue;
	prio priorities[MAX_P];
	bool rr[MAX_P];
	std::priority_queue<prio> prio_queue;
	unsigned long arrivals;
	bool running;
	unsigned int current;
	int waiting;

	void arb_lock(unsigned int ProcID)
	{
		switch (arb_policy) {
		case 0:
			ubc_arbiter.lock();
			break;
		case 1:
			queue.push_back(ProcID);
			while (queue.front() != ProcID)
				wait(procev[ProcID]);
			break;
		case 2: {
			prio request = priorities[ProcID];
			request.seq = arrivals++;
			prio_queue.push(request);
			// A woken request checks again: another may have been granted first.
			while (running || prio_queue.top().getid() != (int) ProcID)
				wait(procev[ProcID]);
			running = true;
			prio_queue.pop();
			break;
		}
		case 3:
			waiting++;
			rr[ProcID] = true;
			if (!running && waiting == 1)
				current = ProcID;
			while (running || current != ProcID)
				wait(procev[ProcID]);
			running = true;
			break;
		default:
			std::cout << "Policy error" << std::endl;
			exit(1);
		}
	}

	void arb_unlock(unsigned int ProcID)
	{
		switch (arb_policy) {
		case 0:
			ubc_arbiter.unlock();
			break;
		case 1:
			queue.pop_front();
			if (!queue.empty())
				procev[queue.front()].notify(SC_ZERO_TIME);
			break;
		case 2:
			running = false;
			if (!prio_queue.empty())
				procev[prio_queue.top().getid()].notify(SC_ZERO_TIME);
			break;
		case 3:
			waiting--;
			rr[ProcID] = false;
			running = false;
			if (waiting > 0) {
				for (unsigned int i = 1; i <= MAX_P; i++) {
					unsigned int next = (ProcID + i) % MAX_P;
					if (rr[next]) {
						current = next;
						break;
					}
				}
				procev[current].notify(SC_ZERO_TIME);
			}
			break;
		default:
			std::cout << "Policy error" << std::endl;
			exit(1);
		}
	}
)");
}

// Writes the two calls that bracket an access to the bus. The timed form spends the request delay
// before it asks for the lock, and skips it for a parked process on a bus with parking. Where the
// lock is the sc_mutex, request and release must come from the same SystemC process, because only
// its owner can unlock it.
void emit_arbiter(Printer& p, const BusClass& b) {
  if (b.timed) {
    p.emit(R"(
	// Simple methods for arbitration
	void ArbiterRequest(unsigned int ProcID)
	{
		startarb(ProcID);
		if (!(bus_parking && parked_pe.contain(ProcID)))
			wait_arb(ARB_REQ_DELAY_$type$, "$bus$", ProcID);
		arb_lock(ProcID);
		endarb(ProcID);
	}

	void ArbiterRelease(unsigned int ProcID)
	{
		arb_unlock(ProcID);
		wait(0,SC_NS);
	}
)",
           {{"bus", b.name}, {"type", b.type}});
  } else {
    // As in the timed form, the wait of zero time after the unlock yields for a delta cycle, so
    // that a process waiting for the bus can take it before the releasing one asks again.
    p.emit(R"(
	// Simple methods for arbitration
	void ArbiterRequest(unsigned int ProcID)
	{
		ubc_arbiter.lock();
	}

	void ArbiterRelease(unsigned int ProcID)
	{
		ubc_arbiter.unlock();
		wait(0,SC_NS);
	}
)");
  }
}

// Ends both synchronisation functions: a caller gets here when no pair matched, and the last line
// closes the function body. With an empty table this is the whole body.
constexpr const char* kSyncError =
    R"(		std::cout << "Synchronization error: MyID=" << MyID << ",PartnerID=" << PartnerID << std::endl;
		exit(1);
	}
)";

// In synchWait the initiator raises the flag and goes on; the resettor waits until it is up and
// takes it down. The flag is needed because an immediate notification is lost when nobody waits:
// an initiator at 10 ns leaves the flag at 1, and a resettor at 50 ns passes the loop at once. A
// flag raised twice before it is taken counts once.
void emit_synchronisation(Printer& p, const BusClass& b) {
  p.emit("\n\tvoid synchWait(unsigned int MyID, unsigned int PartnerID)\n\t{\n");
  for (const SyncPair& pair : b.pairs) {
    p.emit(R"(		if (MyID == P_ID_$init$ && PartnerID == P_ID_$reset$) {
			$flag$ = 1;
)",
           {{"init", pair.init}, {"reset", pair.reset}, {"flag", pair.flag}});
    // The flag is already up during this delay, so a resettor that arrives meanwhile goes on
    // without the event.
    if (b.timed) p.emit("\t\t\twait(SET_FLAG_DELAY_$type$, SC_NS);\n", {{"type", b.type}});
    p.emit(R"(			ev_$flag$.notify();
			return;
		}
		if (PartnerID == P_ID_$init$ && MyID == P_ID_$reset$) {
			while ($flag$ != 1)
				wait(ev_$flag$);
			$flag$ = 0;
)",
           {{"init", pair.init}, {"reset", pair.reset}, {"flag", pair.flag}});
    if (b.timed) p.emit("\t\t\twait(RESET_FLAG_DELAY_$type$, SC_NS);\n", {{"type", b.type}});
    p.emit("\t\t\treturn;\n\t\t}\n");
  }
  p.emit(kSyncError);

  // readSynchFlag is the polling form: it does not wait for the flag to rise, accepts either end
  // of the pair as the caller, and takes the flag down when it finds it up, so that one signal
  // gives true once.
  p.emit("\n\tbool readSynchFlag(unsigned int MyID, unsigned int PartnerID)\n\t{\n");
  for (const SyncPair& pair : b.pairs) {
    p.emit(
        R"(		if ((MyID == P_ID_$init$ && PartnerID == P_ID_$reset$) || (MyID == P_ID_$reset$ && PartnerID == P_ID_$init$)) {
)",
        {{"init", pair.init}, {"reset", pair.reset}});
    if (b.timed) p.emit("\t\t\twait(READ_FLAG_DELAY_$type$, SC_NS);\n", {{"type", b.type}});
    p.emit(R"(			if ($flag$) {
				$flag$ = 0;
				return true;
			}
			return false;
		}
)",
           {{"flag", pair.flag}});
  }
  p.emit(kSyncError);
  // The data time follows DataSize as it stands at the call: 4 bytes give 32. A transfer must
  // therefore have stored its size before it asks.
  p.emit(R"(
	unsigned int get_transaction_delay(void)
	{
		return 8*DataSize;
	}
)");
}

// Turns the class public from here on; the functions written earlier stay private members. In a
// timed class the priorities and rr entries 0 to ids - 1 are set, and both arrays have MAX_P
// elements, so ids must not exceed MAX_P.
void emit_constructor(Printer& p, const BusClass& b, generator& gen, vyt::bus* bus, int ids,
                      bool parking) {
  p.emit(R"(
	public:
	// constructor
	FILE *$bus$graph;
	FILE *$bus$graphPlot;
	unsigned long long int start,stop,nextstop;
	char busid[100];
	unsigned long long int lasttime;
	bool bus_parking;
	parked parked_pe;

	~$bus$() {}

	$bus$(sc_module_name name) : sc_channel(name)
	{
)",
         {{"bus", b.name}});
  if (b.pairs.empty()) p.emit("\t\tdummy_flag = false;\n");
  for (const SyncPair& pair : b.pairs) p.emit("\t\t$flag$ = false;\n", {{"flag", pair.flag}});
  p.emit(R"(		BusAddress = ADDR_NONE;
		snprintf(busid, sizeof busid, "%s", "$bus$");
)",
         {{"bus", b.name}});
  if (!b.timed) p.emit("\t\tbus_parking = false;\n");
  if (b.timed) {
    p.emit("\t\tbus_parking = $parking$;\n", {{"parking", parking ? "true" : "false"}});
    // parked_pe holds process ids: every process of the first PE with the parked name is added.
    // The list has no effect by itself, as ArbiterRequest asks for bus_parking too.
    if (bus->get_parked_pe() != nullptr) {
      for (int pe_i = 0; vyt::pe* pe = gen.mydesign->get_pe_idx(pe_i); ++pe_i) {
        if (!generator::equal(pe->get_name(), bus->get_parked_pe())) continue;
        for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
          p.emit("\t\tparked_pe.add(P_ID_$leaf$);\n", {{"leaf", leaf->get_name()}});
        break;
      }
    }
    // getPolicy gives the number, as text, on which arb_lock and arb_unlock switch. It must not be
    // null here; check_bus_channels reports an arbitration table for which it is.
    p.emit(R"(		//arbitration policy (0=mutex,1=FCFS,2=Priority,3=Round Robin
		arb_policy=$policy$;
)",
           {{"policy", gen.getPolicy(bus)}});
    // Every id gets the same priority 0; arb_lock copies the entry and gives the copy a rising
    // arrival number.
    for (int i = 0; i < ids; ++i)
      p.emit("\t\tpriorities[$i$]=prio($i$,0);\n", {{"i", std::to_string(i)}});
    for (int i = 0; i < ids; ++i) p.emit("\t\trr[$i$]=false;\n", {{"i", std::to_string(i)}});
    p.emit("\t\tarrivals=0;\n\t\trunning=false;\n\t\tcurrent=0;\n\t\twaiting=0;\n");
    p.emit("\t\tInitiatorJoined=false;\n");
  }
  p.emit("\t}\n");
}

// Both operations work against MemoryService. The caller holds the arbiter, fills in the bus
// fields and notifies AddrSet. For a write the memory copies from DataPtr; for a read it points
// DataPtr into its own array, and the caller copies from there after the first delay. BusAddress
// is cleared after that delay, so that the memory does not find the same address again when it
// returns to its loop.
void emit_memory_access(Printer& p, const BusClass& b) {
  const std::string write_op = b.burst ? "UBC_BURST_WRITE" : "UBC_WRITE";
  const std::string read_op = b.burst ? "UBC_BURST_READ" : "UBC_READ";
  const std::string timed_start = b.timed ? "\t\tstartcomm(MyProcID);\n" : "";
  const std::string timed_end = b.timed ? "\t\tendcomm(MyProcID);\n" : "";
  const std::string tick = b.timed ? b.tick : "";
  // In the timed form the memory decides when the access is over. Its notification is immediate
  // and is not kept, so it has to come after the caller has begun to wait here. The functional
  // form just lets the second delay pass.
  const std::string done = b.timed ? "\t\twait(ubc_operation_done);\n"
                                   : "\t\twait(TRANSACTION2_DELAY_" + b.type + ", SC_NS);\n";
  p.emit(R"(
	void write (unsigned int MyProcID,
			unsigned int addr,
			void * data_ptr,
			unsigned int size)
	{
$start$		ArbiterRequest(MyProcID);
$tick$		DataPtr = data_ptr;
		DataSize = size;
		UbcOp = $op$;
		BusAddress = addr;
		AddrSet.notify();
		wait(TRANSACTION1_DELAY_$type$, SC_NS);
		BusAddress = ADDR_NONE;
$done$		ArbiterRelease(MyProcID);
$end$	}

	void read  (unsigned int MyProcID,
			unsigned int addr,
			void * data_ptr,
			unsigned int size)
	{
$start$		ArbiterRequest(MyProcID);
		DataSize = size;
		UbcOp = $read_op$;
		BusAddress = addr;
$tick$		AddrSet.notify();
		wait(TRANSACTION1_DELAY_$type$, SC_NS);
		memcpy(data_ptr, DataPtr, size);
		BusAddress = ADDR_NONE;
$done$		ArbiterRelease(MyProcID);
$end$	}
)",
         {{"start", timed_start},
          {"end", timed_end},
          {"tick", tick},
          {"done", done},
          {"op", write_op},
          {"read_op", read_op},
          {"type", b.type}});
}

// The if/else-if chain over the synchronisation entries that picks the one
// whose initiator (me_initiator) or resettor is the caller and whose other
// end is `partner`, and runs `body` with $a$ the pair's address macro
// (named initiator first, or resettor first when reverse_address); no
// matching entry stops the simulator, also when the table is empty.
void emit_pair_chain(Printer& p, const BusClass& b, const char* partner, bool me_initiator,
                     const char* body, bool reverse_address) {
  // Each entry writes an if that ends in an open else, which the next entry or the error block at
  // the end completes.
  for (const SyncPair& pair : b.pairs) {
    const std::string& me = me_initiator ? pair.init : pair.reset;
    const std::string& other = me_initiator ? pair.reset : pair.init;
    // For bus b0, initiator p and resettor q this gives ADDR_b0_p_q, or ADDR_b0_q_p when reversed.
    // The four calls choose the order so that the sending process comes first; both ends of a
    // transfer then name the same macro.
    const std::string address =
        "ADDR_" + b.name + "_" +
        (reverse_address ? pair.reset + "_" + pair.init : pair.init + "_" + pair.reset);
    p.emit("\t\t\tif (MyProcID == P_ID_$me$ && $partner$ == P_ID_$other$) {\n",
           {{"me", me}, {"partner", partner}, {"other", other}});
    p.emit(body, {{"a", address}});
    p.emit("\t\t\t} else\n");
  }
  p.emit(R"(			{
				std::cout << "error" << std::endl;
				exit(1);
			}
)");
}

// A transfer's size goes on the bus only once the transfer holds it: the
// initiator's side waits for its pair's address (the resettor then holds the
// arbiter) and the resettor's side for the arbiter, so that a transfer
// starting meanwhile cannot change the length of a memory access in progress.
const std::string kTakeSize = "\t\t\tDataSize = size;\n";

// The resettor owns the bus: it takes the arbiter, puts the address up and clears it, while the
// initiator only looks for that address. In the functional form transaction_ev1 tells the resettor
// that the initiator is there, and transaction_ev2 lets the initiator go. Neither notification is
// lost, because a SystemC thread runs on until its next wait and so each side already waits when
// the other notifies. The data passes by pointer, so the sender's buffer must stay unchanged until
// the receiver has copied it.
void emit_transfers(Printer& p, const BusClass& b) {
  const bool t = b.timed;
  const std::string countsync = t ? "\t\tcountsync(\"" + b.name + "\", MyProcID);\n" : "";
  // The initiator makes these calls once the address has appeared, the resettor before it asks for
  // the arbiter. The resettor's wait for the bus thus lies between startcomm and endcomm, the
  // initiator's wait for the address does not.
  const std::string idle_comm = t ? "\t\t\tendidle(MyProcID);\n\t\t\tstartcomm(MyProcID);\n" : "";
  // An initiator can reach the bus after its resettor has put the address
  // on it (a task's interrupt service time passes first): the resettor
  // waits for it, which takes no time when the initiator already waits.
  const std::string join = t ? "\t\t\tInitiatorJoined = true;\n\t\t\tInitiatorJoinedEv.notify();\n" : "";
  // The flag is taken down at once, so that the next transfer waits for its own initiator.
  const std::string await_join =
      t ? "\t\t\twhile (!InitiatorJoined)\n\t\t\t\twait(InitiatorJoinedEv);\n"
          "\t\t\tInitiatorJoined = false;\n"
        : "";
  // Both delays of a timed transfer, which each side runs for itself after its tick. The sender
  // passes false as count and the receiver true, so a transfer is marked true on one side only.
  auto transfer_waits = [&](const char* count) {
    return "\t" + b.tick + "\t\t\twait_ubc_data_transfer(TRANSACTION1_DELAY_" + b.type + ", \"" +
           b.name + "\", " + count + ", MyProcID); // only for simulation\n" +
           "\t\t\twait_ubc_data_transfer(get_transaction_delay(), \"" + b.name + "\", " + count +
           ", MyProcID);\n";
  };
  // send
  p.emit(R"(
	void send (unsigned int MyProcID,
			unsigned int RecvProcID,
			void * data_ptr,
			unsigned int size,
			unsigned int Mode,
			unsigned int SourceID,
			unsigned int DestID)
	{
$countsync$		if (Mode == UBC_INITIATOR) {
)",
         {{"countsync", countsync}});
  // The loop tests before it waits, so an initiator that comes late finds the address already on
  // the bus and goes on at once.
  emit_pair_chain(p, b, "RecvProcID", true,
                  "\t\t\t\twhile (BusAddress != $a$)\n\t\t\t\t\twait(AddrSet);\n", false);
  p.emit(kTakeSize + idle_comm +
         "\t\t\tDataPtr = data_ptr;\n\t\t\tSource = SourceID;\n\t\t\tDestination = DestID;\n" +
         join);
  if (t)
    p.emit(transfer_waits("false"));
  else
    p.emit("\t\t\ttransaction_ev1.notify();\n\t\t\twait(transaction_ev2);\n");
  p.emit("\t\t} else if (Mode == UBC_RESETTER) {\n");
  p.emit(idle_comm + "\t\t\tArbiterRequest(MyProcID);\n" + kTakeSize);
  emit_pair_chain(p, b, "RecvProcID", false, "\t\t\t\tBusAddress = $a$;\n", true);
  p.emit(
      "\t\t\tDataPtr = data_ptr;\n\t\t\tSource = SourceID;\n\t\t\tDestination = DestID;\n"
      "\t\t\tAddrSet.notify();\n" +
      await_join);
  // The address stays up through both delays and is cleared before the arbiter is released, so
  // that the next holder starts with none on the bus.
  if (t)
    p.emit(transfer_waits("false") + "\t\t\tBusAddress = ADDR_NONE;\n");
  else
    p.emit(
        "\t\t\twait(transaction_ev1);\n\t\t\tBusAddress = ADDR_NONE;\n"
        "\t\t\ttransaction_ev2.notify();\n");
  p.emit("\t\t\tArbiterRelease(MyProcID);\n\t\t}\n");
  if (t) p.emit("\t\tendcomm(MyProcID);\n");
  p.emit("\t}\n");

  // recv
  p.emit(R"(
	void recv (unsigned int MyProcID,
			unsigned int SendProcID,
			void * data_ptr,
			unsigned int size,
			unsigned int Mode,
			unsigned int *SourceID,
			unsigned int *DestID)
	{
$countsync$		if (Mode == UBC_INITIATOR) {
)",
         {{"countsync", countsync}});
  // Here the resettor is the sender, hence the reversed order. The data can be copied as soon as
  // the address is seen: the resettor sets the address, DataPtr, Source and Destination without a
  // wait in between, so no other thread sees them half done.
  emit_pair_chain(p, b, "SendProcID", true,
                  "\t\t\t\twhile (BusAddress != $a$)\n\t\t\t\t\twait(AddrSet);\n", true);
  p.emit(kTakeSize + idle_comm +
         "\t\t\tmemcpy(data_ptr, DataPtr, size);\n\t\t\t*SourceID = Source;\n"
         "\t\t\t*DestID = Destination;\n" +
         join);
  if (t)
    p.emit(transfer_waits("true"));
  else
    p.emit("\t\t\ttransaction_ev1.notify();\n\t\t\twait(transaction_ev2);\n");
  p.emit("\t\t} else if (Mode == UBC_RESETTER) {\n");
  p.emit(idle_comm + "\t\t\tArbiterRequest(MyProcID);\n" + kTakeSize);
  emit_pair_chain(p, b, "SendProcID", false, "\t\t\t\tBusAddress = $a$;\n", false);
  p.emit("\t\t\tAddrSet.notify();\n" + await_join);
  // The two delays are written apart because the copy lies between them. By then the initiator has
  // joined, and it sets DataPtr before it does so.
  if (t)
    p.emit("\t" + b.tick + "\t\t\twait_ubc_data_transfer(TRANSACTION1_DELAY_" + b.type + ", \"" +
           b.name + "\", true, MyProcID);\n");
  else
    p.emit("\t\t\twait(transaction_ev1);\n\t\t\tBusAddress = ADDR_NONE;\n");
  // The copy has to come before transaction_ev2: the sender returns after that event and may use
  // its buffer again.
  p.emit(
      "\t\t\tmemcpy(data_ptr, DataPtr, size);\n\t\t\t*SourceID = Source;\n"
      "\t\t\t*DestID = Destination;\n");
  if (t)
    p.emit("\t\t\twait_ubc_data_transfer(get_transaction_delay(), \"" + b.name +
           "\", true, MyProcID);\n\t\t\tBusAddress = ADDR_NONE;\n");
  else
    p.emit("\t\t\ttransaction_ev2.notify();\n");
  p.emit("\t\t\tArbiterRelease(MyProcID);\n\t\t}\n");
  if (t) p.emit("\t\tendcomm(MyProcID);\n");
  p.emit("\t}\n");
}

// MemoryService tests the address before it waits, so an address put up while the last access was
// finishing is still served. The text ends with the closing brace of the class, so this function
// must be called last.
void emit_memory_side(Printer& p, const BusClass& b) {
  // The timed text ends with the notification that read and write wait for. The functional text
  // has none: memory and caller each let the same two delays pass.
  const std::string served =
      b.timed
          ? "\t\t\t\twait_ubc_data_transfer(TRANSACTION1_DELAY_" + b.type + ", \"" + b.name +
                "\", true, -1); // only for simulation\n" +
                "\t\t\t\twait_ubc_data_transfer(get_transaction_delay(), \"" + b.name +
                "\", true, -1); // only for simulation\n" + "\t\t\t\tubc_operation_done.notify();\n"
          : "\t\t\t\twait(TRANSACTION1_DELAY_" + b.type + ", SC_NS);\n" +
                "\t\t\t\twait(TRANSACTION2_DELAY_" + b.type + ", SC_NS);\n";
  // test_and_set gives true when the byte was 0 and is now 1. The memory clears BusAddress right
  // after notifying, because it runs on before the caller does: it would find the address again,
  // test the byte just set and turn status to false. Neither test_and_set nor reset stores a
  // DataSize, so their length is 1. The limit is a difference so that no sum can overflow: in a
  // window 0..255, 4 bytes at 252 give 3 > 3 and pass, 5 bytes give 4 > 3 and stop.
  p.emit(R"(
	bool test_and_set (unsigned int MyProcID,
			unsigned int address)
	{
		ArbiterRequest(MyProcID);
		UbcOp = TEST_AND_SET;
		BusAddress = address;
		AddrSet.notify();
		wait(ubc_operation_done);
		BusAddress = ADDR_NONE;
		bool result = status;
		ArbiterRelease(MyProcID);
		return result;
	}

	void reset (unsigned int MyProcID,
			unsigned int address)
	{
		ArbiterRequest(MyProcID);
		UbcOp = RESET;
		BusAddress = address;
		AddrSet.notify();
		wait(ubc_operation_done);
		BusAddress = ADDR_NONE;
		ArbiterRelease(MyProcID);
	}

	void MemoryService (unsigned int MEM_LOW,
			unsigned int MEM_HIGH,
			unsigned char *local_mem)
	{
		while (true) {
			while (BusAddress < MEM_LOW || BusAddress > MEM_HIGH)
				wait(AddrSet);
			unsigned int offset = BusAddress - MEM_LOW;
			unsigned int length = (UbcOp == TEST_AND_SET || UbcOp == RESET) ? 1 : DataSize;
			if (length > 0 && length - 1 > MEM_HIGH - BusAddress) {
				std::cout << "Bus $bus$: access of " << length << " bytes at address " << BusAddress
				          << " passes the end of the memory window " << MEM_LOW << ".." << MEM_HIGH << std::endl;
				exit(1);
			}
			if (UbcOp == UBC_READ || UbcOp == UBC_BURST_READ) {
				DataPtr = local_mem + offset;
$served$			} else if (UbcOp == UBC_WRITE || UbcOp == UBC_BURST_WRITE) {
				memcpy(local_mem + offset, DataPtr, DataSize);
$served$			} else if (UbcOp == TEST_AND_SET) {
				if (local_mem[offset] == 0) {
					local_mem[offset] = 1;
					status = true;
				} else {
					status = false;
				}
				wait(TS_DELAY, SC_NS);
				ubc_operation_done.notify();
				BusAddress = ADDR_NONE;
			} else if (UbcOp == RESET) {
				local_mem[offset] = 0;
				wait(TS_DELAY, SC_NS);
				ubc_operation_done.notify();
				BusAddress = ADDR_NONE;
			} else {
				// An address in the window without a memory operation.
				wait(AddrSet);
			}
		}
	}
};

)",
         {{"bus", b.name}, {"served", served}});
}

// The tick of a caller: the RTOS model's clock of a process on a processor
// with an RTOS advances, any other caller waits.
std::string clock_tick(generator& gen, bool timed) {
  // For a process a on such a processor cpu the text reads: if (MyProcID==P_ID_a)
  // KIV_ptr_cpu->adv_sys_clock(1); else wait(1,SC_NS); Without such a process, or in the
  // functional form, only the wait is left.
  std::string chain;
  for (int i = 0; timed && gen.mydesign->get_pe_idx(i) != nullptr; ++i) {
    vyt::pe* pe = gen.mydesign->get_pe_idx(i);
    if (!generator::is_processor(pe) || pe->get_rtos_idx(0) == nullptr) continue;
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      chain += std::string(chain.empty() ? "" : "else ") + "if (MyProcID==P_ID_" +
               leaf->get_name() + ") KIV_ptr_" + pe->get_name() + "->adv_sys_clock(1);\n\t\t";
  }
  return "\t\t" + chain + (chain.empty() ? "" : "else ") + "wait(1,SC_NS);\n";
}

}  // namespace

namespace dorvik {

// A memory window that holds a pair's number would serve that pair's
// transfers as memory accesses.
void check_pair_addresses(vyt::design* des, std::vector<std::string>& lines) {
  const std::vector<PairAddress> pairs = pair_addresses(des);
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    vyt::addrtable* table = bus->get_addrtable_idx(0);
    if (bus->get_name() == nullptr) continue;
    for (int e = 0; table != nullptr && table->get_mementry_idx(e) != nullptr; ++e) {
      vyt::mementry* entry = table->get_mementry_idx(e);
      if (entry->get_name() == nullptr || entry->get_lowaddr() == nullptr ||
          entry->get_highaddr() == nullptr)
        continue;
      // Base 0 goes by the prefix: 0x100 is 256, 100 is 100 and 0100 is 64. Text that is no number
      // reads as 0.
      const unsigned long long low = std::strtoull(entry->get_lowaddr(), nullptr, 0);
      const unsigned long long high = std::strtoull(entry->get_highaddr(), nullptr, 0);
      for (const PairAddress& pair : pairs) {
        // Both ends belong to the window: 0..255 holds the numbers 0 and 255 but not 256. Pairs of
        // other buses do not matter, as each bus class has its own BusAddress.
        if (pair.bus != bus || pair.number < low || pair.number > high) continue;
        lines.push_back(problem_line(element_label("MEMENTRY", entry->get_name()), "lowaddr",
                                     std::string("the window ") + entry->get_lowaddr() + ".." +
                                         entry->get_highaddr() + " on bus " + bus->get_name() +
                                         " holds the address " + std::to_string(pair.number) +
                                         " of the pair " + pair.first + " " + pair.second));
      }
    }
  }
}

// Adds a line for each problem and goes on, leaving it to the caller to act on them. The names
// tested here are later joined into macros and member names of the bus class.
void check_bus_channels(vyt::design* des, std::vector<std::string>& lines) {
  check_pair_addresses(des, lines);
  std::set<std::string> ids;  // the names that have a P_ID_ macro
  for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p) {
    for (int l = 0; vyt::leaf* leaf = pe->get_leaf_idx(l); ++l)
      if (leaf->get_name() != nullptr) ids.insert(leaf->get_name());
  }
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    for (int i = 0; vyt::txif* txif = tx->get_txif_idx(i); ++i)
      if (txif->get_name() != nullptr) ids.insert(txif->get_name());
  }
  const std::string design = element_label("DESIGN", des->get_name(), 1);
  for (int b = 0; vyt::bus* bus = des->get_bus_idx(b); ++b) {
    const std::string bus_label = element_label("BUS", bus->get_name(), b + 1, design);
    if (bus->get_synctable_idx(1) != nullptr)
      lines.push_back(problem_line(bus_label, "SYNCTABLE", "more than one synchronisation table"));
    if (vyt::arbitable* arb = bus->get_arbitable_idx(0)) {
      if (generator().getPolicy(bus) == nullptr)
        lines.push_back(problem_line(element_label("ARBITABLE", nullptr, 1, bus_label), "policy",
                                     "not FCFS, PRIO, PRIORITY, RR or ROUND ROBIN"));
      (void)arb;
    }
    if (const char* parked = bus->get_parked_pe()) {
      bool found = false;
      for (int p = 0; vyt::pe* pe = des->get_pe_idx(p); ++p)
        found = found || generator::equal(pe->get_name(), parked);
      if (!found) lines.push_back(problem_line(bus_label, "parked_pe", "names no PE"));
    }
    // The pairs that have an address on this bus.
    std::set<std::pair<std::string, std::string>> addressed;
    for (int t = 0; vyt::addrtable* table = bus->get_addrtable_idx(t); ++t) {
      // Each pair goes in both ways round, because an address entry and a synchronisation entry
      // may name the two ends in a different order. "p q" adds (p, q) and (q, p); a text without a
      // blank adds nothing.
      auto add = [&](const char* pair) {
        const char* blank = pair == nullptr ? nullptr : std::strchr(pair, ' ');
        if (blank == nullptr) return;
        addressed.insert({std::string(pair, blank), std::string(blank + 1)});
        addressed.insert({std::string(blank + 1), std::string(pair, blank)});
      };
      for (int e = 0; vyt::chp2pentry* entry = table->get_chp2pentry_idx(e); ++e)
        add(entry->get_pair());
      for (int e = 0; vyt::chfifoentry* entry = table->get_chfifoentry_idx(e); ++e)
        add(entry->get_pair());
    }
    vyt::synctable* table = bus->get_synctable_idx(0);
    if (table == nullptr) continue;
    const std::string table_label = element_label("SYNCTABLE", nullptr, 1, bus_label);
    std::set<std::string> flags;
    for (int e = 0; vyt::syncentry* entry = table->get_syncentry_idx(e); ++e) {
      const std::string label = element_label("SYNCENTRY", nullptr, e + 1, table_label);
      // Guards the checks further down, which join the three names and so need all of them.
      bool complete = true;
      for (const char* attr : {"initiator", "resettor"}) {
        const char* name =
            std::string(attr) == "initiator" ? entry->get_initiator() : entry->get_resettor();
        if (name == nullptr) {
          lines.push_back(problem_line(label, attr, "missing"));
          complete = false;
        } else if (ids.count(name) == 0) {
          lines.push_back(problem_line(label, attr, "names no process or transducer interface"));
          complete = false;
        }
      }
      str_handler names(entry->get_chname(), ' ');
      char* last = names.get_last();
      if (last == nullptr) {
        lines.push_back(problem_line(label, "chname", "missing"));
        complete = false;
      } else if (!is_c_identifier(last)) {
        // Only the last name is tested, as it alone becomes part of the flag.
        lines.push_back(problem_line(label, "chname", "not C identifiers"));
        complete = false;
      }
      if (complete) {
        const std::string flag =
            std::string(last) + "_" + entry->get_initiator() + "_" + entry->get_resettor();
        // The flags are members of one class, so a repeated name would be declared twice.
        // Different entries can collide too, as the parts are joined by underscores: c_a, b, d and
        // c, a_b, d both give c_a_b_d.
        if (!flags.insert(flag).second)
          lines.push_back(
              problem_line(label, "chname", "gives the flag " + flag + " a second time"));
        // emit_pair_chain writes an ADDR_ macro of this bus for every entry, so the pair needs an
        // address here.
        if (addressed.count({entry->get_initiator(), entry->get_resettor()}) == 0)
          lines.push_back(problem_line(label, "initiator",
                                       std::string("the pair ") + entry->get_initiator() + " " +
                                           entry->get_resettor() + " has no address on bus " +
                                           (bus->get_name() != nullptr ? bus->get_name() : "")));
      }
      // Null when chname holds no name, which free accepts.
      std::free(last);
    }
  }
}

}  // namespace dorvik

// Writes one complete class per bus. The emit calls each add a piece of that class, so their order
// is fixed: members first, the constructor where the public part begins, the memory side at the
// end.
void generator::emit_bus_channels(dorvik::Printer& p, vyt::design* des,
                                  const dorvik::NameList& proc_names, bool annotate) {
  // Transducer interfaces have ids as well as processes: 3 processes and one transducer with 2
  // interfaces give 5, the ids 0 to 4.
  int ids = static_cast<int>(proc_names.size());
  for (int t = 0; vyt::tx* tx = des->get_tx_idx(t); ++t) {
    for (int i = 0; tx->get_txif_idx(i) != nullptr; ++i) ++ids;
  }
  // Made once, since the text depends on the design and not on the bus. Only timed classes use it.
  const std::string tick = clock_tick(*this, annotate);
  for (int i = 0; vyt::bus* bus = des->get_bus_idx(i); ++i) {
    qob_bus::bus* model = bus_models.model_of(bus);
    // Name and type become std::strings, so neither may be null here.
    BusClass b{bus->get_name(), bus->get_type(),
               annotate,        equal(model->get_burst_mode(), "true"),
               sync_pairs(bus), tick};
    std::cout << "  Generating bus:" << b.name << std::endl;
    if (annotate) std::cout << "    Generating arbiter" << std::endl;
    emit_members(p, b);
    emit_arbiter(p, b);
    std::cout << "    Generating synchronization functions" << std::endl;
    emit_synchronisation(p, b);
    emit_constructor(p, b, *this, bus, ids, equal(model->get_default_master(), "true"));
    std::cout << "    Synchronizations functions done" << std::endl;
    emit_memory_access(p, b);
    emit_transfers(p, b);
    std::cout << "    Send function done" << std::endl << "    Receive function done" << std::endl;
    emit_memory_side(p, b);
  }
}
