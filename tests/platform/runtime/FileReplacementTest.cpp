// The writer acts on the files it examined, through their descriptors: another user who
// may write the folder and puts a link in the place of the temporary file or of the file
// changes no other file, and a file system that cannot reserve space is still written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/KilledAtEachStep.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/RefusedSystemCall.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
 protected:
  testing::ScratchFolder scratch_{"orvale-replacement"};
  const fs::path& root_ = scratch_.Path();
};

// The temporary file a writer made in `folder`.
fs::path TemporaryFileIn(const fs::path& folder) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return entry.path();
  }
  return {};
}

// Puts a symbolic link to `to` in the place of `name`: as another user, who may write the
// folder, where the test can act as one; else as this user.
void PutLinkInPlaceOf(const fs::path& name, const fs::path& to) {
  if (testing::CanActAsOtherUser()) {
    ASSERT_TRUE(testing::RunAsOtherUser({"ln", "-sfT", to.string(), name.string()}));
  } else {
    fs::remove(name);
    fs::create_symlink(to, name);
  }
  ASSERT_TRUE(fs::is_symlink(name));
}

// A set-user-ID program, or any file, elsewhere: its mode and text stay as they are, and
// the file written stays as it was.
TEST_F(FileReplacementTest, ALinkPutInPlaceOfTheTemporaryFileOrTheFileChangesNoOtherFile) {
  struct Case {
    const char* what;
    bool temporaryFile;  // else the file itself
    bool secondName;     // the file, or the other one, has two names: written in place
  };
  const Case cases[] = {
      {"the temporary file", true, false},
      {"the temporary file of a file with two names", true, true},
      {"the file, by a link to a file with two names", false, true},
      {"the file, by a link to a file with one name", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    const fs::path shared = root_ / "shared";
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(shared);
    fs::create_directories(elsewhere);
    ::chmod(shared.c_str(), 0777);  // any user may write it
    const fs::path file = shared / "cam.ini";
    const fs::path victim = elsewhere / "program";
    std::ofstream(file, std::ios::binary) << "old";
    std::ofstream(victim, std::ios::binary) << "victim";
    ASSERT_EQ(::chmod(victim.c_str(), 04755), 0);
    if (c.secondName) {
      const fs::path named = c.temporaryFile ? file : victim;
      fs::create_hard_link(named, named.parent_path() / "second");
    }

    RunError error;
    std::unique_ptr<AtomicFileWriter> writer = AtomicFileWriter::Open(file, error);
    ASSERT_TRUE(writer) << error.Description;
    ASSERT_TRUE(writer->Write("new", error));
    PutLinkInPlaceOf(c.temporaryFile ? TemporaryFileIn(shared) : file, victim);
    EXPECT_FALSE(writer->Commit(error));
    EXPECT_NE(error.Description.find("was replaced by another program"), std::string::npos) << error.Description;

    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04755u);
    EXPECT_EQ(testing::FileText(victim), "victim");
    if (c.temporaryFile) {
      EXPECT_EQ(testing::FileText(file), "old");
    }
    EXPECT_EQ(TemporaryFileIn(shared), fs::path()) << "left beside the file";
  }
}

