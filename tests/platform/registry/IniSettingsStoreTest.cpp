#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/registry/GeneralSettings.h"
#include "platform/registry/IniFormat.h"
#include "platform/registry/IniSettingsStore.h"
#include "platform/registry/SettingsBatch.h"
#include "platform/registry/TypedSettings.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/BoundedChild.h"
#include "tests/support/FileHead.h"
#include "tests/support/FileNearTheLimit.h"
#include "tests/support/KilledAtEachStep.h"
#include "tests/support/LinkedFileLayouts.h"
#include "tests/support/OtherUserProcess.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class IniSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orvale-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "Halvern" / "Orvale.ini";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Slurp() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void WriteFile(const std::string& bytes) const {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << bytes;
  }
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string ReadValue(SettingsStore&& store, const std::string& section, const std::string& key) {
    return ReadValue(store, section, key);
  }
  static std::string ReadValue(SettingsStore& store, const std::string& section,
                               const std::string& key) {
    std::string value;
    return store.Read(section, key, value, false) ? value : "(missing)";
  }
  fs::path dir_;
  fs::path file_;
};

TEST_F(IniSettingsStoreTest, AwkwardTextsRoundTripThroughTheFile) {
  const std::vector<std::string> texts = {
      "",        " lead",      "trail ",   "  both  ", " ",         "a\r\nb",  "\n",
      "\r",      "\tx\t",      "back\\slash", "\\",     "\\s",       "\\x41",   "a=b=c",
      "=start",  "[section]",  ";not a comment", "#hash", "]",       "\x01\x7f", "caf\xC3\xA9",
      std::string("nul\0byte", 8), "x\\",
  };
  {
    IniSettingsStore store(file_);
    std::string scratch;
    store.Read("Odd ]Section[ ", "x", scratch, true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(store.Write("Odd ]Section[ ", "Value " + std::to_string(i), texts[i]));
      ASSERT_TRUE(store.Write("Odd ]Section[ ", texts[i] + "#key" + std::to_string(i), "k"));
    }
  }
  IniSettingsStore reopened(file_);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(ReadValue(reopened, "odd ]section[ ", "Value " + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(ReadValue(reopened, "Odd ]Section[ ", texts[i] + "#key" + std::to_string(i)), "k") << i;
  }
  // Every line is a section, a value or empty: nothing in the file is taken for a comment.
  const SettingsSections parsed = ParseIniSettings(Slurp());
  ASSERT_EQ(parsed.Sections().size(), 1u);
  for (const auto& entry : parsed.Sections()[0].Entries()) EXPECT_FALSE(entry.Raw) << entry.Value;
}

// Text as Windows programs and editors keep it reads, and takes a change: single-byte code
// pages, lines that end in CR alone, tabs.
TEST_F(IniSettingsStoreTest, TextOfEveryKindAWindowsFileHoldsIsReadAndWritten) {
  struct Case {
    const char* name;
    std::string text;
    std::string value;  // of CurrentVersion/Operator
  };
  const Case cases[] = {
      {"Latin-1", "[CurrentVersion]\r\nOperator=J\xFCrgen M\xFCller\r\n", "J\xFCrgen M\xFCller"},
      {"UTF-8", "[CurrentVersion]\nOperator=J\xC3\xBCrgen\n", "J\xC3\xBCrgen"},
      {"lines that end in CR", "[CurrentVersion]\rOperator=Ann\rA=1\r", "Ann"},
      {"a tab inside a value", "[CurrentVersion]\r\n\tOperator =\tAnn\tLee\r\n", "Ann\tLee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.text);
    IniSettingsStore store(file_);
    int reports = 0;
    store.SetProblemReport([&reports](const RunError&) { ++reports; });
    EXPECT_EQ(ReadValue(store, "CurrentVersion", "Operator"), c.value);
    EXPECT_TRUE(store.Write("CurrentVersion", "B", "2"));
    EXPECT_EQ(ReadValue(IniSettingsStore(file_), "CurrentVersion", "Operator"), c.value);
    EXPECT_NE(Slurp().find("B=2\r\n"), std::string::npos);
    EXPECT_EQ(reports, 0);
  }
}

// A file the store cannot read as text (binary data, another encoding, lines that break
// where none end) is left as it is, byte for byte: the settings live in memory, and the
// user is told once.
TEST_F(IniSettingsStoreTest, AFileThatIsNoTextIsLeftAsItIsAndTheSettingsLiveInMemory) {
  std::mt19937 random(41);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string noiseWithoutNul = noise;
  for (char& c : noiseWithoutNul) c = c == '\0' ? 'x' : c;
  const auto utf16 = [](std::string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", noise},
      {"random bytes without NUL", noiseWithoutNul},
      {"UTF-16 LE", utf16("[CurrentVersion]\r\nA=1\r\n", false)},
      {"UTF-16 BE", utf16("[CurrentVersion]\r\nA=1\r\n", true)},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0[\0\0\0", 8)},
      {"a NUL in a value", std::string("[CurrentVersion]\r\nA=1\0\r\n", 23)},
      {"a control byte in a value", "[CurrentVersion]\r\nA=\x1B[1m\r\n"},
      {"a CR amid lines that end in CR LF", "[CurrentVersion]\r\nA=1\rB=2\r\n"},
      {"a CR amid lines that end in LF", "[CurrentVersion]\nA=1\rB=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    IniSettingsStore store(file_);
    std::vector<RunError> reports;
    store.SetProblemReport([&reports](const RunError& e) { reports.push_back(e); });
    EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "(missing)");
    std::string value;
    EXPECT_FALSE(store.Read("Toolbox", "Left", value, true));
    EXPECT_FALSE(store.Write("Toolbox", "Left", "5"));
    EXPECT_FALSE(store.Write("Toolbox", "Top", "6"));
    EXPECT_EQ(ReadValue(store, "Toolbox", "Left"), "5");
    EXPECT_EQ(ReadValue(store, "Toolbox", "Top"), "6");
    EXPECT_TRUE(Slurp() == c.bytes);
    EXPECT_EQ(reports.size(), 1u);
    if (reports.empty()) continue;
    EXPECT_EQ(reports[0].Number, errnum::kInvalidFileFormat);
    EXPECT_NE(reports[0].Description.find(file_.string()), std::string::npos) << reports[0].Description;
    EXPECT_EQ(Names(file_.parent_path()), std::vector<std::string>{"Orvale.ini"});
  }
}

TEST_F(IniSettingsStoreTest, ReadsAHandWrittenFile) {
  WriteFile(
      "; settings of Orvale\n"
      "[currentversion]\r\n"
      "  Open File Filter = 3  \n"
      "Open File Dir=C:\\data\\Mirrors\n"
      "# a comment\n"
      "Save File Dir = \\s spaced \\s\n"
      "[Toolbox]\n");
  IniSettingsStore store(file_);
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "OPEN FILE FILTER"), "3");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "Open File Dir"), "C:\\data\\Mirrors");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "Save File Dir"), "  spaced  ");
  EXPECT_EQ(ReadValue(store, "Toolbox", "Shape"), "(missing)");
}

