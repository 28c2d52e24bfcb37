/* A wave of SAMPLE_COUNT samples from a parabola approximation of a sine,
   in Q8 fixed point. */
#include "samples.h"

static int parabola(int x) { /* x in 0..255, one half period */
  return 4 * x * (256 - x) / 256;
}

void make_samples(int samples[SAMPLE_COUNT]) {
  int i;
  for (i = 0; i < SAMPLE_COUNT; i++) {
    int phase = i * 512 / SAMPLE_COUNT;
    samples[i] = phase < 256 ? parabola(phase) : -parabola(phase - 256);
  }
}
