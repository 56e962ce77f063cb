/* A C caller of korrin32 on the simulated board whose interrupt callback stops and
 * starts interrupts again from inside:
 *  - at every field, while the program only waits for fields: whatever the library
 *    keeps for it is let go of without the program making any other call, so the
 *    process's address space does not grow with the number of restarts (a thread left
 *    unjoined keeps its stack, megabytes);
 *  - once, then the program starts interrupts again with no field to come: no callback
 *    comes without an interrupt;
 *  - twice at every call, back to back or with a pause between: the program's stop
 *    returns;
 *  - and then calls exit() while the program makes no call: the process ends with the
 *    callback's status, without a crash or a hang.
 * What could hang or crash runs in a child with an alarm, each a race tried a few times. */
#define _POSIX_C_SOURCE 200809L
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CClient.h"

/* Under ThreadSanitizer: each child that ends with exit() does not wait a second. */
const char* __tsan_default_options(void);
const char* __tsan_default_options(void) { return "atexit_sleep_ms=0"; }

/* A child that outlives this many seconds hung: each takes well under a second on an
 * idle machine, but every field of it hands the library's gate from one thread to the
 * other, and each hand-over waits for a thread to be scheduled, which beside busy loops
 * costs milliseconds: some tens of seconds in all. */
enum { kChildAlarmSeconds = 300 };

static atomic_int restarts;

static void Restart(void) {
  Expect("stop inside the callback", KR_EnableIRQ(0, 0, 0, 0), 0);
  Expect("restart inside the callback", KR_EnableIRQ(0, 0, 1, Restart), 0);
  atomic_fetch_add(&restarts, 1);
}

/* The process's virtual size in kB, from /proc/self/status; -1 when unreadable. */
static long VirtualSizeKb(void) {
  FILE* status = fopen("/proc/self/status", "r");
  if (status == NULL) return -1;
  char line[256];
  long kb = -1;
  while (fgets(line, sizeof line, status) != NULL) {
    if (strncmp(line, "VmSize:", 7) == 0) kb = strtol(line + 7, NULL, 10);
  }
  fclose(status);
  return kb;
}

/* Waits for fields, the program's only call, a millisecond apart (time for a callback
 * that takes its time), until the callback has counted `count` calls in all; a bound on
 * the fields only catches a callback that stopped coming. */
static void FieldsUntilCalls(atomic_int* calls, int count) {
  for (long field = 0; field < 100L * count && atomic_load(calls) < count; ++field) {
    KR_WaitVSync(1);
    SleepMs(1);
  }
  if (atomic_load(calls) < count) {
    fprintf(stderr, "only %d calls, expected %d\n", atomic_load(calls), count);
    atomic_fetch_add(&failures, 1);
  }
}

static void RestartsAtEveryField(void) {
  /* Past the first restarts, the allocators and thread caches have settled. */
  enum { kSettling = 50, kMeasured = 300 };
  /* A leaked stack is 2 MB at the least (8 MB by default): 300 of them are 600 MB or
   * more, while a few threads between start and join, and the stacks the C library
   * keeps for reuse, stay far below this. */
  const long kAllowedGrowthKb = 128L * 1024;

  StartUpBoard();
  Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, Restart), 0);
  FieldsUntilCalls(&restarts, kSettling);
  const long before = VirtualSizeKb();
  FieldsUntilCalls(&restarts, kSettling + kMeasured);
  const long after = VirtualSizeKb();
  if (before < 0 || after < 0) {
    Fail("cannot read /proc/self/status");
  } else if (after - before > kAllowedGrowthKb) {
    fprintf(stderr, "%d restarts from the callback grew the address space by %ld MB\n", kMeasured,
            (after - before) / 1024);
    atomic_fetch_add(&failures, 1);
  }
  Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

/* Until `flag` is set, in real time: a bound that only catches what never came. */
static void UntilSet(atomic_int* flag) {
  for (int ms = 0; ms < 10000 && !atomic_load(flag); ++ms) SleepMs(1);
  if (!atomic_load(flag)) Fail("waited 10 s for a callback");
}

/* Interrupts are stopped while the callback runs and a field came meanwhile: by the
 * callback itself, after waiting for that field, or by the program, while the callback
 * takes its time. Then the program starts them again with another callback and makes no
 * call that would let a field come: that callback is never called. */
