#include "platform/runtime/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace orvale {

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp-";
constexpr std::size_t kUniqueLength = 6;  // the X of the template, which mkstemp fills

bool IsTemporaryFileOf(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + kTemporarySuffix.size() + kUniqueLength) return false;
  if (name.substr(0, target.size()) != target) return false;
  name.remove_prefix(target.size());
  if (name.substr(0, kTemporarySuffix.size()) != kTemporarySuffix) return false;
  name.remove_prefix(kTemporarySuffix.size());
  return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::string TemporaryFileTemplate(const std::filesystem::path& file) {
  return file.string() + std::string(kTemporarySuffix) + std::string(kUniqueLength, 'X');
}

int MakeTemporaryFile(const std::filesystem::path& file, std::filesystem::path& temp) {
  std::string pattern = TemporaryFileTemplate(file);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) temp = pattern;
  return fd;
}

bool MakeTemporaryFolder(const std::filesystem::path& file, std::filesystem::path& folder) {
  std::string pattern = TemporaryFileTemplate(file);
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  folder = pattern;
  return true;
}

void RemoveLeftTemporaryFiles(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  const std::string target = file.filename().string();
  if (target.empty()) return;
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* entries = ::fdopendir(fd);
  if (entries == nullptr) {
    ::close(fd);
    return;
  }
  const uid_t self = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryFileOf(entry->d_name, target)) continue;
    struct stat st {};
    // Never through a link, and never another user's file.
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != self)
      continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(entries);  // closes fd
}

}  // namespace orvale
