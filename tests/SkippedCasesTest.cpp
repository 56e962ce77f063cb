// scripts/skipped-cases.sh on a CTest log: each case GoogleTest skipped, with its reason,
// once; nothing for a run that skipped none or a build that has run no test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// What the script prints for a build folder.
std::string SkippedCases(const fs::path& build) {
  std::string output;
  const std::string command = "bash '" + (fs::path(ORVALE_SOURCE_DIR) / "scripts/skipped-cases.sh").string() +
                              "' '" + build.string() + "' 2>&1";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

void WriteLog(const fs::path& build, const std::string& text) {
  fs::create_directories(build / "Testing/Temporary");
  std::ofstream(build / "Testing/Temporary/LastTest.log") << text;
}

// Two programs' output as CTest logs them: a skip with a reason, one without, a passing
// case, and GoogleTest's summary, which names the skipped cases again.
constexpr char kLog[] =
    "1/2 Testing: capture_tests\n"
    "[ RUN      ] VideoSourceTest.ACameraOnTheDesk\n"
    "/src/tests/platform/capture/VideoSourceTest.cpp:40: Skipped\n"
    "ORVALE_TEST_CAMERA names no camera\n"
    "\n"
    "[  SKIPPED ] VideoSourceTest.ACameraOnTheDesk (0 ms)\n"
    "[ RUN      ] VideoSourceTest.Frames\n"
    "[       OK ] VideoSourceTest.Frames (3 ms)\n"
    "[  PASSED  ] 1 test.\n"
    "[  SKIPPED ] 1 test, listed below:\n"
    "[  SKIPPED ] VideoSourceTest.ACameraOnTheDesk\n"
    "2/2 Testing: analysis_tests\n"
    "[ RUN      ] AnalysisMask.AllocationFailureIsReported\n"
    "/src/tests/app/analysis/AnalysisMaskTest.cpp:50: Skipped\n"
    "\n"
    "[  SKIPPED ] AnalysisMask.AllocationFailureIsReported (1 ms)\n";

TEST(SkippedCasesTest, EachSkippedCaseIsListedOnceWithItsReason) {
  const orvale::testing::ScratchFolder scratch("orvale-skipped");
  WriteLog(scratch.Path(), kLog);
  EXPECT_EQ(SkippedCases(scratch.Path()),
            "Cases skipped in " + scratch.Path().string() + " (2):\n"
            "  AnalysisMask.AllocationFailureIsReported\n"
            "  VideoSourceTest.ACameraOnTheDesk: ORVALE_TEST_CAMERA names no camera\n");
}

TEST(SkippedCasesTest, ARunWithoutSkipsOrWithoutALogSaysNothing) {
  const orvale::testing::ScratchFolder scratch("orvale-skipped");
  EXPECT_EQ(SkippedCases(scratch.Path()), "");
  WriteLog(scratch.Path(), "[ RUN      ] A.B\n[       OK ] A.B (0 ms)\n[  PASSED  ] 1 test.\n");
  EXPECT_EQ(SkippedCases(scratch.Path()), "");
}

}  // namespace
