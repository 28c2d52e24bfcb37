/* Built with its own header folder, whose extra.h its hfiles does not
   name, and with VALUE from its options. */
#include <stdio.h>

#include "extra.h"

static int helper(void) { return VALUE; }

int p(void) {
  printf("p: %d %s\n", helper(), EXTRA_WORD);
  fflush(stdout);
  return 0;
}
