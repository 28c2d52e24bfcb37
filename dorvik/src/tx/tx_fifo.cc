// The FIFO classes "<fifo>" of the transducers: the bytes a transducer has
// taken in and not yet handed on. A partitioned FIFO keeps one ring per
// channel; a SHARED one holds at most one message per process pair, each
// placed one byte after the message written last.
#include "tx_parts.h"

namespace dorvik {

namespace {

// Leaves the class open: emit_shared or emit_partitioned adds the other members and the closing
// brace. A caller that kept an earlier change_count can tell whether BufferWrite or BufferRead ran
// since.
constexpr const char* kHead = R"(class $fifo$ : public sc_channel,public i_TxBuffer{
   public:
	// define all fifo heads/tails
	unsigned char Buffer[$size$];
	unsigned long change_count = 0;

	unsigned long Changes () { return change_count; }
)";

// Counts a change of what the FIFO holds, in BufferWrite and BufferRead.
constexpr const char* kCountChange = "\t\tchange_count++;\n";

// --- Partitioned FIFO: one block per pair a partition serves. ---

constexpr const char* kPairOpen =
    "\t\tif (Source == P_ID_$src$ && Destination == P_ID_$dst$){\n";

// START is the next byte to read and END the next to write, both within LOW to HIGH inclusive.
// They are equal in an empty and in a full ring alike, so the full flag is tested first. With LOW
// 0, HIGH 15, START 4 and END 10 the ring holds 6 bytes and has 16-6=10 free; with START 10 and
// END 4 the gap of 6 is free.
constexpr const char* kPartMayIWrite = R"(			if ($x$_full) {
				return Tx_No;
			}
			else if(($x$_END >= $x$_START) &&
				(($x$_HIGH-$x$_LOW+1)-($x$_END-$x$_START) >= size)) {
				return Tx_Yes;
			}
			else if(($x$_END < $x$_START) && ($x$_START-$x$_END >= size)) {
				return Tx_Yes;
			}
			else { return Tx_No; }
		}
)";

// Equal indices with the full flag set fall to the wrapped case, where START-END is 0 and the
// whole ring counts as held. START 10 and END 4 in a ring of 16 give 16-6=10 bytes. A request for
// less than is held is granted, as the ring keeps no message borders.
constexpr const char* kPartMayIRead = R"(			if (($x$_END == $x$_START) && !$x$_full) {
				return Tx_No;
			}
			else if(($x$_END > $x$_START) && ($x$_END-$x$_START >= size)) {
				return Tx_Yes;
			}
			else if(($x$_END <= $x$_START) &&
				(($x$_HIGH-$x$_LOW+1)-($x$_START-$x$_END) >= size)) {
				return Tx_Yes;
			}
			else { return Tx_No; }
		}
)";

// Makes no test for room: without a grant from MayIWrite unread bytes could be overwritten. A
// write that ends exactly on HIGH takes the split branch, so END returns to LOW and never stands
// at HIGH+1. In a ring of 0 to 15 with END 12, 4 bytes give first=4, an empty second copy and
// END=0; 6 bytes give END=2. If END meets START after a write, the ring is full.
constexpr const char* kPartWrite = R"(			if (($x$_END < $x$_START) || ($x$_HIGH-$x$_END >= size)) {
				memcpy(&Buffer[$x$_END],data_ptr,size);
				$x$_END+=size;
			}
			else {
				int first=$x$_HIGH+1-$x$_END;
				memcpy(&Buffer[$x$_END],data_ptr,first);
				memcpy(&Buffer[$x$_LOW],data_ptr+first,size-first);
				$x$_END=$x$_LOW+size-first;
			}
			if ($x$_START == $x$_END) $x$_full=true;
			return;
		}
)";

// Mirrors the write on START and relies on a grant from MayIRead. From START 12 in a ring of 0 to
// 15, 6 wrapped bytes come from 12 to 15 and 0 to 1, and START becomes 2. Clearing the full flag
// lets equal indices after the read mean empty.
constexpr const char* kPartRead = R"(			if (($x$_END > $x$_START) || ($x$_HIGH-$x$_START >= size)) {
				memcpy(data_ptr,&Buffer[$x$_START],size);
				$x$_START+=size;
			}
			else {
				int first=$x$_HIGH+1-$x$_START;
				memcpy(data_ptr,&Buffer[$x$_START],first);
				memcpy(data_ptr+first,&Buffer[$x$_LOW],size-first);
				$x$_START=$x$_LOW+size-first;
			}
			assert($x$_START <= $x$_HIGH);
			$x$_full=false;
			return;
		}
)";

