#include "platform/runtime/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/FolderLock.h"
#include "platform/runtime/TemporaryFiles.h"

namespace orvale {

namespace {

// How often a file is examined again when another program replaced it between its
// examination and its replacement, before the replacement gives up.
constexpr int kMostAttempts = 8;

// Closes a descriptor when it goes, keeping errno.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      const int reason = errno;
      ::close(fd_);
      errno = reason;
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes it now; false with errno set when the close reports an error.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool Fail(int reason, const std::filesystem::path& shown, RunError& error) {
  error = RunError::FromErrno(reason, shown);
  return false;
}

// Another program put something else under `name` (the file, or its temporary file)
// after it was examined: nothing is written through it.
bool FailReplaced(const std::filesystem::path& name, const std::filesystem::path& shown,
                  RunError& error) {
  error = RunError::FromNumber(errnum::kPathFileAccessError);
  error.Description += ": " + shown.string() + ": " + name.string() +
                       " was replaced by another program while it was written; nothing was "
                       "written through it";
  return false;
}

// A file to be put back was changed by another program after it was written.
void FailChangedSince(const std::filesystem::path& shown, RunError& error) {
  error = RunError::FromNumber(errnum::kPathFileAccessError);
  error.Description += ": " + shown.string() + " was changed by another program after it was written; it is left as it is";
}

// Opens `name` to examine it and act on it by its descriptor: never through a link (ELOOP),
// never waiting (a FIFO). For reading when it may be read, else (a file its user may only
// write) for writing: either way the descriptor takes owner, mode and attributes.
int OpenToExamine(const std::filesystem::path& name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = ::open(name.c_str(), O_RDONLY | kFlags);
  return fd >= 0 || errno != EACCES ? fd : ::open(name.c_str(), O_WRONLY | kFlags);
}

// MayWriteFile's rules for the file `st` examined under the name `file`.
bool MayWrite(const struct stat& st, const std::filesystem::path& file,
              const std::filesystem::path& shown, RunError& error) {
  if (!S_ISREG(st.st_mode)) return Fail(EISDIR, shown, error);
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return Fail(errno, shown, error);
  }
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return Fail(EACCES, shown, error);
  return true;
}

bool IsMissing(const FileIdentity& identity) { return identity == FileIdentity{}; }

// Whether the file `fd` holds exactly `text`.
bool HoldsText(int fd, std::string_view text) {
  std::vector<char> buffer(std::min<std::size_t>(text.size() + 1, std::size_t{1} << 16));
  for (std::size_t done = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return done == text.size();
    const auto n = static_cast<std::size_t>(got);
    if (n > text.size() - done || std::memcmp(buffer.data(), text.data() + done, n) != 0) return false;
    done += n;
  }
}

// Whether the file `fd` (`st`) is still the file read in `read`, unchanged.
bool StillAsRead(int fd, const struct stat& st, const ReadFileState& read) {
  const FileIdentity& was = read.Identity;
  if (IsMissing(was) || st.st_dev != was.Device || st.st_ino != was.Inode || st.st_size != was.Size ||
      st.st_mtim.tv_sec != was.Modified.tv_sec || st.st_mtim.tv_nsec != was.Modified.tv_nsec) {
    return false;
  }
  return !read.Text || HoldsText(fd, *read.Text);
}

bool TakeReservation() {
  std::atomic<std::int64_t>& budget = InPlaceReservationBudget();
  std::int64_t left = budget.load();
  while (left != 0) {
    if (left < 0 || budget.compare_exchange_weak(left, left - 1)) return true;
  }
  return false;
}

// Reserves `size` bytes for the file `fd`: 0, or the reason it cannot. fallocate(2)
// itself: posix_fallocate would emulate it where the file system has none, by reading the
// file, which a descriptor open only for writing cannot (EBADF).
int ReserveSpace(int fd, off_t size) {
  if (!TakeReservation()) return ENOSPC;
  while (::fallocate(fd, 0, 0, size) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Copies the first `size` bytes of `from` to the start of `to`: 0, or the reason it
// could not (EIO when `from` is shorter). With `written`, the step Copying of that file
// is reached after each piece.
int CopyBytes(int from, int to, off_t size, const std::filesystem::path* written = nullptr) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min<off_t>(std::max<off_t>(size, 1), off_t{1} << 16)));
  for (off_t done = 0; done < size;) {
    const ssize_t got = ::pread(from, buffer.data(), static_cast<std::size_t>(std::min<off_t>(
                                                         static_cast<off_t>(buffer.size()), size - done)), done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0 ? EIO : errno;
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put), done + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n == 0 ? EIO : errno;
      put += n;
    }
    done += got;
    if (written != nullptr) ReachWriteStep(WriteStep::Copying, *written);
  }
  return 0;
}

