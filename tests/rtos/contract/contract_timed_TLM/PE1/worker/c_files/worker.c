/*
 * Spends one delay of 3000 as pid 2, then reports completion.
 */
#include <stdio.h>

void waitfor_PE1_worker(int pid, int fid, int delay);

int worker(void)
{
	waitfor_PE1_worker(2, 0, 3000);
	printf("worker done\n");
	fflush(stdout);
	return 0;
}