// --- SHARED FIFO ---

constexpr const char* kSharedMembers = R"(	int max;
	int start[$p$][$p$];
	int end[$p$][$p$];
	int lastaddress;
	int lasta;

	void Initialize() {
		int i,j;
		max=$p$;
		for (i=0;i<max;i++)
			for (j=0;j<max;j++) {
				start[i][j]=0;
				end[i][j]=0;
			}
		return;
	}

	// constructor
	$fifo$ (sc_module_name name) : sc_channel(name){
lasta=0;
	}

	// The bytes of the pair's pending message; a message that starts right
	// past the buffer's end starts at its index 0.
	int MessageLength(unsigned int Source, unsigned int Destination) {
		return (end[Source][Destination]-start[Source][Destination]%$fifo$_SIZE+$fifo$_SIZE)%$fifo$_SIZE;
	}

	// True when the ring ranges [a, a+alen) and [b, b+blen) share a byte.
	bool Overlap(int a, int alen, int b, int blen) {
		return (b-a+$fifo$_SIZE)%$fifo$_SIZE < alen || (a-b+$fifo$_SIZE)%$fifo$_SIZE < blen;
	}

	const char *ProcessName(unsigned int id) {
$names$		return "?";
	}

	unsigned int MayIWrite (unsigned int Source, unsigned int Destination, int size) {
$check$		//check if route is taken
		if (start[Source][Destination]!=end[Source][Destination]) return Tx_No;
		// a message of the whole buffer would end where it starts
		if (size >= $fifo$_SIZE) return Tx_No;
		lastaddress=lasta+1;
		int first=lastaddress%$fifo$_SIZE;
		for (int i=0;i<max;i++)
			for (int j=0;j<max;j++) {
				if (start[i][j]==end[i][j]) continue;
				if (Overlap(first,size,start[i][j]%$fifo$_SIZE,MessageLength(i,j))) return Tx_No;
			}
		return Tx_Yes;
	}

	unsigned int MayIRead (unsigned int Source, unsigned int Destination,int size) {
$check$		if (start[Source][Destination]==end[Source][Destination]) return Tx_No;
		// the message is handed out whole: a request of another size can
		// never be served
		if (size != MessageLength(Source,Destination)) {
			std::cout << "Transducer $tx$: a delivery request of " << size << " bytes from " << ProcessName(Source) << " to " << ProcessName(Destination) << " does not match the message of " << MessageLength(Source,Destination) << " bytes in its FIFO $fifo$" << std::endl;
			exit(1);
		}
		return Tx_Yes;
	}

	void BufferWrite (unsigned int Source, unsigned int Destination, unsigned char *data_ptr, int size) {
$rw$$count$		lastaddress=lasta+1;
		if ($fifo$_HIGH+1-lastaddress > size) {
			memcpy(&Buffer[lastaddress],data_ptr,size);
			start[Source][Destination]=lastaddress;
			end[Source][Destination]=lastaddress+size;
		}
		else {
			int first=$fifo$_HIGH+1-lastaddress;
			memcpy(Buffer+lastaddress,data_ptr,first);
			memcpy(&Buffer[0],data_ptr+first,size-first);
			start[Source][Destination]=lastaddress;
			end[Source][Destination]=size-first;
		}
		lasta=end[Source][Destination];
	}

	void BufferRead (unsigned int Source, unsigned int Destination,unsigned char *data_ptr, int size) {
$count$		if (start[Source][Destination] < end[Source][Destination]) {
			memcpy(data_ptr,&Buffer[start[Source][Destination]],size);
		}
		else {
			int first=$fifo$_HIGH+1-start[Source][Destination];
			memcpy(data_ptr,Buffer+start[Source][Destination],first);
			memcpy(data_ptr+first,&Buffer[$fifo$_LOW],size-first);
		}
		start[Source][Destination]=0;
		end[Source][Destination]=0;
	}
};

)";

// An untimed model gets the empty string, so its methods carry no wait. The transducer's name is
// what wait_fifo_check and wait_fifo_rw compare to find the counter to raise.
std::string timing_call(const TxDesign& d, vyt::tx* tx, const char* function, const char* delay) {
  if (!d.timed) return "";
  return std::string("\t\t") + function + "(" + delay + ",\"" + literal_body(tx->get_name()) +
         "\");\n";
}