TEST_F(IniSettingsStoreTest, SectionsAreCreatedByReadsOnly) {
  IniSettingsStore store(file_);
  EXPECT_FALSE(store.Write("CurrentVersion", "k", "v"));
  EXPECT_FALSE(fs::exists(file_));
  std::string value;
  EXPECT_FALSE(store.Read("CurrentVersion", "k", value, true));  // creates folder, file, section
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\n");
  EXPECT_TRUE(store.Write("CurrentVersion", "k", "v"));
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nk=v\r\n");
  store.Delete("CURRENTVERSION", "K");
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\n");
}

TEST_F(IniSettingsStoreTest, WritesLeaveNoTemporaryFiles) {
  IniSettingsStore store(file_);
  std::string value;
  store.Read("CurrentVersion", "k", value, true);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.Write("CurrentVersion", "k", std::to_string(i)));
  EXPECT_EQ(Names(file_.parent_path()), (std::vector<std::string>{"Orvale.ini"}));  // no lock file either
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "k"), "19");
}

// Writers killed before their file took the settings file's place left their temporary
// files, and a writer by name its folder; the next write clears them. What is not theirs
// stays: another file's, another user's, a link, a name not of the pattern.
TEST_F(IniSettingsStoreTest, AWriteClearsWhatKilledWritersOfTheFileLeft) {
  WriteFile("[CurrentVersion]\r\nA=1\r\n");
  const fs::path folder = file_.parent_path();
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    RunError error;
    const std::unique_ptr<AtomicFileWriter> output = AtomicFileWriter::Open(file_, error);
    const std::unique_ptr<AtomicFileWriter> second = AtomicFileWriter::Open(file_, error);
    const std::unique_ptr<AtomicFileWriter> byName = AtomicFileWriter::OpenForWritingByName(file_, error);
    if (output && second && byName && output->Write(std::string(1 << 20, 'x'), error)) ::_exit(0);  // as kill -9 leaves it
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Names(folder).size(), 4u);
  const std::vector<std::string> notTheirs = {"Orvale.ini.tmp-", "Orvale.ini.tmp-AbC12", "Orvale.ini.tmp-AbC1234",
                                              "Other.ini.tmp-AbC123", "Orvale.ini.tmp-Link00",
                                              "Orvale.ini.tmp-Users0"};
  for (const std::string& name : notTheirs) {
    if (name == "Orvale.ini.tmp-Link00") {
      fs::create_symlink("Orvale.ini", folder / name);
    } else {
      std::ofstream(folder / name) << "kept";
    }
  }
  const bool otherUser = ::geteuid() == 0;  // root gives one file to another user
  if (otherUser) {
    ASSERT_EQ(::chown((folder / "Orvale.ini.tmp-Users0").c_str(), 65534, 65534), 0);
  }

  IniSettingsStore store(file_);
  ASSERT_TRUE(store.Write("CurrentVersion", "B", "2"));

  std::vector<std::string> expected = notTheirs;
  if (!otherUser) expected.erase(std::find(expected.begin(), expected.end(), "Orvale.ini.tmp-Users0"));
  expected.push_back("Orvale.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(folder), expected);
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=1\r\nB=2\r\n");
}

