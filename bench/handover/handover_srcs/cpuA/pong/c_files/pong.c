/* pong: passes every counter from ping on to echo, one more. */
void recv_d(void *ptr, int size);
void send_x(void *ptr, int size);

int pong(void) {
  for (;;) {
    int n;
    recv_d(&n, sizeof n);
    ++n;
    send_x(&n, sizeof n);
  }
  return 0;
}
