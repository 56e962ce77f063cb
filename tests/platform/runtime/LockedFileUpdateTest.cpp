// The locked read-change-write that settings and profile files share between running
// copies of the program and the libraries: no change lost, nothing left beside the file,
// and no folder made for it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/FolderLock.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/ReadableFile.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FileNearTheLimit.h"
#include "tests/support/HeldFolderLock.h"
#include "tests/support/KilledAtEachStep.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/RefusedSystemCall.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

// The text of update `n`: every line names it and their lengths depend on it, so that a text
// cut short, run on into another or holding NUL bytes is seen; several of the writer's
// 64 KB pieces long.
std::string NumberedText(int n) {
  const std::string line = "K=" + std::to_string(n) + std::string(100 + n % 7 * 13, 'v') + "\n";
  std::string text;
  for (int i = 0; i < 1500 + n % 5 * 700; ++i) text += line;
  return text + "End=" + std::to_string(n) + "\n";
}

// Whether `text` is one of the NumberedText whole.
bool IsNumberedText(const std::string& text) {
  int n = -1;
  return std::sscanf(text.c_str(), "K=%d", &n) == 1 && n >= 0 && text == NumberedText(n);
}

class LockedFileUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvale-locked-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool AddLine(const fs::path& file, const std::string& line, RunError* error = nullptr) {
    return UpdateFileLocked(file, [&line](std::string& text) {
      text += line + "\n";
      return true;
    }, error);
  }
  // Saves `text` as an editor does: a new file renamed over the old one.
  static void SaveAsAnEditorDoes(const fs::path& file, const std::string& text) {
    const fs::path saved = file.string() + "~edit";
    std::ofstream(saved, std::ios::binary) << text;
    fs::rename(saved, file);
  }
  static std::string Text(const fs::path& file) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(file, text));
    return text;
  }
  static std::string LineOf(int process, int i) {
    return "P" + std::to_string(process) + "-" + std::to_string(i);
  }
  // kProcesses processes at once each add kLinesEach lines, process p to fileOf(p); every
  // update must succeed.
  static void AddLinesFromProcesses(const std::function<fs::path(int process)>& fileOf) {
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int failures = 0;
        for (int i = 0; i < kLinesEach; ++i) {
          if (!AddLine(fileOf(p), LineOf(p, i))) ++failures;
        }
        ::_exit(failures == 0 ? 0 : 1);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  static constexpr int kProcesses = 4;
  static constexpr int kUpdatesBesideTheEditor = 300;
  static constexpr int kLinesEach = 30;
  static constexpr int kUpdatesInPlace = 80;
  fs::path folder_;
};

TEST_F(LockedFileUpdateTest, SeveralProcessesLoseNoChangeAndLeaveOnlyTheFile) {
  const fs::path file = folder_ / "Shared.ini";
  AddLinesFromProcesses([&file](int) { return file; });
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kLinesEach; ++i) {
      EXPECT_NE(text.find(LineOf(p, i) + "\n"), std::string::npos) << LineOf(p, i);
    }
  }
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kProcesses * kLinesEach);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"Shared.ini"});
}

TEST_F(LockedFileUpdateTest, WritersThroughALinkAndTheFileItselfTakeTurns) {
  fs::create_directories(folder_ / "cfg");
  fs::create_directories(folder_ / "kept");
  const fs::path file = folder_ / "kept" / "Shared.ini";
  const fs::path link = folder_ / "cfg" / "Shared.ini";
  fs::create_symlink("../kept/Shared.ini", link);
  AddLinesFromProcesses([&](int p) { return p % 2 == 0 ? file : link; });
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, text));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kProcesses * kLinesEach);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Names(folder_ / "kept"), std::vector<std::string>{"Shared.ini"});
  EXPECT_EQ(Names(folder_ / "cfg"), std::vector<std::string>{"Shared.ini"});
}

TEST_F(LockedFileUpdateTest, AFileInAMissingFolderIsNotWrittenAndNoFolderIsMade) {
  const fs::path missing = folder_ / "no" / "such";
  EXPECT_FALSE(AddLine(missing / "x.ini", "line"));
  EXPECT_FALSE(fs::exists(folder_ / "no"));
  EXPECT_TRUE(Names(folder_).empty());
}

TEST_F(LockedFileUpdateTest, AnUnchangedFileIsNotWrittenAndLeavesNothingBehind) {
  const fs::path file = folder_ / "Quiet.ini";
  EXPECT_TRUE(UpdateFileLocked(file, [](std::string&) { return true; }));
  EXPECT_FALSE(UpdateFileLocked(file, [](std::string&) { return false; }));
  EXPECT_TRUE(Names(folder_).empty());
}

