/* The size of omega's block in the memory bank: three packets of the
   burst bus. */
#define OMEGA_BLOCK 40
