/* C that the stand-ins must carry through unchanged: strings with quotes,
   backslashes and a trigraph, a struct passed and returned by value,
   varargs, statics, a function pointer, a switch, float arithmetic, and a
   macro given on the command line. */
#include <stdarg.h>
#include <stdio.h>

#ifndef GREETING
#define GREETING "no greeting"
#endif

struct point {
  int x;
  double y;
  char tag[8];
};

static const char *quotes = "a \"quoted\" word, a back\\slash, a trigraph ??= end";
static int counter;

static struct point scale(struct point p, int k) {
  p.x *= k;
  p.y *= k;
  counter++;
  return p;
}

static int sum(int n, ...) {
  va_list ap;
  int s = 0;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) s += va_arg(ap, int);
  va_end(ap);
  return s;
}

static int twice(int v) { return 2 * v; }
static int apply(int (*f)(int), int v) { return f(v); }

int main(void) {
  struct point p = {3, 1.5, "pt"};
  struct point q = scale(p, 4);
  int (*fp)(int) = twice;
  float a = (float)q.y, b = 2.5f, c = 1.0f / 3.0f;
  printf("%s\n", quotes);
  printf("%d %.2f %s\n", q.x, q.y, q.tag);
  printf("sum %d\n", sum(4, 1, 2, 3, 4));
  printf("apply %d counter %d\n", apply(fp, 21), counter);
  switch (q.x) {
    case 12: puts("twelve"); break;
    default: puts("other");
  }
  printf("%s\n", GREETING);
  printf("%.9g\n", a * b + c);
  return 0;
}
