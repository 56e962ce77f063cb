/* A C caller of korrin32 on the simulated board whose interrupt callback does not return
 * (it waits for a lock the program holds), and a program that ends in the middle of its
 * calls:
 *  - the program calls exit(), or returns from main, while the callback waits for it:
 *    the process ends;
 *  - the program calls KR_Cleanup while the callback waits for it: KR_Cleanup answers -1
 *    at its bound, the callback is called no more, and once it has returned the next
 *    KR_Cleanup answers 0;
 *  - a SIGINT handler calls exit() while the program waits for fields and the callback
 *    calls in at every field, so the program's thread is now inside, now waiting at the
 *    library's gate: the process ends.
 * Each runs in a child that an alarm ends if it hangs; the races are tried many times. */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "CClient.h"
#include "CallbackWaitsForTheProgram.h"
#include "korrin32.h"

/* Under ThreadSanitizer: exit() in a signal handler is what the program does here, and
 * each child that ends with exit() does not wait a second. */
const char* __tsan_default_options(void);
const char* __tsan_default_options(void) { return "report_signal_unsafe=0:atexit_sleep_ms=0"; }

/* A child that outlives this many seconds hung: each takes well under a second, and the
 * clean-up's bound on a callback is 5 seconds. */
enum { kChildAlarmSeconds = 60 };

/* The board started, the program holding its lock and the callback waiting for it. */
static void StartWithTheCallbackWaiting(void) {
  StartUpBoard();
  pthread_mutex_lock(&programLock);
  Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, WaitsForTheProgram), 0);
  FieldsUntil(&callbackWaits);
  if (!atomic_load(&callbackWaits)) Fail("the callback never came");
}

static void ExitWhileTheCallbackWaits(void) {
  StartWithTheCallbackWaiting();
  exit(atomic_load(&failures) == 0 ? 0 : 1);
}

/* Returning from main is the program run again with this argument. */
static const char kReturnFromMain[] = "--return-from-main-while-the-callback-waits";

static void ReturnFromMainWhileTheCallbackWaits(void) {
  execl("/proc/self/exe", "korrin_c_program_ends", kReturnFromMain, (char*)NULL);
  Fail("execl /proc/self/exe");
}

static void CleanupWhileTheCallbackWaits(void) {
  StartWithTheCallbackWaiting();
  Expect("KR_Cleanup while the callback waits", KR_Cleanup(), -1);
  pthread_mutex_unlock(&programLock);
  for (int ms = 0; ms < 10000 && !atomic_load(&callbackDone); ++ms) SleepMs(1);
  if (!atomic_load(&callbackDone)) Fail("the callback did not return once the program let it");
  Expect("KR_Cleanup once the callback has returned", KR_Cleanup(), 0);
  Expect("callbacks", atomic_load(&callbackCalls), 1);
}

/* The callback calls in at every field, so the program's wait lets it in between its
 * polls and then waits at the gate for its turn again. */
static atomic_int fieldCalls;
static pthread_t programThread;
static atomic_int fieldsBeforeTheSignal;

static void CallsIn(void) {
  KR_GetFieldType();
  atomic_fetch_add(&fieldCalls, 1);
}

static void ExitOnSignal(int signal) {
  (void)signal;
  exit(atomic_load(&failures) == 0 ? 0 : 1);
}

static void* SignalsTheProgram(void* unused) {
  (void)unused;
  while (atomic_load(&fieldCalls) < atomic_load(&fieldsBeforeTheSignal)) SleepMs(1);
  pthread_kill(programThread, SIGINT);
  return NULL;
}

static void ExitFromASignalWhileTheProgramWaits(void) {
  StartUpBoard();
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = ExitOnSignal;
  sigaction(SIGINT, &action, NULL);
  Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, CallsIn), 0);
  programThread = pthread_self();
  pthread_t signaller;
  if (pthread_create(&signaller, NULL, SignalsTheProgram, NULL) != 0) {
    Fail("pthread_create");
    return;
  }
  pthread_detach(signaller);
  for (;;) KR_WaitVSync(1); /* until the signal's exit() ends the process */
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], kReturnFromMain) == 0) {
    StartWithTheCallbackWaiting();
    return atomic_load(&failures) == 0 ? 0 : 1;
  }
  InChild("exit() while the callback waits for the program", ExitWhileTheCallbackWaits, kChildAlarmSeconds, 0);
  /* The alarm and standard error carry over to the program run again. */
  InChild("a return from main while the callback waits for the program", ReturnFromMainWhileTheCallbackWaits,
          kChildAlarmSeconds, 0);
  InChild("KR_Cleanup while the callback waits for the program", CleanupWhileTheCallbackWaits, kChildAlarmSeconds,
          0);
  /* The signal comes after a few fields more in each round, at another point of the
   * program's wait and the callback's call. */
  for (int round = 0; round < 20 && atomic_load(&failures) == 0; ++round) {
    const int fields = 2 + round % 7;
    atomic_store(&fieldsBeforeTheSignal, fields);
    /* A hang or a signal names the round. */
    char what[128];
    snprintf(what, sizeof what, "exit() from a signal handler while the program waits (round %d, after %d fields)",
             round + 1, fields);
    InChild(what, ExitFromASignalWhileTheProgramWaits, kChildAlarmSeconds, 0);
  }
  return atomic_load(&failures) == 0 ? 0 : 1;
}
