/* A C caller of korrin32 on the simulated board that runs for a long time: interrupts
 * on, a field, interrupts off, round after round, cleaning up and starting the board up
 * again every fourth round. Neither the library nor the board keeps a record that grows
 * with the rounds: the heap in use stays flat however long the program runs. */
#define _POSIX_C_SOURCE 200809L
#include <malloc.h>
#include <stddef.h>

#include "CClient.h"

/* The heap in use: the sanitizer's own count when the program runs under one (its
 * allocator keeps freed blocks for a while), else the C library's. */
size_t __sanitizer_get_current_allocated_bytes(void) __attribute__((weak));

static long HeapInUseKb(void) {
  if (__sanitizer_get_current_allocated_bytes != NULL) {
    return (long)(__sanitizer_get_current_allocated_bytes() / 1024);
  }
  const struct mallinfo2 info = mallinfo2();
  return (long)((info.uordblks + info.hblkhd) / 1024);
}

static atomic_int interrupts;

static void CountInterrupt(void) { atomic_fetch_add(&interrupts, 1); }

static void Rounds(int count) {
  for (int round = 0; round < count; ++round) {
    Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, CountInterrupt), 0);
    Expect("KR_WaitVSync", KR_WaitVSync(1), 0);
    Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
    if (round % 4 == 3) {
      Expect("KR_Cleanup", KR_Cleanup(), 0);
      StartUpBoard();
    }
  }
}

int main(void) {
  /* Past the first rounds the allocator's caches have settled. */
  enum { kSettling = 200, kMeasured = 2000 };
  /* What grew with every round grew by kilobytes a round: megabytes over the measured
   * rounds, far above what the allocator's own bookkeeping moves. */
  const long kAllowedGrowthKb = 512;

  StartUpBoard();
  Rounds(kSettling);
  const long before = HeapInUseKb();
  Rounds(kMeasured);
  const long after = HeapInUseKb();
  if (after - before > kAllowedGrowthKb) {
    fprintf(stderr, "%d rounds grew the heap in use by %ld kB, from %ld kB\n", kMeasured, after - before,
            before);
    atomic_fetch_add(&failures, 1);
  }
  if (atomic_load(&interrupts) == 0) Fail("no interrupt reached the callback");
  Expect("KR_Cleanup", KR_Cleanup(), 0);
  return atomic_load(&failures) == 0 ? 0 : 1;
}
