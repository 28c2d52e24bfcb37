/* Preloaded into dorvik by the model directory tests: the rename that puts
   a file or directory whose path ends in $DORVIK_FAULT_FILE in place first
   raises signal $DORVIK_FAULT_SIGNAL, as a crash or a kill in the middle
   of a run would stop it (SIGSTOP holds the run until it gets SIGCONT), or
   fails with the error number $DORVIK_FAULT_ERRNO, as a full disk would.
   With $DORVIK_FAULT_AFTER set the rename is made before the signal.
   With $DORVIK_NO_EXCHANGE set, renameat2 refuses RENAME_EXCHANGE with
   EINVAL, as on a file system without it. With $DORVIK_FAULT_UNLINK set,
   an unlink of such a path is a fault point too, as the rename is. Every
   other rename and unlink is made as usual. The fault comes once: a run
   held by SIGSTOP goes on as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int names_fault_file(const char *to) {
  const char *file = getenv("DORVIK_FAULT_FILE");
  if (file == NULL) return 0;
  size_t to_length = strlen(to), file_length = strlen(file);
  return to_length >= file_length && strcmp(to + to_length - file_length, file) == 0;
}

/* The fault at a call of the operation do_it on the fault file. */
static int fault(int (*do_it)(const char *, const char *), const char *from, const char *to) {
  unsetenv("DORVIK_FAULT_FILE");
  const char *sig = getenv("DORVIK_FAULT_SIGNAL");
  const char *error = getenv("DORVIK_FAULT_ERRNO");
  if (getenv("DORVIK_FAULT_AFTER") != NULL) {
    int result = do_it(from, to);
    if (sig != NULL) raise(atoi(sig));
    return result;
  }
  if (sig != NULL) raise(atoi(sig));
  if (error != NULL) {
    errno = atoi(error);
    return -1;
  }
  return do_it(from, to);
}

static int real_rename(const char *from, const char *to) {
  int (*real)(const char *, const char *) =
      (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}

static int real_unlink(const char *unused, const char *path) {
  (void)unused;
  int (*real)(const char *) = (int (*)(const char *))dlsym(RTLD_NEXT, "unlink");
  return real(path);
}

int rename(const char *from, const char *to) {
  if (!names_fault_file(to)) return real_rename(from, to);
  return fault(real_rename, from, to);
}

int unlink(const char *path) {
  if (getenv("DORVIK_FAULT_UNLINK") == NULL || !names_fault_file(path)) return real_unlink(NULL, path);
  return fault(real_unlink, NULL, path);
}

int renameat2(int from_dir, const char *from, int to_dir, const char *to, unsigned int flags) {
  if ((flags & RENAME_EXCHANGE) != 0 && getenv("DORVIK_NO_EXCHANGE") != NULL) {
    errno = EINVAL;
    return -1;
  }
  int (*real)(int, const char *, int, const char *, unsigned int) =
      (int (*)(int, const char *, int, const char *, unsigned int))dlsym(RTLD_NEXT, "renameat2");
  return real(from_dir, from, to_dir, to, flags);
}
