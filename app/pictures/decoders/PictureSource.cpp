#include "app/pictures/decoders/PictureSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {
// Each read of the file at most this much: a decoder's whole buffer.
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

PictureSource::PictureSource(ReadableFile& file, std::uint64_t end) : file_(&file), end_(end) {
  // The walk read the same descriptor before; the decoder reads it again from the start.
  if (::lseek(file.Descriptor(), 0, SEEK_SET) != 0) {
    failed_ = true;
    errno_ = errno;
  }
}

PictureSource::PictureSource(std::span<const std::uint8_t> bytes) : memory_(bytes), end_(bytes.size()) {}

std::span<const std::uint8_t> PictureSource::Next(std::size_t most) {
  if (failed_ || read_ >= end_ || most == 0) return {};
  most = static_cast<std::size_t>(std::min<std::uint64_t>(most, end_ - read_));
  if (file_ == nullptr) {
    const std::span<const std::uint8_t> next = memory_.subspan(static_cast<std::size_t>(read_), most);
    read_ += next.size();
    return next;
  }
  if (pending_.empty()) {
    buffer_.resize(kReadChunk);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, end_ - read_));
    const long got = file_->Read(buffer_.data(), want);
    if (got < 0) {
      failed_ = true;
      errno_ = errno;
    }
    if (got <= 0) return {};
    pending_ = std::span<const std::uint8_t>(buffer_.data(), static_cast<std::size_t>(got));
  }
  const std::span<const std::uint8_t> next = pending_.first(std::min(most, pending_.size()));
  pending_ = pending_.subspan(next.size());
  read_ += next.size();
  return next;
}

bool PictureSource::ReadExactly(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    const std::span<const std::uint8_t> next = Next(count);
    if (next.empty()) return false;
    std::memcpy(out, next.data(), next.size());
    out += next.size();
    count -= next.size();
  }
  return true;
}

}  // namespace orvale
