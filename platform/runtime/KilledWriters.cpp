#include "platform/runtime/KilledWriters.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/TemporaryFiles.h"

namespace orvale {

namespace {

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The folder of `file`, open for reading; -1 when it cannot be.
int OpenFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The names in the folder open as `folder`, which stays open.
std::vector<std::string> NamesIn(int folder) {
  std::vector<std::string> names;
  const int listed = ::dup(folder);
  DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
  if (entries == nullptr) {
    if (listed >= 0) ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(entries)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  return names;
}

// The names in the folder open as `folder` that name something to the writer of the file
// whose TemporaryStem is `stem`.
std::vector<std::pair<std::string, LeftName>> LeftNamesIn(int folder, const std::string& stem) {
  std::vector<std::pair<std::string, LeftName>> left;
  for (std::string& name : NamesIn(folder)) {
    const LeftName what = ReadLeftName(name, stem);
    if (what.kind != LeftName::Kind::None) left.emplace_back(std::move(name), what);
  }
  return left;
}

// A file or folder `name` in `folder` that no writer works on any more, open (never
// through a link, never waiting) and locked, with its status; -1 otherwise.
int OpenLeftover(int folder, const std::string& name, struct stat& st) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) || !NoWriterAtWork(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether `name` in `folder` still holds the file `st`.
bool StillNamed(int folder, const std::string& name, const struct stat& st) {
  struct stat named {};
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, st);
}

// Empties the folder of a killed writer by name (`fd`): the files and links in it, which
// only its writer could put there.
void EmptyWritersFolder(int fd) {
  for (const std::string& name : NamesIn(fd)) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
}

}  // namespace

void ClearWhatKilledWritersLeft(const std::filesystem::path& file) {
  const int folder = OpenFolderOf(file);
  if (folder < 0) return;
  struct stat current {};
  const bool there = ::lstat(file.c_str(), &current) == 0;
  const uid_t self = ::geteuid();
  bool wholeCopyWaits = false;
  for (const auto& [name, left] : LeftNamesIn(folder, TemporaryStem(file))) {
    if (left.kind == LeftName::Kind::WholeCopy && there && left.examined == current.st_ino) {
      wholeCopyWaits = true;
      continue;
    }
    struct stat st {};
    const int fd = OpenLeftover(folder, name, st);
    if (fd < 0) continue;
    bool goes = false;
    bool folderOfItsOwn = false;
    switch (left.kind) {
      case LeftName::Kind::Temporary:
        folderOfItsOwn = S_ISDIR(st.st_mode) && (st.st_mode & 07777) == 0700;
        goes = st.st_uid == self && (S_ISREG(st.st_mode) || folderOfItsOwn);
        break;
      case LeftName::Kind::Exchange:
        // The writer's new file, or the file it replaced (whoever's it is, but not the
        // file itself under a second name).
        goes = S_ISREG(st.st_mode) && ((st.st_ino == left.made && st.st_uid == self) ||
                                       (st.st_ino == left.examined && !(there && SameFile(st, current))));
        break;
      case LeftName::Kind::WholeCopy:  // of a file no longer there
        goes = S_ISREG(st.st_mode) && st.st_uid == self;
        break;
      case LeftName::Kind::None: break;
    }
    if (goes && StillNamed(folder, name, st)) {
      if (folderOfItsOwn) EmptyWritersFolder(fd);
      ::unlinkat(folder, name.c_str(), folderOfItsOwn ? AT_REMOVEDIR : 0);
    }
    ::close(fd);
  }
  ::close(folder);
  if (wholeCopyWaits) {
    RunError ignored;  // left for the next write, and read in the file's place meanwhile
    FinishWriteInPlace(file, ignored);
  }
}

std::optional<LeftPrevious> PreviousContentsLeftBeside(const std::filesystem::path& file) {
  struct stat current {};
  if (::lstat(file.c_str(), &current) != 0 || !S_ISREG(current.st_mode)) return std::nullopt;
  const int folder = OpenFolderOf(file);
  if (folder < 0) return std::nullopt;
  std::optional<LeftPrevious> newest;
  for (const auto& [name, left] : LeftNamesIn(folder, TemporaryStem(file))) {
    if (left.kind != LeftName::Kind::Temporary && left.kind != LeftName::Kind::Exchange) continue;
    struct stat st {};
    const int fd = OpenLeftover(folder, name, st);
    if (fd < 0) continue;
    ::close(fd);
    // Kept aside, the previous contents are the very file that came out of the exchange,
    // or a copy of the user's own that keeps their time.
    const bool kept = left.kind == LeftName::Kind::Exchange ? st.st_ino == left.examined : st.st_uid == ::geteuid();
    if (S_ISREG(st.st_mode) && kept && Older(st.st_mtim, current.st_mtim) &&
        (!newest || Older(newest->status.st_mtim, st.st_mtim))) {
      newest = LeftPrevious{file.parent_path() / name, st};
    }
  }
  ::close(folder);
  return newest;
}

bool PutLeftPreviousBack(const LeftPrevious& left, const std::filesystem::path& file,
                         const std::filesystem::path& shown, std::filesystem::path& kept, RunError& error) {
  const int fd = ::open(left.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !SameFile(st, left.status) || !NoWriterAtWork(fd)) {
    error = RunError::FromErrno(fd < 0 ? errno : EBUSY, left.name);
    if (fd >= 0) ::close(fd);
    return false;
  }
  // The file it replaces is kept aside by the writer, and then for good.
  PreviousContents replaced;
  ReplaceTerms terms;
  terms.TempIsPrevious = true;
  terms.KeepPrevious = &replaced;
  const bool done = ReplaceFileWith(fd, left.name, file, shown, terms, error) == ReplaceOutcome::Replaced;
  ::close(fd);
  if (done) replaced.KeepForGood(kept);
  return done;
}

}  // namespace orvale
