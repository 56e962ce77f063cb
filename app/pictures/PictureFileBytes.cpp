#include "app/pictures/PictureFileBytes.h"

#include <algorithm>
#include <cerrno>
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

// Appends up to `count` of the file's next bytes to `bytes`: false on an error.
bool ReadOn(ReadableFile& file, std::vector<std::uint8_t>& bytes, std::size_t count) {
  const std::size_t start = bytes.size();
  bytes.resize(start + count);
  std::size_t done = 0;
  while (done < count) {
    const long got = file.Read(bytes.data() + start + done, count - done);
    if (got <= 0) {
      bytes.resize(start + done);
      return got == 0;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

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
    // The walk's bytes: those of the file from `base` on, up to `end`, what was read.
    std::vector<std::uint8_t> window(head.begin(), head.end());
    std::uint64_t base = 0, end = head.size();
    bool ended = head.size() < kPictureHeadBytes;
    for (;;) {
      walked = walk.Continue(window, base);
      bytesRead = end;
      // The extent is judged from the first bytes (a PNG's header among them).
      if (walked.Complete || ended || end >= MostBytesOfPictureFile(head, walked)) return true;
      const std::size_t held = window.size();
      if (!ReadOn(file, window,
                  static_cast<std::size_t>(std::min<std::uint64_t>(kWalkedChunk, MostBytesOfPictureFile(head, walked) - end)))) {
        error = RunError::FromErrno(errno, file.Path());
        return false;
      }
      ended = window.size() == held;
      end += window.size() - held;
      // What the walk has passed (or skipped, unread) is let go of.
      const std::uint64_t passed = std::min<std::uint64_t>(walk.Position() > base ? walk.Position() - base : 0, window.size());
      window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(passed));
      base += passed;
    }
  } catch (const std::bad_alloc&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  }
}

}  // namespace orvale