// An editor takes no lock. Whatever it does to the file at the last moment before an
// update replaces it (the new text on the disk, only the replacement to come) is seen:
// its save is read again and changed, so that neither is lost. So too where the file
// system has no exchange (renameat2 refused, as NFS refuses it): there the last look comes
// right before the rename. A save in place of the same size, within the same tick of the
// file clock, shows only in its bytes.
TEST_F(LockedFileUpdateTest, AnEditorsSaveAtTheLastMomentIsKeptWithTheChange) {
  const fs::path file = folder_ / "Shared.ini";
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> save;
    const char* seenAgain;  // the text the change is made to the second time
  };
  const Case cases[] = {
      {"a new file renamed over it", [](const fs::path& at) { SaveAsAnEditorDoes(at, "first\nedited\n"); },
       "first\nedited\n"},
      {"written in place", [](const fs::path& at) { std::ofstream(at, std::ios::binary | std::ios::trunc) << "FIRST\n"; },
       "FIRST\n"},
      {"removed", [](const fs::path& at) { fs::remove(at); }, ""},
  };
  for (const bool exchange : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (exchange ? "" : ", without an exchange"));
      std::ofstream(file, std::ios::binary | std::ios::trunc) << "first\n";
      const auto update = [&] {
        int saves = 0;
        std::vector<std::string> edited;
        const bool done = UpdateFileLocked(
            file,
            [&edited](std::string& text) {
              edited.push_back(text);
              text += "changed\n";
              return true;
            },
            nullptr, nullptr, nullptr,
            [&](const fs::path& target) {
              if (saves++ == 0) c.save(target);
            });
        if (!done || edited != std::vector<std::string>{"first\n", c.seenAgain}) throw 1;
      };
      EXPECT_TRUE(testing::RunsWithOrWithoutExchange(exchange, update));
      EXPECT_EQ(Text(file), std::string(c.seenAgain) + "changed\n");
      EXPECT_EQ(Names(folder_), std::vector<std::string>{"Shared.ini"});
    }
  }
}

// Where the file system has no exchange, the file is looked at last right before the rename:
// an editor's save renamed over it while its contents were compared is seen, read again
// and changed.
TEST_F(LockedFileUpdateTest, AnEditorsSaveWhileTheFileIsComparedIsKeptWithoutAnExchange) {
  const fs::path file = folder_ / "Shared.ini";
  std::ofstream(file, std::ios::binary) << "first\n";
  const auto update = [&] {
    int compared = 0;
    const WriteStepWatch editor([&compared](WriteStep step, const fs::path& at) {
      if (step == WriteStep::Compared && compared++ == 0) SaveAsAnEditorDoes(at, "edited\n");
    });
    std::vector<std::string> edited;
    const bool done = UpdateFileLocked(file, [&edited](std::string& text) {
      edited.push_back(text);
      text += "changed\n";
      return true;
    });
    if (!done || edited != std::vector<std::string>{"first\n", "edited\n"}) throw 1;
  };
  EXPECT_TRUE(testing::RunsWithOrWithoutExchange(false, update));
  EXPECT_EQ(Text(file), "edited\nchanged\n");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"Shared.ini"});
}

// A file rewritten without pause is left to whoever keeps writing it, with a reason.
TEST_F(LockedFileUpdateTest, AFileThatKeepsChangingIsLeftAsItsWriterLeftIt) {
  const fs::path file = folder_ / "Shared.ini";
  std::ofstream(file, std::ios::binary) << "first\n";
  int saves = 0;
  RunError error;
  EXPECT_FALSE(UpdateFileLocked(
      file,
      [](std::string& text) {
        text += "changed\n";
        return true;
      },
      &error, nullptr, nullptr,
      [&saves](const fs::path& target) { SaveAsAnEditorDoes(target, "save " + std::to_string(++saves) + "\n"); }));
  EXPECT_NE(error.Description.find("another program keeps changing it; the change was not written"),
            std::string::npos)
      << error.Description;
  EXPECT_EQ(Text(file), "save " + std::to_string(saves) + "\n");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"Shared.ini"});
}

