#pragma once
// A write killed (SIGKILL) at each of its steps in turn (WriteStep, FileReplacement.h): the
// write runs in a child process, which dies at the step's first moment, as a program does
// when it is killed there; the test then looks at what it left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/TextOutput.h"

namespace orvale::testing {

inline const char* WriteStepName(WriteStep step) {
  switch (step) {
    case WriteStep::TemporaryMade: return "TemporaryMade";
    case WriteStep::TemporaryWritten: return "TemporaryWritten";
    case WriteStep::PreviousCopied: return "PreviousCopied";
    case WriteStep::Replacing: return "Replacing";
    case WriteStep::Exchanged: return "Exchanged";
    case WriteStep::Compared: return "Compared";
    case WriteStep::WholeCopyNamed: return "WholeCopyNamed";
    case WriteStep::SpaceReserved: return "SpaceReserved";
    case WriteStep::Copying: return "Copying";
    case WriteStep::Copied: return "Copied";
  }
  return "?";
}

// What another program does at a step of the write, before a kill there.
using AtWriteStep = std::function<void(WriteStep step, const std::filesystem::path& file)>;

// Runs `write` in a child process; with `killAt` > 0 the child is killed at the write's
// `killAt`-th step. The steps it reached, in order, or the write's failure (an empty list
// and a failed expectation). `meanwhile`, when set, runs at each step first.
inline std::vector<WriteStep> RunWriteInChild(const std::function<bool()>& write, int killAt,
                                              const AtWriteStep& meanwhile = {}) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    int reached = 0;
    const WriteStepWatch watch([&](WriteStep step, const std::filesystem::path& file) {
      if (meanwhile) meanwhile(step, file);
      const char code = static_cast<char>('A' + static_cast<int>(step));
      [[maybe_unused]] const ssize_t sent = ::write(report[1], &code, 1);
      if (++reached == killAt) ::kill(::getpid(), SIGKILL);
    });
    ::_exit(write() ? 0 : 1);
  }
  ::close(report[1]);
  std::vector<WriteStep> steps;
  char code = 0;
  while (::read(report[0], &code, 1) == 1) steps.push_back(static_cast<WriteStep>(code - 'A'));
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (killAt > 0) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed at step " << killAt;
  } else if (!meanwhile) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed";
  }
  return steps;
}

// For every step the write reaches: `prepare` sets the files up, `write` runs in a child
// killed at that step (`meanwhile` acting at each step before), and `check` looks at what
// it left (given the step, for messages).
inline void KillAtEachStep(const std::function<void()>& prepare, const std::function<bool()>& write,
                           const std::function<void(WriteStep step)>& check, const AtWriteStep& meanwhile = {}) {
  prepare();
  const std::vector<WriteStep> steps = RunWriteInChild(write, 0, meanwhile);
  ASSERT_FALSE(steps.empty());
  for (std::size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n) + ", " + WriteStepName(steps[n - 1]));
    prepare();
    RunWriteInChild(write, static_cast<int>(n), meanwhile);
    check(steps[n - 1]);
  }
}

}  // namespace orvale::testing
