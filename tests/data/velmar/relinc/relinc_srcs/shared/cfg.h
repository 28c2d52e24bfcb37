/* The header both processes take from the design's shared folder. */
#define CFG_WHERE "the design's shared folder"
