#include "app/document/SaveCutShort.h"

#include <sys/stat.h>

#include <chrono>

#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/KilledWriters.h"
#include "platform/runtime/RunError.h"
#include "platform/runtime/TemporaryFiles.h"

namespace orvale {

namespace {

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Puts in place what a write of `file` in its place that was cut short left, when the
// folder's lock is free: false while its whole new text still waits beside it.
bool WrittenWhole(const std::filesystem::path& file) {
  const ScopedLockWaitBound onlyTry(std::chrono::milliseconds{0});
  RunError ignored;
  FinishWriteInPlace(file, ignored);
  struct stat st {};
  struct stat whole {};
  return ::stat(file.c_str(), &st) != 0 || ::lstat(WholeCopyName(file, st.st_ino).c_str(), &whole) != 0;
}

}  // namespace

std::optional<std::string> MendSaveCutShort(const std::filesystem::path& document,
                                            const std::filesystem::path& bitmap) {
  if (!WrittenWhole(bitmap)) return std::nullopt;
  const std::optional<LeftPrevious> previous = PreviousContentsLeftBeside(bitmap);
  struct stat text {};
  // A text written in its place, or changed at all, since the previous bitmap was set
  // aside belongs with the bitmap in place.
  if (!previous || !WrittenWhole(document) || ::stat(document.c_str(), &text) != 0 ||
      !Before(text.st_ctim, previous->status.st_ctim)) {
    return std::nullopt;
  }
  const std::string cutShort = "The last save of " + document.string() +
                               " was cut short: its picture was saved, but not its text.";
  std::filesystem::path kept;
  RunError error;
  if (!PutLeftPreviousBack(*previous, bitmap, bitmap, kept, error)) {
    return cutShort + " The picture saved with its text waits in " + previous->name.string() +
           " and could not be put back: " + error.Description + ".\n\nThe document opens with the picture of the "
           "unfinished save.";
  }
  return cutShort + " The picture saved with its text was put back in " + bitmap.string() +
         ", and the picture of the unfinished save is kept in " + kept.string() + ".";
}

}  // namespace orvale