// Copies the file `from` (`st`) into a new temporary file beside `file`, on the disk, with
// the file's time of its last change of contents, so that it shows as older than what
// takes the file's place: its descriptor, with its name in `aside`; -1 with errno set when
// it cannot.
int CopyAside(int from, const struct stat& st, const std::filesystem::path& file, std::filesystem::path& aside) {
  Descriptor copy(MakeTemporaryFile(file, aside));
  if (copy.Get() < 0) return -1;
  const timespec times[2] = {st.st_atim, st.st_mtim};
  const int reason = CopyBytes(from, copy.Get(), st.st_size);
  if (reason == 0 && ::futimens(copy.Get(), times) == 0 && (::fsync(copy.Get()) == 0 || errno == EINVAL)) {
    ReachWriteStep(WriteStep::PreviousCopied, file);
    return copy.Release();
  }
  const int failure = reason != 0 ? reason : errno;
  ::unlink(aside.c_str());
  errno = failure;
  return -1;
}

// Gives the temporary file `to` the extended attributes of the file `from` (its ACLs
// among them); false when one cannot be given.
bool CopyExtendedAttributes(int from, int to) {
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP || errno == ENOSYS;  // a file system without them
  std::vector<char> names(static_cast<std::size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<std::size_t>(length));
    if (::fgetxattr(from, name, value.data(), value.size()) != length) return false;
    if (::fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

// Makes the temporary file `temp` look like the file `file` (`st`): owner, group, mode,
// extended attributes. False when it cannot.
bool TakeOnLooks(int temp, int file, const struct stat& st) {
  struct stat now {};
  if (::fstat(temp, &now) != 0) return false;
  if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
      ::fchown(temp, st.st_uid, st.st_gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-id bits.
  return ::fchmod(temp, st.st_mode & 07777) == 0 && CopyExtendedAttributes(file, temp);
}

// Previous contents a replacement kept aside (ReplaceTerms::KeepPrevious): their
// descriptor (-1: there was no file) and name, and what took their place.
struct Aside {
  int fd = -1;
  std::filesystem::path name;
  FileIdentity placed;
};

// How one try at a replacement ended.
enum class Step {
  Done,
  Again,      // the file is not the one examined: examine it again
  Failed,     // `error` says why; the temporary file goes
  FailedKeepingTemp,  // the same, but what the temporary file held is where the error says
};

// The last moment before the file's place is taken.
void AtReplacing(const ReplaceTerms& terms, const std::filesystem::path& file) {
  ReachWriteStep(WriteStep::Replacing, file);
  if (terms.Pause != nullptr && *terms.Pause) (*terms.Pause)(file);
}

// How a copy of the whole new text over the file in its place ended.
enum class Filled {
  Done,       // the file holds the new text, and its whole copy is gone
  Untouched,  // the file is as it was; its whole copy is still there
  Broken,     // the file holds part of the new text; its whole copy is still there
};

// Copies the whole new text (`from`, `size` bytes), named `whole` beside the file `file`,
// over the file open for writing as `to` (`oldSize` bytes), holding the file's own lock so
// that no reader reads it meanwhile, and removes `whole` once the file holds it. `written`
// is then the file's status; `reason` says why it did not end Done.
Filled FillInPlace(int from, off_t size, int to, off_t oldSize, const std::filesystem::path& whole,
                   const std::filesystem::path& file, struct stat& written, int& reason) {
  // A file system without such locks is written without, as any write would be.
  if (!FolderLock::LockFile(to, FolderLock::Mode::Exclusive, true) && errno == ENOLCK) {
    reason = ENOLCK;
    return Filled::Untouched;
  }
  // The space first, so that a full disk fails before the file is touched; where the file
  // system can reserve none, the file is written without.
  if (size > 0) {
    reason = ReserveSpace(to, size);
    if (reason != 0 && reason != EOPNOTSUPP) {
      // Blocks reserved before the failure are given back; the old text was not touched.
      [[maybe_unused]] const int restored = ::ftruncate(to, oldSize);
      return Filled::Untouched;
    }
    ReachWriteStep(WriteStep::SpaceReserved, file);
  }
  reason = CopyBytes(from, to, size, &file);
  if (reason != 0) return Filled::Broken;
  if (::ftruncate(to, size) != 0 || (::fsync(to) != 0 && errno != EINVAL) || ::fstat(to, &written) != 0) {
    reason = errno;
    return Filled::Broken;
  }
  ReachWriteStep(WriteStep::Copied, file);
  // Removed while its name still holds it; the file's lock is let go only afterwards.
  if (NameHolds(whole, from)) ::unlink(whole.c_str());
  return Filled::Done;
}

// Copies the temporary file `from` (named `temp`) over `file` in place, under the folder's
// lock: the file `decided` examined (open as `examined`), in the state terms.Read when
// given; see the header. Again when it is not. While it is written, `temp` holds the file's
// whole new text under the name WholeCopyName, and is then gone.
Step WriteInPlace(int from, std::filesystem::path& temp, int examined, const std::filesystem::path& file,
                  const struct stat& decided, const ReplaceTerms& terms, Aside& kept,
                  const std::filesystem::path& shown, RunError& error) {
  const FolderLock lock(file.parent_path(), FolderLock::Mode::Exclusive);
  if (!lock.Held()) {
    Fail(errno, shown, error);
    return Step::Failed;
  }
  AtReplacing(terms, file);
  Descriptor to(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat source {};
  struct stat target {};
  if (to.Get() < 0 && errno == ELOOP) {
    if (terms.Read != nullptr) return Step::Again;
    FailReplaced(file, shown, error);
    return Step::Failed;
  }
  if (to.Get() < 0 && errno == ENOENT) return Step::Again;
  if (to.Get() < 0 || ::fstat(from, &source) != 0 || ::fstat(to.Get(), &target) != 0) {
    Fail(errno, shown, error);
    return Step::Failed;
  }
  if (!SameFile(target, decided)) {
    if (terms.Read != nullptr) return Step::Again;
    FailReplaced(file, shown, error);
    return Step::Failed;
  }
  if (terms.Read != nullptr && !StillAsRead(examined, target, *terms.Read)) return Step::Again;
  // The previous contents, when they are to be kept, are copied aside first.
  std::filesystem::path aside;
  Descriptor previous(terms.KeepPrevious != nullptr ? CopyAside(examined, target, file, aside) : -1);
  if (terms.KeepPrevious != nullptr && previous.Get() < 0) {
    Fail(errno, shown, error);
    return Step::Failed;
  }
  const auto untouched = [&](int reason) {
    if (!aside.empty()) ::unlink(aside.c_str());
    Fail(reason, shown, error);
    return Step::Failed;
  };
  // The whole new text takes a name readers know while the file is written: they read it in
  // the file's place, and should this writer be killed, the next puts it in place.
  const std::filesystem::path whole = WholeCopyName(file, target.st_ino);
  if (::rename(temp.c_str(), whole.c_str()) != 0) return untouched(errno);
  const std::filesystem::path named = std::exchange(temp, whole);
  ReachWriteStep(WriteStep::WholeCopyNamed, file);
  struct stat written {};
  int reason = 0;
  switch (FillInPlace(from, source.st_size, to.Get(), target.st_size, whole, file, written, reason)) {
    case Filled::Done: break;
    case Filled::Untouched:
      // Back under its own name: the caller removes it, or keeps it when it holds what
      // must be kept (previous contents put back).
      if (::rename(whole.c_str(), named.c_str()) == 0) temp = named;
      return untouched(reason);
    case Filled::Broken:
      Fail(reason, shown, error);
      error.Description += "; its whole new text waits in " + whole.string() +
                           ", which is read in its place until a write puts it there";
      if (!aside.empty()) error.Description += "; its previous contents are kept in " + aside.string();
      return Step::FailedKeepingTemp;
  }
  if (!to.Close()) {
    Fail(errno, shown, error);
    if (!aside.empty()) error.Description += "; its previous contents are kept in " + aside.string();
    return Step::FailedKeepingTemp;
  }
  // Another program's save that took the name while the file was written holds it now:
  // in a read-change-write, it is read and changed in its turn.
  struct stat now {};
  if (terms.Read != nullptr && (::lstat(file.c_str(), &now) != 0 || !SameFile(now, written))) {
    if (!aside.empty()) ::unlink(aside.c_str());
    return Step::Again;
  }
  if (terms.KeepPrevious != nullptr) kept = Aside{previous.Release(), aside, FileIdentity::FromStat(written)};
  return Step::Done;
}

bool ExchangeUnsupported(int reason) { return reason == EINVAL || reason == ENOSYS; }

// The error of a replacement during which another program saved the file twice: both its
// saves are kept, the one in place and the one named.
void FailSavedTwice(const std::filesystem::path& shown, bool laterInPlace, const std::filesystem::path& kept,
                    RunError& error) {
  error = RunError::FromNumber(errnum::kPathFileAccessError);
  error.Description += ": another program saved " + shown.string() +
                       " twice while it was written, and the change was not written: its " +
                       (laterInPlace ? "last save is in place, and the one before is kept in "
                                     : "first save is in place, and its last is kept in ") +
                       kept.string();
}

// Puts `out`, which the exchange took out of the file's place under the name `slot` but
// which is not the file examined (another program's save, or the file changed in place),
// back in its place: Again when the slot holds the new file once more. Nothing another
// program saved is ever removed: where it cannot go back, it is kept under a name of its
// own, and the error says which.
Step PutBackWhatCameOut(const struct stat& madeStatus, const std::filesystem::path& slot,
                        const std::filesystem::path& file, const std::filesystem::path& shown, RunError& error) {
  if (::renameat2(AT_FDCWD, slot.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) {
    Fail(errno, shown, error);
    std::filesystem::path kept;
    error.Description += "; the file another program saved is kept in " +
                         (KeepUnderNameOfItsOwn(slot, file, kept) ? kept : slot).string();
    return Step::FailedKeepingTemp;
  }
  struct stat back {};
  if (::lstat(slot.c_str(), &back) != 0) {
    FailReplaced(slot, shown, error);
    return Step::FailedKeepingTemp;
  }
  if (SameFile(back, madeStatus)) return Step::Again;
  // The program saved again since the exchange: its later save took the new file's place
  // and has come out now. Which of its saves it means is not known: both stay, the later
  // in place.
  std::filesystem::path kept;
  if (!KeepUnderNameOfItsOwn(slot, file, kept)) {
    FailSavedTwice(shown, false, slot, error);
    return Step::FailedKeepingTemp;
  }
  const bool laterInPlace = ::renameat2(AT_FDCWD, kept.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0;
  FailSavedTwice(shown, laterInPlace, kept, error);
  return Step::FailedKeepingTemp;
}

// The file's place taken in one step: the temporary file (`made`, named `temp`) is
// exchanged with the file examined (`examined`, `st`), and the file that came out is
// looked at. Not the file examined, or no longer in the state read, it goes back. Before
// the exchange the temporary file takes a name that tells what it may hold afterwards
// (ExchangeName), so that nothing another program saved is taken for a leftover should
// this writer be killed. Where the file system has no exchange, the file is looked at
// last right before a plain rename.
Step Exchange(int made, const struct stat& madeStatus, std::filesystem::path& temp, Descriptor& examined,
              const struct stat& st, const std::filesystem::path& file, const ReplaceTerms& terms,
              Aside& kept, const std::filesystem::path& shown, RunError& error) {
  const auto placed = [&] {
    struct stat now {};
    return FileIdentity::FromStat(::fstat(made, &now) == 0 ? now : madeStatus);
  };
  if (!terms.TempIsPrevious) {
    // What comes out stays this writer's while it looks at it (KilledWriters.h).
    ::flock(examined.Get(), LOCK_SH | LOCK_NB);
    const std::filesystem::path slot = ExchangeName(file, st.st_ino, madeStatus.st_ino);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, slot.c_str(), RENAME_NOREPLACE) == 0) {
      temp = slot;
    } else if (!ExchangeUnsupported(errno)) {
      Fail(errno, shown, error);
      return Step::Failed;
    }
  }
  AtReplacing(terms, file);
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
    ReachWriteStep(WriteStep::Exchanged, file);
    struct stat out {};
    if (::lstat(temp.c_str(), &out) != 0) {  // taken away by another user who may write the folder
      FailReplaced(temp, shown, error);
      return Step::FailedKeepingTemp;
    }
    struct stat now {};
    if (!SameFile(out, st) || ::fstat(examined.Get(), &now) != 0 ||
        (terms.Read != nullptr && !StillAsRead(examined.Get(), now, *terms.Read))) {
      return PutBackWhatCameOut(madeStatus, temp, file, shown, error);
    }
    if (terms.KeepPrevious == nullptr) {
      ::unlink(temp.c_str());
    } else {
      kept = Aside{examined.Release(), temp, placed()};
    }
    return Step::Done;
  }
  if (errno == ENOENT) return Step::Again;  // the file went meanwhile
  if (!ExchangeUnsupported(errno)) {
    Fail(errno, shown, error);
    return Step::Failed;
  }
  std::filesystem::path aside;
  Descriptor previous(terms.KeepPrevious != nullptr ? CopyAside(examined.Get(), st, file, aside) : -1);
  if (terms.KeepPrevious != nullptr && previous.Get() < 0) {
    Fail(errno, shown, error);
    return Step::Failed;
  }
  const auto again = [&] {
    if (!aside.empty()) ::unlink(aside.c_str());
    return Step::Again;
  };
  // The slow look first, at the contents through the descriptor, and the quick one at the
  // name last, right before the rename: a save renamed over the file meanwhile is seen.
  struct stat now {};
  if (::fstat(examined.Get(), &now) != 0 || (terms.Read != nullptr && !StillAsRead(examined.Get(), now, *terms.Read))) {
    return again();
  }
  ReachWriteStep(WriteStep::Compared, file);
  struct stat name {};
  if (::lstat(file.c_str(), &name) != 0 || !SameFile(name, st)) return again();
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    Fail(errno, shown, error);
    if (!aside.empty()) ::unlink(aside.c_str());
    return Step::Failed;
  }
  if (terms.KeepPrevious != nullptr) kept = Aside{previous.Release(), aside, placed()};
  return Step::Done;
}

// The temporary file takes the name of a file that is not there: Again when a file took
// the name meanwhile.
Step PlaceNewFile(const std::filesystem::path& temp, const std::filesystem::path& file,
                  const std::filesystem::path& shown, RunError& error) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return Step::Done;
  if (errno == EEXIST) return Step::Again;
  if (ExchangeUnsupported(errno)) {
    // Without the flag: the last look right before a plain rename.
    struct stat name {};
    if (::lstat(file.c_str(), &name) == 0) return Step::Again;
    if (::rename(temp.c_str(), file.c_str()) == 0) return Step::Done;
  }
  Fail(errno, shown, error);
  return Step::Failed;
}

}  // namespace

