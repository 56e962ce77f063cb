// The one opener every reader shares: a regular file (or a link to one) opens, anything
// else is refused at once with a file error, and nothing waits for a FIFO's writer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime/LineInput.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/ReadableFile.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/OtherUserProcess.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class ReadableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvale-readable-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "plain.txt", std::ios::binary) << "one\r\ntwo\r\n";
    fs::create_symlink(folder_ / "plain.txt", folder_ / "link.txt");
    fs::create_symlink(folder_ / "gone.txt", folder_ / "dangling.txt");
    fs::create_directory(folder_ / "folder");
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink(folder_ / "fifo", folder_ / "fifo-link");
    MakeSocket(folder_ / "socket");
  }
  void TearDown() override {
    stopUnblocker_ = true;
    if (unblocker_.joinable()) unblocker_.join();
    if (socket_ >= 0) ::close(socket_);
    fs::remove_all(folder_);
  }

  void MakeSocket(const fs::path& path) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (socket_ < 0 || name.size() >= sizeof address.sun_path) return;
    name.copy(address.sun_path, name.size());
    ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }

  // An opener that waited for the FIFO's writer would hang the test for good; this
  // writer comes after a long while (only a hang runs into it), so that such an opener
  // fails the test instead: it returns only once the writer has come.
  void UnblockFifoLater() {
    unblocker_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!stopUnblocker_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (stopUnblocker_) return;
      writerCame_ = true;
      const int fd = ::open((folder_ / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
  }

  fs::path folder_;
  int socket_ = -1;
  std::thread unblocker_;
  std::atomic<bool> stopUnblocker_{false};
  std::atomic<bool> writerCame_{false};
};

TEST_F(ReadableFileTest, RegularFilesAndLinksToThemOpen) {
  for (const char* name : {"plain.txt", "link.txt"}) {
    std::optional<ReadableFile> file = ReadableFile::Open(folder_ / name);
    ASSERT_TRUE(file) << name;
    EXPECT_EQ(file->SizeWhenOpened(), 10u);
    std::string text;
    RunError error;
    ASSERT_TRUE(file->ReadRest(text, 100, error));
    EXPECT_EQ(text, "one\r\ntwo\r\n");
  }
}

TEST_F(ReadableFileTest, AnythingElseIsRefusedAtOnceWithAFileError) {
  UnblockFifoLater();
  struct Case {
    const char* name;
    int errnoValue;
    int number;
  };
  const Case cases[] = {
      {"missing.txt", ENOENT, errnum::kFileNotFound},
      {"dangling.txt", ENOENT, errnum::kFileNotFound},
      {"folder", EISDIR, errnum::kPathFileAccessError},
      {"fifo", ENODEV, errnum::kPathFileAccessError},
      {"fifo-link", ENODEV, errnum::kPathFileAccessError},
      {"socket", ENODEV, errnum::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    RunError error;
    errno = 0;
    EXPECT_FALSE(ReadableFile::Open(folder_ / c.name, &error)) << c.name;
    EXPECT_FALSE(writerCame_) << c.name;
    EXPECT_EQ(errno, c.errnoValue) << c.name;
    EXPECT_EQ(error.Number, c.number) << c.name;
    EXPECT_NE(error.Description.find((folder_ / c.name).string()), std::string::npos) << c.name;
  }
  RunError error;
  EXPECT_FALSE(ReadableFile::Open("/dev/null", &error));
  EXPECT_EQ(error.Number, errnum::kPathFileAccessError);
}

// Something put in the place of a file after it was judged (a FIFO here, or a device) is
// never opened: what is read is the file judged. The kernel notes each open of the FIFO
// (inotify), so the test sees that none was made, and nothing waits.
TEST_F(ReadableFileTest, SomethingPutInThePlaceOfTheFileJudgedIsNeverOpened) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, (folder_ / "fifo").c_str(), IN_OPEN), 0);
  static fs::path fifo;  // for the hook, which takes no state
  fifo = folder_ / "fifo";
  ReadableFile::AfterJudging() = [](const fs::path& path) { fs::rename(fifo, path); };
  std::optional<ReadableFile> file = ReadableFile::Open(folder_ / "plain.txt");
  ReadableFile::AfterJudging() = nullptr;
  EXPECT_TRUE(fs::is_fifo(folder_ / "plain.txt"));  // the swap was made
  ASSERT_TRUE(file);
  std::string text;
  RunError error;
  ASSERT_TRUE(file->ReadRest(text, 100, error));
  EXPECT_EQ(text, "one\r\ntwo\r\n");
  alignas(inotify_event) char event[sizeof(inotify_event) + 256];
  EXPECT_LT(::read(watch, event, sizeof event), 0) << "the FIFO was opened";
  ::close(watch);
}

