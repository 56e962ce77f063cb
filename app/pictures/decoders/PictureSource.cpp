#include "app/pictures/decoders/PictureSource.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {
// Each read of the file at most this much: a decoder's whole buffer.
constexpr std::size_t kReadChunk = 64 * 1024;
// The first read after bytes passed over: what follows them is often passed over too
// (the next of many comments), and the reads grow back to a whole buffer as it is not.
constexpr std::size_t kFirstReadPastAGap = 4 * 1024;
}  // namespace

PictureSource::PictureSource(ReadableFile& file, std::uint64_t end) : file_(&file), end_(end), readAhead_(kReadChunk) {
  // The walk read the same descriptor before; the decoder reads it again from the start.
  if (::lseek(file.Descriptor(), 0, SEEK_SET) != 0) Fail(errno);
}

PictureSource::PictureSource(std::span<const std::uint8_t> bytes) : memory_(bytes), end_(bytes.size()) {}

void PictureSource::Fail(int error) {
  failed_ = true;
  errno_ = error;
}

std::span<const std::uint8_t> PictureSource::Next(std::size_t most) {
  if (failed_ || at_ >= end_ || most == 0) return {};
  most = static_cast<std::size_t>(std::min<std::uint64_t>(most, end_ - at_));
  std::span<const std::uint8_t> next;
  if (file_ == nullptr) {
    next = memory_.subspan(static_cast<std::size_t>(at_), most);
  } else {
    if (pending_.empty()) {
      buffer_.resize(kReadChunk);
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(readAhead_, end_ - at_));
      readAhead_ = std::min(2 * readAhead_, kReadChunk);
      const long got = file_->Read(buffer_.data(), want);
      if (got < 0) Fail(errno);
      if (got <= 0) return {};
      pending_ = std::span<const std::uint8_t>(buffer_.data(), static_cast<std::size_t>(got));
    }
    next = pending_.first(std::min(most, pending_.size()));
    pending_ = pending_.subspan(next.size());
  }
  at_ += next.size();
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

bool PictureSource::PassOverTo(std::uint64_t offset) {
  if (failed_ || offset < at_ || offset > end_) return false;
  const std::uint64_t count = offset - at_;
  if (count <= pending_.size()) {
    pending_ = pending_.subspan(static_cast<std::size_t>(count));
  } else if (file_ != nullptr) {
    // What was read ahead is dropped, and the file read on from the offset.
    pending_ = {};
    if (::lseek(file_->Descriptor(), static_cast<off_t>(offset), SEEK_SET) < 0) {
      Fail(errno);
      return false;
    }
    readAhead_ = kFirstReadPastAGap;
  }
  at_ = offset;
  return true;
}

}  // namespace orvale
