/* t computes 3 ms at a time, forever: only an interrupt ends the
   simulation, while a computation is in progress. */
extern void waitfor_cpu_t(int pid, int fid, int delay);

int t(void) {
  for (;;) waitfor_cpu_t(0, 0, 3000000);
  return 0;
}
