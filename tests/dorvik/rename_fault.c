/* Preloaded into dorvik by the model directory tests: the rename that puts
   a generated file whose path ends in $DORVIK_FAULT_FILE in place first
   raises signal $DORVIK_FAULT_SIGNAL, as a crash or a kill in the middle
   of a run would stop it, or fails with the error number
   $DORVIK_FAULT_ERRNO, as a full disk would. Every other rename is made as
   usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

int rename(const char *from, const char *to) {
  const char *file = getenv("DORVIK_FAULT_FILE");
  const char *sig = getenv("DORVIK_FAULT_SIGNAL");
  const char *error = getenv("DORVIK_FAULT_ERRNO");
  if (file != NULL) {
    size_t to_length = strlen(to), file_length = strlen(file);
    if (to_length >= file_length && strcmp(to + to_length - file_length, file) == 0) {
      if (sig != NULL) raise(atoi(sig));
      if (error != NULL) {
        errno = atoi(error);
        return -1;
      }
    }
  }
  int (*real)(const char *, const char *) =
      (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}
