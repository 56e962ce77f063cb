#pragma once
// Writing text and binary files. Every file the program writes goes to a temporary
// file in the target's folder and takes the target's place only when it is complete
// (FileReplacement.h), so a failed save never damages the previous file.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/RunError.h"

namespace orvale {

inline constexpr std::string_view kCRLF = "\r\n";

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  // Appends `text`; false and `error` set when it could not be written.
  virtual bool Write(std::string_view text, RunError& error) = 0;
  // Appends `text` and a CR LF line end.
  bool WriteLine(std::string_view text, RunError& error);
};

// Collects the text in memory.
class StringTextOutput final : public TextOutput {
 public:
  bool Write(std::string_view text, RunError& error) override;
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The file a write to `target` replaces: `target` itself, with every symbolic link on its
// way followed (relative ones read from the link's folder); the file need not exist yet.
// Nullopt and `error` set (ELOOP) for a loop or more links than the system itself follows,
// and ("Permission denied") for a link of another user in a folder other users may write,
// anywhere on the path, which is never followed (OtherUsersWrites.h).
std::optional<std::filesystem::path> WriteTargetOf(const std::filesystem::path& target,
                                                   RunError& error);

// A file written through a temporary file that takes the target's place at Commit():
// exchanged with it, or copied into it where a rename would lose something (hard links, an
// owner the writer cannot give); see FileReplacement.h. A file the user may not write, or
// whose name is longer than its file system takes, is refused by Open, which first clears
// what killed writers of the file left beside it (KilledWriters.h). Destroying the writer
// without a successful Commit() removes the temporary file and leaves the target as it
// was. A target that is a symbolic link stays one: the file it names is the one written
// (WriteTargetOf), through a temporary file in that file's folder.
class AtomicFileWriter final : public TextOutput {
 public:
  static std::unique_ptr<AtomicFileWriter> Open(const std::filesystem::path& target,
                                                RunError& error);
  // The same for code that opens the temporary file by a name and writes it itself (an
  // image-format plug-in), which must find the writer's own file under that name and
  // nothing another user put in its way. The file is made, exclusively, in a folder of
  // the writer's own beside the file it replaces ("<name>.tmp-XXXXXX/", mode 0700) and
  // under that file's own name, so that its extension is kept; NameToWriteBy() reaches it
  // through the folder's descriptor (/proc/self/fd/<n>/<name>), which no link, FIFO or
  // folder put in place of a name can redirect. Without /proc it is the folder's own path,
  // given only where no other user may change that folder or one above it (a sticky
  // folder keeps its entries to their owners); elsewhere Open refuses ("Permission
  // denied"). The writer's folder goes with the writer.
  static std::unique_ptr<AtomicFileWriter> OpenForWritingByName(const std::filesystem::path& target,
                                                                RunError& error);
  ~AtomicFileWriter() override;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Write(std::string_view bytes, RunError& error) override;
  // Flushes and syncs the temporary file and puts it in the target's place.
  bool Commit(RunError& error);
  // Commit() in a read-change-write: only while the target is still in the state
  // `read`. When it is not (another program saved it meanwhile), nothing is written, the
  // temporary file is removed and the result is ChangedMeanwhile: read it again.
  // `pause`, when set, runs at the last moment before the replacement (for tests).
  ReplaceOutcome CommitIfUnchanged(const ReadFileState& read, RunError& error,
                                   const BeforeReplacing& pause = {});
  // Commit(), keeping the target's previous contents in `previous` until they are let go
  // or put back (two files that change together).
  bool CommitKeepingPrevious(PreviousContents& previous, RunError& error);
  const std::filesystem::path& Target() const { return target_; }
  // The name under which other code opens the temporary file of OpenForWritingByName
  // (writing it from its start) until Commit().
  const std::filesystem::path& NameToWriteBy() const { return temp_; }

 private:
  AtomicFileWriter(int fd, std::filesystem::path temp, std::filesystem::path target,
                   std::filesystem::path file);
  // The file a write to `target` replaces (WriteTargetOf), when it may be written.
  static std::optional<std::filesystem::path> FileToReplace(const std::filesystem::path& target,
                                                            RunError& error);
  // The mode the temporary file for `file` gets: the mode of the file it replaces, or
  // what an ordinary create would give.
  static mode_t ModeForTemporaryFile(const std::filesystem::path& file);
  void Discard();
  bool Sync(RunError& error);
  ReplaceOutcome CommitOn(const ReplaceTerms& terms, RunError& error);
  // Removes the folder of OpenForWritingByName, when it is still where it was made and empty.
  void RemoveOwnFolder();
  int fd_;
  std::filesystem::path temp_;
  std::filesystem::path target_;  // as given, for messages
  std::filesystem::path file_;    // what the temporary file replaces
  bool committed_ = false;
  int folder_ = -1;                // OpenForWritingByName: the writer's own folder
  std::filesystem::path folderName_;
};

// Writes `bytes` as the whole content of `target`, atomically.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         RunError& error);

// For tests: while one lives, every AtomicFileWriter in the process fails as a full or
// broken disk would, so a test can show that a failed save keeps the old file.
//   Write:  once `after` more bytes have been written, writes fail (ENOSPC) and stop there;
//   Commit: after `after` more successful commits, commits fail (EIO) before the rename;
//   Reserve: after `after` more writes in place, one fails (ENOSPC) as it reserves its
//            space, before it touches the file.
class AtomicWriteFailure {
 public:
  enum class At { Write, Commit, Reserve };
  explicit AtomicWriteFailure(At at, std::uint64_t after = 0);
  ~AtomicWriteFailure();  // writes and commits work again
  AtomicWriteFailure(const AtomicWriteFailure&) = delete;
  AtomicWriteFailure& operator=(const AtomicWriteFailure&) = delete;
};

// For tests: while one lives, `watch` runs at each step of every write in the process
// (WriteStep, FileReplacement.h), where a test acts as another program may, or kills the
// writer.
class WriteStepWatch {
 public:
  explicit WriteStepWatch(WriteStepHook watch);
  ~WriteStepWatch();
  WriteStepWatch(const WriteStepWatch&) = delete;
  WriteStepWatch& operator=(const WriteStepWatch&) = delete;

 private:
  WriteStepHook watch_;
};

}  // namespace orvale