// Where the file system cannot reserve space (NFS before 4.2, FUSE file systems such as
// sshfs, eCryptfs: fallocate answers EOPNOTSUPP), a file with two names is written in its
// place without the reservation. The child running the write gets that answer from the
// kernel itself (a seccomp filter), as the C library's own fallback would.
TEST_F(FileReplacementTest, AFileSystemThatCannotReserveSpaceIsWrittenWithout) {
  const fs::path file = root_ / "linked.ini";
  std::ofstream(file, std::ios::binary) << std::string(200000, 'o');  // the old text is read where it lies
  fs::create_hard_link(file, root_ / "second.ini");
  const std::string text(100000, 'n');
  EXPECT_TRUE(testing::RunsWithinBounds([&] {
    if (!testing::RefuseSystemCall(SYS_fallocate, EOPNOTSUPP)) throw 1;
    RunError error;
    if (!WriteFileAtomically(file, text, error)) {
      std::fprintf(stderr, "%s\n", error.Description.c_str());
      throw 2;
    }
  }));
  EXPECT_EQ(testing::FileText(file), text);
  EXPECT_EQ(testing::FileText(root_ / "second.ini"), text);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// Names in `folder`, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file put in place with its previous contents kept aside gets them back when they are
// put back, with its mode and every name it had (the very file, where it was exchanged or
// written in place), or keeps the new ones when they are let go; a file that was not there
// goes again. Nothing is left beside it either way. So too where the file system has no
// exchange (renameat2 refused): there the previous contents are a copy.
TEST_F(FileReplacementTest, PreviousContentsKeptAsideComeBackOrGo) {
  struct Situation {
    const char* what;
    bool before;      // a file was there
    bool secondName;  // with a second name: written in place
  };
  const Situation situations[] = {
      {"a file", true, false}, {"a file with a second name", true, true}, {"no file", false, false}};
  for (const bool exchange : {true, false}) {
    for (const Situation& s : situations) {
      for (const bool putBack : {true, false}) {
        SCOPED_TRACE(std::string(s.what) + (exchange ? "" : ", without an exchange") + (putBack ? ", put back" : ", let go"));
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path file = root_ / "doc.bmp";
        std::vector<std::string> names;
        struct stat before {};
        if (s.before) {
          std::ofstream(file, std::ios::binary) << "old";
          ::chmod(file.c_str(), 0640);
          names.push_back("doc.bmp");
          if (s.secondName) {
            fs::create_hard_link(file, root_ / "second");
            names.push_back("second");
          }
          ::stat(file.c_str(), &before);
        }
        const auto replace = [&] {
          RunError error;
          std::unique_ptr<AtomicFileWriter> writer = AtomicFileWriter::Open(file, error);
          PreviousContents previous;
          if (!writer || !writer->Write("new", error) || !writer->CommitKeepingPrevious(previous, error)) throw 1;
          if (testing::FileText(file) != "new") throw 2;
          if (putBack && !previous.PutBack(error)) {
            std::fprintf(stderr, "%s\n", error.Description.c_str());
            throw 3;
          }
        };
        EXPECT_TRUE(testing::RunsWithOrWithoutExchange(exchange, replace));
        if (!s.before && !putBack) names.push_back("doc.bmp");
        EXPECT_EQ(NamesIn(root_), names);
        if (!putBack) {
          EXPECT_EQ(testing::FileText(file), "new");
        } else if (s.before) {
          const struct stat after = testing::StatusOf(file);
          EXPECT_EQ(testing::FileText(file), "old");
          EXPECT_EQ(after.st_mode & 07777, 0640u);
          if (exchange || s.secondName) {
            EXPECT_EQ(after.st_ino, before.st_ino);
          }
          if (s.secondName) {
            EXPECT_EQ(testing::FileText(root_ / "second"), "old");
          }
        }
      }
    }
  }
}

// Previous contents are put back only over what replaced them: a file another program
// changed since is left as it is, and the previous contents stay where the error says,
// under a name no writer removes, which keeps the file's extension. Where there was no
// file, another program's save since stays in place too.
TEST_F(FileReplacementTest, PreviousContentsAreNotPutBackOverAnotherProgramsSave) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "a file before" : "no file before");
    fs::remove_all(root_);
    fs::create_directories(root_);
    const fs::path file = root_ / "doc.bmp";
    if (before) std::ofstream(file, std::ios::binary) << "old";
    RunError error;
    std::unique_ptr<AtomicFileWriter> writer = AtomicFileWriter::Open(file, error);
    ASSERT_TRUE(writer);
    PreviousContents previous;
    ASSERT_TRUE(writer->Write("new", error));
    ASSERT_TRUE(writer->CommitKeepingPrevious(previous, error));
    const fs::path edited = root_ / "edited";
    std::ofstream(edited, std::ios::binary) << "theirs";
    fs::rename(edited, file);

    EXPECT_FALSE(previous.PutBack(error));
    EXPECT_NE(error.Description.find("was changed by another program after it was written; it is left as it is"),
              std::string::npos)
        << error.Description;
    previous.LetGo();
    EXPECT_EQ(testing::FileText(file), "theirs");
    const std::vector<std::string> names = NamesIn(root_);
    if (before) {
      ASSERT_EQ(names.size(), 2u);
      const fs::path kept = root_ / names[1];
      EXPECT_TRUE(names[1].starts_with("doc.kept-") && names[1].ends_with(".bmp")) << names[1];
      EXPECT_NE(error.Description.find("; its previous contents are kept in " + kept.string()), std::string::npos)
          << error.Description;
      EXPECT_EQ(testing::FileText(kept), "old");
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"doc.bmp"});
    }
    ASSERT_TRUE(WriteFileAtomically(file, "later", error));  // a later write leaves the kept file
    EXPECT_EQ(NamesIn(root_), names);
  }
}

// Saves `text` over `file` as an editor does (its own new file renamed over it): as another
// user, who may write the folder, where the test can act as one.
void SaveAsAnEditor(const fs::path& file, const std::string& text, bool asOtherUser) {
  if (asOtherUser) {
    ASSERT_TRUE(testing::RunAsOtherUser(
        {"sh", "-c", "printf '%s' \"$1\" > \"$2.e\" && mv -f \"$2.e\" \"$2\"", "sh", text, file.string()}));
  } else {
    std::ofstream(file.string() + ".e", std::ios::binary) << text;
    fs::rename(file.string() + ".e", file);
  }
}