// One text serves all pairs, because start and end are indexed by process ids at run time; 3
// processes give 3 by 3 arrays. Equal start and end mean that the pair has nothing pending. From
// lasta=0 a first message of 4 bytes takes indices 1 to 4 with end=5, and the next one starts at
// 6.
void emit_shared(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txfifo* fifo) {
  std::string names;
  for (const std::string& proc : d.proc_names)
    names += "\t\tif (id==P_ID_" + proc + ") return \"" + literal_body(proc) + "\";\n";
  const std::string check = timing_call(d, tx, "wait_fifo_check", "FIFO_CHECK_DELAY");
  const std::string rw = timing_call(d, tx, "wait_fifo_rw", "FIFO_RW_DELAY");
  p.emit(kSharedMembers, {{"fifo", fifo->get_name()},
                          {"p", std::to_string(d.proc_names.size())},
                          {"tx", tx->get_name()},
                          {"names", names},
                          {"check", check},
                          {"rw", rw},
                          {"count", kCountChange}});
}

// Every pair a partition serves, with the partition's macro prefix.
struct ServedPair {
  ChannelPair pair;
  // Pairs of one partition carry the same prefix and so share one ring.
  std::string x;
};

// Declares the indices of each partition at once, but gathers the Initialize body and the served
// pairs for the methods written afterwards. The generated constructor sets no index, so Initialize
// must run before the FIFO is used.
void emit_partitioned(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txfifo* fifo) {
  const std::string name = fifo->get_name();
  std::vector<ServedPair> served;
  std::string init;
  for (int k = 0; vyt::partition* part = fifo->get_partition_idx(k); ++k) {
    const std::string x = name + "_" + part->get_channels();
    p.emit("\tint $x$_START;\n\tint $x$_END;\n\tbool $x$_full;\n", {{"x", x}});
    init += "\t\t" + x + "_START= " + x + "_LOW;\n\t\t" + x + "_END= " + x + "_LOW;\n\t\t" + x +
            "_full=false;\n";
    for (const ChannelPair& pair : partition_pairs(d.gen, d.des, part)) served.push_back({pair, x});
  }
  p.emit(
      "\n\tvoid Initialize() {\n$init$\t\treturn;\n\t}\n\n\t// constructor\n"
      "\t$fifo$ (sc_module_name name) : sc_channel(name){\n\t}\n\n",
      {{"init", init}, {"fifo", name}});
  // Puts the delay before the pair tests, so it passes even when the answer is no. kPairOpen opens
  // the brace that each block closes, and each block returns by itself, so the tail is reached
  // only when no pair matched.
  auto method = [&](const char* head, const std::string& timing, const char* block,
                    const char* tail) {
    p.emit(head);
    p.emit(timing);
    for (const ServedPair& s : served) {
      p.emit(kPairOpen, {{"src", s.pair.source}, {"dst", s.pair.destination}});
      p.emit(block, {{"x", s.x}});
    }
    p.emit(tail);
  };
  const std::string check = timing_call(d, tx, "wait_fifo_check", "FIFO_CHECK_DELAY");
  // A pair no partition serves is refused; its data calls do nothing.
  method("\tunsigned int MayIWrite (unsigned int Source, unsigned int Destination, int size) {\n",
         check, kPartMayIWrite, "\t\treturn Tx_No;\n\t}\n\n");
  method("\tunsigned int MayIRead (unsigned int Source, unsigned int Destination,int size) {\n",
         check, kPartMayIRead, "\t\treturn Tx_No;\n\t}\n\n");
  // The delay comes before the count and the copy, so no wait separates those two.
  method(
      "\tvoid BufferWrite (unsigned int Source, unsigned int Destination, unsigned char "
      "*data_ptr, int size) {\n",
      timing_call(d, tx, "wait_fifo_rw", "FIFO_RW_DELAY") + kCountChange, kPartWrite,
      "\t}\n\n");
  // Reading passes no delay of its own; the transfer delay is spent in BufferWrite. This tail also
  // closes the class.
  method(
      "\tvoid BufferRead (unsigned int Source, unsigned int Destination,unsigned char "
      "*data_ptr, int size) {\n",
      kCountChange, kPartRead, "\t}\n};\n\n");
}

}  // namespace

// The head goes first because both branches continue the class it opens.
void emit_tx_fifo(Printer& p, const TxDesign& d, vyt::tx* tx, vyt::txfifo* fifo) {
  p.emit(kHead, {{"fifo", fifo->get_name()}, {"size", fifo_size_text(fifo)}});
  if (shared_fifo(fifo))
    emit_shared(p, d, tx, fifo);
  else
    emit_partitioned(p, d, tx, fifo);
}

}  // namespace dorvik
