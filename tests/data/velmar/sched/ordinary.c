/* Ordinary C for the estimator's property tests: loops, branches, switches,
   calls, recursion, structs, arrays, pointers, strings, integer, float and
   double arithmetic, casts, malloc and free. */
#include <stdlib.h>
#include <string.h>

struct item {
  int key;
  double weight;
  char name[16];
  struct item *next;
};

static int counter;
static double table[8][8];
static const char *words[] = {"alpha", "beta", "gamma", "delta", "epsilon"};

/* Euclid's algorithm: (84, 36) becomes (36, 12), then (12, 0), giving 12. If a < b, the first pass
   merely swaps them. */
int gcd(int a, int b) {
  while (b != 0) {
    int t = a % b;
    a = b;
    b = t;
  }
  return a;
}

int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

/* Multiplication binds tighter than the exclusive or, so each step scales first and then mixes in
   a byte. Unsigned wraparound is well defined, and an empty string gives 5381. */
unsigned hash(const char *s) {
  unsigned h = 5381;
  while (*s) h = h * 33u ^ (unsigned char)*s++;
  return h;
}

void insertion_sort(int *v, int n) {
  for (int i = 1; i < n; ++i) {
    int x = v[i];
    int j = i - 1;
    /* Testing j first keeps v[-1] from being read. The strict comparison leaves equal values in
       their original order. */
    while (j >= 0 && v[j] > x) {
      v[j + 1] = v[j];
      --j;
    }
    v[j + 1] = x;
  }
}

/* Needs v in ascending order; with duplicates it may return the index of any match. An empty array
   gives -1. */
int binary_search(const int *v, int n, int key) {
  int lo = 0, hi = n - 1;
  while (lo <= hi) {
    /* Written this way because lo + hi could overflow. */
    int mid = lo + (hi - lo) / 2;
    if (v[mid] == key) return mid;
    if (v[mid] < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

double dot(const double *a, const double *b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

float mean(const float *v, int n) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += v[i];
  /* The test avoids dividing by zero for an empty array. */
  return n > 0 ? s / (float)n : 0.0f;
}

void matrix_fill(void) {
  /* Element (i, j) is (8i + j) / 3, so the diagonal is 3i and the trace is 84. */
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) table[i][j] = (double)(i * 8 + j) / 3.0;
}

double matrix_trace(void) {
  double t = 0;
  for (int i = 0; i < 8; ++i) t += table[i][i];
  return t;
}

/* Returns 1 for a lowercase vowel, 2 for a space or tab, 3 for a digit and 0 otherwise; uppercase
   vowels give 0. */
int classify(int c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
      return 1;
    case ' ':
    case '\t':
      return 2;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return 3;
    default:
      return 0;
  }
}

int count_vowels(const char *s) {
  int n = 0;
  for (; *s; ++s)
    if (classify(*s) == 1) ++n;
  return n;
}

/* Returns the new head, which the caller must keep and later pass to free_all. If allocation
   fails, the old list comes back unchanged. */
struct item *push(struct item *head, int key, double weight, const char *name) {
  struct item *it = malloc(sizeof *it);
  if (it == NULL) return head;
  it->key = key;
  it->weight = weight;
  strncpy(it->name, name, sizeof it->name - 1);
  /* strncpy adds no terminator when the name fills all 15 bytes, and malloc leaves the last byte
     unset. */
  it->name[sizeof it->name - 1] = '\0';
  it->next = head;
  ++counter;
  return it;
}

double total_weight(const struct item *head) {
  double w = 0;
  for (; head != NULL; head = head->next) w += head->weight;
  return w;
}

void free_all(struct item *head) {
  while (head != NULL) {
    /* Read before the free, since the node may not be touched afterwards. */
    struct item *next = head->next;
    free(head);
    --counter;
    head = next;
  }
}

struct item make_item(int key) {
  struct item it;
  memset(&it, 0, sizeof it);
  it.key = key;
  it.weight = key * 1.5;
  return it;
}

/* Squares the base once per exponent bit: for 3 to the 4th, base goes 3, 9, 81, and only the last
   bit multiplies it into r. Exponent 0 gives 1. */
long long power(long long base, unsigned e) {
  long long r = 1;
  while (e) {
    if (e & 1u) r *= base;
    base *= base;
    e >>= 1;
  }
  return r;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

unsigned bits(unsigned x) {
  unsigned n = 0;
  while (x) {
    n += x & 1u;
    x >>= 1;
  }
  return n;
}

short narrow(long v) { return (short)(v >> 3); }

double mixed(int i, float f, double d, char c) {
  double r = i + f * d - c;
  if (r < 0) r = -r;
  /* The cast keeps the divisor at least 1 even where char is signed. */
  return r / (1.0 + (double)(unsigned char)c);
}

int apply(int (*fn)(int, int), int a, int b) { return fn(a, b); }

int max2(int a, int b) { return a > b ? a : b; }

int word_score(void) {
  int score = 0;
  for (unsigned i = 0; i < sizeof words / sizeof words[0]; ++i)
    score += (int)(hash(words[i]) % 97u) + count_vowels(words[i]);
  return score;
}

int run_all(void) {
  int v[10] = {9, 3, 7, 1, 8, 2, 6, 4, 5, 0};
  double a[4] = {1, 2, 3, 4}, b[4] = {4, 3, 2, 1};
  float f[3] = {1.5f, 2.5f, 3.5f};
  struct item *list = NULL;
  insertion_sort(v, 10);
  /* The sorted array holds 0 to 9, so key 7 is found at index 7. */
  int found = binary_search(v, 10, 7);
  for (int i = 0; i < 5; ++i) list = push(list, i, i * 0.25, words[i]);
  double w = total_weight(list);
  free_all(list);
  matrix_fill();
  struct item it = make_item(4);
  int r = gcd(84, 36) + fib(10) + found + clamp(15, 0, 10) + (int)bits(255u);
  r += apply(max2, 3, 9) + narrow(4096) + (int)power(3, 4) + word_score();
  r += (int)(dot(a, b, 4) + mean(f, 3) + matrix_trace() + w + it.weight + mixed(3, 2.5f, 1.25, 'x'));
  /* free_all undoes each count made by push, so this run adds nothing to counter. */
  return r + counter;
}
