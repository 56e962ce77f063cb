// The atomic writer's temporary file for code that opens it by a name and writes it itself
// (an image-format plug-in): see AtomicFileWriter::OpenForWritingByName.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/OtherUsersWrites.h"
#include "platform/runtime/TemporaryFiles.h"
#include "platform/runtime/TextOutput.h"

namespace orvale {

namespace {

// `entry` of the folder open as `folder` (`st`), reached through the folder's descriptor;
// empty when /proc does not show that very folder there (no /proc: a bare chroot).
std::filesystem::path ThroughDescriptor(int folder, const struct stat& st, const std::string& entry) {
  const std::filesystem::path shown = "/proc/self/fd/" + std::to_string(folder);
  struct stat there {};
  if (::stat(shown.c_str(), &there) != 0 || there.st_dev != st.st_dev || there.st_ino != st.st_ino) return {};
  return shown / entry;
}

RunError NoSafeName(const std::filesystem::path& target, const std::string& why) {
  RunError error = RunError::FromErrno(EACCES, target);
  error.Description += ": " + why + ", and without /proc no name of a file there is safe from them";
  return error;
}

}  // namespace

std::unique_ptr<AtomicFileWriter> AtomicFileWriter::OpenForWritingByName(const std::filesystem::path& target,
                                                                         RunError& error) {
  const std::optional<std::filesystem::path> file = FileToReplace(target, error);
  if (!file) return nullptr;
  std::filesystem::path folderName;
  const int folder = MakeTemporaryFolder(*file, folderName);
  if (folder < 0 && folderName.empty()) {
    error = RunError::FromErrno(errno == ENOENT ? ENOTDIR : errno, target);
    return nullptr;
  }
  if (folder < 0 && errno != ELOOP && errno != ENOTDIR && errno != ENOENT) {  // out of descriptors
    error = RunError::FromErrno(errno, target);
    return nullptr;
  }
  struct stat st {};
  // Another user who may write the file's folder could have put a folder of theirs (or a
  // link) in place of the one just made: it is left alone.
  if (folder < 0 || ::fstat(folder, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
    if (folder >= 0) ::close(folder);
    error = RunError::FromNumber(errnum::kPathFileAccessError);
    error.Description += ": " + target.string() + ": " + folderName.string() + " was replaced by another program";
    return nullptr;
  }
  // From here on the writer removes its folder as it goes.
  std::unique_ptr<AtomicFileWriter> writer(new AtomicFileWriter(-1, {}, target, *file));
  writer->folder_ = folder;
  writer->folderName_ = folderName;
  const std::string entry = file->filename().string();
  std::filesystem::path name = ThroughDescriptor(writer->folder_, st, entry);
  if (name.empty()) {
    std::string why;
    if (!SafeFromOtherUsers(folderName, why)) {
      error = NoSafeName(target, why);
      return nullptr;
    }
    name = std::filesystem::path(folderName) / entry;
  }
  writer->fd_ = ::openat(writer->folder_, entry.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (writer->fd_ < 0) {
    error = RunError::FromErrno(errno, target);
    return nullptr;
  }
  writer->temp_ = std::move(name);
  ::fchmod(writer->fd_, ModeForTemporaryFile(*file));
  ReachWriteStep(WriteStep::TemporaryMade, *file);
  return writer;
}

void AtomicFileWriter::RemoveOwnFolder() {
  if (folder_ < 0) return;
  // Only while its name still holds it: another user who may write the file's folder may
  // have moved it and put something else there. (Should they swap it in between, rmdir
  // removes nothing but an empty folder.)
  if (NameHolds(folderName_, folder_)) ::rmdir(folderName_.c_str());
  ::close(folder_);
  folder_ = -1;
}

}  // namespace orvale
