/* Preloaded into dorvik by the crash test: the first directory the
   generator creates makes it fault, as a bug of its own would. */
#include <sys/types.h>

static int *volatile target;

int mkdir(const char *path, mode_t mode) {
  (void)path;
  (void)mode;
  *target = 1;
  return -1;
}
