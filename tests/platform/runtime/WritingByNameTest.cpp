// The atomic writer's temporary file for code that opens it by name (an image-format
// plug-in): the name keeps the file's own, nothing another user puts in the folder
// redirects it, and without /proc it is given only where no other user may change it.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/runtime/TextOutput.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class WritingByNameTest : public ::testing::Test {
 protected:
  testing::ScratchFolder scratch_{"orvale-by-name"};
  const fs::path& root_ = scratch_.Path();
};

// Writes `text` into the file `name`, as a plug-in does: opened by that name, from its start.
bool WriteByName(const fs::path& name, const std::string& text) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

TEST_F(WritingByNameTest, TheFileTakesWhatWasWrittenUnderItsNameInEveryFileSituation) {
  testing::ExpectWritesInEveryFileSituation(
      "shot.xyz",
      [](const char* file) {
        RunError error;
        const auto writer = AtomicFileWriter::OpenForWritingByName(file, error);
        return writer && WriteByName(writer->NameToWriteBy(), "new picture") && writer->Commit(error);
      },
      "new picture", false);
}

// The name ends in the file's own (a plug-in may look at its extension); a writer that
// does not commit leaves the file as it was and nothing beside it.
TEST_F(WritingByNameTest, TheNameIsTheFilesOwnAndAnUncommittedWriteLeavesNothing) {
  const fs::path file = root_ / "shot.xyz";
  std::ofstream(file, std::ios::binary) << "old";
  RunError error;
  {
    const auto writer = AtomicFileWriter::OpenForWritingByName(file, error);
    ASSERT_TRUE(writer) << error.Description;
    EXPECT_EQ(writer->NameToWriteBy().filename(), "shot.xyz");
    ASSERT_TRUE(WriteByName(writer->NameToWriteBy(), "new"));
  }
  EXPECT_EQ(testing::FileText(file), "old");
  EXPECT_EQ(testing::FolderEntries(root_), std::set<std::string>{"shot.xyz"});
}

// A process out of descriptors cannot hold the writer's folder: the write is refused with
// the reason, and the folder made for it goes again.
TEST_F(WritingByNameTest, OutOfDescriptorsTheWriteIsRefusedAndLeavesNothing) {
  const fs::path file = root_ / "shot.xyz";
  std::ofstream(file, std::ios::binary) << "old";
  EXPECT_TRUE(testing::RunsWithinBounds([&] {
    const int lowestFree = ::dup(0);  // no descriptor below the limit is left free
    ::close(lowestFree);
    const rlimit none{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) throw 1;
    RunError error;
    if (AtomicFileWriter::OpenForWritingByName(file, error)) throw 2;
    if (error.Number != errnum::kTooManyFiles) throw 3;
  }));
  EXPECT_EQ(testing::FileText(file), "old");
  EXPECT_EQ(testing::FolderEntries(root_), std::set<std::string>{"shot.xyz"});
}

// Another user who may write the folder moves the writer's own folder away and puts one
// of theirs under its name, holding a link to a file of this user's: what is written by
// the name still goes into the writer's file, which then takes the file's place.
TEST_F(WritingByNameTest, AFolderPutInPlaceOfTheWritersOwnRedirectsNothing) {
  const fs::path shared = root_ / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 0777);
  const fs::path victim = root_ / "victim";
  std::ofstream(victim, std::ios::binary) << "victim";
  ::chmod(victim.c_str(), 0600);
  const fs::path file = shared / "shot.xyz";
  RunError error;
  const auto writer = AtomicFileWriter::OpenForWritingByName(file, error);
  ASSERT_TRUE(writer) << error.Description;
  std::set<std::string> made = testing::FolderEntries(shared);
  ASSERT_EQ(made.size(), 1u);
  const fs::path own = shared / *made.begin();
  const std::string swap = "mv " + own.string() + " " + own.string() + "-moved && mkdir " + own.string() +
                           " && ln -s " + victim.string() + " " + (own / "shot.xyz").string();
  if (testing::CanActAsOtherUser()) {
    ASSERT_TRUE(testing::RunAsOtherUser({"sh", "-c", swap}));
  } else {
    std::printf("the folder is swapped by this user: %s\n", testing::kNeedsAnotherUser);
    ASSERT_EQ(std::system(swap.c_str()), 0);
  }

  ASSERT_TRUE(WriteByName(writer->NameToWriteBy(), "new")) << writer->NameToWriteBy();
  EXPECT_TRUE(writer->Commit(error)) << error.Description;
  EXPECT_EQ(testing::FileText(file), "new");
  EXPECT_EQ(testing::FileText(victim), "victim");
  EXPECT_TRUE(fs::is_symlink(own / "shot.xyz")) << "their folder is left as they made it";
}

// Without /proc (a bare chroot; here /proc is hidden in a mount namespace of a child) the
// writer's folder is named by its own path, so only where no other user may move it:
// a folder of this user's, or a sticky one; in a folder other users may write the writer
// refuses and leaves nothing behind.
TEST_F(WritingByNameTest, WithoutProcOnlyAFolderNoOtherUserMayChangeIsNamed) {
  const auto hideProc = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
  };
  if (!testing::RunsWithinBounds([&] {
        if (!hideProc()) throw 1;
      })) {
    GTEST_SKIP() << "/proc cannot be hidden here: it needs root, for a mount namespace";
  }
  struct Case {
    const char* what;
    mode_t mode;
    bool written;
  };
  const Case cases[] = {
      {"a folder of this user's", 0755, true},
      {"a sticky folder every user may write", 01777, true},
      {"a folder every user may write", 0777, false},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root_ / ("folder-" + std::to_string(made++));
    fs::create_directories(folder);
    ::chmod(folder.c_str(), c.mode);
    const fs::path file = folder / "shot.xyz";
    std::ofstream(file, std::ios::binary) << "old";
    EXPECT_TRUE(testing::RunsWithinBounds([&] {
      if (!hideProc()) throw 1;
      RunError error;
      const auto writer = AtomicFileWriter::OpenForWritingByName(file, error);
      if (!c.written) {
        if (writer || error.Description.find("without /proc") == std::string::npos) throw 2;
        return;
      }
      if (!writer) throw 3;
      if (writer->NameToWriteBy().parent_path().parent_path() != folder) throw 4;  // its own path
      if (!WriteByName(writer->NameToWriteBy(), "new") || !writer->Commit(error)) throw 5;
    }));
    EXPECT_EQ(testing::FileText(file), c.written ? "new" : "old");
    EXPECT_EQ(testing::FolderEntries(folder), std::set<std::string>{"shot.xyz"});
  }
}

}  // namespace
}  // namespace orvale
