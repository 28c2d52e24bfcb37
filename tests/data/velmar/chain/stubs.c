/* Timing callbacks that record what the annotated code passes them. */
#include <stdio.h>

void waitfor(int pid, int fid, int cycles) {
  fprintf(stderr, "waitfor %d %d %d\n", pid, fid, cycles);
}

void update_bus_access(int bus, int fetches, int loads, int stores) {
  fprintf(stderr, "update_bus_access %d %d %d %d\n", bus, fetches, loads, stores);
}
