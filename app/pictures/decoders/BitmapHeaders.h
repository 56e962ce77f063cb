#pragma once
// The headers of a bitmap file, read once for the checks made before decoding and for
// the decoder: the old OS/2 header (16-bit sizes, 3-byte colours) or one of 40 bytes and
// more (V4 and V5 among them).
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "app/pictures/decoders/PictureRows.h"

namespace orvale {

inline constexpr std::uint32_t kRle8Compression = 1;
inline constexpr std::uint32_t kRle4Compression = 2;

struct BitmapHeaders {
  std::uint32_t BitsOffset = 0;
  std::int64_t Width = 0;
  std::int64_t Rows = 0;  // the height without its sign
  bool TopDown = false;   // a negative height: rows from the top
  int BitCount = 0;
  std::uint32_t Compression = 0;
  // 16 and 32 bits: the red, green and blue masks, given or the default ones.
  std::array<std::uint32_t, 3> Masks{};
  // Up to 8 bits: the colour table; entries the file does not give are black (a 1-bit
  // picture's second, white).
  ColourTable Table{};
  // Up to 8 bits: the file gives more colours than its pixels can index.
  bool TooManyColours = false;
};

// The headers at the start of `bytes` (the file's first bytes at least); none when the
// file has no header known. Colour-table entries past `bytes` are not given.
std::optional<BitmapHeaders> ReadBitmapHeaders(std::span<const std::uint8_t> bytes);

}  // namespace orvale
