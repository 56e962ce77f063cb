#pragma once
// What writers of a file that were killed at work left beside it, and what becomes of it
// (the names are TemporaryFiles.h's). A writer holds the lock of each of its files and
// folders for as long as it works on it, so a file whose lock nobody holds is a killed
// writer's:
// - its temporary files and folders hold nothing but its new text: they go;
// - a file it was about to exchange with the file goes when it holds that new file, or
//   the file it replaced; anything else there is another program's save that came out of
//   the file's place, and it stays;
// - the whole new text of a write in place that was cut short is put in the file's place
//   (FinishWriteInPlace, FileReplacement.h).
// Nothing another user owns goes (but the file that came out of the place of a file of
// theirs), nothing is reached through a link, and what the program kept under a name of
// its own is never touched.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "platform/runtime/RunError.h"

namespace orvale {

// Clears what killed writers of `file` left beside it, as above. Every writer does so for
// the file it is about to write.
void ClearWhatKilledWritersLeft(const std::filesystem::path& file);

// The previous contents of `file` that a writer killed after it put a new file in its
// place, and before it let them go (PreviousContents, FileReplacement.h), left beside it:
// the newest file a killed writer of `file` left whose contents are older than the
// file's. Nullopt when there is none.
struct LeftPrevious {
  std::filesystem::path name;
  struct stat status;
};
std::optional<LeftPrevious> PreviousContentsLeftBeside(const std::filesystem::path& file);

// Puts `left` back in the place of `file`, whose contents stay under a name of their own,
// given in `kept`. False, with `error` set (naming `shown`), when it cannot: both stay as
// they were.
bool PutLeftPreviousBack(const LeftPrevious& left, const std::filesystem::path& file,
                         const std::filesystem::path& shown, std::filesystem::path& kept, RunError& error);

}  // namespace orvale