static atomic_int stopFromInside;
static atomic_int callbackRan;
static atomic_int callbackDone;
static atomic_int callsWithoutAnInterrupt;

static void TakesAFieldAndStops(void) {
  if (atomic_exchange(&callbackRan, 1)) return;
  if (atomic_load(&stopFromInside)) {
    Expect("a field inside the callback", KR_WaitVSync(1), 0);
    Expect("stop inside the callback", KR_EnableIRQ(0, 0, 0, 0), 0);
  } else {
    SleepMs(20);
  }
  atomic_store(&callbackDone, 1);
}

static void CountsCalls(void) { atomic_fetch_add(&callsWithoutAnInterrupt, 1); }

static void StopWhileTheCallbackRunsThenStart(int fromInside) {
  atomic_store(&stopFromInside, fromInside);
  StartUpBoard();
  for (int round = 0; round < 10; ++round) {
    atomic_store(&callbackRan, 0);
    atomic_store(&callbackDone, 0);
    Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, TakesAFieldAndStops), 0);
    FieldsUntil(&callbackRan);
    if (fromInside) {
      UntilSet(&callbackDone);
    } else {
      Expect("a field while the callback runs", KR_WaitVSync(1), 0);
      Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
    }
    Expect("KR_EnableIRQ again", KR_EnableIRQ(0, 0, 1, CountsCalls), 0);
    SleepMs(20);
    Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  }
  Expect("callbacks with no field since their start", atomic_load(&callsWithoutAnInterrupt), 0);
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

static void StopInsideThenStart(void) { StopWhileTheCallbackRunsThenStart(1); }
static void StopFromTheProgramThenStart(void) { StopWhileTheCallbackRunsThenStart(0); }

/* The callback stops and starts interrupts twice at every call, back to back or with a
 * pause between, while the program waits for fields; then the program stops them. */
static atomic_int twiceCalls;
static atomic_int pauseMs;

static void RestartsTwice(void) {
  for (int i = 0; i < 2; ++i) {
    Expect("stop inside the callback", KR_EnableIRQ(0, 0, 0, 0), 0);
    Expect("start inside the callback", KR_EnableIRQ(0, 0, 1, RestartsTwice), 0);
    if (i == 0) SleepMs(atomic_load(&pauseMs));
  }
  atomic_fetch_add(&twiceCalls, 1);
}

static void RestartTwiceThenStop(int pause) {
  atomic_store(&pauseMs, pause);
  StartUpBoard();
  for (int round = 0; round < 30; ++round) {
    atomic_store(&twiceCalls, 0);
    Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, RestartsTwice), 0);
    FieldsUntilCalls(&twiceCalls, 10);
    Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  }
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

static void RestartTwiceBackToBack(void) { RestartTwiceThenStop(0); }
static void RestartTwiceWithAPause(void) { RestartTwiceThenStop(5); }

/* The callback restarts interrupts, waits until the program is outside the library,
 * and ends the process. */
static atomic_int programOutside;

static void RestartsThenExits(void) {
  Expect("stop inside the callback", KR_EnableIRQ(0, 0, 0, 0), 0);
  Expect("start inside the callback", KR_EnableIRQ(0, 0, 1, RestartsThenExits), 0);
  while (!atomic_load(&programOutside)) SleepMs(1);
  exit(3);
}

static void RestartThenExit(void) {
  StartUpBoard();
  Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, RestartsThenExits), 0);
  for (;;) { /* until exit() on the callback's thread ends the process */
    KR_WaitVSync(1);
    atomic_store(&programOutside, 1);
    SleepMs(50);
    atomic_store(&programOutside, 0);
  }
}

int main(void) {
  RestartsAtEveryField();
  InChild("a stop inside the callback, then a start", StopInsideThenStart, kChildAlarmSeconds, 0);
  InChild("a stop while the callback runs, then a start", StopFromTheProgramThenStart, kChildAlarmSeconds, 0);
  InChild("two restarts at every call, then a stop", RestartTwiceBackToBack, kChildAlarmSeconds, 0);
  InChild("two restarts with a pause at every call, then a stop", RestartTwiceWithAPause, kChildAlarmSeconds, 0);
  for (int i = 0; i < 20; ++i) {
    InChild("a restart, then exit() in the callback", RestartThenExit, kChildAlarmSeconds, 3);
  }
  return atomic_load(&failures) == 0 ? 0 : 1;
}
