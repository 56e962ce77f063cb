// What another user may do around the format plug-ins of root's korrin32: put a plug-in
// where the library looks for one, and put a link or a FIFO where a plug-in's save might
// write. Each case runs with a second user (nobody, through setpriv) and is skipped with a
// message otherwise.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "KorrinTestBoard.h"
#include "cards/korrin/files/ImageFiles.h"
#include "cards/korrin/session/MiscParams.h"
#include "korrin32.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale::korrin {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using orvale::testing::FileText;
using orvale::testing::FolderEntries;

// A folder of root's (0755) for one test, removed with all it holds.
class Scratch {
 public:
  Scratch() { ::chmod(folder_.Path().c_str(), 0755); }

  const fs::path& Path() const { return folder_.Path(); }
  // A new folder in it of `mode`, the other user's when `theirs`.
  fs::path Folder(const std::string& name, mode_t mode, bool theirs) const {
    const fs::path folder = Path() / name;
    fs::create_directories(folder);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    if (theirs) {
      EXPECT_EQ(::chown(folder.c_str(), orvale::testing::kOtherUser, orvale::testing::kOtherGroup), 0);
    }
    return folder;
  }

 private:
  orvale::testing::ScratchFolder folder_{"korrin-other-users"};
};

void WriteBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Root's korrin32, asked about x.abc, runs KRVABC32.so from its own folder only where no
// other user may have put it there or may change it. The copy of the library runs in a
// child of the test, and the plug-in notes its load before any of its entry points is
// looked for: a plug-in that is refused never ran at all.
TEST(FormatPluginFolderTest, NoPluginRunsFromWhatAnotherUserMayChange) {
  if (!orvale::testing::CanActAsOtherUser()) GTEST_SKIP() << orvale::testing::kNeedsAnotherUser;
  const Scratch scratch;
  const fs::path picture = scratch.Path() / "x.abc";
  WriteBytes(picture, test::MakeFake(3, 2, 24, Bytes(18, 7)));
  const fs::path mark = scratch.Path() / "loaded";
  struct Case {
    const char* what;
    mode_t folderMode;
    bool folderTheirs;
    bool pluginTheirs;
    bool runs;
  };
  const Case cases[] = {
      {"another user's folder, their plug-in", 0755, true, true, false},
      {"another user's folder, root's plug-in", 0755, true, false, false},
      {"a sticky folder every user may write, another user's plug-in", 01777, false, true, false},
      {"root's folder, another user's plug-in", 0755, false, true, false},
      {"a sticky folder every user may write, root's plug-in", 01777, false, false, true},
      {"root's folder, root's plug-in", 0755, false, false, true},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = scratch.Folder("library-" + std::to_string(made++), c.folderMode, c.folderTheirs);
    const fs::path library = folder / "libkorrin32.so";
    const fs::path plugin = folder / "KRVABC32.so";
    fs::copy_file(KORRIN32_PATH, library);
    fs::copy_file(fs::path(KORRIN_TEST_PLUGIN_DIR) / "KRVABC32.so", plugin);
    if (c.pluginTheirs) {
      ASSERT_EQ(::chown(plugin.c_str(), orvale::testing::kOtherUser, orvale::testing::kOtherGroup), 0);
    }
    fs::remove(mark);
    const bool answered = orvale::testing::RunsWithinBounds([&] {
      ::setenv("KORRIN_FAKE_PLUGIN_MARK", mark.c_str(), 1);
      void* loaded = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (loaded == nullptr) throw 1;
      const auto fileResInfo = reinterpret_cast<decltype(&KR_FileResInfo)>(::dlsym(loaded, "KR_FileResInfo"));
      std::int16_t info[4] = {};
      if (fileResInfo == nullptr || fileResInfo(picture.c_str(), info) != (c.runs ? 0 : -1)) throw 2;
      if (c.runs && info[3] != 77) throw 3;  // the fake plug-in's own answer
    });
    EXPECT_TRUE(answered) << "KR_FileResInfo answered otherwise";
    EXPECT_EQ(fs::exists(mark), c.runs) << (c.runs ? "the plug-in was not loaded" : "the plug-in ran");
  }
}

