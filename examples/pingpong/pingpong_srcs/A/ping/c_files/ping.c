/* Three rounds: send "ping <n>", wait for pong's answer; then read how many
   answers pong counted in the journal and end the simulation. */
#include <stdio.h>

void send_ping(void *ptr, int size);
void recv_pong(void *ptr, int size);
void read_journal(void *ptr, int offset, unsigned int size);
void exit_simulation(void);

int ping(void) {
  char message[8];
  char answer[8];
  unsigned char answers = 0;
  int round;
  for (round = 0; round < 3; round++) {
    snprintf(message, sizeof message, "ping %d", round);
    send_ping(message, sizeof message);
    recv_pong(answer, sizeof answer);
    printf("ping received: %s\n", answer);
  }
  read_journal(&answers, 0, 1);
  printf("pong answered %d times\n", answers);
  fflush(stdout);
  exit_simulation();
  return 0;
}
