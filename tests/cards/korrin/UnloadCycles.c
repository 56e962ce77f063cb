/* A program without Qt that loads libkorrin32, uses it and unloads it, again and again:
 * each round must give back what it took, and an unload while interrupts run ends their
 * thread first. Measured on the C library's heap with its per-thread cache off (the
 * test's environment), so that freed blocks count as free; the sanitizer builds, whose
 * allocator keeps its own books, prove nothing here. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>

#include "korrin32.h"

static void* Load(void) {
  void* library = dlopen(KORRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) fprintf(stderr, "%s\n", dlerror());
  return library;
}

static int Round(void) {
  void* library = Load();
  if (library == NULL) return 0;
  int32_t (*locate)(void);
  int32_t (*cleanup)(void);
  *(void**)&locate = dlsym(library, "KR_Locate");
  *(void**)&cleanup = dlsym(library, "KR_Cleanup");
  int ok = locate != NULL && cleanup != NULL && locate() == 0 && cleanup() == 0;
  dlclose(library);
  return ok;
}

/* Unloading while interrupts run and the callback is being called: the library's
 * teardown at unload ends and joins the interrupt thread before its code goes. */
static void Called(void) {}

static int UnloadWhileInterruptsRun(void) {
  void* library = Load();
  if (library == NULL) return 0;
  int32_t (*locate)(void);
  int32_t (*enableIrq)(int32_t, int32_t, int32_t, KR_IrqCallback);
  int32_t (*waitVSync)(int32_t);
  *(void**)&locate = dlsym(library, "KR_Locate");
  *(void**)&enableIrq = dlsym(library, "KR_EnableIRQ");
  *(void**)&waitVSync = dlsym(library, "KR_WaitVSync");
  int ok = locate != NULL && enableIrq != NULL && waitVSync != NULL && locate() == 0 &&
           enableIrq(0, 0, 1, Called) == 0;
  for (int i = 0; ok && i < 3; ++i) waitVSync(1);
  dlclose(library);
  return ok;
}

int main(void) {
  for (int i = 0; i < 5; ++i) {
    if (!UnloadWhileInterruptsRun()) return 1;
  }
  /* The first rounds settle the loader's and the runtime's own books. */
  for (int i = 0; i < 3; ++i) {
    if (!Round()) return 1;
  }
  size_t before = mallinfo2().uordblks;
  enum { kRounds = 10 };
  for (int i = 0; i < kRounds; ++i) {
    if (!Round()) return 1;
  }
  size_t after = mallinfo2().uordblks;
  /* OpenMP's runtime, loaded with the library, keeps 8 bytes of each of its loads. */
  size_t perRound = after > before ? (after - before) / kRounds : 0;
  if (perRound > 64) {
    fprintf(stderr, "each load and unload keeps %zu bytes\n", perRound);
    return 1;
  }
  return 0;
}
