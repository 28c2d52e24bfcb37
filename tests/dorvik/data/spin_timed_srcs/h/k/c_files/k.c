/* k computes forever: 10 ns in k, 30 ns in square per round. Only an
   interrupt ends the simulation. */
extern void waitfor(int pid, int fid, int delay);

static int square(int x) {
  waitfor(0, 1, 30);
  return x * x;
}

int k(void) {
  int sum = 0;
  for (;;) {
    waitfor(0, 0, 10);
    sum += square(sum & 7);
  }
  return sum;
}
