/* Makes a wave of samples, smooths it with a three-tap filter, prints the
   result and sends it to the collector. */
#include <stdio.h>

#include "samples.h"

void send_samples(void *ptr, int size);

int sensor(void) {
  int raw[SAMPLE_COUNT], smooth[SAMPLE_COUNT];
  int i;
  make_samples(raw);
  for (i = 0; i < SAMPLE_COUNT; i++) {
    int before = raw[i == 0 ? SAMPLE_COUNT - 1 : i - 1];
    int after = raw[(i + 1) % SAMPLE_COUNT];
    smooth[i] = (before + 2 * raw[i] + after) / 4;
  }
  for (i = 0; i < SAMPLE_COUNT; i += 4)
    printf("sensor: %4d %4d %4d %4d\n", smooth[i], smooth[i + 1], smooth[i + 2], smooth[i + 3]);
  send_samples(smooth, sizeof smooth);
  return 0;
}
