#pragma once
// A display of the test's own: Xvfb (Debian xvfb) on a free display number, without a
// window manager, so that a program started on it meets X11 as on a desktop (its windows
// mapped, its start waiting for a frame that no window manager draws). The test plays the
// user: it closes a program's window as a window manager does when its close button is
// clicked. Where no Xvfb can run, Running() is false and Problem() says why, for the
// test's skip message.
#include <sys/types.h>

#include <chrono>
#include <string>

#include "tests/support/OtherUserProcess.h"

namespace orvale::testing {

class PrivateXServer {
 public:
  PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool Running() const { return !display_.empty(); }
  const std::string& Problem() const { return problem_; }
  // The value of DISPLAY for a program on it (":<n>").
  const std::string& Display() const { return display_; }

  // Waits, at most `bound`, for process `pid` to map a normal top-level window titled
  // `title` (not a splash or tool window), and asks it to close (WM_DELETE_WINDOW) at
  // once; false when no such window was mapped in time.
  bool CloseWindowWhenShown(pid_t pid, const std::string& title, std::chrono::milliseconds bound) const;

 private:
  OtherUserProcess server_;  // this user's, ended with the object
  std::string display_;
  std::string problem_;
};

}  // namespace orvale::testing
