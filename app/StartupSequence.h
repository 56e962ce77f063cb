#pragma once
// The order in which the program starts: the long-lived windows, the splash, the
// grabber plug-ins, the settings, the main window and its tool windows, the grabber
// chosen last time, the file named on the command line and, last, the automation
// server. Later steps rely on it: the settings are in place before the main window
// loads, the splash has gone before a plug-in may show a message, the menus know the
// grabber before a file opens, and automation clients reach a program that is ready.
//
// The user may close the main window, or the desktop ask the program to quit, while the
// start still runs: in a step's wait (the splash painted, the main window framed by the
// window manager, a message box). Qt handles such a request there and then, but ends
// only the event loops running at that moment, so the program would go on without a
// window; the start ends at its next step instead, and the program with it.
#include <string>

#include "app/CommandLine.h"

namespace orvale {

// The steps of a start, as the program (and a test) performs them.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  // The main window and the tool windows; a failure here ends the start.
  virtual void CreateWindows() = 0;
  // The splash, painted before the long steps.
  virtual void ShowSplash() = 0;
  virtual void FindGrabbers() = 0;
  virtual void ReadSettings() = 0;
  // The main window's own settings; it is not shown yet.
  virtual void LoadFrame() = 0;
  // The main window, shown and framed.
  virtual void ShowFrame() = 0;
  // The tool windows at their places beside it, those whose View items are checked shown.
  virtual void ShowToolWindows() = 0;
  virtual void CloseSplash() = 0;
  virtual void SelectGrabber() = 0;
  // Menus and toolbar in the no-document state.
  virtual void ResetFrameStates() = 0;
  virtual void OpenFile(const std::string& path) = 0;
  // Where the automation server registers itself; `embedding` tells whether the
  // program was started for it.
  virtual void StartAutomation(bool /*embedding*/) {}
  // Whether the main window was closed, or a quit request went through, since the start
  // began: the program is to end.
  virtual bool EndRequested() const { return false; }
};

// How a start came out.
enum class StartOutcome {
  Running,  // the program runs on the main window's events
  Failed,   // the windows could not be made (reported)
  Ended,    // closed or quit during the start: the program ends
};

// Runs the steps in order. When the windows cannot be created, the failure's
// description is shown ("Error", stop icon, task-modal) and the start fails: nothing
// else runs and nothing is written. After each later step, a close or quit that came
// meanwhile ends the start: no step runs after it. A failure in a later step propagates.
StartOutcome RunStartupSequence(StartupSteps& steps, const CommandLine& commandLine);

}  // namespace orvale
