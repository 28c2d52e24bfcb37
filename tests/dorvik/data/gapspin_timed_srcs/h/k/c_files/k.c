/* k computes 3 ms at a time, forever: the simulator has no event in
   between. Only an interrupt ends the simulation. */
extern void waitfor(int pid, int fid, int delay);

int k(void) {
  for (;;) waitfor(0, 0, 3000000);
  return 0;
}
