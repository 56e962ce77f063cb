/* A C caller of korrin32 on the simulated board that forks while another of its threads
 * is inside the library: making the library's first call, starting and stopping
 * interrupts, or cleaning up (which ends and joins the board's interrupt worker); and
 * while the interrupt callback waits for a lock the forking thread holds. The fork waits for no callback. The child must find the library between two
 * calls and no thread of the library waiting on what it shares with the parent: it makes
 * calls of its own, or none, and exits without hanging. The races are tried many times. */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>

#include "CClient.h"
#include "CallbackWaitsForTheProgram.h"
#include "korrin32.h"

/* Under ThreadSanitizer: the parent's threads are not in the child, which cannot join
 * them (not a leak to report), and each child's exit does not wait a second. */
const char* __tsan_default_options(void);
const char* __tsan_default_options(void) { return "report_thread_leaks=0:atexit_sleep_ms=0"; }

/* A child, or one round of a scenario, that outlives this many seconds hung: each takes
 * milliseconds, and a few hundred under the sanitizers on a busy machine. A scenario's
 * alarm is set again at every round, so only a round is bounded, never the number of
 * rounds. */
enum { kChildAlarmSeconds = 30 };

static atomic_int calling;
static atomic_int forked;

/* The thread ends only once the fork is made: a fork while a thread ends is tried below. */
static void* FirstCall(void* unused) {
  (void)unused;
  atomic_store(&calling, 1);
  KR_GetFieldType();
  while (!atomic_load(&forked)) SleepMs(1);
  return NULL;
}

/* In a process that has not called the library yet: one thread makes the first call
 * (which sets the library up, milliseconds) while this one forks, at a point that moves
 * a little each attempt. */
static int attempt;

static void ForkDuringTheFirstCall(void) {
  pthread_t caller;
  if (pthread_create(&caller, NULL, FirstCall, NULL) != 0) {
    Fail("pthread_create");
    return;
  }
  while (!atomic_load(&calling)) {
  }
  for (volatile int spin = 0; spin < attempt * 2000; ++spin) {
  }
  pid_t child = fork();
  if (child == 0) {
    alarm(kChildAlarmSeconds);
    /* Not located in the child's copy either way: the call answers, it does not hang. */
    KR_GetFieldType();
    _exit(0);
  }
  atomic_store(&forked, 1);
  if (child < 0) Fail("fork");
  else ExpectChildExit("a child forked during the first call", child, 0);
  pthread_join(caller, NULL);
}

/* One thread starts and stops interrupts, or starts them and cleans up, again and again:
 * each clean-up ends the board's interrupt worker and joins it. */
static atomic_int stopWorking;
static atomic_int fields;

static void CountField(void) { atomic_fetch_add(&fields, 1); }

static void* StartAndStopInterrupts(void* cleansUp) {
  for (int round = 0; round < 100000 && !atomic_load(&stopWorking); ++round) {
    Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, CountField), 0);
    if (round % 2 == 0) KR_WaitVSync(1);
    if (cleansUp != NULL) {
      Expect("KR_Cleanup", KR_Cleanup(), 0);
      StartUpBoard();
    } else {
      Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
    }
  }
  return NULL;
}

static void ForksWhileInterruptsStartAndStop(int cleansUp) {
  enum { kForks = 300 };
  StartUpBoard();
  atomic_store(&stopWorking, 0);
  pthread_t worker;
  if (pthread_create(&worker, NULL, StartAndStopInterrupts, cleansUp ? &stopWorking : NULL) != 0) {
    Fail("pthread_create");
    return;
  }
  for (int i = 0; i < kForks && atomic_load(&failures) == 0; ++i) {
    alarm(kChildAlarmSeconds);
    pid_t child = fork();
    if (child == 0) {
      alarm(kChildAlarmSeconds);
      /* Nothing of the library: exit() alone tears it down. Not under AddressSanitizer
       * when the fork may have come as a clean-up's worker thread ended: the teardown's
       * frees could wait for ever on its runtime's allocator (see UnderAddressSanitizer). */
      if (cleansUp && UnderAddressSanitizer()) _exit(0);
      exit(0);
    }
    if (child < 0) Fail("fork");
    else ExpectChildExit(cleansUp ? "a child forked during KR_Cleanup" : "a child forked while interrupts stop",
                         child, 0);
  }
  alarm(kChildAlarmSeconds);
  atomic_store(&stopWorking, 1);
  pthread_join(worker, NULL);
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

static void ForksWhileEnableIrqStops(void) { ForksWhileInterruptsStartAndStop(0); }
static void ForksWhileCleanupJoins(void) { ForksWhileInterruptsStartAndStop(1); }

/* The callback waits for a lock the program holds while it forks. In the child the
 * callback's thread is the parent's: the child starts interrupts of its own, and they
 * come. The parent then lets the callback go on. */
static atomic_int childInterrupts;

static void CountChildInterrupt(void) { atomic_fetch_add(&childInterrupts, 1); }

static void ForkedWhileTheCallbackWaits(void) {
  alarm(kChildAlarmSeconds);
  Expect("KR_EnableIRQ off in the child", KR_EnableIRQ(0, 0, 0, 0), 0);
  if (!UnderThreadSanitizer()) {
    Expect("KR_EnableIRQ in the child", KR_EnableIRQ(0, 0, 1, CountChildInterrupt), 0);
    FieldsUntil(&childInterrupts);
    if (atomic_load(&childInterrupts) == 0) Fail("no interrupt reached the child's callback");
  }
  Expect("KR_Cleanup in the child", KR_Cleanup(), 0);
  exit(atomic_load(&failures) == 0 ? 0 : 1);
}

static void ForksWhileTheCallbackWaitsForTheProgram(void) {
  StartUpBoard();
  for (int round = 0; round < 5 && atomic_load(&failures) == 0; ++round) {
    alarm(kChildAlarmSeconds);
    atomic_store(&callbackWaits, 0);
    atomic_store(&callbackDone, 0);
    atomic_store(&childInterrupts, 0);
    pthread_mutex_lock(&programLock);
    Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, WaitsForTheProgram), 0);
    FieldsUntil(&callbackWaits);
    pid_t child = fork();
    if (child == 0) ForkedWhileTheCallbackWaits();
    pthread_mutex_unlock(&programLock);
    if (child < 0) Fail("fork");
    else ExpectChildExit("a child forked while the callback waits for the program", child, 0);
    for (int ms = 0; ms < 10000 && !atomic_load(&callbackDone); ++ms) SleepMs(1);
    if (!atomic_load(&callbackDone)) Fail("the callback did not go on after the fork");
    Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  }
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

int main(void) {
  /* Each attempt in a process of its own, where the library has not been called. */
  for (attempt = 0; attempt < 30 && atomic_load(&failures) == 0; ++attempt) {
    InChild("forking during the first call", ForkDuringTheFirstCall, 2 * kChildAlarmSeconds, 0);
  }
  InChild("forking while KR_EnableIRQ starts and stops interrupts", ForksWhileEnableIrqStops, kChildAlarmSeconds,
          0);
  InChild("forking while KR_Cleanup joins the worker", ForksWhileCleanupJoins, kChildAlarmSeconds, 0);
  InChild("forking while the callback waits for the program", ForksWhileTheCallbackWaitsForTheProgram,
          kChildAlarmSeconds, 0);
  return atomic_load(&failures) == 0 ? 0 : 1;
}
