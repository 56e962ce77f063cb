/* A C caller of korrin32 on the simulated board that forks all the time beside grabs,
 * while its interrupt callback stops and restarts interrupts at every field:
 *  - one long grab, the only call that lets the board's time run, while another thread
 *    forks back to back: each child tells the count of callbacks it found, which is where
 *    in the grab the fork came. A fork cuts into no call but for the one fork that came
 *    before it, so no more than one child finds the grab under way, however fast the
 *    forks come and however slowly the machine runs them;
 *  - four threads grabbing while another forks every few milliseconds: the grabs and the
 *    forks both go on (a fork waits only for the calls in progress when it came).
 * Each runs in a child that an alarm ends if it hangs. */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>

#include "CClient.h"
#include "korrin32.h"

/* Under ThreadSanitizer: the forking children end with _exit, and the one that ends with
 * exit() does not wait a second. */
const char* __tsan_default_options(void);
const char* __tsan_default_options(void) { return "atexit_sleep_ms=0"; }

/* The long grab takes some seconds under the sanitizers on a busy machine. */
enum { kChildAlarmSeconds = 300 };

static atomic_int callbacks;

static void Restarts(void) {
  atomic_fetch_add(&callbacks, 1);
  Expect("stop inside the callback", KR_EnableIRQ(0, 0, 0, 0), 0);
  Expect("restart inside the callback", KR_EnableIRQ(0, 0, 1, Restarts), 0);
}

/* A small frame captured live into the program's buffer. */
static unsigned char frame[64 * 48];

static void StartUpLive(void) {
  StartUpBoard();
  KR_CaptureRecord record = {0};
  record.buffer = frame;
  record.size = sizeof frame;
  Expect("KR_VideoCaptureMem", KR_VideoCaptureMem(&record, 0x20000), 0);
  Expect("KR_VideoOffscreen", KR_VideoOffscreen(64, 48, 8, 0), 0);
  Expect("KR_VideoLive", KR_VideoLive(1, 0), 0);
  Expect("KR_EnableIRQ", KR_EnableIRQ(0, 0, 1, Restarts), 0);
}

static atomic_int stopForking;
static atomic_int forks;
static long forkPauseMs;
/* How many children found each count of callbacks (the child's exit status). */
enum { kMostCounted = 255 };
static int childrenThatFound[kMostCounted + 1];

static void* Forks(void* unused) {
  (void)unused;
  while (!atomic_load(&stopForking)) {
    pid_t child = fork();
    if (child == 0) {
      const int found = atomic_load(&callbacks);
      _exit(found < kMostCounted ? found : kMostCounted);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      Fail("a forked child");
      break;
    }
    ++childrenThatFound[WEXITSTATUS(status)];
    atomic_fetch_add(&forks, 1);
    if (forkPauseMs > 0) SleepMs(forkPauseMs);
  }
  return NULL;
}

static pthread_t forker;

static int StartForking(long pauseMs) {
  forkPauseMs = pauseMs;
  atomic_store(&stopForking, 0);
  if (pthread_create(&forker, NULL, Forks, NULL) != 0) {
    Fail("pthread_create");
    return 0;
  }
  while (atomic_load(&forks) < 3 && atomic_load(&failures) == 0) SleepMs(1);
  return 1;
}

static void StopForking(void) {
  atomic_store(&stopForking, 1);
  pthread_join(forker, NULL);
}

/* Enough fields for thousands of polls, each a point where a fork that could cut in
 * would. */
enum { kGrabFields = 120 };

static void NoForkCutsIntoALongGrab(void) {
  StartUpLive();
  if (!StartForking(0)) return;
  atomic_store(&callbacks, 0);
  for (int i = 0; i <= kMostCounted; ++i) childrenThatFound[i] = 0;
  Expect("a long grab", KR_VideoGrab(0, 0, kGrabFields, 0), 0);
  StopForking();
  Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  /* Under way: past the first callbacks of the grab and before its last ones, which the
   * callback may still answer after the grab has returned. */
  const int last = atomic_load(&callbacks);
  int underWay = 0;
  for (int found = 2; found <= last - 3 && found < kMostCounted; ++found) underWay += childrenThatFound[found];
  if (underWay > 1) {
    fprintf(stderr, "%d of %d forks came in the middle of one grab\n", underWay, atomic_load(&forks));
    atomic_fetch_add(&failures, 1);
  }
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

/* Four threads grab until the forks are done, each at least once after they began. */
static atomic_int stopGrabbing;
static atomic_int grabsWhileForking[4];

static void* Grabs(void* slot) {
  atomic_int* grabs = slot;
  while (!atomic_load(&stopGrabbing)) {
    Expect("a grab", KR_VideoGrab(0, 0, 4, 0), 0);
    if (!atomic_load(&stopForking)) atomic_fetch_add(grabs, 1);
  }
  return NULL;
}

static void GrabsAndForksBothGoOn(void) {
  enum { kForks = 200 };
  atomic_store(&stopForking, 1); /* grabs count once the forks have begun */
  StartUpLive();
  pthread_t grabbers[4];
  for (int i = 0; i < 4; ++i) {
    if (pthread_create(&grabbers[i], NULL, Grabs, &grabsWhileForking[i]) != 0) {
      Fail("pthread_create");
      return;
    }
  }
  if (StartForking(3)) {
    while (atomic_load(&forks) < kForks && atomic_load(&failures) == 0) SleepMs(5);
    for (int i = 0; i < 4; ++i) {
      while (atomic_load(&grabsWhileForking[i]) == 0 && atomic_load(&failures) == 0) SleepMs(5);
    }
    StopForking();
  }
  atomic_store(&stopGrabbing, 1);
  for (int i = 0; i < 4; ++i) pthread_join(grabbers[i], NULL);
  Expect("KR_EnableIRQ off", KR_EnableIRQ(0, 0, 0, 0), 0);
  Expect("KR_Cleanup", KR_Cleanup(), 0);
}

int main(void) {
  InChild("forks beside a long grab", NoForkCutsIntoALongGrab, kChildAlarmSeconds, 0);
  InChild("four grabbing threads beside forks", GrabsAndForksBothGoOn, kChildAlarmSeconds, 0);
  return atomic_load(&failures) == 0 ? 0 : 1;
}
