#pragma once
// How a finished temporary file takes the place of the file it is written for, the one
// rule behind every file the program and the libraries write (the atomic writer, korrin32's
// image-format plug-ins):
// - A file the user may not write is not written: the system's answer, and a file that
//   nobody may write (no write permission bit) is read-only on purpose and is not written
//   by root either, although the system would let root.
// - Normally the temporary file, given the file's owner, group, mode and extended
//   attributes (ACLs), is exchanged with it in one step (renameat2 RENAME_EXCHANGE):
//   readers see the old file or the new one, and the file that came out is looked at
//   afterwards. Should it not be the file examined (another program saved it meanwhile,
//   as an editor does), it goes back in place at once and the file is examined again;
//   so nothing another program put in place before the exchange is lost. Should that
//   program save once more before its first save is back, both its saves are kept, the
//   later in place and the earlier under a name of its own, and the write fails saying
//   so. Before the exchange the temporary file takes a name that says which file it is to
//   replace (TemporaryFiles.h): what a writer killed there leaves is never taken for a
//   leftover of its own when it is another program's file.
//   Where the file system has no exchange (NFS, most FUSE file systems answer EINVAL),
//   the file is looked at last right before a plain rename, its contents first and its
//   name after: a save landing in the microseconds between that look and the rename is
//   the one that can still be lost.
// - A file with more than one name (hard links), or whose owner or attributes the
//   temporary file cannot take, is written in its place instead, under the exclusive lock
//   of its folder (FolderLock.h), so that every name sees the new text and nothing about
//   the file changes but its contents. First the temporary file, which holds the whole
//   new text, takes a name readers know (WholeCopyName, of the file's inode); then, holding
//   the lock of the file itself, which readers hold shared while they read, the writer
//   reserves the space (a full disk fails before the file is touched; where the file
//   system can reserve none, it is written without), copies the new text over the old and
//   removes the whole copy. A reader that meets the file so written reads the whole copy
//   in its place (ReadableFile.h); should the writer be killed, or its copy break off,
//   the whole copy stays, is read in the file's place, and the next write or read that
//   may take the folder's lock puts it in place (FinishWriteInPlace).
// - Both files are examined and changed through descriptors, never followed through a
//   link: the file written, or whose looks the temporary file takes, is the one examined,
//   and the temporary file is still the writer's own. Another user who may write the
//   folder and puts a link or a file of theirs under either name makes the write fail
//   ("... was replaced by another program"), with nothing written through it.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/RunError.h"
#include "platform/runtime/TemporaryFiles.h"

