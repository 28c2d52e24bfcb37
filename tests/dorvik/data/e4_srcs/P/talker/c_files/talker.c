/* Says one word, then asks for a negative size. */
#include <stdio.h>

void say(void *ptr, int size);

int talker(void) {
  char word[6] = "hello";
  say(word, sizeof word);
  say(word, -1);
  printf("talker: not reached\n");
  return 0;
}