// A settings file with a second name is written in its place. A store killed at any step
// of a write, as at the program's quit, leaves a file the next start reads whole, with the
// old value or the new and every other; it never calls the file unusable, and its next
// write keeps every value and leaves nothing beside the file.
TEST_F(IniSettingsStoreTest, AStoreKilledAtAnyStepOfAWriteInPlaceLosesNoSetting) {
  constexpr int kKeys = 6000;  // several of the writer's pieces
  std::string text = "[Keys]\r\n";
  for (int i = 0; i < kKeys; ++i) text += "K" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
  const fs::path second = file_.parent_path() / "second.ini";
  testing::KillAtEachStep(
      [&] {
        fs::remove_all(dir_);
        WriteFile(text);
        fs::create_hard_link(file_, second);
      },
      [&] {
        IniSettingsStore store(file_);
        return store.Write("Keys", "K0", "changed") && store.Problem().Number == 0;
      },
      [&](WriteStep) {
        IniSettingsStore next(file_);
        const std::string first = ReadValue(next, "Keys", "K0");
        EXPECT_TRUE(first == "value0" || first == "changed") << first;
        EXPECT_EQ(ReadValue(next, "Keys", "K" + std::to_string(kKeys - 1)), "value" + std::to_string(kKeys - 1));
        EXPECT_EQ(next.Problem().Number, 0) << next.Problem().Description;
        ASSERT_TRUE(next.Write("Keys", "After", "1"));
        IniSettingsStore then(file_);
        EXPECT_EQ(ReadValue(then, "Keys", "K0"), first);
        EXPECT_EQ(ReadValue(then, "Keys", "After"), "1");
        EXPECT_EQ(ReadValue(then, "Keys", "K" + std::to_string(kKeys - 1)), "value" + std::to_string(kKeys - 1));
        EXPECT_EQ(Names(file_.parent_path()), (std::vector<std::string>{"Orvale.ini", "second.ini"}));
      });
}

