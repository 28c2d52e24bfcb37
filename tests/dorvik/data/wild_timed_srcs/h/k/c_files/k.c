/* k reports its time under function id 400, one beyond the timing tables of
   a model with one process of two functions: the simulator stops. */
extern void waitfor(int pid, int fid, int delay);
extern void exit_simulation(void);

int k(void) {
  waitfor(0, 0, 10);
  waitfor(0, 400, 10);
  exit_simulation();
  return 0;
}
