/* A C caller of korrin32 on the simulated board whose interrupt callback A waits for a
 * field (whose interrupt is then raised while A runs) and then starts callback B in its
 * place, with no stop between. The program makes no call that lets a field come until it
 * has waited a while: B is called for no interrupt before its start, and then for the
 * fields after it. A race with the interrupt thread, tried many times. */
#define _POSIX_C_SOURCE 200809L
#include <stdatomic.h>
#include <stdio.h>

#include "CClient.h"
#include "korrin32.h"

/* Under ThreadSanitizer: the child's exit() does not wait a second. */
const char* __tsan_default_options(void);
const char* __tsan_default_options(void) { return "atexit_sleep_ms=0"; }

enum { kChildAlarmSeconds = 60 };

static atomic_int aCalls;
static atomic_int aDone;
static atomic_int bCalls;

static void B(void) { atomic_fetch_add(&bCalls, 1); }

static void A(void) {
  if (atomic_fetch_add(&aCalls, 1) > 0) return;
  Expect("a field inside A", KR_WaitVSync(1), 0);
  Expect("A starts B in its place", KR_EnableIRQ(0, 0, 1, B), 0);
  atomic_store(&aDone, 1);
}

/* In real time, with no call of the library (which could let a field come). */
static void UntilSetOrMs(atomic_int* flag, int ms) {
  for (int waited = 0; waited < ms && !atomic_load(flag); ++waited) SleepMs(1);
}

static void StartsInTheFirstOnesPlace(void) {
  StartUpBoard();
  for (int round = 0; round < 20 && atomic_load(&failures) == 0; ++round) {
    atomic_store(&aCalls, 0);
    atomic_store(&aDone, 0);
    atomic_store(&bCalls, 0);
    Expect("KR_EnableIRQ A", KR_EnableIRQ(0, 0, 1, A), 0);
    Expect("a field for A", KR_WaitVSync(1), 0);
    UntilSetOrMs(&aDone, 10000);
    if (!atomic_load(&aDone)) {
      Fail("A never started B");
      break;
    }
    /* The interrupt raised inside A is answered once A has returned: time for that
     * answer to come, which would call B. */
    UntilSetOrMs(&bCalls, 200);
    Expect("calls of B for no field since its start", atomic_load(&bCalls), 0);
    FieldsUntil(&bCalls);
    if (atomic_load(&bCalls) == 0) Fail("B was not called for the fields after its start");
    Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  }
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

int main(void) {
  InChild("a callback started in another's place", StartsInTheFirstOnesPlace, kChildAlarmSeconds, 0);
  return atomic_load(&failures) == 0 ? 0 : 1;
}