// An editor process saves the file over and over (its own new file renamed over it, its
// own text, without reading the file), while this process updates it, each update slowed
// down at the last moment as a slow disk would. Before each save the editor looks for its
// previous save in the file: it must be there, itself or changed by an update that read
// it. An update that put a text read earlier in its place would have lost it for good; one
// that exchanged it out and back shows its own text for a moment only, so a text without
// the save counts as a loss only when it stays. Where the editor saved twice around an
// exchange, the earlier save stays beside the file.
TEST_F(LockedFileUpdateTest, AnEditorSavingOverAndOverLosesNoSaveToUpdates) {
  const fs::path file = folder_ / "Shared.ini";
  std::ofstream(file, std::ios::binary) << "E0\n";
  int stop[2];
  int report[2];
  ASSERT_EQ(::pipe(stop), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t editor = ::fork();
  ASSERT_GE(editor, 0);
  if (editor == 0) {
    ::close(stop[1]);
    ::close(report[0]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    const auto holds = [&file](const std::string& line) {
      std::ifstream in(file, std::ios::binary);
      for (std::string read; std::getline(in, read);) {
        if (read == line) return true;
      }
      return false;
    };
    int saves = 0;
    int lost = 0;
    for (;;) {
      const std::string previous = "E" + std::to_string(saves);
      bool there = holds(previous);
      for (int look = 0; !there && look < 500; ++look) {
        ::usleep(10'000);
        there = holds(previous);
      }
      if (!there) ++lost;
      char c = 0;
      if (::read(stop[0], &c, 1) == 0) break;
      SaveAsAnEditorDoes(file, "E" + std::to_string(++saves) + "\n");
      ::usleep(1000);
    }
    const std::string counts = std::to_string(saves) + " " + std::to_string(lost);
    [[maybe_unused]] const ssize_t written = ::write(report[1], counts.data(), counts.size());
    ::_exit(0);
  }
  ::close(stop[0]);
  ::close(report[1]);
  int updated = 0;
  int given = 0;
  int savedTwice = 0;
  int replacements = 0;
  const BeforeReplacing slowDisk = [&replacements](const fs::path&) {
    ++replacements;
    ::usleep(500);
  };
  for (int i = 0; i < kUpdatesBesideTheEditor; ++i) {
    RunError error;
    const bool done = UpdateFileLocked(
        file,
        [i](std::string& text) {
          text += "W" + std::to_string(i) + "\n";
          return true;
        },
        &error, nullptr, nullptr, slowDisk);
    if (done) {
      ++updated;
    } else if (error.Description.find("twice while it was written") != std::string::npos) {
      ++savedTwice;  // around the exchange: both saves kept, as the error says
    } else {
      EXPECT_NE(error.Description.find("another program keeps changing it"), std::string::npos) << error.Description;
      ++given;
    }
  }
  ::close(stop[1]);
  std::string counts(64, '\0');
  counts.resize(static_cast<std::size_t>(std::max<ssize_t>(::read(report[0], counts.data(), counts.size()), 0)));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(editor, &status, 0), editor);
  int saves = 0;
  int lost = -1;
  std::istringstream(counts) >> saves >> lost;
  EXPECT_EQ(lost, 0) << saves << " saves";
  EXPECT_GT(saves, 0);
  EXPECT_GT(updated, 0) << given << " updates given up";
  RecordProperty("EditorSaves", saves);
  RecordProperty("Updates", updated);
  RecordProperty("UpdatesGivenUp", given);
  RecordProperty("Replacements", replacements);
  RecordProperty("SavedTwice", savedTwice);
  // Beside the file only the saves kept, one for each time the editor saved twice around an
  // exchange, each holding one of its saves.
  std::vector<std::string> names = Names(folder_);
  ASSERT_EQ(names.size(), static_cast<std::size_t>(savedTwice) + 1);
  for (const std::string& name : names) {
    if (name == "Shared.ini") continue;
    EXPECT_TRUE(name.starts_with("Shared.kept-")) << name;
    int save = -1;
    EXPECT_EQ(std::sscanf(testing::FileText(folder_ / name).c_str(), "E%d\n", &save), 1) << name;
  }
}

// The limit holds for what is written, line ends and all: a file that a change would take
// past it is refused as too large and stays as it was.
TEST_F(LockedFileUpdateTest, AChangeIsWrittenUpToTheLimitAndRefusedPastIt) {
  testing::ExpectWritesNearTheLimit(folder_ / "Shared.ini", [](const fs::path& file) {
    RunError error;
    const bool done = UpdateFileLocked(file, [](std::string& text) {
      text += "Gain=7\r\n";
      return true;
    }, &error);
    if (!done) {
      EXPECT_NE(error.Description.find("Invalid file format: larger than 16 MB"), std::string::npos)
          << error.Description;
    }
    return done;
  });
}

// A file that still has the identity a caller kept is not read: the kept text stands for
// it. Any other state of the file is read.
TEST_F(LockedFileUpdateTest, AKeptTextStandsForTheFileOnlyWhileItKeepsItsIdentity) {
  const fs::path file = folder_ / "Shared.ini";
  std::ofstream(file, std::ios::binary) << "on disk\n";
  const std::string keptText = "kept\n";
  const std::optional<FileIdentity> now = FileIdentity::Of(file);
  ASSERT_TRUE(now);
  FileIdentity other = *now;
  other.Size += 1;
  struct Case {
    FileIdentity identity;
    const char* seen;
  };
  for (const Case& c : {Case{*now, "kept\n"}, Case{other, "on disk\n"}}) {
    const KeptFileText kept{c.identity, &keptText};
    std::string seen;
    EXPECT_TRUE(UpdateFileLocked(file, [&seen](std::string& text) {
      seen = text;
      return true;
    }, nullptr, nullptr, &kept));
    EXPECT_EQ(seen, c.seen);
  }
}

// A file with a second name is written in its place. Readers, which never wait for the
// folder's lock, read it meanwhile through either name, again and again: each reads one of
// the texts whole, never one cut short, run on into another, or holding the zeros its
// space is reserved with.
TEST_F(LockedFileUpdateTest, ReadersOfAFileWrittenInItsPlaceReadWholeTextsOnly) {
  const fs::path file = folder_ / "Shared.ini";
  const fs::path second = folder_ / "second.ini";
  std::ofstream(file, std::ios::binary) << NumberedText(0);
  fs::create_hard_link(file, second);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    int failures = 0;
    for (int n = 1; n <= kUpdatesInPlace; ++n) {
      const std::string text = NumberedText(n);
      if (!UpdateFileLocked(file, [&text](std::string& now) {
            now = text;
            return true;
          })) {
        ++failures;
      }
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  // Another user reads it too, and takes the whole new text beside it, root's, for it.
  int done[2];
  ASSERT_EQ(::pipe(done), 0);
  const pid_t otherReader = testing::CanActAsOtherUser() ? testing::StartAsOtherUser([&] {
    ::close(done[1]);
    ::fcntl(done[0], F_SETFL, O_NONBLOCK);
    int theirBroken = 0;
    char c = 0;
    while (::read(done[0], &c, 1) < 0) {
      std::string text;
      if (!ReadWholeFile(file, text) || !IsNumberedText(text)) ++theirBroken;
    }
    return theirBroken == 0 ? 0 : 1;
  }) : -1;
  ::close(done[0]);
  // Closed as the test ends, however it ends: the other user's reader stops then.
  const std::unique_ptr<int, void (*)(int*)> stopReading(&done[1], [](int* fd) { ::close(*fd); });
  std::atomic<bool> writing{true};
  std::atomic<int> reads{0};
  std::atomic<int> broken{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&, r] {
      while (writing.load()) {
        std::string text;
        if (!ReadWholeFile(r == 0 ? second : file, text) || !IsNumberedText(text)) ++broken;
        ++reads;
      }
    });
  }
  int status = 0;
  EXPECT_EQ(::waitpid(writer, &status, 0), writer);
  writing = false;
  for (std::thread& reader : readers) reader.join();
  ::close(std::exchange(done[1], -1));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(broken.load(), 0) << "of " << reads.load() << " reads";
  if (otherReader > 0) {
    ASSERT_EQ(::waitpid(otherReader, &status, 0), otherReader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another user's reader read a text not whole";
  }
  EXPECT_EQ(testing::FileText(second), NumberedText(kUpdatesInPlace));
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"Shared.ini", "second.ini"}));
  RecordProperty("Reads", reads.load());
}

