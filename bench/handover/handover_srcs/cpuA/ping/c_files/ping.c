/* ping: hands the counter to pong and waits until echo returns it, for
   BENCH_ROUNDS rounds; then ends the simulation. */
#include <stdio.h>
#include <stdlib.h>

void send_d(void *ptr, int size);
void recv_y(void *ptr, int size);
void exit_simulation(void);

int ping(void) {
  const char *text = getenv("BENCH_ROUNDS");
  int rounds = text != NULL ? atoi(text) : 1000;
  int n = 0;
  for (int round = 0; round < rounds; ++round) {
    send_d(&n, sizeof n);
    recv_y(&n, sizeof n);
  }
  printf("ping: %d rounds, counter %d\n", rounds, n);
  fflush(stdout);
  exit_simulation();
  return 0;
}
