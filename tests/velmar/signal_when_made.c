/* Preloaded into velmar by the end signal test: the first mkdtemp or
   mkstemp whose template ends in $VELMAR_FAULT_TEMPLATE makes its directory
   or file and then raises signal $VELMAR_FAULT_SIGNAL, as a signal from
   outside may come at that instant, before velmar has noted what it made.
   Every other call is made as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

static int names_fault_template(const char *template) {
  const char *end = getenv("VELMAR_FAULT_TEMPLATE");
  if (end == NULL) return 0;
  size_t length = strlen(template), end_length = strlen(end);
  return length >= end_length && strcmp(template + length - end_length, end) == 0;
}

static void raise_fault_signal(void) {
  unsetenv("VELMAR_FAULT_TEMPLATE");
  const char *sig = getenv("VELMAR_FAULT_SIGNAL");
  if (sig != NULL) raise(atoi(sig));
}

char *mkdtemp(char *template) {
  char *(*real)(char *) = (char *(*)(char *))dlsym(RTLD_NEXT, "mkdtemp");
  const int fault = names_fault_template(template);
  char *made = real(template);
  if (made != NULL && fault) raise_fault_signal();
  return made;
}

int mkstemp(char *template) {
  int (*real)(char *) = (int (*)(char *))dlsym(RTLD_NEXT, "mkstemp");
  const int fault = names_fault_template(template);
  const int fd = real(template);
  if (fd >= 0 && fault) raise_fault_signal();
  return fd;
}