TEST_F(ReadableFileTest, TheSharedReadersRefuseAFifoWithoutWaitingForItsWriter) {
  UnblockFifoLater();
  const fs::path fifo = folder_ / "fifo";
  RunError error;
  EXPECT_EQ(FileLineSource::Open(fifo, error), nullptr);
  EXPECT_EQ(error.Number, errnum::kPathFileAccessError);
  std::string text;
  EXPECT_FALSE(ReadWholeFile(fifo, text));
  EXPECT_FALSE(UpdateFileLocked(fifo, [](std::string& t) {
    t += "x";
    return true;
  }));
  EXPECT_FALSE(writerCame_);
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced by a file";
}

// /proc/kmsg is a regular file of size 0 whose read waits for the kernel's next message.
// Every reader reads it as far as it reads at once and then fails with the usual file
// error; it is not handed to code that would open and read it by itself. (Reading it
// takes the kernel messages nobody has read yet; dmesg keeps them.)
TEST_F(ReadableFileTest, AFileWhoseReadBlocksIsAFileErrorNotAHang) {
  if (::access("/proc/kmsg", R_OK) != 0) GTEST_SKIP() << "/proc/kmsg is not readable here (it needs root)";
  const fs::path kmsg = folder_ / "k.ini";
  fs::create_symlink("/proc/kmsg", kmsg);
  EXPECT_TRUE(testing::RunsWithinBounds([&kmsg] {
    const auto expect = [](bool ok, const char* what) {
      if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        throw 1;
      }
    };
    RunError error;
    std::string text;
    expect(!ReadWholeFile(kmsg, text, &error), "read whole");
    expect(error.Number == errnum::kPathFileAccessError, "the whole read's error");
    std::unique_ptr<FileLineSource> lines = FileLineSource::Open(kmsg, error);
    expect(lines != nullptr, "opened for lines");
    std::string line;
    ReadStatus status = ReadStatus::Line;
    while (status == ReadStatus::Line) status = lines->ReadLine(line, error);
    expect(status == ReadStatus::Failed && error.Number == errnum::kPathFileAccessError, "read by lines");
    std::optional<ReadableFile> file = ReadableFile::Open(kmsg);
    expect(file.has_value(), "opened");
    std::vector<std::uint8_t> bytes;
    expect(!file->ReadUpTo(bytes, 1 << 20, error), "read up to a limit");
    expect(!ReadableFile::CheckBeforeHandingOver(kmsg, error), "handed over");
    expect(error.Description == "Invalid file format: the file is empty: " + kmsg.string(), "handed over: reason");
  }));
}

TEST_F(ReadableFileTest, ReadingStopsAtTheLimitInsteadOfTrustingTheSize) {
  std::optional<ReadableFile> file = ReadableFile::Open(folder_ / "plain.txt");
  ASSERT_TRUE(file);
  std::string text;
  RunError error;
  EXPECT_FALSE(file->ReadRest(text, 4, error));
  EXPECT_EQ(error.Number, errnum::kOutOfMemory);
  EXPECT_LE(text.size(), 4u);
}

