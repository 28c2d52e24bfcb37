/* Hears one word. */
#include <stdio.h>

void hear(void *ptr, int size);

int hearer(void) {
  /* Six bytes: talker's five-letter "hello" plus the NUL printf needs. */
  char word[6];
  hear(word, sizeof word);
  printf("hearer: %s\n", word);
  fflush(stdout);
  return 0;
}