TEST_F(IniSettingsStoreTest, TwoStoresOnOneFileKeepEachOthersValues) {
  IniSettingsStore first(file_);
  IniSettingsStore second(file_);
  std::string value;
  first.Read("CurrentVersion", "x", value, true);
  ASSERT_TRUE(first.Write("CurrentVersion", "A", "1"));
  ASSERT_TRUE(second.Write("CurrentVersion", "B", "2"));  // sees the section made by the first
  ASSERT_TRUE(first.Write("CurrentVersion", "A", "3"));
  EXPECT_EQ(ReadValue(second, "CurrentVersion", "A"), "3");
  EXPECT_EQ(ReadValue(first, "CurrentVersion", "B"), "2");
}

// The reads of a batch share one reading of the file: what another copy writes
// meanwhile shows from the next batch on, never half of it inside this one.
TEST_F(IniSettingsStoreTest, TheReadsOfABatchSeeOneStateOfTheFile) {
  WriteFile("[CurrentVersion]\nA=1\n");
  IniSettingsStore mine(file_);
  IniSettingsStore other(file_);
  {
    ScopedSettingsStore installed(mine);
    const ScopedSettingsReadBatch outer;
    EXPECT_EQ(ReadValue(mine, "CurrentVersion", "A"), "1");
    ASSERT_TRUE(other.Write("CurrentVersion", "A", "2"));
    ASSERT_TRUE(other.Write("CurrentVersion", "B", "3"));
    {
      const ScopedSettingsReadBatch inner;  // batches nest
      EXPECT_EQ(ReadValue(mine, "CurrentVersion", "A"), "1");
    }
    EXPECT_EQ(ReadValue(mine, "CurrentVersion", "A"), "1");
    EXPECT_EQ(ReadValue(mine, "CurrentVersion", "B"), "(missing)");
  }
  EXPECT_EQ(ReadValue(mine, "CurrentVersion", "A"), "2");
  EXPECT_EQ(ReadValue(mine, "CurrentVersion", "B"), "3");
}

// A write inside a read batch still re-reads the file under the lock: it keeps what
// another copy wrote, and the batch's later reads see the file as written.
TEST_F(IniSettingsStoreTest, AWriteInsideAReadBatchKeepsOtherCopiesValues) {
  IniSettingsStore mine(file_);
  IniSettingsStore other(file_);
  ScopedSettingsStore installed(mine);
  const ScopedSettingsReadBatch reads;
  EXPECT_EQ(ReadValue(mine, "Toolbox", "Left"), "(missing)");
  std::string value;
  EXPECT_FALSE(mine.Read("Toolbox", "Left", value, true));  // creates the section
  EXPECT_FALSE(other.Read("Toolbox", "Top", value, true));  // each copy makes its own
  ASSERT_TRUE(other.Write("Toolbox", "Top", "300"));
  ASSERT_TRUE(mine.Write("Toolbox", "Left", "200"));
  EXPECT_EQ(ReadValue(mine, "Toolbox", "Left"), "200");
  EXPECT_EQ(ReadValue(mine, "Toolbox", "Top"), "300");
  EXPECT_EQ(ReadValue(other, "Toolbox", "Left"), "200");
  EXPECT_EQ(ReadValue(other, "Toolbox", "Top"), "300");
}

TEST_F(IniSettingsStoreTest, ConcurrentWritersLoseNoValue) {
  {
    IniSettingsStore store(file_);
    std::string value;
    store.Read("CurrentVersion", "x", value, true);
  }
  constexpr int kWriters = 4;
  constexpr int kValuesEach = 25;
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([this, w, &failed] {
      IniSettingsStore store(file_);  // each thread its own store, like separate copies
      for (int i = 0; i < kValuesEach; ++i) {
        if (!store.Write("CurrentVersion", "W" + std::to_string(w) + "-" + std::to_string(i), std::to_string(i)))
          ++failed;
      }
    });
  for (auto& t : writers) t.join();
  // No writer took another's file in progress for one left by a killed writer.
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(Names(file_.parent_path()), std::vector<std::string>{"Orvale.ini"});
  IniSettingsStore store(file_);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValuesEach; ++i)
      EXPECT_EQ(ReadValue(store, "CurrentVersion", "W" + std::to_string(w) + "-" + std::to_string(i)),
                std::to_string(i));
}

