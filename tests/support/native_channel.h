/* One-message channels for native builds of a design's processes: a sender
   leaves its message in the channel's buffer, the receiver then takes it,
   and a size that does not fit or does not match aborts. */
#ifndef KIV_TEST_NATIVE_CHANNEL_H
#define KIV_TEST_NATIVE_CHANNEL_H

#include <stdlib.h>
#include <string.h>

struct channel {
  unsigned char data[256];
  int size;
};

static void put(struct channel *ch, const void *ptr, int size) {
  if (size > (int)sizeof ch->data) abort();
  memcpy(ch->data, ptr, size);
  ch->size = size;
}

static void take(struct channel *ch, void *ptr, int size) {
  if (size != ch->size) abort();
  memcpy(ptr, ch->data, size);
}

#endif
