/* The sensor's samples: a sampled sine-like wave in Q8 fixed point. */
#ifndef SAMPLES_H
#define SAMPLES_H

#define SAMPLE_COUNT 16

void make_samples(int samples[SAMPLE_COUNT]);

#endif
