/* A native build of the Python road's design: the senders run first and
   leave their data in buffers that the collector then reads. */
#include "../support/native_channel.h"

int sensor(void);
int primes(void);
int collect(void);

static struct channel wave, counts;

void send_samples(void *ptr, int size) { put(&wave, ptr, size); }
void send_counts(void *ptr, int size) { put(&counts, ptr, size); }
void recv_samples(void *ptr, int size) { take(&wave, ptr, size); }
void recv_counts(void *ptr, int size) { take(&counts, ptr, size); }
void exit_simulation(void) {}

int main(void) {
  sensor();
  primes();
  collect();
  return 0;
}
