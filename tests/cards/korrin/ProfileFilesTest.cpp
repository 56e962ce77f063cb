// The profile-string exports as a client reaches them: writes leave the user's folder
// holding the file alone, a file in a folder that does not exist is not written, a file
// reached through a symbolic link is written where the link points, and a program writing
// its profile keeps no other writer in the folder from its turn.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile/PrivateProfile.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/registry/IniSettingsStore.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FileNearTheLimit.h"
#include "tests/support/KilledAtEachStep.h"
#include "tests/support/LinkedFileLayouts.h"
#include "tests/support/WrittenFileSituations.h"
#include "tests/support/TempConfigHome.h"

namespace orvale::korrin {
namespace {

namespace fs = std::filesystem;

using WriteProfileString = std::int32_t(const char*, const char*, const char*, const char*);

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ProfileFilesTest, WritesLeaveNoLockFileAndNeedTheirFolder) {
  testing::TempConfigHome home;
  void* library = dlopen(KORRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* write = reinterpret_cast<WriteProfileString*>(dlsym(library, "KR_WritePrivateProfileString"));
  ASSERT_NE(write, nullptr);

  EXPECT_EQ(write("Board", "Latency", "16", "krg.ini"), 1);  // the Windows folder's stand-in
  EXPECT_EQ(write("Board", "Latency", "32", "krg.ini"), 1);
  const fs::path own = home.Folder() / "own.ini";
  EXPECT_EQ(write("S", "K", "v", own.c_str()), 1);
  EXPECT_EQ(write("S", "K", nullptr, own.c_str()), 1);
  EXPECT_EQ(Names(home.Folder()), (std::vector<std::string>{"Halvern", "own.ini"}));
  EXPECT_EQ(Names(home.Folder() / "Halvern"), std::vector<std::string>{"krg.ini"});

  const fs::path missing = home.Folder() / "gone" / "krg.ini";
  EXPECT_EQ(write("Board", "Latency", "16", missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(home.Folder() / "gone"));
  dlclose(library);
}

// Runs `check` with the library's KR_WritePrivateProfileString writing Camera/Gain=7.
void WithGainWriter(const std::function<void(const std::function<bool(const char*)>&)>& check) {
  void* library = dlopen(KORRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto* write = reinterpret_cast<WriteProfileString*>(dlsym(library, "KR_WritePrivateProfileString"));
  ASSERT_NE(write, nullptr);
  check([write](const char* file) { return write("Camera", "Gain", "7", file) == 1; });
  dlclose(library);
}

TEST(ProfileFilesTest, AWriteThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  WithGainWriter([](const auto& write) { testing::ExpectWritesThroughLinks(write, "[Camera]\r\nGain=7\r\n"); });
}

// A read-only file fails (0) and is left as it is; hard links, owners and modes are kept.
TEST(ProfileFilesTest, AWriteInEveryFileSituation) {
  WithGainWriter([](const auto& write) {
    testing::ExpectWritesInEveryFileSituation("krg.ini", write, "[Camera]\r\nGain=7\r\n");
  });
}

// A korrin32 program that writes its profile without pause, beside the program in the
// settings folder, takes the folder's lock again and again: the program's settings writes,
// which wait for it in its queue, all go through meanwhile.
TEST(ProfileFilesTest, SettingsWritesGoThroughBesideAProgramWritingItsProfileWithoutPause) {
  testing::TempConfigHome home;
  const fs::path profile = home.Folder() / "Halvern" / "krg.ini";
  fs::create_directories(profile.parent_path());
  {
    // Large enough that each of its updates holds the lock for a while.
    std::ofstream padded(profile, std::ios::binary);
    padded << "[Padding]\r\n";
    for (int n = 0; n < 20000; ++n) padded << "P" << n << '=' << std::string(200, 'p') << "\r\n";
  }
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    void* library = dlopen(KORRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
    auto* write = library ? reinterpret_cast<WriteProfileString*>(dlsym(library, "KR_WritePrivateProfileString")) : nullptr;
    if (write == nullptr) ::_exit(2);
    for (unsigned n = 0;; ++n) write("Board", "Frames", std::to_string(n).c_str(), "krg.ini");
  }
  // Once it writes.
  const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (testing::FileText(profile).find("[Board]") == std::string::npos && std::chrono::steady_clock::now() < hang)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  IniSettingsStore store(DefaultSettingsFile());
  std::string value;
  store.Read("CurrentVersion", "K0", value, true);
  int failed = 0;
  // Fewer under the sanitizers, where each of its updates takes ten times as long.
  constexpr int kWrites = testing::kAddressSpaceReserved ? 60 : 300;
  for (int n = 0; n < kWrites; ++n) {
    if (!store.Write("CurrentVersion", "K" + std::to_string(n), std::to_string(n))) ++failed;
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_NE(testing::FileText(profile).find("[Board]"), std::string::npos);
  EXPECT_EQ(failed, 0) << store.Problem().Description;
  IniSettingsStore reread(DefaultSettingsFile());
  for (int n = 0; n < kWrites; n += 37) {
    ASSERT_TRUE(reread.Read("CurrentVersion", "K" + std::to_string(n), value, false)) << n;
    EXPECT_EQ(value, std::to_string(n));
  }
}

// A write that would take the file past the size limit, line ends and all, fails and
// leaves the file as it was, byte for byte, still readable.
TEST(ProfileFilesTest, AWriteThatWouldPassTheLimitFailsAndKeepsTheFile) {
  testing::TempConfigHome home;
  WithGainWriter([&home](const auto& write) {
    testing::ExpectWritesNearTheLimit(home.Folder() / "large.ini",
                                      [&write](const fs::path& file) { return write(file.c_str()); });
  });
}

// krg.ini with a second name is written in its place. Whatever step a writer of it was
// killed at, the library reads the old value or the new, never a file half written, and
// its next write leaves nothing beside the file.
TEST(ProfileFilesTest, AFileWhoseWriterWasKilledAtAnyStepReadsWholeAndIsWrittenClean) {
  testing::TempConfigHome home;
  const fs::path folder = home.Folder() / "Halvern";
  const fs::path file = folder / "krg.ini";
  std::string text = "[Board]\r\nLatency=16\r\n[Padding]\r\n";  // several of the writer's pieces
  for (int n = 0; n < 6000; ++n) text += "P" + std::to_string(n) + "=" + std::to_string(n) + "\r\n";
  void* library = dlopen(KORRIN32_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using GetProfileString = std::int32_t(const char*, const char*, const char*, char*, std::int32_t, const char*);
  auto* get = reinterpret_cast<GetProfileString*>(dlsym(library, "KR_GetPrivateProfileString"));
  auto* write = reinterpret_cast<WriteProfileString*>(dlsym(library, "KR_WritePrivateProfileString"));
  ASSERT_NE(get, nullptr);
  ASSERT_NE(write, nullptr);
  const auto value = [get](const char* section, const char* key) {
    char read[32] = {};
    get(section, key, "(missing)", read, sizeof read, "krg.ini");
    return std::string(read);
  };
  const auto prepare = [&] {
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << text;
    fs::create_hard_link(file, folder / "second.ini");
  };
  // The new value is longer: a file cut between two of the writer's pieces runs lines into
  // others.
  const auto change = [] { return PrivateProfile().WriteString("Board", "Latency", "32768000", "krg.ini"); };
  prepare();
  ASSERT_TRUE(change());
  const std::string changed = testing::FileText(file);
  testing::KillAtEachStep(
      prepare, change,
      [&](WriteStep) {
        std::string read;
        ASSERT_TRUE(ReadWholeFile(file, read));
        EXPECT_TRUE(read == text || read == changed) << "not read whole";
        const std::string latency = value("Board", "Latency");
        EXPECT_EQ(latency, read == text ? "16" : "32768000");
        EXPECT_EQ(value("Padding", "P5999"), "5999");
        ASSERT_EQ(write("Board", "Frames", "1", "krg.ini"), 1);
        EXPECT_EQ(value("Board", "Latency"), latency);
        EXPECT_EQ(value("Board", "Frames"), "1");
        EXPECT_EQ(testing::FileText(folder / "second.ini"), testing::FileText(file));
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"krg.ini", "second.ini"}));
      });
  dlclose(library);
}

}  // namespace
}  // namespace orvale::korrin
