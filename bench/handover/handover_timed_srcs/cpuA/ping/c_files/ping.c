/* ping as the estimator annotates it (waitfor_cpuA_ping, process 0): hands
   the counter to pong and waits until echo returns it, for BENCH_ROUNDS
   rounds; then ends the simulation. */
#include <stdio.h>
#include <stdlib.h>

void waitfor_cpuA_ping(int pid, int fid, int delay);
void send_d(void *ptr, int size);
void recv_y(void *ptr, int size);
void exit_simulation(void);

int ping(void) {
  waitfor_cpuA_ping(0, 0, 20);
  const char *text = getenv("BENCH_ROUNDS");
  int rounds = text != NULL ? atoi(text) : 1000;
  int n = 0;
  for (int round = 0; round < rounds; ++round) {
    waitfor_cpuA_ping(0, 0, 6);
    send_d(&n, sizeof n);
    recv_y(&n, sizeof n);
  }
  waitfor_cpuA_ping(0, 0, 30);
  printf("ping: %d rounds, counter %d\n", rounds, n);
  fflush(stdout);
  exit_simulation();
  return 0;
}
