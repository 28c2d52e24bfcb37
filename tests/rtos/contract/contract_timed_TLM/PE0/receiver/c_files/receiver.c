/*
 * Receives a text, then adds up four integers with a delay of 200 after each, so 1 to 4 give 10,
 * and finally tries one more read.
 */
#include <stdbool.h>
#include <stdio.h>

void waitfor_PE0_receiver(int pid, int fid, int delay);
void recv_c1(void *ptr, int size);
bool get_f1(void *ptr, int size);
bool nb_get_f1(void *ptr, int size);

int receiver(void)
{
	char text[16];
	int value, sum = 0, i;
	recv_c1(text, sizeof text);
	printf("receiver got %s\n", text);
	for (i = 0; i < 4; i++) {
		get_f1(&value, sizeof value);
		waitfor_PE0_receiver(1, 0, 200);
		sum += value;
	}
	printf("receiver sum %d\n", sum);
	if (!nb_get_f1(&value, sizeof value))
		printf("receiver: FIFO empty\n");
	fflush(stdout);
	return 0;
}
