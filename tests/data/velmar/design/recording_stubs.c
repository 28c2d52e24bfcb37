/* The timing calls of the annotated code, recorded on standard error as
   "<function> <first id> <second id>" lines. */
#include <stdio.h>

void waitfor(int pid, int fid, int cycles) { fprintf(stderr, "waitfor %d %d\n", pid, fid); }
void waitfor_cpu0_p1(int pid, int fid, int cycles) {
  fprintf(stderr, "waitfor_cpu0_p1 %d %d\n", pid, fid);
}
void waitfor_cpu0_p2(int pid, int fid, int cycles) {
  fprintf(stderr, "waitfor_cpu0_p2 %d %d\n", pid, fid);
}
void update_bus_access(int bus, int fetches, int loads, int stores) {
  fprintf(stderr, "update_bus_access %d\n", bus);
}
