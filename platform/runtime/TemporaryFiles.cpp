#include "platform/runtime/TemporaryFiles.h"

#include "platform/runtime/FileIdentity.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace orvale {

namespace {

constexpr std::string_view kTemporaryEnding = ".tmp-";
constexpr std::string_view kWholeCopyEnding = "whole-";
constexpr std::string_view kKeptEnding = ".kept-XXXXXX";
constexpr std::size_t kUniqueLength = 6;  // the X of a template, which mkstemp fills
constexpr std::size_t kHexDigits = 16;    // of an inode number or a hash, at most
// The longest ending the writer gives a name: ".tmp-<E>-<N>".
constexpr std::size_t kLongestEnding = kTemporaryEnding.size() + 2 * kHexDigits + 1;
// How often a file just made is made again when a cleaner took it for a leftover before
// its lock was held.
constexpr int kMostMakings = 8;

std::string Hex(std::uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return digits;
}

std::optional<std::uint64_t> ReadHex(std::string_view digits) {
  if (digits.empty() || digits.size() > kHexDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// FNV-1a: the same for every writer and every run.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// `name` in `room` bytes or fewer: its start, cut between characters, "~" and its hash.
std::string Shortened(const std::string& name, std::size_t room) {
  const std::string hash = Hex(NameHash(name));
  std::size_t keep = room > hash.size() + 1 ? std::min(room - hash.size() - 1, name.size()) : 0;
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // within a UTF-8 character
  return name.substr(0, keep) + "~" + hash;
}

// Holds the lock of the file or folder `fd` just made under `name`: false when a cleaner
// has it, or has removed the name, meanwhile (it took it for a leftover).
bool HoldWhileAtWork(int fd, const std::string& name) {
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return errno != EWOULDBLOCK;  // no locks here: nobody cleans
  return NameHolds(name, fd);
}

}  // namespace

std::size_t LongestNameIn(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

std::string TemporaryStem(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const std::size_t limit = LongestNameIn(file.parent_path());
  if (name.size() + kLongestEnding <= limit) return name;
  return Shortened(name, limit > kLongestEnding ? limit - kLongestEnding : 0);
}

std::string TemporaryFileTemplate(const std::filesystem::path& file) {
  return (file.parent_path() / TemporaryStem(file)).string() + std::string(kTemporaryEnding) +
         std::string(kUniqueLength, 'X');
}

int MakeTemporaryFile(const std::filesystem::path& file, std::filesystem::path& temp) {
  for (int making = 0; making < kMostMakings; ++making) {
    std::string pattern = TemporaryFileTemplate(file);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (HoldWhileAtWork(fd, pattern)) {
      temp = pattern;
      return fd;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

int MakeTemporaryFolder(const std::filesystem::path& file, std::filesystem::path& folder) {
  for (int making = 0; making < kMostMakings; ++making) {
    std::string pattern = TemporaryFileTemplate(file);
    if (::mkdtemp(pattern.data()) == nullptr) return -1;
    folder = pattern;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int reason = errno;
      // Out of descriptors, say: the folder goes again. Anything else in its place is left.
      if (reason != ELOOP && reason != ENOTDIR && reason != ENOENT) ::rmdir(pattern.c_str());
      errno = reason;
      return -1;
    }
    if (HoldWhileAtWork(fd, pattern)) return fd;
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

std::filesystem::path ExchangeName(const std::filesystem::path& file, ino_t examined, ino_t made) {
  return file.parent_path() /
         (TemporaryStem(file) + std::string(kTemporaryEnding) + Hex(examined) + "-" + Hex(made));
}

std::filesystem::path WholeCopyName(const std::filesystem::path& file, ino_t inode) {
  return file.parent_path() /
         (TemporaryStem(file) + std::string(kTemporaryEnding) + std::string(kWholeCopyEnding) + Hex(inode));
}

bool KeepUnderNameOfItsOwn(const std::filesystem::path& from, const std::filesystem::path& file,
                           std::filesystem::path& kept) {
  // The extension stays last, so that the file opens as what it is.
  const std::string extension = file.extension().string();
  std::string base = file.stem().string();
  const std::size_t limit = LongestNameIn(file.parent_path());
  if (base.size() + kKeptEnding.size() + extension.size() > limit) {
    const std::size_t taken = kKeptEnding.size() + extension.size();
    base = Shortened(base, limit > taken ? limit - taken : 0);
  }
  std::string pattern = (file.parent_path() / base).string() + std::string(kKeptEnding) + extension;
  const int made = ::mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (made < 0) return false;
  ::close(made);
  if (::rename(from.c_str(), pattern.c_str()) != 0) {
    const int reason = errno;
    ::unlink(pattern.c_str());
    errno = reason;
    return false;
  }
  kept = pattern;
  return true;
}

LeftName ReadLeftName(std::string_view entry, std::string_view stem) {
  LeftName left;
  if (entry.size() <= stem.size() + kTemporaryEnding.size() || entry.substr(0, stem.size()) != stem ||
      entry.substr(stem.size(), kTemporaryEnding.size()) != kTemporaryEnding) {
    return left;
  }
  const std::string_view rest = entry.substr(stem.size() + kTemporaryEnding.size());
  if (rest.size() == kUniqueLength &&
      std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    left.kind = LeftName::Kind::Temporary;
  } else if (rest.substr(0, kWholeCopyEnding.size()) == kWholeCopyEnding) {
    if (const auto inode = ReadHex(rest.substr(kWholeCopyEnding.size()))) {
      left.kind = LeftName::Kind::WholeCopy;
      left.examined = static_cast<ino_t>(*inode);
    }
  } else if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    const auto examined = ReadHex(rest.substr(0, dash));
    const auto made = ReadHex(rest.substr(dash + 1));
    if (examined && made) {
      left.kind = LeftName::Kind::Exchange;
      left.examined = static_cast<ino_t>(*examined);
      left.made = static_cast<ino_t>(*made);
    }
  }
  return left;
}

bool NoWriterAtWork(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

}  // namespace orvale
