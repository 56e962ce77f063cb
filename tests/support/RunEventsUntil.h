#pragma once
// Runs the program's events on this thread until a condition holds: for the tests that
// drive the program in-process while clients, notices or timers act.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

namespace orvale::testing {

// True once `done` holds; false when `boundMs` passed first (only a hang takes that long).
inline bool RunEventsUntil(const std::function<bool()>& done, int boundMs) {
  QDeadlineTimer deadline(boundMs);
  // Waits for the next event rather than polling for one: a tick wakes the wait, so a
  // condition another thread changes is seen within milliseconds, and the wait takes no
  // core from the threads and programs it waits for.
  QTimer tick;
  tick.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace orvale::testing
