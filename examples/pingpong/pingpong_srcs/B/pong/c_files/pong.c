/* Answers each "ping <n>" with "pong <n>" and counts the answers in the
   journal. */
#include <stdio.h>

void recv_ping(void *ptr, int size);
void send_pong(void *ptr, int size);
void write_journal(void *ptr, int offset, unsigned int size);

int pong(void) {
  char message[8];
  char answer[8];
  unsigned char answers = 0;
  int round;
  for (round = 0; round < 3; round++) {
    recv_ping(message, sizeof message);
    snprintf(answer, sizeof answer, "pong %c", message[5]);
    answers++;
    write_journal(&answers, 0, 1);
    send_pong(answer, sizeof answer);
  }
  return 0;
}
