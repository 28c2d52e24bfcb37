/* Supplies the word that p prints after its helper's value. */
#define EXTRA_WORD "extra"