// Another program keeps a file with a second name locked for writing (flock on the file):
// a write in its place waits for it within its bound and is then not done, the file as it
// was and nothing beside it; a reader waits a moment at most and reads the file as it
// stands.
TEST_F(LockedFileUpdateTest, AFileAnotherProgramKeepsLockedIsNotWrittenInItsPlace) {
  const fs::path file = folder_ / "Shared.ini";
  std::ofstream(file, std::ios::binary) << "old\n";
  fs::create_hard_link(file, folder_ / "second.ini");
  {
    const testing::HeldFolderLock held(file, testing::CanActAsOtherUser());
    ASSERT_TRUE(held.Held());
    const ScopedLockWaitBound bound(std::chrono::milliseconds{200});
    RunError error;
    EXPECT_FALSE(AddLine(file, "new", &error));
    EXPECT_NE(error.Description.find("is locked by another program"), std::string::npos) << error.Description;
    EXPECT_EQ(testing::FileText(file), "old\n");
    EXPECT_EQ(Names(folder_), (std::vector<std::string>{"Shared.ini", "second.ini"}));
    EXPECT_EQ(Text(file), "old\n");
  }
  ASSERT_TRUE(AddLine(file, "new"));
  EXPECT_EQ(testing::FileText(folder_ / "second.ini"), "old\nnew\n");
}