TEST_F(IniSettingsStoreTest, AGarbageFileReadsWhatItCanAndKeepsTheRest) {
  const std::string garbage = "\xe9\xff junk\n"
                              "orphan=before any section\n"
                              "[Broken\n"
                              "[CurrentVersion]\n"
                              "no equals sign here\n"
                              "=no key\n"
                              "Surface Levels=1E20\n"
                              "Open File Filter=2\n"
                              "Open File Filter=3\n"
                              "\\xZZ=bad escape\n";
  WriteFile(garbage);
  IniSettingsStore store(file_);
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "Open File Filter"), "3");  // the last one wins
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "\\xZZ"), "bad escape");
  {
    ScopedSettingsStore installed(store);
    const GeneralSettings s = ReadGeneralSettings({1024, 768, 4, 18});
    EXPECT_EQ(s.SurfaceLevels, 100);
    EXPECT_EQ(s.OpenFileFilter, 3);
  }
  // A write keeps the lines it could not read.
  ASSERT_TRUE(store.Write("CurrentVersion", "Line Size", "200"));
  const std::string rewritten = Slurp();
  for (const char* kept : {"junk", "orphan=before any section", "[Broken", "no equals sign here",
                           "=no key"})
    EXPECT_NE(rewritten.find(kept), std::string::npos) << kept;
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "Line Size"), "200");
}

TEST_F(IniSettingsStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
  fs::create_directories(file_);  // a folder where the file should be
  IniSettingsStore store(file_);
  std::string value;
  EXPECT_FALSE(store.Read("CurrentVersion", "k", value, true));
  EXPECT_FALSE(store.Write("CurrentVersion", "k", "v"));
  EXPECT_TRUE(fs::is_directory(file_));
}

// A store's write of Camera/Gain=7 into `file`, its section made first.
bool WriteGain(const char* file) {
  IniSettingsStore store(file);
  std::string value;
  store.Read("Camera", "Gain", value, true);
  return store.Write("Camera", "Gain", "7");
}

TEST_F(IniSettingsStoreTest, AWriteThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  testing::ExpectWritesThroughLinks(WriteGain, "[Camera]\r\nGain=7\r\n");
}

TEST_F(IniSettingsStoreTest, AWriteInEveryFileSituation) {
  testing::ExpectWritesInEveryFileSituation("cam.ini", WriteGain, "[Camera]\r\nGain=7\r\n");
}


// A settings file made read-only on purpose is left as it is: the store goes on with its
// settings in memory, says so once, and writes them all when the file can be written again.
TEST_F(IniSettingsStoreTest, AReadOnlyFileKeepsTheSettingsInMemoryUntilItCanBeWritten) {
  const std::string original = "[CurrentVersion]\r\nA=1\r\n";
  WriteFile(original);
  ::chmod(file_.c_str(), 0444);
  IniSettingsStore store(file_);
  std::vector<int> reports;
  store.SetProblemReport([&reports](const RunError& e) { reports.push_back(e.Number); });
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "1");
  EXPECT_EQ(reports.size(), 1u);  // said when read, before a change is lost
  EXPECT_FALSE(store.Write("CurrentVersion", "A", "2"));
  EXPECT_FALSE(store.Write("CurrentVersion", "B", "3"));
  std::string value;
  EXPECT_FALSE(store.Read("Toolbox", "Left", value, true));
  EXPECT_FALSE(store.Write("Toolbox", "Left", "5"));
  store.Delete("CurrentVersion", "B");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "2");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "B"), "(missing)");
  EXPECT_EQ(ReadValue(store, "Toolbox", "Left"), "5");
  EXPECT_EQ(Slurp(), original);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], errnum::kPermissionDenied);
  EXPECT_EQ(store.Problem().Number, errnum::kPermissionDenied);

  ::chmod(file_.c_str(), 0644);
  EXPECT_TRUE(store.Write("CurrentVersion", "C", "4"));
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=2\r\nC=4\r\n\r\n[Toolbox]\r\nLeft=5\r\n");
  EXPECT_EQ(reports.size(), 1u);
}

