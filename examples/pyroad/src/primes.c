/* Counts the primes below 2000 with a sieve, prints a line per 500 numbers
   and sends the counts to the collector. */
#include <stdio.h>

void send_counts(void *ptr, int size);

#define LIMIT 2000

int primes(void) {
  static char composite[LIMIT];
  int counts[4] = {0, 0, 0, 0};
  int n, m;
  for (n = 2; n < LIMIT; n++) {
    if (composite[n]) continue;
    counts[n / 500]++;
    for (m = n * n; m < LIMIT; m += n) composite[m] = 1;
  }
  for (n = 0; n < 4; n++)
    printf("primes: %4d..%4d: %d\n", n * 500, n * 500 + 499, counts[n]);
  send_counts(counts, sizeof counts);
  return 0;
}
