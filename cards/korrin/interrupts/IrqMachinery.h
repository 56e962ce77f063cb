#pragma once
// The interrupt machinery of one board session: a worker thread that waits for the
// board's interrupts and calls the caller's callback. The session makes it at the first
// start and ends it as the session ends; in between a start only sets the callback and a
// stop only clears it. So a callback that stops and starts interrupts again, its own
// board's or another's, never ends, wakes or waits for a thread.
//
// The worker waits for the board's interrupt count to move past the count it has
// answered, and makes one call each time it does: nothing but an interrupt makes a call,
// and a callback set by a start is called only for interrupts raised after the start,
// whichever callback it takes the place of, however long it stays set.
//
// What the worker reads (the count, the callback, its own state) it owns together with
// the machinery, so the session, the library or the whole process may be torn down on
// any thread, a callback's included, while the worker runs: it reads nothing they free.
// Its state is atomics only and it holds no lock: in the child of a fork, whatever the
// worker was doing, the state is whole, and the child, which has no such thread, keeps
// it and never waits for it.
//
// A callback is the program's code, which may never return: a wait for the thread to end
// has a bound (JoinWithin), except where the library's own code is about to go (the
// machinery destroyed at unloading); once the process ends (ProcessEnds) nothing waits
// for the thread at all.
#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "cards/korrin/hardware/DeviceAccess.h"
#include "cards/korrin/session/CallGate.h"
#include "korrin32.h"

namespace orvale::korrin {

class IrqMachinery {
 public:
  // Starts the worker, with no callback yet, and returns once its thread runs. Throws
  // std::system_error when no thread can be made.
  explicit IrqMachinery(std::shared_ptr<InterruptCount> interrupts);
  // Ends the worker and joins it, waiting for a callback that runs to return; on a
  // worker's thread (a teardown from inside a callback), and once the process ends, a
  // worker that has not ended is left to end alone.
  ~IrqMachinery();
  IrqMachinery(const IrqMachinery&) = delete;
  IrqMachinery& operator=(const IrqMachinery&) = delete;

  // From now on interrupts call `callback`; null: no more calls start. A callback set
  // here is called only for interrupts raised after this, whatever callback was set.
  void SetCallback(KR_IrqCallback callback);
  // Returns once the callback that runs now, if any, has returned, waiting outside
  // `gate` (it may be calling in). At once on a worker's thread, which waits for no
  // callback, and in the child of a fork.
  void WaitOutCallback(CallGate& gate) const;

  // Ends the worker's wait for good and clears the callback: the thread ends once a
  // callback that runs has returned.
  void End();
  // True once the thread has ended, or is not in this process (the child of a fork).
  bool Ended() const;
  // Waits until `deadline` at most for the thread to end (for a callback that runs to
  // return); true once it has ended and is joined, or is not in this process. Waits for
  // nothing on a worker's thread, nor once the process ends: true only for a thread that
  // has ended.
  bool JoinWithin(std::chrono::steady_clock::time_point deadline);

  // True on any interrupt worker's thread (inside a callback).
  static bool OnAnyWorker();
  // True where nothing may wait for a worker's thread: on a worker's thread, which waits
  // for no thread, not even its own, and once the process ends.
  static bool WaitsForNoWorker();
  // In the child of a fork, on its one thread, which is no worker there even when the
  // fork came from inside a callback.
  static void AfterForkInChild();
  // The process ends (exit(), or a return from main): from now on no worker starts a
  // callback, whose program is going, and nothing waits for a worker's thread.
  static void ProcessEnds();

 private:
  struct Worker;
  static void* Run(void* worker);
  bool ThreadLost() const;

  std::shared_ptr<Worker> worker_;
  pthread_t thread_{};
  bool joinable_ = false;
  pid_t process_;
};

}  // namespace orvale::korrin
