/* With ENDER=lz: takes on 25 blocks of 500 ns, which its channel c keeps
   for its next channel call, and ends the run at once. With OTHER=tx:
   computes TX_AT ns and sends 2000 bytes to rcv, far beyond the end of the
   run. */
#include <stdlib.h>
#include <string.h>

extern void waitfor(int pid, int fid, int delay);
extern void send_c(void *ptr, int size);
extern void exit_simulation(void);

static int is(const char* variable, const char* value) {
  const char* set = getenv(variable);
  return set != NULL && strcmp(set, value) == 0;
}

int snd(void) {
  static char message[2000];
  if (is("ENDER", "lz")) {
    for (int block = 0; block < 25; ++block) waitfor(6, 0, 500);
    exit_simulation();
    return 0;
  }
  if (!is("OTHER", "tx")) return 0;
  const char* at = getenv("TX_AT");
  waitfor(6, 0, at != NULL ? atoi(at) : 100);
  send_c(message, sizeof message);
  return 0;
}
