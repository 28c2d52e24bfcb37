/* k as annotated: a hardware process without channels waits out each
   waitfor at once, so the simulator has no event for 3 ms and then for
   2.5 ms. */
extern void waitfor(int pid, int fid, int delay);
extern void exit_simulation(void);

int k(void) {
  waitfor(0, 0, 500);
  waitfor(0, 0, 3000000);
  waitfor(0, 0, 2500000);
  exit_simulation();
  return 0;
}
