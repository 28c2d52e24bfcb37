/* Gives the sizes, index bounds and read and write events of two FIFOs, and addresses for f1,
   whose indices 9 to 99 span the 91 slots of 100-9. */
#define SIZE_f1_fifo	(unsigned int) 100-9
#define SIZE_f2_fifo	(unsigned int) 16

#define f1_FIFO_LOW	(unsigned int)	9
#define f1_FIFO_HIGH	(unsigned int)	99
sc_event f1_read_event;
sc_event f1_write_event;
#define f2_FIFO_LOW	(unsigned int)	9
#define f2_FIFO_HIGH	(unsigned int)	15
sc_event f2_read_event;
sc_event f2_write_event;
#define ADDR_f1_fifo_testandset	(unsigned int)	0x00000200
#define ADDR_f1_fifo_start	(unsigned int)	0x00000201
#define ADDR_f1_fifo_end	(unsigned int)	0x00000205
#define ADDR_f1_fifo_base	(unsigned int)	0x00000209
