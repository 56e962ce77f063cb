#include "platform/runtime/TextOutput.h"

#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/KilledWriters.h"
#include "platform/runtime/OtherUsersWrites.h"
#include "platform/runtime/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace orvale {

bool TextOutput::WriteLine(std::string_view text, RunError& error) {
  std::string line(text);
  line += kCRLF;
  return Write(line, error);
}

bool StringTextOutput::Write(std::string_view text, RunError&) {
  text_ += text;
  return true;
}

namespace {

// What an AtomicWriteFailure left to allow: bytes to write and commits to make; -1 is
// no limit.
std::atomic<std::int64_t> gWriteBudget{-1};
std::atomic<std::int64_t> gCommitBudget{-1};

// Takes up to `wanted` from `budget`; returns how much may go ahead.
std::uint64_t TakeFromBudget(std::atomic<std::int64_t>& budget, std::uint64_t wanted) {
  std::int64_t left = budget.load();
  for (;;) {
    if (left < 0) return wanted;
    const auto granted = std::min<std::uint64_t>(wanted, static_cast<std::uint64_t>(left));
    if (budget.compare_exchange_weak(left, left - static_cast<std::int64_t>(granted))) {
      return granted;
    }
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}
}  // namespace

std::optional<std::filesystem::path> WriteTargetOf(const std::filesystem::path& target,
                                                   RunError& error) {
  return FollowLinks(target, error);
}

std::optional<std::filesystem::path> AtomicFileWriter::FileToReplace(const std::filesystem::path& target,
                                                                     RunError& error) {
  if (target.empty() || !target.has_filename()) {
    error = RunError::FromNumber(errnum::kBadFileNameOrNumber);
    return std::nullopt;
  }
  std::optional<std::filesystem::path> file = WriteTargetOf(target, error);
  if (!file) return std::nullopt;
  // Refused before anything is written: a folder, a device, a file the user may not write,
  // a name longer than the file system takes.
  if (file->filename().string().size() > LongestNameIn(file->parent_path())) {
    error = RunError::FromErrno(ENAMETOOLONG, *file == target ? target : *file);
    return std::nullopt;
  }
  if (!MayWriteFile(*file, target, error)) return std::nullopt;
  // What writers of the file killed at work left goes first (KilledWriters.h).
  ClearWhatKilledWritersLeft(*file);
  return file;
}

std::unique_ptr<AtomicFileWriter> AtomicFileWriter::Open(const std::filesystem::path& target,
                                                         RunError& error) {
  const std::optional<std::filesystem::path> file = FileToReplace(target, error);
  if (!file) return nullptr;
  std::filesystem::path temp;
  errno = 0;
  const int fd = MakeTemporaryFile(*file, temp);
  if (fd < 0) {
    error = RunError::FromErrno(errno == ENOENT ? ENOTDIR : errno, target);
    return nullptr;
  }
  ::fchmod(fd, ModeForTemporaryFile(*file));
  ReachWriteStep(WriteStep::TemporaryMade, *file);
  return std::unique_ptr<AtomicFileWriter>(new AtomicFileWriter(fd, temp, target, *file));
}

// mkstemp creates 0600; the file gets the mode an ordinary create would give, or keeps the
// mode of the file it replaces, its writer's to read meanwhile (it takes the very mode as
// it takes the file's place).
mode_t AtomicFileWriter::ModeForTemporaryFile(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : (0666 & ~CurrentUmask());
}

AtomicFileWriter::AtomicFileWriter(int fd, std::filesystem::path temp,
                                   std::filesystem::path target, std::filesystem::path file)
    : fd_(fd), temp_(std::move(temp)), target_(std::move(target)), file_(std::move(file)) {}

AtomicFileWriter::~AtomicFileWriter() {
  Discard();
  RemoveOwnFolder();
}

void AtomicFileWriter::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!committed_ && !temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

bool AtomicFileWriter::Write(std::string_view bytes, RunError& error) {
  if (fd_ < 0) {
    error = RunError::FromNumber(errnum::kBadFileNameOrNumber);
    return false;
  }
  const char* p = bytes.data();
  const std::size_t allowed = TakeFromBudget(gWriteBudget, bytes.size());
  std::size_t left = allowed;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = RunError::FromErrno(errno, target_);
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (allowed < bytes.size()) {
    error = RunError::FromErrno(ENOSPC, target_);
    return false;
  }
  return true;
}

bool AtomicFileWriter::Sync(RunError& error) {
  if (fd_ < 0) {
    error = RunError::FromNumber(errnum::kBadFileNameOrNumber);
    return false;
  }
  if (::fsync(fd_) != 0 && errno != EINVAL) {
    error = RunError::FromErrno(errno, target_);
    return false;
  }
  return true;
}

bool AtomicFileWriter::Commit(RunError& error) {
  return CommitOn(ReplaceTerms{}, error) == ReplaceOutcome::Replaced;
}

ReplaceOutcome AtomicFileWriter::CommitIfUnchanged(const ReadFileState& read, RunError& error,
                                                   const BeforeReplacing& pause) {
  ReplaceTerms terms;
  terms.Read = &read;
  terms.Pause = &pause;
  return CommitOn(terms, error);
}

bool AtomicFileWriter::CommitKeepingPrevious(PreviousContents& previous, RunError& error) {
  ReplaceTerms terms;
  terms.KeepPrevious = &previous;
  return CommitOn(terms, error) == ReplaceOutcome::Replaced;
}

ReplaceOutcome AtomicFileWriter::CommitOn(const ReplaceTerms& terms, RunError& error) {
  if (fd_ < 0) {
    error = RunError::FromNumber(errnum::kBadFileNameOrNumber);
    return ReplaceOutcome::Failed;
  }
  if (TakeFromBudget(gCommitBudget, 1) == 0) {
    error = RunError::FromErrno(EIO, target_);
    Discard();
    return ReplaceOutcome::Failed;
  }
  ReachWriteStep(WriteStep::TemporaryWritten, file_);
  if (!Sync(error)) return ReplaceOutcome::Failed;
  // The file is put in place through a descriptor of its own; the close, which reports
  // what a network file system could not write, comes first.
  const int made = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (made < 0 || ::close(std::exchange(fd_, -1)) != 0) {
    error = RunError::FromErrno(errno, target_);
    if (made >= 0) ::close(made);
    Discard();
    return ReplaceOutcome::Failed;
  }
  // Done or not, the temporary file is no longer this writer's to remove.
  const ReplaceOutcome outcome = ReplaceFileWith(made, temp_, file_, target_, terms, error);
  committed_ = outcome == ReplaceOutcome::Replaced;
  ::close(made);
  temp_.clear();
  return outcome;
}

AtomicWriteFailure::AtomicWriteFailure(At at, std::uint64_t after) {
  const auto left = static_cast<std::int64_t>(after);
  switch (at) {
    case At::Write: gWriteBudget.store(left); break;
    case At::Commit: gCommitBudget.store(left); break;
    case At::Reserve: InPlaceReservationBudget().store(left); break;
  }
}

AtomicWriteFailure::~AtomicWriteFailure() {
  gWriteBudget.store(-1);
  gCommitBudget.store(-1);
  InPlaceReservationBudget().store(-1);
}

WriteStepWatch::WriteStepWatch(WriteStepHook watch) : watch_(std::move(watch)) { WriteStepHookInUse().store(&watch_); }

WriteStepWatch::~WriteStepWatch() { WriteStepHookInUse().store(nullptr); }

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         RunError& error) {
  auto file = AtomicFileWriter::Open(target, error);
  return file && file->Write(bytes, error) && file->Commit(error);
}

}  // namespace orvale
