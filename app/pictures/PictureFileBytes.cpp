#include "app/pictures/PictureFileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/pictures/ImageFileChecks.h"
#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {

// What a walk that lets go of what it walked reads at once: about the most it holds.
constexpr std::size_t kWalkedChunk = std::size_t{256} << 10;

// Reads on, doubling what is read each time, until the picture's end is among
// `content`, its structure is found damaged, the file ends or `content` holds what
// the picture can need.
bool ReadOnToPictureEnd(ReadableFile& file, PictureFileBuffer& content, RunError& error) {
  CodedPictureWalk walk(content.Bytes());
  for (;;) {
    const CodedPictureStructure walked = walk.Continue(content.Bytes());
    if (walked.Complete) return true;
    const std::uint64_t extent = MostBytesOfPictureFile(content.Bytes(), walked);
    if (content.Size() >= extent) return true;
    const std::uint64_t wanted =
        std::min<std::uint64_t>(extent, std::max<std::uint64_t>(2 * content.Size(), kPictureHeadBytes));
    // Room for all the picture can need that the file holds, at once; only what is
    // read of it takes memory.
    const std::uint64_t room = std::min(extent, file.SizeWhenOpened());
    if (!content.Reserve(static_cast<std::size_t>(room))) {
      error = RunError::FromNumber(errnum::kOutOfMemory);
      return false;
    }
    if (!content.ReadFrom(file, wanted, error)) return false;
    if (content.Size() < wanted) return true;  // the end of the file
  }
}

// The bytes of a file a walk has before it: those from Base() on, read a chunk at a time
// into memory that is not cleared first. What the walk has passed is let go of before
// more is read, so that only what it still needs is moved, and what is held stays
// about a chunk.
class WalkWindow {
 public:
  explicit WalkWindow(std::span<const std::uint8_t> head)
      : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(head.size())), size_(head.size()), room_(head.size()) {
    std::copy(head.begin(), head.end(), bytes_.get());
  }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }
  std::uint64_t Base() const { return base_; }
  std::uint64_t End() const { return base_ + size_; }

  // Lets go of the bytes before `position`.
  void LetGoUpTo(std::uint64_t position) {
    const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(position > base_ ? position - base_ : 0, size_));
    std::memmove(bytes_.get(), bytes_.get() + passed, size_ - passed);
    size_ -= passed;
    base_ += passed;
  }

  // Reads up to `count` of the file's next bytes: false on an error.
  bool ReadOn(ReadableFile& file, std::size_t count) {
    if (room_ < size_ + count) {
      auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(size_ + count);
      std::copy_n(bytes_.get(), size_, grown.get());
      bytes_ = std::move(grown);
      room_ = size_ + count;
    }
    for (std::size_t done = 0; done < count;) {
      const long got = file.Read(bytes_.get() + size_, count - done);
      if (got <= 0) return got == 0;
      size_ += static_cast<std::size_t>(got);
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
  std::uint64_t base_ = 0;
};

}  // namespace

bool ReadPictureFile(ReadableFile& file, PictureFileBuffer& bytes, RunError& error) {
  try {
    if (bytes.Size() == 0 && !bytes.ReadFrom(file, kPictureHeadBytes, error)) return false;
    if (bytes.Size() == kPictureHeadBytes && !ReadOnToPictureEnd(file, bytes, error)) return false;
  } catch (const std::bad_alloc&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  }
  return true;
}

bool ReadPictureFile(const std::filesystem::path& path, PictureFileBuffer& bytes, RunError& error) {
  std::optional<ReadableFile> file = ReadableFile::Open(path, &error);
  PictureFileBuffer content;
  if (!file || !ReadPictureFile(*file, content, error)) return false;
  bytes = std::move(content);
  return true;
}

bool ReadPictureFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                          RunError& error) {
  PictureFileBuffer content;
  if (!ReadPictureFile(path, content, error)) return false;
  try {
    bytes.assign(content.Bytes().begin(), content.Bytes().end());
  } catch (const std::bad_alloc&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  } catch (const std::length_error&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  }
  return true;
}

bool WalkPictureFile(ReadableFile& file, std::span<const std::uint8_t> head, CodedPictureStructure& walked,
                     std::uint64_t& bytesRead, RunError& error) {
  try {
    CodedPictureWalk walk(head);
    WalkWindow window(head);
    bool ended = head.size() < kPictureHeadBytes;
    for (;;) {
      walked = walk.Continue(window.Bytes(), window.Base());
      bytesRead = window.End();
      // The extent is judged from the first bytes (a PNG's header among them).
      const std::uint64_t extent = MostBytesOfPictureFile(head, walked);
      if (walked.Complete || ended || window.End() >= extent) return true;
      // What the walk has passed (or skipped, unread) is let go of.
      window.LetGoUpTo(walk.Position());
      const std::uint64_t end = window.End();
      if (!window.ReadOn(file, static_cast<std::size_t>(std::min<std::uint64_t>(kWalkedChunk, extent - end)))) {
        error = RunError::FromErrno(errno, file.Path());
        return false;
      }
      ended = window.End() == end;
    }
  } catch (const std::bad_alloc&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  }
}

}  // namespace orvale
