/*
 * Supplies the numbers that bus code and the processes using it must agree on: process ids,
 * transfer codes, channel addresses, delays and packet sizes. Everything is a macro, so a value is
 * worked out where it is used.
 */
#ifndef UBC
#define UBC

/**********UBC macros*********/
#define P_ID_p0	(unsigned int) 0
// The ids run without gaps from 0 to 4, so each can index a table of MAX_P (5) entries.
#define P_ID_p1	(unsigned int) 1
#define P_ID_p2	(unsigned int) 2
#define P_ID_i0	(unsigned int) 3
#define P_ID_i1	(unsigned int) 4

// UBC macros
#define UBC_ERROR	(unsigned int) 0
#define UBC_SEND	(unsigned int) 1
#define UBC_RECV	(unsigned int) 2
#define UBC_INITIATOR	(unsigned int) 3
#define UBC_RESETTER	(unsigned int) 4
#define UBC_EITHER	(unsigned int) 5
#define UBC_READ	(unsigned int) 6
#define UBC_WRITE	(unsigned int) 7
#define UBC_REMOTE_SEND	(unsigned int) 8
#define UBC_REMOTE_RECV	(unsigned int) 9
#define UBC_REMOTE_WRITE	(unsigned int) 10
#define UBC_REMOTE_READ	(unsigned int) 11
#define UBC_BURST_SEND	(unsigned int) 12
#define UBC_BURST_RECV	(unsigned int) 13
#define UBC_BURST_READ	(unsigned int) 14
#define UBC_BURST_WRITE	(unsigned int) 15
#define TEST_AND_SET	(unsigned int) 16
#define RESET	(unsigned int) 17

//Address Table for UBC
#define ADDR_NONE	(unsigned long long) 0x100000000ULL
// Both directions of a channel share one address: p0 to i0 and i0 to p0 are both 10. Change the
// two together.
#define ADDR_b_p0_i0	(unsigned int) 10
#define ADDR_b_i0_p0	(unsigned int) 10
#define ADDR_b_p1_i0	(unsigned int) 11
#define ADDR_b_i0_p1	(unsigned int) 11
#define ADDR_c_i1_p2	(unsigned int) 12
#define ADDR_c_p2_i1	(unsigned int) 12
#define m1_LOW	(unsigned int) 0x1000
// DELAYS
#define TRANSACTION1_DELAY_W32	(unsigned int) 1 // ns
#define ARB_RELS_DELAY_W32	(unsigned int) 1 // ns
#define ARB_REQ_DELAY_W32	(unsigned int) 2 // ns
#define READ_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define SET_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define RESET_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define BUS_CYCLE_DELAY_W32	(unsigned int) 8 // cycles
#define BUS_WIDTH_W32	32
// With 8 bus cycles and a width of 32 this gives 8*8/32 = 2.
#define TRANSACTION2_DELAY_W32	8*BUS_CYCLE_DELAY_W32/BUS_WIDTH_W32
// Integer division throughout: 8*8*8/32 = 16, then 32/16 = 2.
#define MAX_BW_W32	BUS_WIDTH_W32/(8*TRANSACTION2_DELAY_W32)
// The delay macros from here to MAX_BW_W32 repeat the ones above. C and C++ accept that only while
// both definitions match, so edit both copies alike.
#define TRANSACTION1_DELAY_W32	(unsigned int) 1 // ns
#define ARB_RELS_DELAY_W32	(unsigned int) 1 // ns
#define ARB_REQ_DELAY_W32	(unsigned int) 2 // ns
#define READ_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define SET_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define RESET_FLAG_DELAY_W32	(unsigned int) 1 // ns
#define BUS_CYCLE_DELAY_W32	(unsigned int) 8 // cycles
#define BUS_WIDTH_W32	32
#define TRANSACTION2_DELAY_W32	8*BUS_CYCLE_DELAY_W32/BUS_WIDTH_W32
#define MAX_BW_W32	BUS_WIDTH_W32/(8*TRANSACTION2_DELAY_W32)
#define TS_DELAY	 1

// Expands to the bare word size, so a variable of that name must be in scope at the point of use;
// b_f1 has a fixed 64 instead.
#define b_c1_PKTSIZE	size
#define b_f1_PKTSIZE	64
#define c_c1_PKTSIZE	size

//other macros
#define MAX_P	5//max number of processes

/**********Interface Definitions************/
