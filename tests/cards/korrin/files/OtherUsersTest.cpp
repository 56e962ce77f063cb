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
#include "tests/support/WrittenFileSituations.h"

namespace orvale::korrin {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using orvale::testing::FileText;

// A folder of root's (0755) for one test, removed with all it holds.
class Scratch {
 public:
  Scratch()
      : path_(fs::temp_directory_path() /
              ("korrin-other-users-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    ::chmod(path_.c_str(), 0755);
  }
  ~Scratch() { fs::remove_all(path_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& Path() const { return path_; }
  // A new folder in it of `mode`, the other user's when `theirs`.
  fs::path Folder(const std::string& name, mode_t mode, bool theirs) const {
    const fs::path folder = path_ / name;
    fs::create_directories(folder);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    if (theirs) {
      EXPECT_EQ(::chown(folder.c_str(), orvale::testing::kOtherUser, orvale::testing::kOtherGroup), 0);
    }
    return folder;
  }

 private:
  fs::path path_;
};

void WriteBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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

}  // namespace
}  // namespace orvale::korrin
