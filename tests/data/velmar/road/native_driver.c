/* A native build of the road design: the senders run first and leave their
   messages in buffers that the receiver then reads. */
#include "../../../support/native_channel.h"

int cipher(void);
int matrix(void);
int verify(void);

static struct channel msg, mat;

void send_msg(void *ptr, int size) { put(&msg, ptr, size); }
void send_mat(void *ptr, int size) { put(&mat, ptr, size); }
void recv_msg(void *ptr, int size) { take(&msg, ptr, size); }
void recv_mat(void *ptr, int size) { take(&mat, ptr, size); }
void exit_simulation(void) {}

int main(void) {
  cipher();
  matrix();
  verify();
  return 0;
}