// Anything else that keeps the store from its file is reported once too, as no choice of
// the user's.
TEST_F(IniSettingsStoreTest, AFileThatCannotBeReadIsReportedOnce) {
  fs::create_directories(file_);
  IniSettingsStore store(file_);
  std::vector<int> reports;
  store.SetProblemReport([&reports](const RunError& e) { reports.push_back(e.Number); });
  std::string value;
  EXPECT_FALSE(store.Read("CurrentVersion", "k", value, true));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.Write("CurrentVersion", "k", std::to_string(i)));
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "k"), "2");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], errnum::kPathFileAccessError);
  EXPECT_TRUE(fs::is_directory(file_));
}

// A file far larger than any settings file (here 2 GB, mostly a hole) is refused without
// being read, and never written over.
TEST_F(IniSettingsStoreTest, AFileLargerThanAnySettingsFileIsRefusedAndKept) {
  const std::string head = "[CurrentVersion]\r\nA=1\r\n";
  WriteFile(head);
  fs::resize_file(file_, std::uintmax_t{2} << 30);
  EXPECT_TRUE(testing::RunsWithinBounds([this] {
    IniSettingsStore store(file_);
    std::string value;
    const bool read = store.Read("CurrentVersion", "A", value, false);
    const bool written = store.Write("CurrentVersion", "A", "2");
    const std::string reason = store.Problem().Description;
    if (read || written || reason.find("larger than 16 MB") == std::string::npos ||
        reason.find(file_.string()) == std::string::npos) {
      std::fprintf(stderr, "read %d, written %d: %s\n", read, written, reason.c_str());
      throw 1;
    }
  }));
  EXPECT_EQ(fs::file_size(file_), std::uintmax_t{2} << 30);
  EXPECT_EQ(testing::FileHead(file_, head.size()), head);
}

// The typed calls hand the store names that live only for the call: what the store keeps
// for a file that cannot take it owns its names, and the file gets exactly these once it
// can be written.
TEST_F(IniSettingsStoreTest, TypedCallsOnAnUnusableFileAreKeptAndWrittenOnceItIsUsable) {
  const std::string original = "[CurrentVersion]\r\nA=1\r\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    std::function<void(const fs::path&)> mend;
  };
  const Case cases[] = {
      {"read-only", [](const fs::path& f) { ::chmod(f.c_str(), 0444); },
       [](const fs::path& f) { ::chmod(f.c_str(), 0644); }},
      {"a folder in its place",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directories(f / "inside");
       },
       [&original](const fs::path& f) {
         fs::remove_all(f);
         std::ofstream(f, std::ios::binary) << original;
       }},
      {"too large", [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{2} << 30); },
       [&original](const fs::path& f) { fs::resize_file(f, original.size()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_);
    WriteFile(original);
    c.spoil(file_);
    {
      IniSettingsStore store(file_);
      ScopedSettingsStore installed(store);
      EXPECT_EQ(GetSettingString("CurrentVersion", "B", "none"), "none");
      EXPECT_EQ(GetSettingString("ToolboxWindowPlacement", "Left", "10"), "10");
      SaveSettingString("CurrentVersion", "B", "2");
      SaveSettingLong("ToolboxWindowPlacement", "Left", 5);
      EXPECT_EQ(GetSettingString("CurrentVersion", "B", "none"), "2");
      EXPECT_EQ(GetSettingLong("ToolboxWindowPlacement", "Left", 0, 100, 10), 5);
      EXPECT_NE(store.Problem().Number, 0);
      c.mend(file_);
      SaveSettingString("CurrentVersion", "C", "3");
    }
    EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n"
                       "[ToolboxWindowPlacement]\r\nLeft=5\r\n");
  }
}

