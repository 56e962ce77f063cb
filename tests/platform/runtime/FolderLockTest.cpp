// Anyone who may open a folder may hold its lock: a writer waits a few seconds for it, in
// the lock's queue, and then fails with the reason, losing nothing; the writes of a batch
// wait once; a reader reads without it, without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/FolderLock.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

// A folder holding a settings file, whose lock another program holds, as
// `flock -x <folder> cat` would, until the holder is told to let it go (Wait) or the test
// ends: another user, or this user in a process of its own where the test cannot act as one.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    std::ofstream(file, std::ios::binary) << "[CurrentVersion]\r\nA=1\r\n";
    const bool otherUser = testing::CanActAsOtherUser();
    if (!otherUser) std::printf("the lock is held by this user in another process: %s\n", testing::kNeedsAnotherUser);
    holder.emplace(std::vector<std::string>{"flock", "-x", folder.string(), "sh", "-c", "echo held; exec cat"}, otherUser);
    ASSERT_TRUE(holder->Started());
    ASSERT_EQ(holder->ReadLine(), "held");
  }
  void TearDown() override {
    holder.reset();
    fs::remove_all(folder);
  }

  const fs::path folder = fs::temp_directory_path() / ("orvale-locked-" + std::to_string(::getpid()));
  const fs::path file = folder / "Orvale.ini";
  std::optional<testing::OtherUserProcess> holder;
};

// Appends "B=2" to the file; throws unless it fails as a lock held by another fails.
void WriteFailsForTheLock(const fs::path& file) {
  RunError error;
  const bool written = UpdateFileLocked(
      file,
      [](std::string& text) {
        text += "B=2\r\n";
        return true;
      },
      &error);
  if (written) throw 1;
  if (error.Description != "Path/File access error: " + file.string() + " is locked by another program") {
    std::fprintf(stderr, "%s\n", error.Description.c_str());
    throw 2;
  }
}

// A writer waits once, then fails with the reason; a reader reads without waiting.
TEST_F(FolderLockTest, ALockAnotherProgramKeepsFailsTheWriteWithTheReasonAndTheReadStillReads) {
  // Bounded far beyond the lock's own wait, only so that a writer that waited for ever
  // fails the test instead of hanging it.
  EXPECT_TRUE(testing::RunsWithinBounds(
      [this] {
        const std::uint64_t waits = FolderLock::WaitsSoFar();
        WriteFailsForTheLock(file);
        if (FolderLock::WaitsSoFar() != waits + 1) throw 3;
        std::string text;
        if (!ReadWholeFile(file, text) || text != "[CurrentVersion]\r\nA=1\r\n") throw 4;
        if (FolderLock::WaitsSoFar() != waits + 1) throw 5;  // the read did not wait
      },
      std::size_t{256} << 20, 60));
  EXPECT_EQ(testing::FileText(file), "[CurrentVersion]\r\nA=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  holder->Wait();  // its end lets the lock go
  ASSERT_TRUE(UpdateFileLocked(file, [](std::string& text) {
    text += "B=2\r\n";
    return true;
  }));
  EXPECT_EQ(testing::FileText(file), "[CurrentVersion]\r\nA=1\r\nB=2\r\n");
}

// The writes of a batch wait once: after the first gave up, the others only try the lock
// and fail at once. A bound of zero only tries.
TEST_F(FolderLockTest, TheWritesOfABatchWaitOnce) {
  EXPECT_TRUE(testing::RunsWithinBounds(
      [this] {
        const std::uint64_t waits = FolderLock::WaitsSoFar();
        {
          const ScopedLockWaitBound batch;
          for (int write = 0; write < 3; ++write) WriteFailsForTheLock(file);
          if (FolderLock::WaitsSoFar() != waits + 1) throw 3;
        }
        const ScopedLockWaitBound tryOnly(std::chrono::milliseconds{0});
        WriteFailsForTheLock(file);
        if (FolderLock::WaitsSoFar() != waits + 1) throw 4;
      },
      std::size_t{256} << 20, 60));
  EXPECT_EQ(testing::FileText(file), "[CurrentVersion]\r\nA=1\r\n");
}

// A waiting writer is woken when the lock is let go, and writes.
TEST_F(FolderLockTest, AWaitingWriterWritesOnceTheLockIsLetGo) {
  const std::uint64_t waits = FolderLock::WaitsSoFar();
  std::atomic<bool> written{false};
  std::thread writer([this, &written] {
    const ScopedLockWaitBound bound(std::chrono::minutes(1));  // only a hang takes that long
    written = UpdateFileLocked(file, [](std::string& text) {
      text += "B=2\r\n";
      return true;
    });
  });
  const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (FolderLock::WaitsSoFar() == waits && std::chrono::steady_clock::now() < hang)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  holder->Wait();
  writer.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(testing::FileText(file), "[CurrentVersion]\r\nA=1\r\nB=2\r\n");
}

}  // namespace
}  // namespace orvale
