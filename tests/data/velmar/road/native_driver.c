/* A native build of the road design: the senders run first and leave their
   messages in buffers that the receiver then reads. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int cipher(void);
int matrix(void);
int verify(void);

struct channel {
  unsigned char data[256];
  int size;
};
static struct channel msg, mat;

static void put(struct channel *ch, const void *ptr, int size) {
  if (size > (int)sizeof ch->data) abort();
  memcpy(ch->data, ptr, size);
  ch->size = size;
}

static void take(struct channel *ch, void *ptr, int size) {
  if (size != ch->size) abort();
  memcpy(ptr, ch->data, size);
}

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
