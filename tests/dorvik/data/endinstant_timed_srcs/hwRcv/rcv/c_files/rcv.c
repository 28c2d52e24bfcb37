/* With OTHER=tx: receives snd's 2000 bytes. With OTHER=lazy: computes LAZY
   ns (20000 unless given), which its receive waits, then waits for a
   message that never comes. */
#include <stdlib.h>
#include <string.h>

extern void waitfor(int pid, int fid, int delay);
extern void recv_c(void *ptr, int size);

int rcv(void) {
  static char message[2000];
  const char* other = getenv("OTHER");
  if (other == NULL) return 0;
  if (strcmp(other, "tx") == 0) {
    recv_c(message, sizeof message);
  } else if (strcmp(other, "lazy") == 0) {
    const char* lazy = getenv("LAZY");
    waitfor(7, 0, lazy != NULL ? atoi(lazy) : 20000);
    recv_c(message, sizeof message);
  }
  return 0;
}
