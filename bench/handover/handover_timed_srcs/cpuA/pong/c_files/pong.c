/* pong as the estimator annotates it (waitfor_cpuA_pong, process 1):
   passes every counter from ping on to echo, one more. */
void waitfor_cpuA_pong(int pid, int fid, int delay);
void recv_d(void *ptr, int size);
void send_x(void *ptr, int size);

int pong(void) {
  for (;;) {
    int n;
    waitfor_cpuA_pong(1, 0, 4);
    recv_d(&n, sizeof n);
    waitfor_cpuA_pong(1, 0, 5);
    ++n;
    send_x(&n, sizeof n);
  }
  return 0;
}
