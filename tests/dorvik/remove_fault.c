/* Preloaded into dorvik by the model directory tests: the first removal of
   a file named $DORVIK_FAULT_REMOVED (its last path component) is made and
   then raises signal $DORVIK_FAULT_SIGNAL, as a kill at that instant would
   stop the run. Every other removal is made as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static int names_fault_file(const char *path) {
  const char *file = getenv("DORVIK_FAULT_REMOVED");
  if (file == NULL) return 0;
  const char *slash = strrchr(path, '/');
  return strcmp(slash != NULL ? slash + 1 : path, file) == 0;
}

static int after_removal(const char *path, int result) {
  if (result != 0 || !names_fault_file(path)) return result;
  unsetenv("DORVIK_FAULT_REMOVED");
  const char *sig = getenv("DORVIK_FAULT_SIGNAL");
  if (sig != NULL) raise(atoi(sig));
  return result;
}

int unlink(const char *path) {
  int (*real)(const char *) = (int (*)(const char *))dlsym(RTLD_NEXT, "unlink");
  return after_removal(path, real(path));
}

int unlinkat(int dir, const char *path, int flags) {
  int (*real)(int, const char *, int) = (int (*)(int, const char *, int))dlsym(RTLD_NEXT, "unlinkat");
  return after_removal(path, real(dir, path, flags));
}

int remove(const char *path) {
  int (*real)(const char *) = (int (*)(const char *))dlsym(RTLD_NEXT, "remove");
  return after_removal(path, real(path));
}
