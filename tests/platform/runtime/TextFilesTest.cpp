/*
 * Tests the runtime's line reading and atomic file writing against real files in a temporary
 * folder made for each test. Line sources backed by a file or a string are drained through
 * AllLines. The atomic writer is driven directly, through WriteFileAtomically, through
 * UpdateFileLocked and through its by-name form, and scoped AtomicWriteFailure objects inject
 * failures. Many write tests check both the resulting text and how many entries the folder holds,
 * so a leftover temporary file fails the test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/runtime/LineInput.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/LinkedFileLayouts.h"
#include "tests/support/WrittenFileSituations.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

class TextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so concurrent test processes and
    // separate tests do not share a folder; remove_all first clears anything an earlier run left
    // under the same name.
    dir_ = fs::temp_directory_path() /
           ("orvale-textfiles-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Reads in binary mode so line ends come back byte for byte; a file that cannot be opened yields
  // an empty string.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

// Stops at the first status other than Line, so a Failed read ends collection just as EndOfFile
// does; the error itself is discarded.
std::vector<std::string> AllLines(LineSource& src) {
  std::vector<std::string> lines;
  std::string line;
  RunError err;
  while (src.ReadLine(line, err) == ReadStatus::Line) lines.push_back(line);
  return lines;
}

TEST_F(TextFilesTest, ReadsEveryLineEnd) {
  const fs::path p = dir_ / "mixed.txt";
  // Mixes CRLF, LF and a lone CR, an empty line between two CRLFs, and a last line with no end:
  // each end counts once, giving six lines.
  std::ofstream(p, std::ios::binary) << "a\r\nb\nc\rd\r\n\r\ne";
  RunError err;
  auto src = FileLineSource::Open(p, err);
  ASSERT_TRUE(src);
  EXPECT_EQ(AllLines(*src), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  StringLineSource mem("a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(AllLines(mem), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // A final line end does not start an extra empty line, so "x\r\n" yields one line, not two.
  StringLineSource trailing("x\r\n");
  EXPECT_EQ(AllLines(trailing), (std::vector<std::string>{"x"}));
}

// A line far longer than any our files write fails with its number; the rest of it is
// passed over, and reading goes on with the next line.
TEST_F(TextFilesTest, ALineLongerThanAMegabyteIsRefusedWithItsNumber) {
  const fs::path p = dir_ / "long.txt";
  std::ofstream(p, std::ios::binary) << "a\r\n" << std::string(kMaxTextLineLength, 'y') << "\r\n"
                                     << std::string(kMaxTextLineLength + 1, 'x') << "\r\nb";
  RunError err;
  auto src = FileLineSource::Open(p, err);
  ASSERT_TRUE(src);
  std::string line;
  ASSERT_EQ(src->ReadLine(line, err), ReadStatus::Line);
  EXPECT_EQ(line, "a");
  ASSERT_EQ(src->ReadLine(line, err), ReadStatus::Line);
  EXPECT_EQ(line.size(), kMaxTextLineLength);  // the longest line that is read
  EXPECT_EQ(src->ReadLine(line, err), ReadStatus::Failed);
  EXPECT_EQ(err.Number, errnum::kInvalidFileFormat);
  // Lines are counted from 1, and the limit is spelled as 1048576, the value kMaxTextLineLength
  // must have for this to pass.
  EXPECT_EQ(err.Description, "Invalid file format: line 3 is longer than 1048576 characters: " + p.string());
  EXPECT_FALSE(err.IsFileError());  // nothing to retry
  ASSERT_EQ(src->ReadLine(line, err), ReadStatus::Line);
  EXPECT_EQ(line, "b");
  EXPECT_EQ(src->ReadLine(line, err), ReadStatus::EndOfFile);
}

TEST_F(TextFilesTest, OpeningAMissingFileIsFileNotFound) {
  RunError err;
  EXPECT_FALSE(FileLineSource::Open(dir_ / "nope.ovd", err));
  EXPECT_EQ(err.Number, 53);
  EXPECT_TRUE(err.IsFileError());
  EXPECT_NE(err.Description.find("nope.ovd"), std::string::npos);
  // A folder opens as no file either, but with a different number than a missing path.
  EXPECT_FALSE(FileLineSource::Open(dir_, err));
  EXPECT_EQ(err.Number, 75);
}

TEST_F(TextFilesTest, AtomicWriteReplacesOnlyOnCommit) {
  const fs::path p = dir_ / "doc.ovd";
  std::ofstream(p, std::ios::binary) << "old";
  {
    RunError err;
    // Open gives a writer whose writes do not reach the target, which keeps "old" until Commit.
    auto out = AtomicFileWriter::Open(p, err);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->WriteLine("new", err));
    EXPECT_EQ(Slurp(p), "old");  // not yet replaced
    // dropped without Commit: the old file stays, no temporary remains
  }
  EXPECT_EQ(Slurp(p), "old");
  // One entry: the writer dropped without Commit removed what it had made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  RunError err;
  // The text is taken as given, line ends included; afterwards the folder again holds only the
  // target.
  ASSERT_TRUE(WriteFileAtomically(p, "new\r\n", err));
  EXPECT_EQ(Slurp(p), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFilesTest, AtomicWriteIntoAMissingFolderFails) {
  RunError err;
  EXPECT_FALSE(WriteFileAtomically(dir_ / "no" / "such.ovd", "x", err));
  EXPECT_EQ(err.Number, 76);
}

TEST_F(TextFilesTest, AtomicWriteKeepsTheReplacedFilesMode) {
  const fs::path p = dir_ / "mode.txt";
  std::ofstream(p) << "x";
  ::chmod(p.c_str(), 0640);
  RunError err;
  ASSERT_TRUE(WriteFileAtomically(p, "y", err));
  // Masking with 0777 compares only the permission bits, not the file type bits.
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Adds a section to `file` through the atomic writer.
bool AddCameraSection(const char* file) {
  std::string text;
  RunError err;
  // A failed read returns false before anything is written, since && stops there; the new section
  // uses CRLF line ends.
  return ReadWholeFile(file, text) && WriteFileAtomically(file, text + "[Camera]\r\nGain=7\r\n", err);
}

TEST_F(TextFilesTest, AtomicWriteThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  testing::ExpectWritesThroughLinks(AddCameraSection, "Gain=7");
}

TEST_F(TextFilesTest, AtomicWriteThroughALinkKeepsTheModeOfTheFileItNames) {
  const fs::path p = dir_ / "mode.txt";
  std::ofstream(p) << "x";
  ::chmod(p.c_str(), 0640);
  // The link's target is relative, resolved against the link's own folder, so the writer has to
  // follow it the same way to reach mode.txt.
  fs::create_symlink("mode.txt", dir_ / "link.txt");
  RunError err;
  ASSERT_TRUE(WriteFileAtomically(dir_ / "link.txt", "y", err));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The link is still a link, and the file it names has the new text and its old mode, instead of
  // the link being replaced by a regular file.
  EXPECT_EQ(Slurp(p), "y");
}

TEST_F(TextFilesTest, AFailedWriteKeepsTheOldFile) {
  const fs::path p = dir_ / "image.bmp";
  std::ofstream(p, std::ios::binary) << "old";
  {
    // Failure at the Write stage after 6 bytes: "head" (4) fits, and "rows" gets 2 bytes in before
    // the disk counts as full.
    const AtomicWriteFailure fullDisk(AtomicWriteFailure::At::Write, 6);
    RunError err;
    auto out = AtomicFileWriter::Open(p, err);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->Write("head", err));
    EXPECT_FALSE(out->Write("rows", err));  // two bytes fit, then the disk is full
    EXPECT_TRUE(err.IsFileError());
    // Once a write has failed, this writer refuses more, and while the failure is in scope a fresh
    // WriteFileAtomically fails too.
    EXPECT_FALSE(out->Write("more", err));
    EXPECT_FALSE(WriteFileAtomically(p, "x", err));
  }
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  RunError err;
  // With the failure object gone, writing works again.
  EXPECT_TRUE(WriteFileAtomically(p, "new", err)) << "writes work again";
  EXPECT_EQ(Slurp(p), "new");
}

TEST_F(TextFilesTest, AFailedCommitKeepsTheOldFile) {
  const fs::path first = dir_ / "first.ini";
  const fs::path second = dir_ / "second.ini";
  std::ofstream(second, std::ios::binary) << "old";
  {
    // One commit is allowed and the next fails, so first.ini is written and second.ini keeps its
    // old text.
    const AtomicWriteFailure brokenDisk(AtomicWriteFailure::At::Commit, 1);
    RunError err;
    EXPECT_TRUE(WriteFileAtomically(first, "one", err));  // the one commit allowed
    EXPECT_FALSE(WriteFileAtomically(second, "two", err));
    EXPECT_TRUE(err.IsFileError());
  }
  EXPECT_EQ(Slurp(first), "one");
  EXPECT_EQ(Slurp(second), "old");
  // Two entries: the two target files, with nothing left over from the failed commit.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}


TEST_F(TextFilesTest, AtomicWriteInEveryFileSituation) {
  testing::ExpectWritesInEveryFileSituation("cam.ini", AddCameraSection, "Gain=7");
}

// Refused before anything is written, with the usual file error: a file nobody may
// write (root included), and a name that is no file at all, which a rename would replace.
TEST_F(TextFilesTest, AtomicWriteRefusesAReadOnlyFileAndWhatIsNoFile) {
  const fs::path readOnly = dir_ / "locked.ovd";
  std::ofstream(readOnly, std::ios::binary) << "old";
  ::chmod(readOnly.c_str(), 0444);
  const fs::path fifo = dir_ / "fifo.ovd";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path target;
    int number;
  };
  // The read-only file is refused as permission denied; the FIFO and the folder itself get the
  // path access error.
  for (const Case& c : {Case{readOnly, errnum::kPermissionDenied}, Case{fifo, errnum::kPathFileAccessError},
                        Case{dir_, errnum::kPathFileAccessError}}) {
    SCOPED_TRACE(c.target);
    RunError err;
    EXPECT_FALSE(WriteFileAtomically(c.target, "new", err));
    EXPECT_EQ(err.Number, c.number);
    EXPECT_NE(err.Description.find(c.target.string()), std::string::npos) << err.Description;
  }
  EXPECT_EQ(Slurp(readOnly), "old");
  EXPECT_TRUE(fs::is_fifo(fifo));
  // Two entries, the read-only file and the FIFO: no temporary was left beside either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// A file written in its place reserves the space before it touches the file: a full
// disk leaves every name of it with the old text, and nothing beside it.
TEST_F(TextFilesTest, AFullDiskLeavesAFileWrittenInItsPlaceWhole) {
  const fs::path p = dir_ / "linked.ini";
  std::ofstream(p, std::ios::binary) << "old";
  // A hard link gives the file a second name; replacing by rename would part the two names, so the
  // file is written in its place and both must keep the old text.
  fs::create_hard_link(p, dir_ / "second.ini");
  {
    // Fails at the Reserve stage, before the file itself is touched.
    const AtomicWriteFailure fullDisk(AtomicWriteFailure::At::Reserve);
    RunError err;
    EXPECT_FALSE(WriteFileAtomically(p, std::string(100000, 'n'), err));
    EXPECT_EQ(err.Number, errnum::kDiskFull);
  }
  EXPECT_EQ(Slurp(p), "old");
  EXPECT_EQ(Slurp(dir_ / "second.ini"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
  RunError err;
  ASSERT_TRUE(WriteFileAtomically(p, "new", err));
  // Writing through one name changes the other as well, which shows the write went into the file
  // in its place.
  EXPECT_EQ(Slurp(dir_ / "second.ini"), "new");
}

// A name of `bytes` bytes ending in ".ini": of `character`s, cut to whole characters,
// padded with "x".
std::string NameOfBytes(std::size_t bytes, const std::string& character) {
  std::string name;
  while (name.size() + character.size() + 4 <= bytes) name += character;
  name.append(bytes - 4 - name.size(), 'x');
  return name + ".ini";
}

// Every name the file system takes (255 bytes here) is written by every writer, the
// writer's own files beside it shortened to fit; what a killed writer of such a file
// left is cleared by the next write. A longer name is refused, saying why.
TEST_F(TextFilesTest, EveryNameTheFileSystemTakesIsWritten) {
  // The longest name this folder's file system takes; the test needs at least 255.
  const std::size_t longest = static_cast<std::size_t>(::pathconf(dir_.c_str(), _PC_NAME_MAX));
  ASSERT_GE(longest, 255u);
  struct Writer {
    const char* what;
    std::function<bool(const fs::path& file, RunError& error)> write;
  };
  // Three ways to the same file: the one-shot atomic write, a locked read-change-write whose
  // callback replaces the text, and the by-name writer filled through its own stream before
  // Commit.
  const Writer writers[] = {
      {"the atomic writer", [](const fs::path& file, RunError& error) { return WriteFileAtomically(file, "v=1\r\n", error); }},
      {"a read-change-write", [](const fs::path& file, RunError& error) {
         return UpdateFileLocked(file, [](std::string& text) {
           text = "v=1\r\n";
           return true;
         }, &error);
       }},
      {"the writer by name", [](const fs::path& file, RunError& error) {
         const auto writer = AtomicFileWriter::OpenForWritingByName(file, error);
         if (!writer) return false;
         std::ofstream(writer->NameToWriteBy(), std::ios::binary) << "v=1\r\n";
         return writer->Commit(error);
       }},
  };
  // Lengths just under, near and at the limit, where the writer's own files beside the target must
  // be shortened to fit.
  for (const std::size_t bytes : {longest - 11, longest - 10, longest - 5, longest}) {
    // One-, two- and three-byte characters, so whole-character names end at different byte
    // offsets.
    for (const std::string& character : {std::string("n"), std::string("\xc3\xa9"), std::string("\xe2\x82\xac")}) {
      const fs::path file = dir_ / NameOfBytes(bytes, character);
      for (const Writer& writer : writers) {
        SCOPED_TRACE(std::string(writer.what) + ", " + std::to_string(bytes) + " bytes of " + character);
        // Each combination starts from an empty folder that holds only the target, with "v=0".
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(file, std::ios::binary) << "v=0\r\n";
        // The child leaves an uncommitted atomic writer and a by-name writer, and leaves through
        // _exit, which runs no destructors, so what they made stays in the folder.
        const pid_t killed = ::fork();
        ASSERT_GE(killed, 0);
        if (killed == 0) {
          RunError error;
          const auto left = AtomicFileWriter::Open(file, error);
          const auto folder = AtomicFileWriter::OpenForWritingByName(file, error);
          ::_exit(left && folder && left->Write("v=2\r\n", error) ? 0 : 1);  // as kill -9 leaves them
        }
        int status = 0;
        ASSERT_EQ(::waitpid(killed, &status, 0), killed);
        ASSERT_EQ(status, 0);
        // Three entries: the target and what each of the two abandoned writers left.
        ASSERT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
        RunError error;
        EXPECT_TRUE(writer.write(file, error)) << error.Description;
        EXPECT_EQ(Slurp(file), "v=1\r\n");
        // One entry: the next write cleared both leftovers.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
      }
    }
  }
  // One byte over the limit; every writer refuses it with a message that gives both byte counts.
  const std::string tooLong = NameOfBytes(longest + 1, "n");
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.what);
    RunError error;
    EXPECT_FALSE(writer.write(dir_ / tooLong, error));
    EXPECT_EQ(error.Description, "Bad file name or number: " + (dir_ / tooLong).string() + " (its name has " +
                                     std::to_string(longest + 1) + " bytes; the file system takes " +
                                     std::to_string(longest) + " at most)");
  }
}

}  // namespace
}  // namespace orvale
