/* k as the estimator annotates it: every block calls waitfor with the
   process id, the function id and its cycles. k (function 0) spends
   100 + 20 ns itself and calls square (function 1, 30 ns) three times:
   210 ns in all, waited at once, since k uses no channel. */
extern void waitfor(int pid, int fid, int delay);
extern void exit_simulation(void);

static int square(int x) {
  waitfor(0, 1, 30);
  return x * x;
}

int k(void) {
  int sum = 0;
  int i;
  waitfor(0, 0, 100);
  for (i = 0; i < 3; ++i) sum += square(i);
  waitfor(0, 0, 20);
  exit_simulation();
  return sum;
}
