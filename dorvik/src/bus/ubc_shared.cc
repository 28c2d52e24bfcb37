// The frame of "srcs/ubc.cc": the classes every bus channel and PE module
// shares (parked processes, arbitration requests, the double-handshake
// channel between two processes of one PE) around the per-bus classes.
#include "ubc_files.h"

namespace dorvik {

namespace {

// The text holds no dollar sign, so the Printer copies it unchanged. std::priority_queue hands out
// its greatest element, so operator< is inverted: with priorities 3 and 7, the 7 counts as less
// and the 3 comes out first; at equal priority, seq 4 beats seq 9. Both constructors leave seq at
// 0, so arrival order holds only if the code that queues a request numbers it.
constexpr const char* kSourceHead = R"(#include <systemc.h>
#include <list>
#include <queue>
#include "ubc.h"

// Process IDs
class parked
{
	public:
	int size;
	unsigned int procs[100];
	parked() : size(0) {}
	void add(unsigned int newproc)
	{
		if (size >= 100) {
			std::cout << "parked: more than 100 processes parked on one bus" << std::endl;
			exit(1);
		}
		procs[size] = newproc;
		size++;
	}
	bool contain(unsigned int aproc)
	{
		for (int i = 0; i < size; i++)
			if (procs[i] == aproc)
				return true;
		return false;
	}
};

class prio
{
	public:
	int priority;
	int id;
	unsigned long seq;	// order of arrival among equal priorities
	prio() : priority(255), id(255), seq(0) {}
	prio(int pid, int pprio) : priority(pprio), id(pid), seq(0) {}
	int getpriority() const { return priority; }
	int getid() const { return id; }
};

// The smallest priority number comes first out of a std::priority_queue;
// among equal numbers the earliest request.
bool operator<(const prio &a, const prio &b)
{
	if (a.getpriority() != b.getpriority())
		return a.getpriority() > b.getpriority();
	return a.seq > b.seq;
}

/*****************Bus Definitions****************/
)";

// Either side may arrive first. A sender that comes first sets v and sleeps on ack without
// notifying req, and the receiver then skips its wait; a receiver that comes first sets w and
// sleeps until req. Only the sender's pointer is stored, so its buffer must stay valid until the
// receiver has copied it, which the wait for ack ensures. There is one slot, hence one transfer at
// a time.
constexpr const char* kSourceTail = R"(// The channel interface
class i_channel : virtual public sc_interface
{
	public:
	virtual void send(const void *data, unsigned long len) = 0;
	virtual void recv(void *data, unsigned long len) = 0;
};

// The double-handshake channel
class Dh_channel : public sc_channel, public i_channel
{
	public:
	sc_event req, ack;
	bool v;	// data is offered
	bool w;	// the receiver waits
	const void *tmpd;
	unsigned long tmpl;

	Dh_channel(sc_module_name name) : sc_channel(name), v(false), w(false), tmpd(0), tmpl(0) {}

	void send(const void *data, unsigned long len)
	{
		tmpd = data;
		tmpl = len;
		v = true;
		if (w)
			req.notify(SC_ZERO_TIME);
		wait(ack);
	}

	void recv(void *data, unsigned long len)
	{
		if (!v) {
			w = true;
			wait(req);
			w = false;
		}
		if (len != tmpl) {
			std::cout << "Dh_channel " << name() << ": received length " << len
			          << " differs from sent length " << tmpl << std::endl;
			abort();
		}
		memcpy(data, tmpd, len);
		v = false;
		ack.notify(SC_ZERO_TIME);
	}
};
)";

}  // namespace

void emit_ubc_source_head(Printer& p) { p.emit(kSourceHead); }

void emit_ubc_source_tail(Printer& p) { p.emit(kSourceTail); }

}  // namespace dorvik
