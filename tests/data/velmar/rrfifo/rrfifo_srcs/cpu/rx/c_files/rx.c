/* Reads the 96 bytes of up in reads of 8, alternating a blocking read and
   a non-blocking read, tried again 50 ns later while it is refused; prints
   how many bytes differ from tx's stream and ends the run. */
#include <stdio.h>

_Bool get_up(void *ptr, unsigned int size);
_Bool try_get_up(void *ptr, int size);
void go_wait(void);
void exit_simulation(void);

static void wait_50_ns(void) {
  int i;
  for (i = 0; i < 50; i++) go_wait();
}

int rx(void) {
  unsigned char buf[8];
  int got, i, wrong = 0;
  for (got = 0; got < 96; got += 8) {
    if (got % 16 == 0) {
      if (!get_up(buf, 8)) {
        printf("rx: a blocking read was refused\n");
        return 0;
      }
    } else {
      while (!try_get_up(buf, 8)) wait_50_ns();
    }
    for (i = 0; i < 8; i++)
      if (buf[i] != (unsigned char) ((got + i) * 5 + 1)) wrong++;
  }
  printf("rx: got %d bytes, %d wrong\n", got, wrong);
  fflush(stdout);
  exit_simulation();
  return 0;
}
