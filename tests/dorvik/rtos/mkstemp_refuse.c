/* Preloaded into dorvik by the RTOS header tests: the temporary of an RTOS
   header cannot be created, as in a directory the user may not write;
   every other temporary is made as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <string.h>

int mkstemp(char *template_name) {
  if (strstr(template_name, "/.rtos_") != NULL) {
    errno = EACCES;
    return -1;
  }
  int (*real)(char *) = (int (*)(char *))dlsym(RTLD_NEXT, "mkstemp");
  return real(template_name);
}
