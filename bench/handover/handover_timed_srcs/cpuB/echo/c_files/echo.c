/* echo as the estimator annotates it (waitfor_cpuB_echo, process 2):
   returns every counter from pong to ping, one more. */
void waitfor_cpuB_echo(int pid, int fid, int delay);
void recv_x(void *ptr, int size);
void send_y(void *ptr, int size);

int echo(void) {
  for (;;) {
    int n;
    waitfor_cpuB_echo(2, 0, 4);
    recv_x(&n, sizeof n);
    waitfor_cpuB_echo(2, 0, 5);
    ++n;
    send_y(&n, sizeof n);
  }
  return 0;
}
