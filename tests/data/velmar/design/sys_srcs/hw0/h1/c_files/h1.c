#include <stdio.h>

int h1_main(void) {
  int m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  int trace = 0;
  for (int i = 0; i < 3; i++) trace += m[i][i] * m[i][2 - i];
  printf("h1 %d\n", trace);
  return 0;
}
