/*
 * Tests the two INI calls, ZLV_saveIniFile and ZLV_readIniFile, which write a ZlvConfig record as
 * one profile section and read it back. IniTest gives the library an in-memory profile and calls
 * ZLP_init before each test, so it can look at the stored text and make writes fail. IniFileTest
 * gives the library a PrivateProfile over real files and sets the root folder in each test.
 * Reading fills the record with the defaults first and then reads the keys in the fixed order; the
 * first missing or empty key stops it. A failed save reports one message box and leaves the file
 * as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cards/melvex/ConfigRules.h"
#include "cards/melvex/DigitizerLimits.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/ui/MessageService.h"
#include "tests/cards/melvex/CardFixture.h"
#include "tests/cards/melvex/DibTestSupport.h"
#include "tests/support/KilledAtEachStep.h"
#include "tests/support/LinkedFileLayouts.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale::melvex {
namespace {

using testing::CardFixture;
using testing::Request;
using testing::TempFolder;

// Every key a save writes, in the order it writes them: 33 keys, so SignalType is at index 0,
// Contrast at 3, OutputFormat at 21, Color16MEnable at 29 and Color32bitEnable at 32.
// AMissingKeyStopsTheReading uses these indexes. Hue comes before Gamma here, although the record
// holds gamma first.
const char* const kKeys[] = {
    "SignalType",    "InputChannel",   "Brightness",     "Contrast",       "Saturation",    "Hue",
    "Gamma",         "xOffsetPAL",     "xActivePAL",     "xPixelsPAL",     "yOffsetPAL",    "yActivePAL",
    "yPixelsPAL",    "interlacedPAL",  "xOffsetNTSC",    "xActiveNTSC",    "xPixelsNTSC",   "yOffsetNTSC",
    "yActiveNTSC",   "yPixelsNTSC",    "interlacedNTSC", "OutputFormat",   "ExtTrig",       "Flash",
    "ExtTrigEnable", "FlashEnable",    "Gray16Enable",   "Gray256Enable",  "Color256Enable", "Color16MEnable",
    "Color32kEnable", "Color64kEnable", "Color32bitEnable"};

// A record with every field away from its default.
ZlvConfig Sample() {
  ZlvConfig c{};
  c.standard = 1;
  c.signalType = 1;
  c.inputChannel = 1;
  c.brightness = -12;
  c.contrast = 34;
  c.saturation = -56;
  // 2.25 can be held exactly as a float and prints as "2.25" to two decimals, so the round trip
  // can compare the bytes with memcmp.
  c.gamma = 2.25f;
  c.hue = 78;
  c.requestNTSC = Request(11, 700, 350, 13, 480, 240, 0, 1);
  c.requestPAL = Request(21, 900, 640, 23, 580, 480, 1, 1);
  c.outputFormat = 2;
  c.extTrig = 1;
  c.flash = 0;
  c.extTrigEnable = 1;
  c.flashEnable = 1;
  c.gray16Enable = 1;
  c.gray256Enable = 0;
  c.color256Enable = 1;
  c.color16MEnable = 0;
  c.color32kEnable = 1;
  c.color64kEnable = 0;
  c.color32bitEnable = 1;
  return c;
}

class IniTest : public CardFixture {
 protected:
  // The profile is set before ZLP_init, and every INI call in these tests goes through it.
  void SetUp() override {
    Lib().SetProfile(profile);
    ASSERT_EQ(Lib().ZLP_init(), code::kOk);
  }
  // A section holding every key of `c`, less the ones named.
  void WriteAllBut(const ZlvConfig& c, std::vector<std::string> leaveOut) {
    // The whole section is written again on each call, which also brings back any key that an
    // earlier call removed.
    ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &c), code::kOk);
    // Writing a null value removes the key, so each named key is missing from the section, not
    // empty.
    for (const std::string& key : leaveOut) profile.WriteString("Camera", key.c_str(), nullptr, "cam.ini");
  }
  // The values a read leaves in every field it does not reach. Each test reads into a zeroed
  // record, so these values show that the read itself filled them in.
  ZlvConfig Defaults() const { return DefaultConfig(LimitsOf(0), LimitsOf(1)); }

  // The store is shared with the profile, so the test can look at the stored text and make writes
  // fail under it.
  std::shared_ptr<MemoryProfileFiles> files = std::make_shared<MemoryProfileFiles>();
  PrivateProfile profile{files};
  ScriptedMessageService messages;
  ScopedMessageService scopedMessages{messages};
};

TEST_F(IniTest, SavedRecordsReadBackTheSame) {
  const ZlvConfig saved = Sample();
  ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &saved), code::kOk);
  ZlvConfig read{};
  ASSERT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", &read), code::kOk);
  // Neither the standard nor the monochrome flags are kept; the flags follow the format.
  ZlvConfig expected = saved;
  expected.standard = 0;
  expected.requestNTSC.monochrome = expected.requestPAL.monochrome = 1;
  // read was value-initialised and expected is a copy of a record built from {}, so memcmp
  // compares the fields and not leftover bytes.
  EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(IniTest, KeysAreWrittenInOrderWithGammaToTwoDecimals) {
  ZlvConfig c = Defaults();
  // With the defaults, gamma 1.0 is written as "1.00". 0.456 later rounds to "0.46", and
  // brightness -128 keeps its sign.
  ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &c), code::kOk);
  EXPECT_EQ(profile.KeyNames("Camera", "cam.ini"), std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
  EXPECT_EQ(profile.Value("Camera", "Gamma", "cam.ini"), "1.00");
  EXPECT_EQ(profile.Value("Camera", "Brightness", "cam.ini"), "0");
  EXPECT_EQ(profile.Value("Camera", "xActivePAL", "cam.ini"), "950");
  c.gamma = 0.456f;
  c.brightness = -128;
  ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &c), code::kOk);
  EXPECT_EQ(profile.Value("Camera", "Gamma", "cam.ini"), "0.46");
  EXPECT_EQ(profile.Value("Camera", "Brightness", "cam.ini"), "-128");
}

TEST_F(IniTest, AMissingKeyStopsTheReading) {
  struct Case {
    const char* missing;
    std::int32_t expected;
  };
  // The first four keys are required, so a missing one gives a file error. A missing one of the
  // last three still returns OK.
  const Case cases[] = {{"SignalType", code::kFileError},     {"Contrast", code::kFileError},
                        {"OutputFormat", code::kFileError},   {"Color16MEnable", code::kFileError},
                        {"Color32kEnable", code::kOk},        {"Color64kEnable", code::kOk},
                        {"Color32bitEnable", code::kOk}};
  const ZlvConfig sample = Sample();
  const ZlvConfig defaults = Defaults();
  for (const Case& c : cases) {
    // Each case starts from a full section, so only this case's key is missing.
    WriteAllBut(sample, {c.missing});
    // Messages from the save are cleared, so the count below counts only this read.
    messages.Clear();
    ZlvConfig read{};
    EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", &read), c.expected) << c.missing;
    // A stopped read shows exactly one message box, and a read that returns OK shows none.
    EXPECT_EQ(messages.Messages().size(), c.expected == code::kOk ? 0u : 1u) << c.missing;
    if (!messages.Messages().empty()) {
      EXPECT_EQ(messages.Messages()[0].text, "Error when reading INI file.");
      EXPECT_EQ(messages.Messages()[0].title, "Error");
    }
    // Keys before the missing one are read; it and all after keep their defaults.
    const std::size_t at = std::find_if(std::begin(kKeys), std::end(kKeys),
                                        [&](const char* k) { return std::string(k) == c.missing; }) - std::begin(kKeys);
    // Each field is read only when its index is below the index of the missing key. With Contrast
    // missing (index 3), signalType (index 0) is read, but contrast and outputFormat keep their
    // defaults. With Color32kEnable missing (index 30), color16MEnable is read but
    // color32bitEnable keeps its default, although the call returns OK.
    EXPECT_EQ(read.signalType, at > 0 ? sample.signalType : defaults.signalType) << c.missing;
    EXPECT_EQ(read.contrast, at > 3 ? sample.contrast : defaults.contrast) << c.missing;
    EXPECT_EQ(read.outputFormat, at > 21 ? sample.outputFormat : defaults.outputFormat) << c.missing;
    EXPECT_EQ(read.color16MEnable, at > 29 ? sample.color16MEnable : defaults.color16MEnable) << c.missing;
    EXPECT_EQ(read.color32bitEnable, at > 32 ? sample.color32bitEnable : defaults.color32bitEnable) << c.missing;
  }
}

// Values are read as the profile-integer call reads them: the number at their start, 0
// when there is none; only a missing or empty value stops the reading. A 16-bit field
// keeps the low 16 bits. Gamma takes the leading decimal number.
TEST_F(IniTest, ValuesAreReadByTheirLeadingNumber) {
  struct Case {
    const char* key;
    std::string value;
    double expected;  // the field as read
  };
  // 100 characters, 99 zeros then a 5, which reads as 5. The 101-character value in the cases
  // below reads as 0.
  const std::string hundredChars = std::string(99, '0') + "5";
  // The 16-bit xOffsetPAL keeps the low bits: 70000 - 65536 = 4464, and -1 becomes 65535. Text
  // with no leading number reads as 0 and does not stop the reading.
  const Case cases[] = {
      {"Brightness", "12abc", 12},       {"Brightness", "abc", 0},         {"Brightness", "1.5", 1},
      {"Brightness", "5.7", 5},          {"Brightness", "+5", 5},          {"Brightness", "-7", -7},
      {"Brightness", "\t 9", 9},         {"Brightness", "+-3", 0},         {"Brightness", "-", 0},
      {"SignalType", "99999999999", 0},  {"xOffsetPAL", "65535", 65535},   {"xOffsetPAL", "70000", 4464},
      {"xOffsetPAL", "-1", 65535},       {"Gamma", "2.5", 2.5},            {"Gamma", "2,5", 2},
      {"Gamma", "1.5x", 1.5},            {"Gamma", "fast", 0},             {"Gamma", "nan", 0},
      {"Gamma", "inf", 0},               {"Gamma", "1e99", 0},             {"Hue", hundredChars, 5},
      {"Hue", std::string(101, '1'), 0}, {"Color32bitEnable", "1 (on)", 1},
  };
  const ZlvConfig sample = Sample();
  for (const Case& c : cases) {
    WriteAllBut(sample, {});
    // After the full section is written, this case's key is replaced by its odd value.
    profile.WriteString("Camera", c.key, c.value.c_str(), "cam.ini");
    messages.Clear();
    ZlvConfig read{};
    EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", &read), code::kOk) << c.key << "=" << c.value;
    EXPECT_TRUE(messages.Messages().empty()) << c.key << "=" << c.value;
    const std::string key = c.key;
    // A double holds every one of these fields exactly, whether it is a 16-bit value, a 32-bit
    // value or a float, so one EXPECT_EQ serves them all. Any key not named above falls through to
    // color32bitEnable.
    const double field = key == "Brightness"   ? read.brightness
                         : key == "SignalType" ? read.signalType
                         : key == "xOffsetPAL" ? read.requestPAL.xOffset
                         : key == "Gamma"      ? read.gamma
                         : key == "Hue"        ? read.hue
                                               : read.color32bitEnable;
    EXPECT_EQ(field, c.expected) << c.key << "=" << c.value;
    // Every key after it is read all the same.
    EXPECT_EQ(read.outputFormat, sample.outputFormat) << c.key << "=" << c.value;
    EXPECT_EQ(read.color64kEnable, sample.color64kEnable) << c.key << "=" << c.value;
  }
}

TEST_F(IniTest, AnEmptyValueStopsTheReadingAsAMissingKeyDoes) {
  const ZlvConfig sample = Sample();
  const ZlvConfig defaults = Defaults();
  // No characters, only spaces, and a pair of quotes around nothing are each treated as empty.
  for (const char* value : {"", "  ", "\"\""}) {
    WriteAllBut(sample, {});
    profile.WriteString("Camera", "Contrast", value, "cam.ini");
    messages.Clear();
    ZlvConfig read{};
    EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", &read), code::kFileError) << value;
    ASSERT_EQ(messages.Messages().size(), 1u) << value;
    EXPECT_EQ(messages.Messages()[0].text, "Error when reading INI file.");
    // Brightness (index 2) comes before Contrast (index 3), so it is read. Contrast and every key
    // after it keep their defaults.
    EXPECT_EQ(read.brightness, sample.brightness) << value;
    EXPECT_EQ(read.contrast, defaults.contrast) << value;
    EXPECT_EQ(read.outputFormat, defaults.outputFormat) << value;
  }
}

TEST_F(IniTest, AMissingFileIsAMissingFirstKey) {
  // The record starts away from the defaults, so the memcmp below shows that a failed read still
  // resets every field.
  ZlvConfig read = Sample();
  EXPECT_EQ(Lib().ZLV_readIniFile("none.ini", "Camera", &read), code::kFileError);
  const ZlvConfig defaults = Defaults();
  EXPECT_EQ(std::memcmp(&read, &defaults, sizeof(read)), 0);
  // The failed call is recorded as the library's last error.
  EXPECT_STREQ(Lib().ZLP_lastErrorFunctionName(), "ZLV_readIniFile");
}

TEST_F(IniTest, ReadingNeedsNoCard) {
  // The card is closed before the save and the read, so both calls must work without it.
  ASSERT_EQ(Lib().ZLP_closedown(0), code::kOk);
  const ZlvConfig saved = Sample();
  ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &saved), code::kOk);
  ZlvConfig read{};
  EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", &read), code::kOk);
  EXPECT_EQ(read.hue, 78);
}

TEST_F(IniTest, AFailedSaveLeavesTheWholeSectionAsItWas) {
  const ZlvConfig first = Defaults();
  ASSERT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &first), code::kOk);
  // The section as the first save left it. The failed save must leave this text unchanged.
  const std::optional<std::string> before = files->Text(profile.Resolve("cam.ini"));
  files->SetWritesFail(true);
  const ZlvConfig second = Sample();
  EXPECT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", &second), code::kFileError);
  EXPECT_EQ(files->Text(profile.Resolve("cam.ini")), before);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Error when writing to INI file.");
}

TEST_F(IniTest, NullArgumentsAreBadPointers) {
  ZlvConfig c = Defaults();
  // Each of the three pointer arguments is set to null in turn for both calls, and each gives
  // kBadPointer.
  EXPECT_EQ(Lib().ZLV_readIniFile(nullptr, "Camera", &c), code::kBadPointer);
  EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", nullptr, &c), code::kBadPointer);
  EXPECT_EQ(Lib().ZLV_readIniFile("cam.ini", "Camera", nullptr), code::kBadPointer);
  EXPECT_EQ(Lib().ZLV_saveIniFile(nullptr, "Camera", &c), code::kBadPointer);
  EXPECT_EQ(Lib().ZLV_saveIniFile("cam.ini", nullptr, &c), code::kBadPointer);
  EXPECT_EQ(Lib().ZLV_saveIniFile("cam.ini", "Camera", nullptr), code::kBadPointer);
}

// The INI functions on files on disk.
class IniFileTest : public ::testing::Test {
 protected:
  // Unlike IniTest, there is no ZLP_init here, and the profile works on real files whose root
  // folder each test sets.
  void SetUp() override { library.SetProfile(profile); }
  sim::SimulatedCard card;
  MovableMemory memory;
  ZelvoLibrary library{card, memory};
  ScriptedMessageService messages;
  ScopedMessageService scopedMessages{messages};
  PrivateProfile profile;
};

TEST_F(IniFileTest, RoundTripThroughARealFile) {
  TempFolder folder;
  // A bare file name is placed under this root.
  profile.SetRoot(folder.Path());
  const ZlvConfig saved = Sample();
  ASSERT_EQ(library.ZLV_saveIniFile("zelvo.ini", "Camera 1", &saved), code::kOk);
  const std::vector<std::uint8_t> file = testing::FileBytes(folder / "zelvo.ini");
  const std::string text(file.begin(), file.end());
  EXPECT_NE(text.find("[Camera 1]\r\n"), std::string::npos);
  EXPECT_NE(text.find("Gamma=2.25\r\n"), std::string::npos);
  ZlvConfig read{};
  // The section name is given here in lower case and still matches "[Camera 1]", so section names
  // are compared without case.
  ASSERT_EQ(library.ZLV_readIniFile("zelvo.ini", "camera 1", &read), code::kOk);
  EXPECT_EQ(read.gamma, 2.25f);
  EXPECT_EQ(read.requestPAL.xActive, 900);
}

// Saving leaves the file alone in its folder, and a file in a folder that does not exist
// is an INI error, as the profile call's failure is, with no folder made.
TEST_F(IniFileTest, SavingLeavesOnlyTheFileAndNeedsItsFolder) {
  TempFolder folder;
  // The bare name goes under "windows", while the full path below goes straight into the folder.
  profile.SetRoot(folder / "windows");
  const ZlvConfig saved = Sample();
  ASSERT_EQ(library.ZLV_saveIniFile("zelvo.ini", "Camera", &saved), code::kOk);
  ASSERT_EQ(library.ZLV_saveIniFile((folder / "mine.ini").c_str(), "Camera", &saved), code::kOk);
  // Saving twice must not leave a second file or a temporary file beside mine.ini, which the count
  // of two entries checks.
  ASSERT_EQ(library.ZLV_saveIniFile((folder / "mine.ini").c_str(), "Camera", &saved), code::kOk);
  EXPECT_EQ(folder.Entries(), 2u);  // "windows" and mine.ini
  EXPECT_TRUE(std::filesystem::exists(folder / "windows" / "zelvo.ini"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "windows"), {}), 1);
  EXPECT_TRUE(messages.Messages().empty());

  // The folder "gone" does not exist. Neither the save nor the read below may create it.
  const std::string missing = (folder / "gone" / "zelvo.ini").string();
  EXPECT_EQ(library.ZLV_saveIniFile(missing.c_str(), "Camera", &saved), code::kFileError);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Error when writing to INI file.");
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
  ZlvConfig read{};
  EXPECT_EQ(library.ZLV_readIniFile(missing.c_str(), "Camera", &read), code::kFileError);
  EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

// A file that is a symbolic link stays one: the save goes to the file it names; a link
// that leads nowhere it can write is an INI error that changes nothing.
TEST_F(IniFileTest, SavingThroughALinkWritesTheFileItNames) {
  const ZlvConfig saved = Sample();
  orvale::testing::ExpectWritesThroughLinks(
      [&](const char* file) { return library.ZLV_saveIniFile(file, "Camera", &saved) == code::kOk; },
      "[Camera]\r\nSignalType=1\r\n");
  EXPECT_EQ(messages.Messages().size(), 2u);  // the dangling link into a missing folder, the loop
}

// A read-only file is an INI error (20) and is left as it is; hard links, owners and
// modes are kept.
TEST_F(IniFileTest, SavingInEveryFileSituation) {
  const ZlvConfig saved = Sample();
  orvale::testing::ExpectWritesInEveryFileSituation(
      "zelvo.ini", [&](const char* file) { return library.ZLV_saveIniFile(file, "Camera", &saved) == code::kOk; },
      "[Camera]\r\nSignalType=1\r\n");
  EXPECT_EQ(messages.Messages().size(), 1u);  // the read-only file
}

// A file with a second name is written in its place. A save killed at any step leaves a
// file that reads back whole, the old record or the new, and the next save leaves nothing
// beside it.
TEST_F(IniFileTest, ASaveKilledAtAnyStepReadsBackTheOldRecordOrTheNew) {
  TempFolder folder;
  profile.SetRoot(folder.Path());
  const std::filesystem::path file = folder / "zelvo.ini";
  // 6000 keys after the record make the file long enough to span several of the writer's pieces.
  std::string others = "[Others]\r\n";  // several of the writer's pieces
  for (int i = 0; i < 6000; ++i) others += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  ZlvConfig before = Sample();
  ZlvConfig after = Sample();
  // after differs from before in brightness and gamma, so a read can tell which record it found.
  after.brightness = 56;
  after.gamma = 1.5f;
  // The record comes first: a file cut between two of the writer's pieces runs the lines
  // after it into others.
  const auto prepare = [&] {
    // Each run starts from an empty folder, so nothing from an earlier killed save is left over.
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    ASSERT_EQ(library.ZLV_saveIniFile("zelvo.ini", "Camera", &before), code::kOk);
    std::ofstream(file, std::ios::binary | std::ios::app) << others;
    // second.ini is a second name for the same file. If the save writes in place, both names show
    // the same bytes afterwards.
    std::filesystem::create_hard_link(file, folder / "second.ini");
  };
  const auto save = [&] { return library.ZLV_saveIniFile("zelvo.ini", "Camera", &after) == code::kOk; };
  // One save that runs to the end gives the file's bytes before and after the save, for comparison
  // with the killed runs.
  prepare();
  const std::vector<std::uint8_t> old = testing::FileBytes(file);
  ASSERT_TRUE(save());
  const std::vector<std::uint8_t> saved = testing::FileBytes(file);
  // Runs prepare and then save, killed at each write step in turn, and after each kill checks the
  // file with the lambda below.
  orvale::testing::KillAtEachStep(
      prepare, save,
      [&](WriteStep) {
        std::string text;
        ASSERT_TRUE(ReadWholeFile(file, text));
        // The file must match one of the two files byte for byte; no part of the new record may
        // run into the old one.
        const bool isOld = text == std::string(old.begin(), old.end());
        EXPECT_TRUE(isOld || text == std::string(saved.begin(), saved.end())) << "not read whole";
        ZlvConfig read{};
        ASSERT_EQ(library.ZLV_readIniFile("zelvo.ini", "Camera", &read), code::kOk);
        EXPECT_EQ(read.brightness, isOld ? before.brightness : after.brightness);
        // K5999 is the last key in the file, so reading it shows the Others section is still
        // whole.
        EXPECT_EQ(profile.Value("Others", "K5999", "zelvo.ini").value_or(""), "5999");
        ZlvConfig last = Sample();
        last.brightness = 78;
        // A save after the killed one must succeed, and reading it back must give its brightness.
        ASSERT_EQ(library.ZLV_saveIniFile("zelvo.ini", "Camera", &last), code::kOk);
        ASSERT_EQ(library.ZLV_readIniFile("zelvo.ini", "Camera", &read), code::kOk);
        EXPECT_EQ(read.brightness, 78);
        // The second name still shows the same bytes, so the file was written in place. The count
        // of two entries then shows nothing was left beside it.
        EXPECT_EQ(testing::FileBytes(folder / "second.ini"), testing::FileBytes(file));
        EXPECT_EQ(folder.Entries(), 2u) << "something left beside the file";
      });
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace orvale::melvex
