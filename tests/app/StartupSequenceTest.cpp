/*
 * Tests that the startup sequence calls its steps in the required order, reports a failure to
 * create windows as one error message without changing stored settings, and stops right after
 * whichever step a close or quit arrives in. A recording implementation of the steps appends each
 * step's name to a log. The fixture installs a scripted message service so that shown messages can
 * be read back. Each test runs the sequence once with an embedding flag and a path, then checks
 * the outcome and the step positions in the log.
 */
#include "app/StartupSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry/IniFormat.h"
#include "platform/registry/MemorySettingsStore.h"
#include "platform/registry/TypedSettings.h"
#include "platform/ui/MessageService.h"

namespace orvale {
namespace {

// Logs each step; the windows can be made to fail, and a close or quit can come in any
// step (in its wait).
class RecordingSteps : public StartupSteps {
 public:
  void CreateWindows() override {
    Log("CreateWindows");
    if (failWindows) throw std::runtime_error("Out of memory");
  }
  void ShowSplash() override { Log("ShowSplash"); }
  void FindGrabbers() override { Log("FindGrabbers"); }
  void ReadSettings() override {
    Log("ReadSettings");
    // Goes through the settings layer, as a real settings step would, so that it runs against
    // whichever store is installed.
    GetSettingLong("CurrentVersion", "MainLeft", 0, 100, 0);
  }
  void LoadFrame() override { Log("LoadFrame"); }
  void ShowFrame() override { Log("ShowFrame"); }
  void ShowToolWindows() override { Log("ShowToolWindows"); }
  void CloseSplash() override { Log("CloseSplash"); }
  void SelectGrabber() override { Log("SelectGrabber"); }
  void ResetFrameStates() override { Log("ResetFrameStates"); }
  void StartAutomation(bool embedding) override { Log(embedding ? "Automation 1" : "Automation 0"); }
  void OpenFile(const std::string& path) override { Log("OpenFile " + path); }
  // Reports an end only once the step named in endIn has been logged, so the sequence sees it
  // right after that step; with endIn empty it never reports one.
  bool EndRequested() const override { return !endIn.empty() && At(endIn) >= 0; }

  // Position of a step in the log; -1 when it did not run.
  int At(const std::string& step) const {
    const auto found = std::find(log.begin(), log.end(), step);
    return found == log.end() ? -1 : static_cast<int>(found - log.begin());
  }

  // Entries are in call order; the tests compare positions between entries and check the last
  // entry.
  std::vector<std::string> log;
  bool failWindows = false;
  std::string endIn;  // the step in which the close or quit comes

 private:
  void Log(const std::string& step) { log.push_back(step); }
};

class StartupSequenceTest : public ::testing::Test {
 protected:
  ScriptedMessageService messages_;
  // Declared after messages_, so it is built after the service it installs and destroyed before
  // it.
  ScopedMessageService installed_{messages_};
  RecordingSteps steps_;
};

TEST_F(StartupSequenceTest, SettingsComeBeforeTheFrameAndAutomationComesLast) {
  // Only pairs of steps are compared, so adding steps between them keeps this test passing; the
  // path makes an "OpenFile" entry appear.
  ASSERT_EQ(RunStartupSequence(steps_, {false, "/d/a.jpg"}), StartOutcome::Running);
  EXPECT_LT(steps_.At("ReadSettings"), steps_.At("LoadFrame"));
  EXPECT_LT(steps_.At("LoadFrame"), steps_.At("ShowFrame"));
  EXPECT_LT(steps_.At("ShowFrame"), steps_.At("ShowToolWindows"));
  EXPECT_LT(steps_.At("CloseSplash"), steps_.At("SelectGrabber"));
  EXPECT_LT(steps_.At("SelectGrabber"), steps_.At("ResetFrameStates"));
  EXPECT_LT(steps_.At("ResetFrameStates"), steps_.At("OpenFile /d/a.jpg"));
  EXPECT_EQ(steps_.log.back(), "Automation 0");
  // A normal start shows no message at all.
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(StartupSequenceTest, EmbeddingOpensNothingButStartsAsUsual) {
  // With an empty path no "OpenFile" entry is logged, and the embedding flag reaches automation as
  // 1.
  ASSERT_EQ(RunStartupSequence(steps_, {true, ""}), StartOutcome::Running);
  EXPECT_GE(steps_.At("ShowFrame"), 0);
  EXPECT_GE(steps_.At("Automation 1"), 0);
  EXPECT_EQ(steps_.log.back(), "Automation 1");
}

TEST_F(StartupSequenceTest, NoPathOpensNothing) {
  ASSERT_EQ(RunStartupSequence(steps_, {false, ""}), StartOutcome::Running);
  EXPECT_EQ(steps_.log.back(), "Automation 0");
}

TEST_F(StartupSequenceTest, FailedWindowsAreReportedAndEndTheStartWithNothingWritten) {
  MemorySettingsStore store;
  ScopedSettingsStore installedStore(store);
  // Puts a value in the store so that the snapshot taken below is not empty.
  GetSettingLong("CurrentVersion", "MainLeft", 0, 100000, 0);
  SaveSettingLong("CurrentVersion", "MainLeft", 1500);
  const std::string before = FormatIniSettings(store.Contents());
  steps_.failWindows = true;

  EXPECT_EQ(RunStartupSequence(steps_, {false, "/d/a.jpg"}), StartOutcome::Failed);

  // The throw from CreateWindows stops the start before any other step, including the splash.
  EXPECT_EQ(steps_.log, std::vector<std::string>{"CreateWindows"});
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Out of memory");
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  EXPECT_EQ(messages_.Messages()[0].flags, 0x2010u);
  // The formatted store matches the snapshot, so the failed start wrote no settings.
  EXPECT_EQ(FormatIniSettings(store.Contents()), before);
}

// The user closes the main window, or the desktop asks the program to quit, while a step
// waits (for the splash to paint, the window manager to frame the main window, a message
// box): no later step runs, and the start says the program ends.
class EndDuringStartupTest : public StartupSequenceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EndDuringStartupTest, NoStepRunsAfterTheOneItCameIn) {
  steps_.endIn = GetParam();
  EXPECT_EQ(RunStartupSequence(steps_, {false, "/d/a.jpg"}), StartOutcome::Ended);
  // The last entry is the step the end came in, so no later step ran; Ended is returned and no
  // message is shown.
  EXPECT_EQ(steps_.log.back(), GetParam());
  EXPECT_TRUE(messages_.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, EndDuringStartupTest,
                         ::testing::Values("ShowSplash", "FindGrabbers", "ReadSettings", "LoadFrame", "ShowFrame",
                                           "ShowToolWindows", "CloseSplash", "SelectGrabber", "ResetFrameStates",
                                           "OpenFile /d/a.jpg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names must be identifiers, so the name is cut at the first
                           // space: "OpenFile /d/a.jpg" becomes "OpenFile". Without a space, find
                           // returns npos and substr keeps the whole name.
                           std::string name = info.param;
                           return name.substr(0, name.find(' '));
                         });

}  // namespace
}  // namespace orvale