// A copy in place that breaks off (the disk fails midway) leaves its whole new text beside
// the file, as the error says: readers read that text in the file's place, and the next
// read that may take the folder's lock puts it there.
TEST_F(LockedFileUpdateTest, ACopyInPlaceThatBreaksOffLeavesItsWholeTextToBeRead) {
  const fs::path file = folder_ / "Shared.ini";
  const std::string before = NumberedText(3);
  const std::string after = NumberedText(4);
  std::ofstream(file, std::ios::binary) << before;
  fs::create_hard_link(file, folder_ / "second.ini");
  EXPECT_TRUE(testing::RunsWithinBounds([&] {
    if (!testing::RefuseSystemCall(SYS_pwrite64, EIO)) throw 1;
    RunError error;
    if (UpdateFileLocked(file, [&after](std::string& text) {
          text = after;
          return true;
        }, &error)) {
      throw 2;
    }
    if (error.Description.find("Device I/O error") == std::string::npos ||
        error.Description.find("its whole new text waits in " + folder_.string() + "/Shared.ini.tmp-whole-") ==
            std::string::npos) {
      std::fprintf(stderr, "%s\n", error.Description.c_str());
      throw 3;
    }
  }));
  EXPECT_EQ(Names(folder_).size(), 3u);
  std::optional<ReadableFile> read = ReadableFile::Open(file);
  ASSERT_TRUE(read);
  std::string text;
  RunError error;
  ASSERT_TRUE(read->ReadRest(text, kMostSharedTextFileBytes, error));
  EXPECT_EQ(text, after);
  EXPECT_EQ(Text(file), after);
  EXPECT_EQ(testing::FileText(folder_ / "second.ini"), after);
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{"Shared.ini", "second.ini"}));
}

// An update killed at any step leaves a file that the next reader reads whole, with the old
// text or the new; where the file itself holds neither (killed while it was written in
// its place), the whole new text waits beside it and is what is read. The next update
// starts from that text and leaves nothing beside the file.
TEST_F(LockedFileUpdateTest, AnUpdateKilledAtAnyStepLeavesTheOldTextOrTheNew) {
  const fs::path file = folder_ / "Shared.ini";
  const fs::path second = folder_ / "second.ini";
  const std::string before = NumberedText(1);
  const std::string after = NumberedText(2);
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "a file with a second name" : "a file with one name");
    const std::vector<std::string> names =
        secondName ? std::vector<std::string>{"Shared.ini", "second.ini"} : std::vector<std::string>{"Shared.ini"};
    testing::KillAtEachStep(
        [&] {
          fs::remove_all(folder_);
          fs::create_directories(folder_);
          std::ofstream(file, std::ios::binary) << before;
          if (secondName) fs::create_hard_link(file, second);
        },
        [&] {
          return UpdateFileLocked(file, [&after](std::string& text) {
            text = after;
            return true;
          });
        },
        [&](WriteStep) {
          const std::string bytes = testing::FileText(file);
          if (bytes != before && bytes != after) {
            std::vector<std::string> beside = Names(folder_);
            const auto whole = std::find_if(beside.begin(), beside.end(), [](const std::string& name) {
              return name.starts_with("Shared.ini.tmp-whole-");
            });
            ASSERT_NE(whole, beside.end()) << "no whole copy beside a file holding neither text";
            EXPECT_EQ(testing::FileText(folder_ / *whole), after);
          }
          std::string read;
          ASSERT_TRUE(ReadWholeFile(file, read));
          EXPECT_TRUE(read == before || read == after) << read.substr(0, 40);
          ASSERT_TRUE(AddLine(file, "Then=1"));
          EXPECT_EQ(Text(file), read + "Then=1\n");
          EXPECT_EQ(Names(folder_), names);
          if (secondName) {
            EXPECT_EQ(testing::FileText(second), read + "Then=1\n");
          }
        });
  }
}

}  // namespace
}  // namespace orvale
