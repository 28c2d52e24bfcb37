/* echo: returns every counter from pong to ping, one more. */
void recv_x(void *ptr, int size);
void send_y(void *ptr, int size);

int echo(void) {
  for (;;) {
    int n;
    recv_x(&n, sizeof n);
    ++n;
    send_y(&n, sizeof n);
  }
  return 0;
}
