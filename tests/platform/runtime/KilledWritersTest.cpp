// What a write clears beside its file before it writes: only what killed writers of that
// file left and nobody needs, never a file that is the only whole copy of something.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/TemporaryFiles.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class KilledWritersTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A new file `name` holding `text`: its inode.
  ino_t Make(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / name, std::ios::binary) << text;
    return testing::StatusOf(root_ / name).st_ino;
  }
  testing::ScratchFolder scratch_{"orvale-killed-writers"};
  const fs::path& root_ = scratch_.Path();
};

// A writer at work in another process: it has made its files and written them, and
// commits when told.
class WriterAtWork {
 public:
  explicit WriterAtWork(const fs::path& file) {
    if (::pipe(told_) != 0 || ::pipe(ready_) != 0) return;
    child_ = ::fork();
    if (child_ != 0) {
      char c = 0;
      ready = ::read(ready_[0], &c, 1) == 1;
      return;
    }
    RunError error;
    const auto writer = AtomicFileWriter::Open(file, error);
    const auto byName = AtomicFileWriter::OpenForWritingByName(file, error);
    if (!writer || !byName || !writer->Write("theirs", error) || ::write(ready_[1], "r", 1) != 1) ::_exit(1);
    char c = 0;
    [[maybe_unused]] const ssize_t got = ::read(told_[0], &c, 1);
    ::_exit(writer->Commit(error) ? 0 : 2);
  }
  // Commits: true when it succeeded.
  bool Commit() {
    if (::write(told_[1], "c", 1) != 1) return false;
    int status = 0;
    return ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool ready = false;

 private:
  int told_[2] = {-1, -1};
  int ready_[2] = {-1, -1};
  pid_t child_ = -1;
};

TEST_F(KilledWritersTest, AWriteClearsOnlyWhatNobodyNeeds) {
  const fs::path file = root_ / "Shared.ini";
  const ino_t current = Make("Shared.ini", "old");
  WriterAtWork atWork(file);
  ASSERT_TRUE(atWork.ready);
  const std::vector<std::string> atWorkNames = Names();
  ASSERT_EQ(atWorkNames.size(), 3u);  // the file, and the writer's file and folder

  // Killed writers: a temporary file, a folder by name with the file it held, a new file
  // about to be exchanged, and an old file that came out of the exchange.
  Make("Shared.ini.tmp-Dead01", "new");
  fs::create_directory(root_ / "Shared.ini.tmp-Dead02");
  ::chmod((root_ / "Shared.ini.tmp-Dead02").c_str(), 0700);
  Make("Shared.ini.tmp-Dead02/Shared.ini", "new");
  const ino_t made = Make("made", "new");
  fs::rename(root_ / "made", ExchangeName(file, current + 1000, made));
  const ino_t cameOut = Make("out", "older");
  fs::rename(root_ / "out", ExchangeName(file, cameOut, cameOut + 1000));
  // What stays: another program's save that came out of an exchange, a name kept on
  // purpose, a link and a folder under the names of the pattern, another file's.
  const ino_t theirs = Make("theirs", "their save");
  const fs::path theirSave = ExchangeName(file, theirs + 1, theirs + 2);
  fs::rename(root_ / "theirs", theirSave);
  Make("Shared.kept-Keep01.ini", "kept");
  fs::create_symlink("Shared.ini", root_ / "Shared.ini.tmp-Link01");
  fs::create_directory(root_ / "Shared.ini.tmp-Open01");  // not of the writer's making (mode 0755)
  ::chmod((root_ / "Shared.ini.tmp-Open01").c_str(), 0755);
  Make("Other.ini.tmp-Dead03", "other");
  std::vector<std::string> staying = {theirSave.filename(), "Shared.kept-Keep01.ini", "Shared.ini.tmp-Link01",
                                      "Shared.ini.tmp-Open01", "Other.ini.tmp-Dead03"};
  if (::geteuid() == 0) {  // another user's
    Make("Shared.ini.tmp-User01", "theirs");
    ASSERT_EQ(::chown((root_ / "Shared.ini.tmp-User01").c_str(), 65534, 65534), 0);
    staying.push_back("Shared.ini.tmp-User01");
  }

  RunError error;
  ASSERT_TRUE(WriteFileAtomically(file, "ours", error)) << error.Description;
  std::vector<std::string> expected = atWorkNames;
  expected.insert(expected.end(), staying.begin(), staying.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(testing::FileText(theirSave), "their save");

  // The writer at work still puts its file in place.
  EXPECT_TRUE(atWork.Commit());
  EXPECT_EQ(testing::FileText(file), "theirs");
}

// The whole new text of a write in place that was cut short is put in place by the next
// write, before it writes: its own text then follows in place of that one. One left for a
// file no longer there goes.
TEST_F(KilledWritersTest, AWholeCopyLeftByAWriteInPlaceIsPutInPlaceFirst) {
  const fs::path file = root_ / "Shared.ini";
  const ino_t inode = Make("Shared.ini", std::string(100000, 'o'));
  fs::create_hard_link(file, root_ / "second.ini");
  Make(WholeCopyName(file, inode).filename(), "whole new text");
  Make(WholeCopyName(file, inode + 1).filename(), "of another file");
  std::string seen;
  const WriteStepWatch watch([&](WriteStep step, const fs::path&) {
    if (step == WriteStep::TemporaryMade) seen = testing::FileText(root_ / "second.ini");
  });
  RunError error;
  ASSERT_TRUE(WriteFileAtomically(file, "ours", error)) << error.Description;
  EXPECT_EQ(seen, "whole new text");
  EXPECT_EQ(testing::FileText(root_ / "second.ini"), "ours");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Shared.ini", "second.ini"}));
}

}  // namespace
}  // namespace orvale
