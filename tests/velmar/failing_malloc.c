/* Preloaded into a program (LD_PRELOAD): malloc, calloc, realloc and the
 * aligned allocations fail from the N-th call on, N from the environment
 * variable FAILING_MALLOC_FROM (unset or 0: nothing fails). With
 * FAILING_MALLOC_CALLER=NAME only the calls made directly from the loaded
 * object whose file name holds NAME are counted (not those through operator
 * new); from the N-th of them on every call fails. With
 * FAILING_MALLOC_COUNT=FILE the number of calls counted is written to FILE
 * when the program ends through exit. LD_PRELOAD is removed from the
 * environment at start, so that the programs it starts allocate as usual. */
#define _GNU_SOURCE
#include <errno.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *old, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);

static unsigned long calls;
static unsigned long fail_from;
static int failing;
static int read_setting;
/* The address ranges of the loadable segments of the caller object. */
static struct {
  unsigned long start, end;
} ranges[16];
static int range_count;

static int note_ranges(struct dl_phdr_info *info, size_t size, void *name) {
  (void)size;
  if (info->dlpi_name == NULL || strstr(info->dlpi_name, name) == NULL) return 0;
  for (int i = 0; i < info->dlpi_phnum && range_count < 16; ++i)
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      ranges[range_count].start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
      ranges[range_count].end = ranges[range_count].start + info->dlpi_phdr[i].p_memsz;
      ++range_count;
    }
  return 1;
}

static int counted(const void *caller) {
  if (!read_setting) {
    const char *from = getenv("FAILING_MALLOC_FROM");
    const char *name = getenv("FAILING_MALLOC_CALLER");
    fail_from = from != NULL ? strtoul(from, NULL, 10) : 0;
    if (name != NULL && name[0] != '\0') {
      dl_iterate_phdr(note_ranges, (void *)name);
      if (range_count == 0) range_count = -1; /* count nothing */
    }
    read_setting = 1;
  }
  if (range_count == 0) return 1;
  for (int i = 0; i < range_count; ++i)
    if ((unsigned long)caller >= ranges[i].start && (unsigned long)caller < ranges[i].end) return 1;
  return 0;
}

/* True when this call, made from `caller`, is to fail. */
static int fails(const void *caller) {
  if (!failing && counted(caller) && ++calls == fail_from) failing = 1;
  if (failing) errno = ENOMEM;
  return failing;
}

#define CALLER __builtin_return_address(0)

void *malloc(size_t size) { return fails(CALLER) ? NULL : __libc_malloc(size); }
void *calloc(size_t count, size_t size) {
  return fails(CALLER) ? NULL : __libc_calloc(count, size);
}
void *realloc(void *old, size_t size) { return fails(CALLER) ? NULL : __libc_realloc(old, size); }
void *memalign(size_t alignment, size_t size) {
  return fails(CALLER) ? NULL : __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
  return fails(CALLER) ? NULL : __libc_memalign(alignment, size);
}
int posix_memalign(void **result, size_t alignment, size_t size) {
  void *block = fails(CALLER) ? NULL : __libc_memalign(alignment, size);
  if (block == NULL) return ENOMEM;
  *result = block;
  return 0;
}

__attribute__((constructor)) static void forget_preload(void) { unsetenv("LD_PRELOAD"); }

__attribute__((destructor)) static void write_count(void) {
  const char *file = getenv("FAILING_MALLOC_COUNT");
  FILE *out;
  if (file == NULL || (out = fopen(file, "w")) == NULL) return;
  fprintf(out, "%lu\n", calls);
  fclose(out);
}
