// Local Transducer Macros
#define Tx_ERROR  (unsigned int) 0
// Yes and No are both nonzero, so compare an answer with Tx_Yes; a plain truth test would take
// Tx_No for consent.
#define Tx_Yes    (unsigned int) 1
#define Tx_No     (unsigned int) 2
#define TX_NEXT_ATTEMPT_DELAY	(unsigned int) 70
#define FIFO_CHECK_DELAY	(unsigned int) 1
#define FIFO_RW_DELAY	(unsigned int) 1

//Address Table for Transducers
#define x_MEM_LOW	(unsigned int) 0x00001000
// The sending and the receiving name of one transfer stand for the same address, and each further
// entry lies 4 higher.
#define ADDR_x_pa_SEND_pb	(unsigned int) 0x00001000
#define ADDR_x_pb_RECV_pa	(unsigned int) 0x00001000
#define ADDR_x_pa_RECV_pc	(unsigned int) 0x00001004
#define ADDR_x_pc_SEND_pa	(unsigned int) 0x00001004
#define ADDR_x_pa_SEND_pd	(unsigned int) 0x00001008
#define ADDR_x_f_free	(unsigned int) 0x0000100c

// One past the last entry: 0x100c + 4 = 0x1010.
#define x_MEM_HIGH	(unsigned int) 0x00001010

// Position of the entry in the table above: (0x100c - 0x1000) / 4 = 3. Inserting an entry before
// it changes both numbers.
#define INDEX_x_f_free	3
#define z_MEM_LOW	(unsigned int) 0x00002000
#define ADDR_z_pb_RECV_pa	(unsigned int) 0x00002000
#define ADDR_z_pa_SEND_pb	(unsigned int) 0x00002000
#define ADDR_z_f_used	(unsigned int) 0x00002004

#define z_MEM_HIGH	(unsigned int) 0x00002008

// By the same rule, (0x2004 - 0x2000) / 4 = 1.
#define INDEX_z_f_used	1

// Fifo tf
#define tf_SIZE	150
#define tf_LOW	((int) 0)
#define tf_HIGH	((int) tf_SIZE -1)
// The bounds are inclusive and split the 150 slots of tf without overlap: 0 to 99 for f (100
// slots) and 100 to 149 for c2 (50 slots).
#define tf_f_LOW	0
#define tf_f_HIGH	99
#define tf_c2_LOW	100
#define tf_c2_HIGH	149

// Fifo sf
#define sf_SIZE	100
#define sf_LOW	((int) 0)
#define sf_HIGH	((int) sf_SIZE -1)
// Inclusive as well, so g takes 30 of the 100 slots.
#define sf_g_LOW	0
#define sf_g_HIGH	29
extern void wait_fifo_check(int delay,const char *txname);
extern void wait_fifo_rw(int delay,const char *txname);

/**************************************************************/
class i_TxBuffer : virtual public sc_interface
{
	public:
	virtual void Initialize () = 0;
	// Takes a size but no data pointer: it answers whether a write may go ahead, and BufferWrite
	// then moves the bytes. BufferWrite returns nothing, so it has no result by which to report a
	// refusal.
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
	// Every argument is a pointer, which lets an implementation hand a whole request back to its
	// caller.
	virtual void proceed(unsigned int *Source, unsigned int *Destination, unsigned int *Mode, int *size, unsigned int *TransferType, unsigned int *Address) = 0;
};

class i_RB : virtual public sc_interface
{
	public:
		virtual bool write(unsigned int pair, unsigned int data) =0;
		// data is signed here, unlike in write, so a negative value keeps its sign.
		virtual bool update(unsigned int pair, int data) =0;
};

/*****************************************************************/