// An editor saves the file right before the exchange, and again, from what it reads there,
// right after it, before the writer puts its first save back: neither save is lost. The
// later stays in place, the earlier is kept under a name of its own that the error gives,
// and the write, which did not happen, says so; so does a read-change-write.
TEST_F(FileReplacementTest, AnotherProgramsTwoSavesAroundTheExchangeAreBothKept) {
  for (const bool asOtherUser : {false, true}) {
    if (asOtherUser && !testing::CanActAsOtherUser()) {
      std::printf("As another user: skipped, %s\n", testing::kNeedsAnotherUser);
      continue;
    }
    for (const bool readFirst : {false, true}) {
      SCOPED_TRACE(std::string(readFirst ? "a read-change-write" : "a write") + (asOtherUser ? ", as another user" : ""));
      fs::remove_all(root_);
      fs::create_directories(root_);
      ::chmod(root_.c_str(), 0777);
      const fs::path file = root_ / "Shared.ini";
      std::ofstream(file, std::ios::binary) << "old\n";
      int replacing = 0;
      int exchanged = 0;
      std::string seen;
      const WriteStepWatch editor([&](WriteStep step, const fs::path& at) {
        if (step == WriteStep::Replacing && replacing++ == 0) SaveAsAnEditor(at, "first save\n", asOtherUser);
        if (step == WriteStep::Exchanged && exchanged++ == 0) {
          seen = testing::FileText(at);
          SaveAsAnEditor(at, "second save after " + seen, asOtherUser);
        }
      });
      RunError error;
      const bool done = readFirst ? UpdateFileLocked(file, [](std::string& text) {
        text += "ours\n";
        return true;
      }, &error) : WriteFileAtomically(file, "ours\n", error);
      EXPECT_FALSE(done);
      const std::vector<std::string> names = NamesIn(root_);
      ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
      const fs::path kept = root_ / names[1];
      EXPECT_TRUE(names[1].starts_with("Shared.kept-") && names[1].ends_with(".ini")) << names[1];
      EXPECT_EQ(testing::FileText(kept), "first save\n");
      EXPECT_EQ(testing::FileText(file), "second save after " + seen);
      EXPECT_NE(error.Description.find("saved " + file.string() + " twice"), std::string::npos) << error.Description;
      EXPECT_NE(error.Description.find("kept in " + kept.string()), std::string::npos) << error.Description;
    }
  }
}

// The files in `folder` that hold `text`, by name.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<std::string> holding;
  for (const std::string& name : NamesIn(folder)) {
    if (testing::FileText(folder / name).find(text) != std::string::npos) holding.push_back(name);
  }
  return holding;
}

// An editor saves the file right before the exchange, and the writer is killed at any step
// from there on, the put-back of that save among them: the save is in the file or beside
// it, and the next update, which clears what killed writers left, keeps it. Only a writer
// that looked at the save again and replaced it, as any write replaces the file it
// examined, may have put its own text in its place.
TEST_F(FileReplacementTest, AWriterKilledAroundAnotherProgramsSaveLosesNeither) {
  const fs::path file = root_ / "Shared.ini";
  const fs::path saved = root_.string() + "-saved";  // the editor's note that it saved
  for (const bool asOtherUser : {false, true}) {
    if (asOtherUser && !testing::CanActAsOtherUser()) {
      std::printf("As another user: skipped, %s\n", testing::kNeedsAnotherUser);
      continue;
    }
    SCOPED_TRACE(asOtherUser ? "saved by another user" : "saved by this user");
    int replacing = 0;
    int exchangedKills = 0;
    testing::KillAtEachStep(
        [&] {
          replacing = 0;
          fs::remove_all(root_);
          fs::remove(saved);
          fs::create_directories(root_);
          ::chmod(root_.c_str(), 0777);
          std::ofstream(file, std::ios::binary) << "old\n";
        },
        [&] {
          RunError error;
          return WriteFileAtomically(file, "ours\n", error);
        },
        [&](WriteStep step) {
          const bool replacedOnPurpose = step == WriteStep::Exchanged && ++exchangedKills > 1;
          const bool kept = fs::exists(saved) && !replacedOnPurpose;
          if (kept) {
            ASSERT_FALSE(FilesHolding(root_, "first save").empty()) << "the editor's save was lost";
          }
          ASSERT_TRUE(UpdateFileLocked(file, [](std::string& text) {
            text += "then\n";
            return true;
          }));
          if (kept) {
            EXPECT_FALSE(FilesHolding(root_, "first save").empty()) << "the next update lost the editor's save";
          }
        },
        [&](WriteStep step, const fs::path& at) {
          if (step == WriteStep::Replacing && replacing++ == 0) {
            SaveAsAnEditor(at, "first save\n", asOtherUser);
            std::ofstream(saved) << "saved";
          }
        });
    EXPECT_EQ(exchangedKills, 2);
  }
  fs::remove(saved);
}

}  // namespace
}  // namespace orvale