// Opens the FIFO `fifo` for reading, late (a save that waits on it would otherwise wait
// for good) and again every few milliseconds after, taking what a writer sends until it
// is done; FoundAWriter() says whether one was waiting on it.
class LateFifoReader {
 public:
  explicit LateFifoReader(fs::path fifo) : fifo_(std::move(fifo)), thread_([this] { Run(); }) {}
  ~LateFifoReader() { Stop(); }
  LateFifoReader(const LateFifoReader&) = delete;
  LateFifoReader& operator=(const LateFifoReader&) = delete;

  bool FoundAWriter() {
    Stop();
    return found_;
  }

 private:
  void Run() {
    const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done_ && std::chrono::steady_clock::now() < late) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (!done_) {
      const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a writer the open woke gets in
        char buffer[4096];
        for (;;) {
          const ssize_t got = ::read(fd, buffer, sizeof buffer);
          if (got == 0 || (got < 0 && errno != EAGAIN)) break;  // no writer, or it is done
          found_ = true;
          if (got < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }

  fs::path fifo_;
  std::atomic<bool> done_{false};
  std::atomic<bool> found_{false};
  std::thread thread_;
};

class PluginSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board.StartUp();
    SetMiscParm(board.lib, 14, 24);
  }
  test::TestBoard board;
};

// A plug-in's save into a folder another user may write: whatever they put under a name
// a save ever wrote through (<stem>.tmp-<pid><ext> beside the file), a link to root's
// private file or a FIFO, is neither written through nor waited on; the file takes the
// plug-in's bytes in one step (a reader of the old file still reads the old bytes), and
// nothing is left beside it.
TEST_F(PluginSaveTest, NothingAnotherUserPutsInTheFolderIsWrittenThroughOrWaitedOn) {
  if (!orvale::testing::CanActAsOtherUser()) GTEST_SKIP() << orvale::testing::kNeedsAnotherUser;
  // A writer the reader has left gets EPIPE, not the test's end.
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  const Scratch scratch;
  const fs::path secret = scratch.Folder("roots", 0700, false) / "secret.xyz";
  std::ofstream(secret, std::ios::binary) << "root's private picture";
  ::chmod(secret.c_str(), 0600);
  Bytes rows(3 * 2 * 3);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
  const std::string saved = Text(test::MakeFake(3, 2, 24, rows));

  struct Folder {
    const char* what;
    mode_t mode;
    bool theirs;
  };
  struct Planted {
    const char* what;
    std::vector<std::string> command;  // run by the other user, with the name after it
  };
  const Folder folders[] = {{"another user's folder", 0755, true},
                            {"a sticky folder every user may write", 01777, false}};
  const Planted plants[] = {{"nothing", {}},
                            {"a link to root's private file", {"ln", "-s", secret.string()}},
                            {"a FIFO", {"mkfifo"}}};
  int made = 0;
  for (const Folder& f : folders) {
    for (const Planted& p : plants) {
      SCOPED_TRACE(std::string(f.what) + ", " + p.what);
      const fs::path folder = scratch.Folder("save-" + std::to_string(made++), f.mode, f.theirs);
      const fs::path file = folder / "shot.xyz";
      std::ofstream(file, std::ios::binary) << "old picture";
      const fs::path oldTemporary = folder / ("shot.tmp-" + std::to_string(::getpid()) + ".xyz");
      if (!p.command.empty()) {
        std::vector<std::string> command = p.command;
        command.push_back(oldTemporary.string());
        ASSERT_TRUE(orvale::testing::RunAsOtherUser(command));
      }
      const std::set<std::string> planted = FolderEntries(folder);
      std::ifstream oldFile(file, std::ios::binary);
      std::optional<LateFifoReader> reader;
      if (fs::is_fifo(oldTemporary)) reader.emplace(oldTemporary);

      EXPECT_EQ(SaveFile(board.lib, file.c_str(), 0, 0, 3, 2, 24, 0, rows.data(), -1), 0);
      if (reader) {
        EXPECT_FALSE(reader->FoundAWriter()) << "the save waited on the FIFO";
      }

      EXPECT_EQ(FileText(file), saved);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldFile), {}), "old picture");
      EXPECT_EQ(FileText(secret), "root's private picture");
      EXPECT_EQ(FolderEntries(folder), planted) << "something was left or taken away";
    }
  }
  std::signal(SIGPIPE, before);
}

}  // namespace
}  // namespace orvale::korrin
