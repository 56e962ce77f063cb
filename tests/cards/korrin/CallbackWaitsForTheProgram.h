/* An interrupt callback that does not return while the program holds its lock: it says
 * it has come (callbackWaits), counts its calls, and says when it has returned
 * (callbackDone). For the C clients; needs _POSIX_C_SOURCE 200809L before the first
 * include. */
#ifndef ORVALE_TESTS_KORRIN_CALLBACK_WAITS_FOR_THE_PROGRAM_H
#define ORVALE_TESTS_KORRIN_CALLBACK_WAITS_FOR_THE_PROGRAM_H

#include <pthread.h>
#include <stdatomic.h>

static pthread_mutex_t programLock = PTHREAD_MUTEX_INITIALIZER;
static atomic_int callbackWaits;
static atomic_int callbackCalls;
static atomic_int callbackDone;

static inline void WaitsForTheProgram(void) {
  atomic_fetch_add(&callbackCalls, 1);
  atomic_store(&callbackWaits, 1);
  pthread_mutex_lock(&programLock);
  pthread_mutex_unlock(&programLock);
  atomic_store(&callbackDone, 1);
}

#endif