namespace orvale {

// False, with `error` set ("Permission denied" naming `shown`), when `file` exists and may
// not be written, or is not a regular file.
bool MayWriteFile(const std::filesystem::path& file, const std::filesystem::path& shown,
                  RunError& error);

// The state in which a caller read the file it means to replace (a read-change-write):
// the replacement happens only while the file is still that one (device and inode) and
// unchanged (size, time of its last change of contents and, when given, every byte).
struct ReadFileState {
  FileIdentity Identity;                 // all zeros: there was no file
  std::optional<std::string_view> Text;  // the whole file as read
};

// Runs, when set, at the last moment before a file is replaced: the new contents are on
// the disk and the file has been examined; only the replacement and the look at what it
// replaced follow. Tests act there as another program may (an editor saving the file).
using BeforeReplacing = std::function<void(const std::filesystem::path& file)>;

// The steps of a write, in the order they come, where tests act as another program may or
// as a kill would (WriteStepWatch, TextOutput.h).
enum class WriteStep {
  TemporaryMade,     // the temporary file is made, empty; the file is as it was
  TemporaryWritten,  // it holds the whole new text, not yet on the disk
  PreviousCopied,    // the file's previous contents are copied aside, to be kept
  Replacing,         // the last moment before the file's place is taken (BeforeReplacing)
  Exchanged,         // the new file holds the file's place; what came out is beside it
  Compared,          // without an exchange: the file's contents are looked at; the look at
                     // its name and the rename follow
  WholeCopyNamed,    // a write in place: the whole new text waits under the name readers know
  SpaceReserved,     // the file is lengthened for the new text, its old text still in it
  Copying,           // a piece of the new text is copied over the old
  Copied,            // the file holds the new text; the whole copy is still beside it
};
// Called by the writer at each step of `file`'s write: runs the watch a test set.
void ReachWriteStep(WriteStep step, const std::filesystem::path& file);
using WriteStepHook = std::function<void(WriteStep step, const std::filesystem::path& file)>;
// For tests (WriteStepWatch): the watch that runs at each step, or null.
std::atomic<const WriteStepHook*>& WriteStepHookInUse();

enum class ReplaceOutcome {
  Replaced,
  Failed,            // `error` says why
  ChangedMeanwhile,  // the file was not in the state read: nothing was written
};

class PreviousContents;

// What a replacement asks beyond the rules above.
struct ReplaceTerms {
  const ReadFileState* Read = nullptr;  // replace only the file in this state
  const BeforeReplacing* Pause = nullptr;
  PreviousContents* KeepPrevious = nullptr;  // keep the file's old contents aside
  // The temporary file holds a file's previous contents (PreviousContents::PutBack): it
  // is never removed unless it took the file's place.
  bool TempIsPrevious = false;
};

// Puts the complete temporary file `temp` (in `file`'s folder), which its writer made and
// holds open, for reading, as `made` (and still closes itself), in the place of `file`, a
// file or a name not yet taken: what is put in place is that very file. On success `temp`
// is gone. On failure `error` names `shown`; `temp` is removed when `file` is as it was,
// and kept, as the error says, when a copy in place broke off midway or another
// program's save had to be kept.
bool ReplaceFileWith(int made, const std::filesystem::path& temp, const std::filesystem::path& file,
                     const std::filesystem::path& shown, RunError& error);
// The same on `terms`. With terms.Read, ChangedMeanwhile removes `temp` (unless it holds
// previous contents) and leaves the file as another program left it.
ReplaceOutcome ReplaceFileWith(int made, const std::filesystem::path& temp, const std::filesystem::path& file,
                               const std::filesystem::path& shown, const ReplaceTerms& terms, RunError& error);

// The contents a replacement took out of a file's place, kept aside under a temporary
// name of the writer's (the very file where the file was exchanged, else a copy) until
// they are let go, so that the replacement stands, or put back. Two files that must
// change together (a document and its bitmap) keep the first one's until the second is
// in place. Destroying it lets them go.
class PreviousContents {
 public:
  PreviousContents() = default;
  ~PreviousContents();
  PreviousContents(PreviousContents&& other) noexcept;
  PreviousContents& operator=(PreviousContents&& other) noexcept;
  PreviousContents(const PreviousContents&) = delete;
  PreviousContents& operator=(const PreviousContents&) = delete;

  // Whether a replacement left something to let go or put back.
  bool Held() const { return held_; }
  // Puts the previous contents back in the file's place (a file that was not there is
  // removed again), provided the file is still what replaced them. False with `error`
  // set otherwise: PutBack may be tried again, and the previous contents stay, under a
  // name no writer removes, where the error says.
  bool PutBack(RunError& error);
  // The replacement stands: the previous contents are removed, unless a PutBack failed.
  void LetGo();
  // The replacement stands, and the previous contents stay for good under a name of their
  // own (TemporaryFiles.h), given in `kept` (empty when there was no file). False when
  // they could not be given one: they stay where they were, given in `kept`.
  bool KeepForGood(std::filesystem::path& kept);

 private:
  friend ReplaceOutcome ReplaceFileWith(int, const std::filesystem::path&, const std::filesystem::path&,
                                        const std::filesystem::path&, const ReplaceTerms&, RunError&);
  void Keep(int fd, std::filesystem::path aside, const std::filesystem::path& file,
            const std::filesystem::path& shown, const FileIdentity& placed);
  // Whether the aside name still holds the previous contents.
  bool HeldUnderAsideName() const;
  bool held_ = false;
  bool putBackFailed_ = false;
  int fd_ = -1;                   // the previous contents; -1: there was no file
  std::filesystem::path aside_;   // their name meanwhile
  std::filesystem::path file_;
  std::filesystem::path shown_;
  FileIdentity placed_;           // what took their place
};

// Puts in place the whole new text of a write in place of `file` that was cut short (the
// writer killed, or its copy broken off), when one waits beside the file for its inode and
// is this user's or root's: under the folder's lock, waited for within the thread's bound
// (FolderLock.h). True when none is left to put in place.
bool FinishWriteInPlace(const std::filesystem::path& file, RunError& error);

// The error of a replacement given up because another program kept changing the file.
RunError KeepsChanging(const std::filesystem::path& shown);

// For tests (AtomicWriteFailure): how many more writes in place may reserve their space
// before one fails as a full disk would; -1 is no limit.
std::atomic<std::int64_t>& InPlaceReservationBudget();

}  // namespace orvale
