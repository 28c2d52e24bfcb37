/* The header of process p. */
#define CFG_OWNER "p"
