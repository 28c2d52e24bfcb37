/* k computes 50 ns and returns: the simulation runs out of events, writes
   no statistics and ends. */
extern void waitfor(int pid, int fid, int delay);

int k(void) {
  waitfor(0, 0, 50);
  return 0;
}
