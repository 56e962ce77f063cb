#include "app/pictures/PictureFileBytes.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/pictures/ImageFileChecks.h"
#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {

// What a walk that lets go of what it walked reads at once: the most it holds.
constexpr std::uint64_t kWalkedChunk = std::uint64_t{1} << 20;

// Reads on, doubling what is read each time (a chunk at a time when letting go), until the picture's end is among
// `content`, its structure is found damaged, the file ends or `content` holds what
// the picture can need. With `letGo`, what the walk has passed is let go of.
bool ReadOnToPictureEnd(ReadableFile& file, PictureFileBuffer& content, bool letGo, CodedPictureStructure& walked,
                        RunError& error) {
  CodedPictureWalk walk(content.Bytes());
  // The extent is judged from the first bytes (a PNG's header among them), which the
  // walk may have let go of.
  const std::vector<std::uint8_t> head(content.Bytes().begin(), content.Bytes().end());
  for (;;) {
    walked = walk.Continue(content.Bytes());
    if (walked.Complete) return true;
    if (letGo) content.LetGoBefore(static_cast<std::size_t>(walk.Position()));
    const std::uint64_t extent = MostBytesOfPictureFile(head, walked);
    if (content.Size() >= extent) return true;
    const std::uint64_t more = letGo ? kWalkedChunk : std::max<std::uint64_t>(content.Size(), kPictureHeadBytes);
    const std::uint64_t wanted = std::min<std::uint64_t>(extent, content.Size() + more);
    // Room for all the picture can need that the file holds, at once; only what is
    // read of it, and not let go, takes memory.
    const std::uint64_t room = std::min(extent, file.SizeWhenOpened());
    if (!content.Reserve(static_cast<std::size_t>(room))) {
      error = RunError::FromNumber(errnum::kOutOfMemory);
      return false;
    }
    if (!content.ReadFrom(file, wanted, error)) return false;
    if (content.Size() < wanted) {  // the end of the file
      walked = walk.Continue(content.Bytes());
      return true;
    }
  }
}

// Reads the first bytes into `content`, then on when they begin a picture.
bool ReadInto(ReadableFile& file, PictureFileBuffer& content, bool letGo, CodedPictureStructure& walked,
              RunError& error) {
  try {
    if (content.Size() == 0 && !content.ReadFrom(file, kPictureHeadBytes, error)) return false;
    if (content.Size() == kPictureHeadBytes && !ReadOnToPictureEnd(file, content, letGo, walked, error)) return false;
  } catch (const std::bad_alloc&) {
    error = RunError::FromNumber(errnum::kOutOfMemory);
    return false;
  }
  if (content.Size() < kPictureHeadBytes) walked = CodedPictureWalk(content.Bytes()).Continue(content.Bytes());
  return true;
}

}  // namespace

bool ReadPictureFile(ReadableFile& file, PictureFileBuffer& bytes, RunError& error) {
  CodedPictureStructure walked;
  return ReadInto(file, bytes, false, walked, error);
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

bool WalkPictureFile(ReadableFile& file, PictureFileBuffer& content, CodedPictureStructure& walked,
                     std::uint64_t& bytesRead, RunError& error) {
  const bool read = ReadInto(file, content, true, walked, error);
  bytesRead = content.Size();
  return read;
}

}  // namespace orvale
