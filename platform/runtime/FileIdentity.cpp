/*
 * Takes file identities from stat and compares them field by field, with times to the nanosecond,
 * so that a kept reading of a file is dropped once any field differs.
 */
#include "platform/runtime/FileIdentity.h"

#include <cerrno>

namespace orvale {

namespace {

// Longer than any file system's time step (FAT keeps two seconds) and than the coarse
// kernel clock's.
constexpr time_t kSettlingSeconds = 3;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileIdentity FileIdentity::FromStat(const struct stat& st) {
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::optional<FileIdentity> FileIdentity::Of(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<FileIdentity> FileIdentity::OfOrMissing(const std::filesystem::path& path) {
  if (std::optional<FileIdentity> now = Of(path)) return now;
  // Of leaves stat's errno in place. Only ENOENT counts as missing; any other failure, such as
  // EACCES, gives nullopt.
  if (errno == ENOENT) return FileIdentity{};
  return std::nullopt;
}

bool FileIdentity::SettledBefore(const timespec& readStart) const {
  // Only whole seconds are compared: a file changed at second 100 is settled for a read begun at
  // 104 (103 < 104), but not for one begun at 103.
  return Changed.tv_sec + kSettlingSeconds < readStart.tv_sec;
}

bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
         SameTime(a.Modified, b.Modified) && SameTime(a.Changed, b.Changed);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool NameHolds(const std::filesystem::path& name, int fd) {
  struct stat open {};
  struct stat named {};
  // lstat is used, so a link put under the name counts as a different file even when it leads to
  // the open one.
  return ::fstat(fd, &open) == 0 && ::lstat(name.c_str(), &named) == 0 && SameFile(open, named);
}

timespec RealTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace orvale
