/* Sends 20 bytes to cons, lets ten nanoseconds pass, then writes "XYZ" at
   the start of the shared memory. */
void send_c1(void *ptr, int size);
void write_shm(void *ptr, int offset, unsigned int size);
void go_wait(void);

int prod(void) {
  char message[20] = "ABCDEFGHIJKLMNOPQRS";
  char xyz[4] = "XYZ";
  int i;
  send_c1(message, sizeof message);
  for (i = 0; i < 10; i++) go_wait();
  write_shm(xyz, 0, sizeof xyz);
  return 0;
}
