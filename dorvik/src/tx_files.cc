// "incs/tx.h" and "srcs/tx.cc": the transducers' constants, the functions
// that report their time and the interfaces their modules implement. The
// address windows, FIFO macros and modules of the transducers themselves
// come with the transducer step.
#include "generator.h"

namespace {

// Raw text copied into tx.h as it stands. It stops right under the address table heading, so
// whatever is emitted between this part and kTxHeaderTail lands in that table.
constexpr const char* kTxHeaderHead = R"(// Local Transducer Macros
#define Tx_ERROR  (unsigned int) 0
#define Tx_Yes    (unsigned int) 1
#define Tx_No     (unsigned int) 2
#define TX_NEXT_ATTEMPT_DELAY	(unsigned int) 70
#define FIFO_CHECK_DELAY	(unsigned int) 1
#define FIFO_RW_DELAY	(unsigned int) 1

//Address Table for Transducers
)";

// The interfaces derive virtually from sc_interface, so a module that implements several of them
// holds one sc_interface base instead of one per interface. The methods are pure virtual, so a
// signature changed here has to change in the implementing modules too.
constexpr const char* kTxHeaderTail = R"(extern void wait_fifo_check(int delay,char *txname);
extern void wait_fifo_rw(int delay,char *txname);

/**************************************************************/
class i_TxBuffer : virtual public sc_interface
{
	public:
	virtual void Initialize () = 0;
	virtual unsigned int MayIWrite (unsigned int Source, unsigned int Destination, int size) = 0;
	virtual void BufferWrite (unsigned int Source, unsigned int Destination, unsigned char *data_ptr, int size) = 0;
	virtual unsigned int MayIRead (unsigned int Source, unsigned int Destination,int size) = 0;
	virtual void BufferRead (unsigned int Source, unsigned int Destination,unsigned char *data_ptr, int size) = 0;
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

// The order of the includes counts: tx.h uses sc_interface but includes nothing itself, so
// systemc.h has to come before it.
constexpr const char* kTxSource = R"(#include <systemc.h>
#include "ubc.h"
#include "tx.h"

)";

}  // namespace

// No parameter is read, so both files get the same text for every design and just ddir decides
// where they go.
void generator::produceTX(vyt::design* /*des*/, dorvik::NameList& /*proc_names*/,
                          dorvik::NameList& /*mem_names*/, dorvik::RouteIdMap& /*ids*/,
                          bool /*timed*/) {
  dorvik::OutputFile header(ddir + "/incs/tx.h");
  dorvik::Printer h(header);
  h.emit(kTxHeaderHead);
  h.emit(kTxHeaderTail);
  // One literal is the whole file, so a temporary Printer is enough here, while the header keeps a
  // named one for its two parts.
  dorvik::OutputFile source(ddir + "/srcs/tx.cc");
  dorvik::Printer(source).emit(kTxSource);
  source.commit();
  header.commit();
}
