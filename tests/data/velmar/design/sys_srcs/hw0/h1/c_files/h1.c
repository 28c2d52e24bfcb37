/*
 * Multiplies two generated 4x4 matrices and prints the diagonal sum less the anti-diagonal sum,
 * then the bottom-left element: "h1 -40 55".
 */
#include <stdio.h>

int h1_main(void) {
  int a[4][4], b[4][4], c[4][4];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      a[i][j] = i + 2 * j;
      b[i][j] = (i == j) ? 3 : i - j;
    }
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      int sum = 0;
      for (int k = 0; k < 4; k++) sum += a[i][k] * b[k][j];
      c[i][j] = sum;
    }
  int trace = 0;
  for (int i = 0; i < 4; i++) trace += c[i][i] - c[i][3 - i];
  printf("h1 %d %d\n", trace, c[3][0]);
  return 0;
}
