#pragma once
// Runs the program's events on this thread until a condition holds: for the tests that
// drive the program in-process while clients, notices or timers act.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

namespace orvale::testing {

// True once `done` holds; false when `boundMs` passed first (only a hang takes that long).
inline bool RunEventsUntil(const std::function<bool()>& done, int boundMs) {
  QDeadlineTimer deadline(boundMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace orvale::testing
