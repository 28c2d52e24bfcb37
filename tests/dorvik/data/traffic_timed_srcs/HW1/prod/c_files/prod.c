/* prod as the estimator annotates it: 100 ns of computation, which its
   channel function waits before the first packet, then 20 bytes to cons,
   then 8 more that cons never receives: prod is idle at the end. */
extern void waitfor(int pid, int fid, int delay);
void send_c1(void *ptr, int size);

int prod(void) {
  char message[20] = "ABCDEFGHIJKLMNOPQRS";
  waitfor(0, 0, 100);
  send_c1(message, sizeof message);
  send_c1(message, 8);
  return 0;
}
