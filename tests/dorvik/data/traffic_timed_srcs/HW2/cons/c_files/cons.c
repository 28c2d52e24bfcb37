/* cons as the estimator annotates it: receives prod's 20 bytes, writes 4
   of them into shm, computes 500 ns that no channel call waits for and ends
   the simulation, which waits them before it takes the time. */
extern void waitfor(int pid, int fid, int delay);
void recv_c1(void *ptr, int size);
void write_shm(void *ptr, int offset, unsigned int size);
void exit_simulation(void);

int cons(void) {
  char message[20];
  recv_c1(message, sizeof message);
  write_shm(message, 0, 4);
  waitfor(1, 0, 500);
  exit_simulation();
  return 0;
}