// Makes a symbolic link `link` to `to`, as the other user when `theirs`.
void MakeLink(const fs::path& to, const fs::path& link, bool theirs) {
  if (theirs) {
    ASSERT_TRUE(testing::RunAsOtherUser({"ln", "-s", to.string(), link.string()}));
  } else {
    fs::create_symlink(to, link);
  }
}

// A symbolic link another user put in a folder other users may write is not followed by a
// reader, as by a writer: root never reads its private file through it. A link of root's
// own there is followed, and so is any link in a folder only root may write.
TEST_F(ReadableFileTest, ALinkAnotherUserPutInAFolderOtherUsersMayWriteIsNotFollowed) {
  if (!testing::CanActAsOtherUser()) GTEST_SKIP() << testing::kNeedsAnotherUser;
  ::chmod(folder_.c_str(), 0755);
  const fs::path secret = folder_ / "secret.txt";
  std::ofstream(secret, std::ios::binary) << "root's own";
  ::chmod(secret.c_str(), 0600);
  struct Case {
    const char* what;
    const char* folder;
    std::function<void(const fs::path& folder)> make;
    bool theirLink;
    bool followed;
  };
  const auto theirs = [](const fs::path& at) {
    ASSERT_EQ(::chown(at.c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
  };
  const auto mode = [](mode_t bits) { return [bits](const fs::path& at) { ::chmod(at.c_str(), bits); }; };
  const Case cases[] = {
      {"their link in their folder", "theirs", theirs, true, false},
      {"their link in a folder every user may write", "open", mode(0777), true, false},
      {"their link in a sticky folder every user may write", "sticky", mode(01777), true, false},
      {"root's link in a folder every user may write", "open-root", mode(0777), false, true},
      {"their link in root's own folder", "roots", mode(0755), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = folder_ / c.folder;
    fs::create_directory(folder);
    c.make(folder);
    const fs::path link = folder / "doc.bmp";
    if (c.folder == std::string("roots")) {
      fs::create_symlink(secret, link);  // root made it theirs: only root could
      ASSERT_EQ(::lchown(link.c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
    } else {
      MakeLink(secret, link, c.theirLink);
    }
    RunError error;
    errno = 0;
    std::optional<ReadableFile> file = ReadableFile::Open(link, &error);
    ASSERT_EQ(file.has_value(), c.followed) << error.Description;
    if (c.followed) {
      std::string text;
      ASSERT_TRUE(file->ReadRest(text, 100, error));
      EXPECT_EQ(text, "root's own");
    } else {
      EXPECT_EQ(errno, EACCES);
      EXPECT_EQ(error.Description, "Permission denied: " + link.string() + ": the symbolic link " + link.string() +
                                       " belongs to another user, in a folder other users may write; it is not followed");
      std::string text;
      EXPECT_FALSE(ReadWholeFile(link, text));
      EXPECT_TRUE(text.empty());
    }
  }
}

// So too for a folder on the way: another user links a folder they may write to root's
// private folder, and root, reading or writing a file under their link, reaches nothing
// there, however the path gets to the link. Root's own link there leads on, and so does
// any link in a folder only root may write.
TEST_F(ReadableFileTest, AFolderLinkAnotherUserPutOnThePathIsNotFollowed) {
  if (!testing::CanActAsOtherUser()) GTEST_SKIP() << testing::kNeedsAnotherUser;
  ::chmod(folder_.c_str(), 0755);
  const fs::path secret = folder_ / "private";
  fs::create_directory(secret);
  ::chmod(secret.c_str(), 0700);
  std::ofstream(secret / "secret.ovd", std::ios::binary) << "root's own";
  const fs::path shared = folder_ / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0777);
  fs::create_directories(shared / "deep");
  ::chmod((shared / "deep").c_str(), 0777);
  fs::create_directories(folder_ / "roots");
  MakeLink(secret, shared / "evil", true);
  MakeLink(secret, shared / "deep" / "evil", true);
  MakeLink(secret, shared / "mine", false);
  fs::create_symlink("../shared/evil", folder_ / "roots" / "through");
  fs::create_symlink(secret, folder_ / "roots" / "given");
  ASSERT_EQ(::lchown((folder_ / "roots" / "given").c_str(), testing::kOtherUser, testing::kOtherGroup), 0);
  struct Case {
    const char* what;
    fs::path folder;
    bool followed;
  };
  const Case cases[] = {
      {"their folder link", shared / "evil", false},
      {"their folder link further down", shared / "deep" / "evil", false},
      {"their folder link with parts after it", shared / "evil" / ".." / "evil", false},
      {"root's link to their folder link", folder_ / "roots" / "through", false},
      {"root's folder link where every user may write", shared / "mine", true},
      {"their folder link in root's own folder", folder_ / "roots" / "given", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunError error;
    std::optional<ReadableFile> file = ReadableFile::Open(c.folder / "secret.ovd", &error);
    EXPECT_EQ(file.has_value(), c.followed) << error.Description;
    if (!c.followed) {
      EXPECT_NE(error.Description.find("belongs to another user, in a folder other users may write; it is not followed"),
                std::string::npos)
          << error.Description;
    }
    EXPECT_EQ(WriteFileAtomically(c.folder / "planted.ovd", "planted", error), c.followed) << error.Description;
    EXPECT_EQ(fs::exists(secret / "planted.ovd"), c.followed);
    fs::remove(secret / "planted.ovd");
    EXPECT_EQ(std::distance(fs::directory_iterator(secret), fs::directory_iterator()), 1);
  }
}

// A group that lists no member is still the group of every user whose primary group it
// is: root's own group may write a folder, and a second user whose primary group is
// root's puts a link there. While the user database names no such user the folder is
// root's alone and the link is followed; in a process that sees a user database naming
// one (its own mount namespace, where /etc/passwd is another file), it is not.
TEST_F(ReadableFileTest, ALinkOfAUserWhosePrimaryGroupMayWriteTheFolderIsNotFollowed) {
  if (!testing::CanActAsOtherUser()) GTEST_SKIP() << testing::kNeedsAnotherUser;
  constexpr uid_t kPeer = 4242;  // named by no user database here
  const group* rootGroup = ::getgrgid(0);
  const passwd* root = ::getpwuid(0);
  if (rootGroup == nullptr || root == nullptr || std::string(rootGroup->gr_name) != root->pw_name ||
      rootGroup->gr_mem[0] != nullptr || ::getpwuid(kPeer) != nullptr) {
    GTEST_SKIP() << "root's group here is not root's private group";
  }
  ::chmod(folder_.c_str(), 0755);
  const fs::path secret = folder_ / "secret.txt";
  std::ofstream(secret, std::ios::binary) << "root's own";
  ::chmod(secret.c_str(), 0600);
  const fs::path shared = folder_ / "group";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
  const fs::path link = shared / "doc.bmp";
  testing::OtherUserProcess peer({"setpriv", "--reuid=" + std::to_string(kPeer), "--regid=0", "--clear-groups", "--",
                                  "ln", "-s", secret.string(), link.string()},
                                 false);
  ASSERT_EQ(peer.Wait(), 0);
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  ASSERT_EQ(st.st_uid, kPeer);

  EXPECT_TRUE(ReadableFile::Open(link));

  const fs::path users = folder_ / "passwd";
  std::ifstream in("/etc/passwd", std::ios::binary);
  std::ofstream(users, std::ios::binary) << in.rdbuf() << "orvale-peer:x:" << kPeer << ":0::/nonexistent:/bin/false\n";
  const fs::path unshared = folder_ / "no-namespace";
  EXPECT_TRUE(testing::RunsWithinBounds([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(users.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0) {
      std::ofstream(unshared) << std::strerror(errno);
      return;
    }
    if (::getpwuid(kPeer) == nullptr) throw 1;
    RunError error;
    if (ReadableFile::Open(link, &error) || errno != EACCES) throw 2;
  }));
  if (fs::exists(unshared)) GTEST_SKIP() << "no mount namespace of its own here";
}

}  // namespace
}  // namespace orvale
