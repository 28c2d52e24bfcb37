/* Receives prod's 20 bytes, waits until the shared memory is modified,
   reads it, prints both and ends the simulation. */
#include <stdio.h>

void recv_c1(void *ptr, int size);
void read_shm(void *ptr, int offset, unsigned int size);
void cm2_modified(void);
void exit_simulation(void);

int cons(void) {
  char message[20];
  char shm[4];
  recv_c1(message, sizeof message);
  cm2_modified();
  read_shm(shm, 0, sizeof shm);
  printf("c1:%s\n", message);
  printf("shm:%s\n", shm);
  fflush(stdout);
  exit_simulation();
  return 0;
}