std::atomic<const WriteStepHook*>& WriteStepHookInUse() {
  static std::atomic<const WriteStepHook*> hook{nullptr};
  return hook;
}

void ReachWriteStep(WriteStep step, const std::filesystem::path& file) {
  if (const WriteStepHook* hook = WriteStepHookInUse().load()) (*hook)(step, file);
}

std::atomic<std::int64_t>& InPlaceReservationBudget() {
  static std::atomic<std::int64_t> budget{-1};
  return budget;
}

RunError KeepsChanging(const std::filesystem::path& shown) {
  RunError error = RunError::FromErrno(EBUSY, shown);
  error.Description += " (another program keeps changing it; the change was not written)";
  return error;
}

bool MayWriteFile(const std::filesystem::path& file, const std::filesystem::path& shown,
                  RunError& error) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return true;  // a new file: its folder decides
  return MayWrite(st, file, shown, error);
}

bool ReplaceFileWith(int made, const std::filesystem::path& temp, const std::filesystem::path& file,
                     const std::filesystem::path& shown, RunError& error) {
  return ReplaceFileWith(made, temp, file, shown, ReplaceTerms{}, error) == ReplaceOutcome::Replaced;
}

ReplaceOutcome ReplaceFileWith(int made, const std::filesystem::path& given, const std::filesystem::path& file,
                               const std::filesystem::path& shown, const ReplaceTerms& terms, RunError& error) {
  // The temporary file's name as it goes: it may take others on its way (Exchange,
  // WriteInPlace).
  std::filesystem::path temp = given;
  const auto end = [&](ReplaceOutcome outcome) {
    if (!terms.TempIsPrevious) ::unlink(temp.c_str());
    return outcome;
  };
  const auto fail = [&] { return end(ReplaceOutcome::Failed); };
  // Not the file the caller read: it reads it again.
  const auto changed = [&] { return end(ReplaceOutcome::ChangedMeanwhile); };
  struct stat madeStatus {};
  if (::fstat(made, &madeStatus) != 0) {
    Fail(errno, shown, error);
    return fail();
  }
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMostAttempts) {
      error = KeepsChanging(shown);
      return fail();
    }
    // The temporary file is read and given its looks through its descriptor, and put in
    // place only while its name still holds it: another user who may write the folder
    // could have put a link (to any file) or a file of theirs under that name.
    struct stat named {};
    if (::lstat(temp.c_str(), &named) != 0 || !SameFile(named, madeStatus)) {
      FailReplaced(temp, shown, error);
      return fail();
    }
    // So is the file it replaces, examined where it is, not where a link put in its place
    // since would lead.
    Descriptor examined(OpenToExamine(file));
    Step step = Step::Failed;
    Aside kept;
    struct stat st {};
    if (examined.Get() < 0) {
      const int reason = errno;
      if (reason == ELOOP) {
        FailReplaced(file, shown, error);
        return fail();
      }
      if (reason != ENOENT) {
        Fail(reason, shown, error);
        return fail();
      }
      if (terms.Read != nullptr && !IsMissing(terms.Read->Identity)) return changed();
      AtReplacing(terms, file);
      step = PlaceNewFile(temp, file, shown, error);
      kept.placed = FileIdentity::FromStat(madeStatus);
    } else if (::fstat(examined.Get(), &st) != 0) {
      Fail(errno, shown, error);
      return fail();
    } else if (terms.Read != nullptr && !StillAsRead(examined.Get(), st, *terms.Read)) {
      return changed();
    } else if (!MayWrite(st, file, shown, error)) {
      return fail();
    } else if (st.st_nlink > 1 || !TakeOnLooks(made, examined.Get(), st)) {
      step = WriteInPlace(made, temp, examined.Get(), file, st, terms, kept, shown, error);
    } else {
      step = Exchange(made, madeStatus, temp, examined, st, file, terms, kept, shown, error);
    }
    switch (step) {
      case Step::Done:
        if (terms.KeepPrevious != nullptr) terms.KeepPrevious->Keep(kept.fd, kept.name, file, shown, kept.placed);
        return ReplaceOutcome::Replaced;
      case Step::Again:  // examined again, or read again by the caller
        if (terms.Read != nullptr) return changed();
        continue;
      case Step::Failed: return fail();
      case Step::FailedKeepingTemp: return ReplaceOutcome::Failed;
    }
  }
}

