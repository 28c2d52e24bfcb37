/* The header of process q. */
#define CFG_OWNER "q"
