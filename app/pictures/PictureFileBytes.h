#pragma once
// Reading a picture file: its first bytes are judged before the rest is read, and no
// more is read than the picture they describe can need. A bitmap is read into memory,
// where it is decoded; a JPEG, PNG or GIF is walked as it is read, and let go of as it
// is walked, so that judging it never holds it whole.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "app/pictures/CodedPictureStructure.h"
#include "app/pictures/PictureFileBuffer.h"
#include "platform/runtime/RunError.h"

namespace orvale {

class ReadableFile;

// The bytes of the picture file `path`: its first bytes, then, when they begin a
// bitmap, JPEG, PNG or GIF, the rest of the file in growing chunks until the picture's
// end is among them, they reach what the picture can need (MostBytesOfPictureFile) or
// its structure is found damaged. Each chunk is walked once, on from where the walk of
// the chunks before stopped. Anything else is left at its first bytes, and whatever lies
// beyond the picture unread: the decoder refuses what it cannot take. False with
// `error` set (a file error, or "Out of memory") when the file cannot be read; `bytes`
// is left as it was then.
bool ReadPictureFile(const std::filesystem::path& path, PictureFileBuffer& bytes, RunError& error);
// The same from `file`, read on into `bytes`, which hold what was read of it so far
// (nothing, or its first bytes); on failure they hold part of it.
bool ReadPictureFile(ReadableFile& file, PictureFileBuffer& bytes, RunError& error);

// The same bytes as a vector of their own, for a caller that keeps them.
bool ReadPictureFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                          RunError& error);

// The walk of the JPEG, PNG or GIF `file`, whose first bytes, `head`, have been read:
// read on as far as ReadPictureFile reads, a chunk at a time, what the walk has passed
// let go of, so that what is held stays about a chunk whatever the file's size; a
// segment or chunk the walk passes over by its length is passed over unread, but for
// its last byte. `bytesRead` gets the bytes of the file read.
bool WalkPictureFile(ReadableFile& file, std::span<const std::uint8_t> head, CodedPictureStructure& walked,
                     std::uint64_t& bytesRead, RunError& error);

// Enough for every header the program reads and every format it tells apart.
inline constexpr std::uint64_t kPictureHeadBytes = 64 * 1024;

}  // namespace orvale