bool FinishWriteInPlace(const std::filesystem::path& file, RunError& error) {
  // Mostly there is none: that is seen without a lock.
  struct stat seen {};
  struct stat waiting {};
  if (::stat(file.c_str(), &seen) != 0 || ::lstat(WholeCopyName(file, seen.st_ino).c_str(), &waiting) != 0) {
    return true;
  }
  const FolderLock lock(file.parent_path(), FolderLock::Mode::Exclusive);
  if (!lock.Held()) return Fail(errno, file, error);
  Descriptor to(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat target {};
  if (to.Get() < 0 && errno == ENOENT) return true;
  if (to.Get() < 0 || ::fstat(to.Get(), &target) != 0) return Fail(errno, file, error);
  if (!S_ISREG(target.st_mode)) return true;
  const std::filesystem::path whole = WholeCopyName(file, target.st_ino);
  Descriptor from(::open(whole.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat source {};
  if (from.Get() < 0 && (errno == ENOENT || errno == ELOOP)) return true;
  if (from.Get() < 0 || ::fstat(from.Get(), &source) != 0) return Fail(errno, file, error);
  // Only this user's or root's: another user's is theirs to finish.
  if (!S_ISREG(source.st_mode) || source.st_dev != target.st_dev ||
      (source.st_uid != ::geteuid() && source.st_uid != 0)) {
    return true;
  }
  struct stat written {};
  int reason = 0;
  if (FillInPlace(from.Get(), source.st_size, to.Get(), target.st_size, whole, file, written, reason) != Filled::Done) {
    return Fail(reason, file, error);
  }
  return to.Close() || Fail(errno, file, error);
}

PreviousContents::~PreviousContents() { LetGo(); }

PreviousContents::PreviousContents(PreviousContents&& other) noexcept { *this = std::move(other); }

PreviousContents& PreviousContents::operator=(PreviousContents&& other) noexcept {
  if (this != &other) {
    LetGo();
    held_ = std::exchange(other.held_, false);
    putBackFailed_ = std::exchange(other.putBackFailed_, false);
    fd_ = std::exchange(other.fd_, -1);
    aside_ = std::move(other.aside_);
    file_ = std::move(other.file_);
    shown_ = std::move(other.shown_);
    placed_ = other.placed_;
  }
  return *this;
}

void PreviousContents::Keep(int fd, std::filesystem::path aside, const std::filesystem::path& file,
                            const std::filesystem::path& shown, const FileIdentity& placed) {
  LetGo();
  held_ = true;
  putBackFailed_ = false;
  fd_ = fd;
  aside_ = std::move(aside);
  file_ = file;
  shown_ = shown;
  placed_ = placed;
}

bool PreviousContents::HeldUnderAsideName() const { return NameHolds(aside_, fd_); }

void PreviousContents::LetGo() {
  if (!held_) return;
  held_ = false;
  if (fd_ < 0) return;
  // Removed while the name still holds them.
  if (!putBackFailed_ && HeldUnderAsideName()) ::unlink(aside_.c_str());
  ::close(std::exchange(fd_, -1));
}

bool PreviousContents::KeepForGood(std::filesystem::path& kept) {
  kept.clear();
  if (!held_) return false;
  held_ = false;
  if (fd_ < 0) return true;
  const bool renamed = HeldUnderAsideName() && KeepUnderNameOfItsOwn(aside_, file_, kept);
  if (!renamed) kept = aside_;
  ::close(std::exchange(fd_, -1));
  return renamed;
}

bool PreviousContents::PutBack(RunError& error) {
  if (!held_) return true;
  const ReadFileState placed{placed_, std::nullopt};
  bool done = false;
  if (fd_ < 0) {
    // There was no file: the new one goes, while it is the one put there. It leaves the
    // file's place first and is looked at beside it, so that a save another program
    // renamed over it meanwhile is never what goes: that one goes back.
    const std::filesystem::path out = ExchangeName(file_, placed_.Inode, placed_.Inode);
    if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, out.c_str(), RENAME_NOREPLACE) == 0 ||
        (ExchangeUnsupported(errno) && ::rename(file_.c_str(), out.c_str()) == 0)) {
      const Descriptor now(OpenToExamine(out));
      struct stat st {};
      done = now.Get() >= 0 && ::fstat(now.Get(), &st) == 0 && StillAsRead(now.Get(), st, placed) &&
             ::unlink(out.c_str()) == 0;
      // Back without taking the place of a file another program saved since (a link where
      // the file system has no such rename).
      if (!done && ::renameat2(AT_FDCWD, out.c_str(), AT_FDCWD, file_.c_str(), RENAME_NOREPLACE) != 0 &&
          (!ExchangeUnsupported(errno) || ::link(out.c_str(), file_.c_str()) != 0 || ::unlink(out.c_str()) != 0)) {
        std::filesystem::path kept;
        FailChangedSince(shown_, error);
        error.Description += "; the file another program saved is kept in " +
                             (KeepUnderNameOfItsOwn(out, file_, kept) ? kept : out).string();
        putBackFailed_ = true;
        return false;
      }
    }
    if (!done) FailChangedSince(shown_, error);
  } else {
    ReplaceTerms terms;
    terms.Read = &placed;
    terms.TempIsPrevious = true;
    switch (ReplaceFileWith(fd_, aside_, file_, shown_, terms, error)) {
      case ReplaceOutcome::Replaced: done = true; break;
      case ReplaceOutcome::ChangedMeanwhile: FailChangedSince(shown_, error); break;
      case ReplaceOutcome::Failed: break;
    }
  }
  if (!done) {
    // Kept under a name no writer removes (or, where a copy in place broke off, as the
    // error says).
    putBackFailed_ = true;
    std::filesystem::path kept;
    if (fd_ >= 0 && HeldUnderAsideName() && KeepUnderNameOfItsOwn(aside_, file_, kept)) aside_ = kept;
    if (fd_ >= 0 && HeldUnderAsideName()) error.Description += "; its previous contents are kept in " + aside_.string();
    return false;
  }
  held_ = false;
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  return true;
}

}  // namespace orvale
