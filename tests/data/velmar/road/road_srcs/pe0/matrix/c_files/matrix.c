/* A 4x4 fixed-point (Q8) matrix product, A times A's transpose, sent row by
   row in one message. */
#include <stdio.h>

void send_mat(void *ptr, int size);

#define N 4

static int fixed_mul(int a, int b) { return (a * b) >> 8; }

static int dot(const int *row, const int m[N][N], int col) {
  int sum = 0, k;
  for (k = 0; k < N; k++) sum += fixed_mul(row[k], m[col][k]);
  return sum;
}

int matrix(void) {
  int a[N][N], c[N * N];
  int i, j, trace = 0;
  for (i = 0; i < N; i++)
    for (j = 0; j < N; j++) a[i][j] = (i * 7 + j * 3) % 11 * 64 - 256;
  for (i = 0; i < N; i++)
    for (j = 0; j < N; j++) c[i * N + j] = dot(a[i], a, j);
  for (i = 0; i < N; i++) trace += c[i * N + i];
  printf("matrix: trace %d\n", trace);
  send_mat(c, sizeof c);
  return 0;
}
