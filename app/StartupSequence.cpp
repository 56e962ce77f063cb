/*
 * Drives any StartupSteps implementation through one start. Only window creation is guarded, so
 * any exception there becomes a stop box and Failed. The remaining steps run from a table of
 * member pointers, each followed by an end check, then the command-line file and automation.
 */
#include "app/StartupSequence.h"

#include <exception>

#include "platform/ui/MessageService.h"

namespace orvale {

StartOutcome RunStartupSequence(StartupSteps& steps, const CommandLine& commandLine) {
  try {
    steps.CreateWindows();
  } catch (const std::exception& e) {
    ShowMessage(e.what(), mb::kTaskModal | mb::kIconStop, "Error", 0);
    return StartOutcome::Failed;
  } catch (...) {
    ShowMessage("Unknown error", mb::kTaskModal | mb::kIconStop, "Error", 0);
    return StartOutcome::Failed;
  }
  using Step = void (StartupSteps::*)();
  // A step listed here must be a StartupSteps member that takes no arguments and returns void.
  constexpr Step kSteps[] = {&StartupSteps::ShowSplash,      &StartupSteps::FindGrabbers,
                             &StartupSteps::ReadSettings,    &StartupSteps::LoadFrame,
                             &StartupSteps::ShowFrame,       &StartupSteps::ShowToolWindows,
                             &StartupSteps::CloseSplash,     &StartupSteps::SelectGrabber,
                             &StartupSteps::ResetFrameStates};
  for (const Step step : kSteps) {
    (steps.*step)();
    if (steps.EndRequested()) return StartOutcome::Ended;
  }
  // A start for automation opens no file, even when the command line names a path.
  if (!commandLine.Embedding && !commandLine.Path.empty()) {
    steps.OpenFile(commandLine.Path);
    if (steps.EndRequested()) return StartOutcome::Ended;
  }
  // Last: a client that D-Bus activation started calls a program that is ready.
  steps.StartAutomation(commandLine.Embedding);
  return StartOutcome::Running;
}

}  // namespace orvale