// A file that a change, line ends and all, would take past the limit is not written: the
// change stays in memory, and the reason is the limit's.
TEST_F(IniSettingsStoreTest, AWriteThatWouldPassTheLimitLeavesTheFileAsItWas) {
  fs::create_directories(file_.parent_path());
  testing::ExpectWritesNearTheLimit(file_, [](const fs::path& file) {
    IniSettingsStore store(file);
    EXPECT_NE(ReadValue(store, "Camera", "Pad"), "(missing)");
    const bool written = store.Write("Camera", "Gain", "7");
    EXPECT_EQ(ReadValue(store, "Camera", "Gain"), "7");
    if (!written) {
      EXPECT_NE(store.Problem().Description.find("Invalid file format: larger than 16 MB"), std::string::npos)
          << store.Problem().Description;
    }
    return written;
  });
}

// Another program keeps the settings folder's lock: reads, and the sections they create,
// do not wait for it; the writes of a batch wait once, then fail at once, and the store
// keeps them all in memory and says so once; once the lock is let go, the next write
// takes them to the file.
TEST_F(IniSettingsStoreTest, ALockAnotherProgramKeepsIsWaitedForOnceABatchAndNeverByReads) {
  WriteFile("[CurrentVersion]\r\nA=1\r\n");
  std::optional<testing::OtherUserProcess> holder;
  holder.emplace(std::vector<std::string>{"flock", "-x", file_.parent_path().string(), "sh", "-c", "echo held; exec cat"},
                 false);
  ASSERT_TRUE(holder->Started());
  ASSERT_EQ(holder->ReadLine(), "held");
  IniSettingsStore store(file_);
  std::vector<std::string> reports;
  store.SetProblemReport([&reports](const RunError& e) { reports.push_back(e.Description); });
  const std::uint64_t waits = FolderLock::WaitsSoFar();
  {
    ScopedSettingsStore installed(store);
    const ScopedSettingsReadBatch batch;
    EXPECT_EQ(GetSettingString("CurrentVersion", "A", ""), "1");
    EXPECT_EQ(GetSettingString("Toolbox", "Left", "10"), "10");  // creates the section
    EXPECT_EQ(FolderLock::WaitsSoFar(), waits);
    SaveSettingString("CurrentVersion", "A", "2");
    SaveSettingString("Toolbox", "Left", "20");
    SaveSettingString("Toolbox", "Top", "30");
    EXPECT_EQ(FolderLock::WaitsSoFar(), waits + 1);
    EXPECT_EQ(GetSettingString("Toolbox", "Top", ""), "30");
  }
  EXPECT_EQ(FolderLock::WaitsSoFar(), waits + 1);
  std::string value;
  EXPECT_FALSE(store.Read("Grid_Window", "Top", value, true));  // outside a batch too
  EXPECT_EQ(FolderLock::WaitsSoFar(), waits + 1);
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=1\r\n");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Path/File access error: " + file_.string() + " is locked by another program");

  holder.reset();  // lets the lock go
  ASSERT_TRUE(store.Write("CurrentVersion", "B", "3"));
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=2\r\nB=3\r\n\r\n[Toolbox]\r\nLeft=20\r\nTop=30\r\n\r\n[Grid_Window]\r\n");
}

// The reads of a batch that find their sections missing, as a first start does, write
// the file once, when the batch ends: the file is untouched until then.
TEST_F(IniSettingsStoreTest, TheSectionsABatchCreatesAreWrittenTogetherAtItsEnd) {
  const std::string original = "[Board]\r\nLatency=16\r\n";
  WriteFile(original);
  const std::optional<FileIdentity> before = FileIdentity::Of(file_);
  IniSettingsStore store(file_);
  {
    ScopedSettingsStore installed(store);
    const ScopedSettingsReadBatch reads;
    EXPECT_EQ(GetSettingLong("CurrentVersion", "Open File Filter", 1, 3, 2), 2);
    EXPECT_EQ(GetSettingString("Toolbox", "Left", "10"), "10");
    EXPECT_EQ(GetSettingString("Grid_Window", "Top", "20"), "20");
    EXPECT_EQ(GetSettingString("Toolbox", "Top", "30"), "30");
    EXPECT_TRUE(FileIdentity::Of(file_) == before);
    EXPECT_EQ(Slurp(), original);
  }
  EXPECT_EQ(Slurp(), original + "\r\n[CurrentVersion]\r\n\r\n[Toolbox]\r\n\r\n[Grid_Window]\r\n");
}

// An editor's save that lands while the store writes a change is read again: the file
// keeps the editor's values and the store's change, and the store reads both.
TEST_F(IniSettingsStoreTest, AnEditorsSaveDuringAWriteIsKeptWithTheChange) {
  WriteFile("[CurrentVersion]\r\nA=1\r\n");
  bool saved = false;
  IniSettingsStore store(file_, [&saved](const fs::path& file) {
    if (saved) return;
    saved = true;
    const fs::path edited = file.string() + "~";
    std::ofstream(edited, std::ios::binary) << "[CurrentVersion]\nA=1\nEdited=yes\n";
    fs::rename(edited, file);
  });
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "1");
  EXPECT_TRUE(store.Write("CurrentVersion", "B", "2"));
  EXPECT_EQ(Slurp(), "[CurrentVersion]\r\nA=1\r\nEdited=yes\r\nB=2\r\n");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "Edited"), "yes");
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "B"), "2");
}

// /proc/kmsg is a regular file whose read waits for the kernel's next message: as the
// settings file it reads as no settings, at once.
TEST_F(IniSettingsStoreTest, AFileWhoseReadBlocksReadsAsUnreadable) {
  if (::access("/proc/kmsg", R_OK) != 0) GTEST_SKIP() << "/proc/kmsg is not readable here (it needs root)";
  fs::create_directories(file_.parent_path());
  fs::create_symlink("/proc/kmsg", file_);
  EXPECT_TRUE(testing::RunsWithinBounds([this] {
    IniSettingsStore store(file_);
    std::string value;
    if (store.Read("CurrentVersion", "A", value, true) || store.Write("CurrentVersion", "A", "1")) throw 1;
    if (store.Problem().Number != errnum::kPathFileAccessError) throw 2;
  }));
}

// Many reads of a file of 100,000 values in 50,000 sections, outside any batch, each
// right after the file was written: the file is parsed in one pass, and not again while
// its text is the same.
TEST_F(IniSettingsStoreTest, ManyReadsOfAFileOfManyValuesAndSectionsFinish) {
  std::string text;
  for (int i = 0; i < 50000; ++i) {
    text += "[S" + std::to_string(i) + "]\r\na=" + std::to_string(i) + "\r\nB=x\r\n";
  }
  WriteFile(text);
  EXPECT_TRUE(testing::RunsWithinBounds(
      [this] {
        IniSettingsStore store(file_);
        for (int i = 0; i < 200; ++i) {
          std::string value;
          if (!store.Read("s" + std::to_string(i * 250), "A", value, false) || value != std::to_string(i * 250)) throw 1;
        }
        if (!store.Write("S49999", "a", "new")) throw 2;
        if (ReadValue(store, "S49999", "A") != "new") throw 3;
      },
      std::size_t{1} << 30));
}

// Another program's change shows at the next read, also when it keeps the file's size
// and its time of last modification: a kept reading is used only while the file keeps
// its identity, change time included.
TEST_F(IniSettingsStoreTest, AChangeThatKeepsSizeAndTimeIsSeenAtTheNextRead) {
  WriteFile("[CurrentVersion]\r\nA=1\r\n");
  IniSettingsStore store(file_);
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "1");
  std::ofstream(file_, std::ios::binary | std::ios::in | std::ios::out) << "[CurrentVersion]\r\nA=2\r\n";
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "2");  // just written: read again anyway

  // Settled (file times tick coarsely, so a kept reading waits for that), then changed
  // in place with its modification time put back.
  std::this_thread::sleep_for(std::chrono::seconds(5));
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "2");
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  std::ofstream(file_, std::ios::binary | std::ios::in | std::ios::out) << "[CurrentVersion]\r\nA=3\r\n";
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), times, 0), 0);
  EXPECT_EQ(ReadValue(store, "CurrentVersion", "A"), "3");
}

TEST_F(IniSettingsStoreTest, TheDefaultFileFollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(DefaultSettingsFile(), fs::path("/tmp/xdg/Halvern/Orvale.ini"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  const fs::path home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(DefaultSettingsFile(), home / ".config/Halvern/Orvale.ini");
  }
  if (oldXdg) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace orvale
