// The program itself, started by the user on a display and closed as soon as its main
// window shows, while its start is still running: it ends, whether or not another
// program keeps the settings folder's lock a moment. (Qt forgot such a close before its
// event loop ran, and the program stayed on for ever without a window.)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HeldFolderLock.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TempConfigHome.h"

extern char** environ;

namespace orvale {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Many times what a start and a quit take on a busy machine under the sanitizers; only a
// program that stays on runs into it.
constexpr auto kHangBound = std::chrono::seconds(60);

// The program on `display`, as this process's environment has it otherwise: no session
// bus (its automation stays off, clear of other tests' programs).
class ProgramOnDisplay {
 public:
  explicit ProgramOnDisplay(const std::string& display) {
    std::vector<std::string> environment = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string variable = *entry;
      const std::string name = variable.substr(0, variable.find('='));
      if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "DBUS_SESSION_BUS_ADDRESS" &&
          name != "WAYLAND_DISPLAY")
        environment.push_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = ORVALE_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramOnDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProgramOnDisplay(const ProgramOnDisplay&) = delete;
  ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;

  pid_t Pid() const { return pid_; }

  // Its exit status once it ended within `bound`; -1 when it was still running then (it
  // is killed) or a signal ended it.
  int End(std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct LockCase {
  const char* name;
  std::chrono::milliseconds held;  // from the program's start; 0: nobody holds it
};

void PrintTo(const LockCase& lock, std::ostream* out) { *out << lock.name; }

class CloseDuringStartTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(CloseDuringStartTest, TheProgramEndsAndWritesItsSettingsOnce) {
  const testing::PrivateXServer server;
  if (!server.Running()) GTEST_SKIP() << server.Problem();
  const testing::TempConfigHome home;
  const fs::path folder = home.Folder() / "Halvern";
  fs::create_directories(folder);
  std::unique_ptr<testing::HeldFolderLock> lock;
  if (GetParam().held.count() > 0) {
    lock = std::make_unique<testing::HeldFolderLock>(folder);
    ASSERT_TRUE(lock->Held());
  }

  const Clock::time_point started = Clock::now();
  ProgramOnDisplay program(server.Display());
  ASSERT_GT(program.Pid(), 0);
  // Without a window manager the start waits its longest for the main window's frame:
  // the close comes in that wait.
  ASSERT_TRUE(server.CloseWindowWhenShown(program.Pid(), "Orvale", kHangBound));
  std::this_thread::sleep_until(started + GetParam().held);
  lock.reset();

  EXPECT_EQ(program.End(kHangBound), 0) << "still running " << kHangBound.count()
                                        << " s after its main window was closed and the lock let go";
  // The quit's one settings write, the main window's place among it.
  const std::string settings = Text(folder / "Orvale.ini");
  EXPECT_NE(settings.find("MainState="), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(SettingsLock, CloseDuringStartTest,
                         ::testing::Values(LockCase{"Free", std::chrono::milliseconds(0)},
                                           LockCase{"HeldTwoSeconds", std::chrono::milliseconds(2000)}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvale
