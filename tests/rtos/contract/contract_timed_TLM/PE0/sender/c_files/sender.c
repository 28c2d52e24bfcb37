/*
 * Sends a greeting after a delay of 1000, then puts 1 to 3 into the FIFO at intervals of 500 and 4
 * without further delay.
 */
#include <stdbool.h>
#include <stdio.h>

void waitfor_PE0_sender(int pid, int fid, int delay);
void send_c1(void *ptr, int size);
bool b_put_f1(void *ptr, int size);
bool put_f1(void *ptr, int size);

int sender(void)
{
	char greeting[] = "hello";
	int i;
	waitfor_PE0_sender(0, 0, 1000);
	send_c1(greeting, sizeof greeting);
	for (i = 1; i <= 3; i++) {
		waitfor_PE0_sender(0, 0, 500);
		b_put_f1(&i, sizeof i);
	}
	i = 4;
	if (!put_f1(&i, sizeof i))
		printf("sender: FIFO full\n");
	printf("sender done\n");
	fflush(stdout);
	return 0;
}
