#include "app/pictures/decoders/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "platform/gdi/Dib.h"
#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

struct Bitmap {
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = gdi::BI_RGB;
  std::array<std::uint32_t, 3> masks{};
  ColourTable table{};
  std::uint64_t bitsOffset = 0;
};

// The headers of `file`: the old OS/2 one (16-bit sizes, 3-byte colours) or one of 40
// bytes and more.
std::optional<Bitmap> ReadHeaders(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderBytes + 4 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  Bitmap b;
  b.bitsOffset = ReadLE32(&file[10]);
  const std::span<const std::uint8_t> packed = file.subspan(kFileHeaderBytes);
  if (ReadLE32(packed.data()) == kCoreHeaderBytes) {
    if (packed.size() < kCoreHeaderBytes) return std::nullopt;
    b.width = ReadLE16(&packed[4]);
    b.height = ReadLE16(&packed[6]);
    b.bitCount = ReadLE16(&packed[10]);
    const std::size_t entries = b.bitCount <= 8 ? std::size_t{1} << b.bitCount : 0;
    for (std::size_t i = 0; i < entries && kCoreHeaderBytes + 3 * i + 3 <= packed.size(); ++i) {
      const std::uint8_t* q = &packed[kCoreHeaderBytes + 3 * i];
      b.table[i] = gdi::RgbQuad{q[0], q[1], q[2], 0};
    }
    return b;
  }
  std::size_t tableEnd = 0;
  const std::optional<gdi::BitmapInfo> info = gdi::ReadPackedDib(packed, tableEnd);
  if (!info) return std::nullopt;
  b.width = info->header.biWidth;
  b.height = std::abs(std::int64_t{info->header.biHeight});
  b.topDown = info->header.biHeight < 0;
  b.bitCount = info->header.biBitCount;
  b.compression = info->header.biCompression;
  if (b.compression == gdi::BI_BITFIELDS) {
    b.masks = {info->Mask(0), info->Mask(1), info->Mask(2)};
  } else if (b.bitCount == 16) {
    b.masks = {0x7C00, 0x03E0, 0x001F};
  } else {
    b.masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  if (b.bitCount <= 8) b.table = info->colors;
  return b;
}

// One channel of masked pixels, as 8 bits: shifted down to bit 0, then a channel of
// fewer than 8 bits shifted up to 8 and one of more cut to its top 8.
struct Channel {
  std::uint32_t mask;
  int shift, widen, narrow;
  explicit Channel(std::uint32_t m)
      : mask(m), shift(m == 0 ? 0 : std::countr_zero(m)),
        widen(std::max(0, 8 - std::popcount(m))), narrow(std::max(0, std::popcount(m) - 8)) {}
  std::uint8_t Of(std::uint32_t pixel) const {
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) << widen) >> narrow);
  }
};

// Puts picture row `y` from the file's row `row` (its own layout), through `scratch`.
class RowConversion {
 public:
  RowConversion(const Bitmap& b, std::vector<std::uint8_t>& scratch)
      : b_(b), scratch_(scratch), red_(b.masks[0]), green_(b.masks[1]), blue_(b.masks[2]) {}

  PixelRow Convert(const std::uint8_t* row) {
    const auto width = static_cast<std::size_t>(b_.width);
    switch (b_.bitCount) {
      case 1:
      case 4: {
        const int bits = b_.bitCount;
        for (std::size_t x = 0; x < width; ++x) {
          const std::size_t bit = x * static_cast<std::size_t>(bits);
          scratch_[x] = static_cast<std::uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
        }
        return {PixelForm::Indexed, scratch_.data(), &b_.table};
      }
      case 8: return {PixelForm::Indexed, row, &b_.table};
      case 24: return {PixelForm::Bgr, row};
      default: break;
    }
    if (b_.bitCount == 32 && b_.masks == std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF})
      return {PixelForm::Bgrx, row};
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = b_.bitCount == 16 ? ReadLE16(row + 2 * x) : ReadLE32(row + 4 * x);
      scratch_[3 * x] = red_.Of(pixel);
      scratch_[3 * x + 1] = green_.Of(pixel);
      scratch_[3 * x + 2] = blue_.Of(pixel);
    }
    return {PixelForm::Rgb, scratch_.data()};
  }

 private:
  const Bitmap& b_;
  std::vector<std::uint8_t>& scratch_;
  Channel red_, green_, blue_;
};

// The picture row of the file's `row`-th row.
std::int32_t PictureRow(const Bitmap& b, std::int64_t row) {
  return static_cast<std::int32_t>(b.topDown ? row : b.height - 1 - row);
}

DecoderResult DecodeRows(std::span<const std::uint8_t> file, const Bitmap& b, PictureRows& rows, DecodingWork& work,
                         std::vector<std::uint8_t>& scratch) {
  const auto stride = static_cast<std::uint64_t>(gdi::DibStride(static_cast<std::int32_t>(b.width), b.bitCount));
  if (b.bitsOffset > file.size() || stride * static_cast<std::uint64_t>(b.height) > file.size() - b.bitsOffset)
    return DecoderResult::Damaged;
  RowConversion conversion(b, scratch);
  for (std::int64_t r = 0; r < b.height; ++r) {
    const PixelRow row = conversion.Convert(&file[b.bitsOffset + static_cast<std::uint64_t>(r) * stride]);
    rows.Put(PictureRow(b, r), 0, static_cast<std::int32_t>(b.width), 1, row);
    ++work.RowsPut;
  }
  return DecoderResult::Decoded;
}

// Run-length codes, row by row from the first in the file: runs, literals, deltas, ends
// of line and the end of the bitmap; pixels past a row's end are dropped.
DecoderResult DecodeRunLengths(std::span<const std::uint8_t> file, const Bitmap& b, PictureRows& rows,
                               DecodingWork& work, std::vector<std::uint8_t>& indices) {
  if (b.bitsOffset > file.size()) return DecoderResult::Damaged;
  const std::span<const std::uint8_t> code = file.subspan(static_cast<std::size_t>(b.bitsOffset));
  const bool fourBit = b.compression == kRle4;
  const auto width = static_cast<std::int64_t>(b.width);
  std::int64_t row = 0, x = 0;
  const auto flush = [&] {
    if (row < b.height) {
      rows.Put(PictureRow(b, row), 0, static_cast<std::int32_t>(width), 1, PixelRow{PixelForm::Indexed, indices.data(), &b.table});
      ++work.RowsPut;
    }
    std::fill(indices.begin(), indices.end(), 0);
    ++row;
    x = 0;
  };
  const auto set = [&](std::uint8_t index) {
    if (x < width) indices[static_cast<std::size_t>(x)] = index;
    ++x;
  };
  std::size_t i = 0;
  while (row < b.height && i + 2 <= code.size()) {
    const std::uint8_t count = code[i], value = code[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) set(fourBit ? ((k & 1) == 0 ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      flush();
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 2 > code.size()) break;
      const std::uint8_t dx = code[i], dy = code[i + 1];
      i += 2;
      const std::int64_t column = x + dx;
      for (int k = 0; k < dy && row < b.height; ++k) flush();
      x = column;
    } else {
      const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
      if (bytes > code.size() - i) return DecoderResult::Damaged;
      for (int k = 0; k < value; ++k)
        set(fourBit ? ((k & 1) == 0 ? code[i + k / 2] >> 4 : code[i + k / 2] & 0x0F) : code[i + k]);
      i += bytes + (bytes & 1);  // literals are padded to a whole word
    }
  }
  while (row < b.height) flush();
  return DecoderResult::Decoded;
}

}  // namespace

DecoderResult DecodeBmp(std::span<const std::uint8_t> file, const DecoderLimits& limits, PictureRows& rows,
                        DecodingWork& work) {
  const std::optional<Bitmap> b = ReadHeaders(file);
  if (!b || b->width <= 0 || b->height <= 0) return DecoderResult::Damaged;
  if (b->width > limits.MostSide || b->height > limits.MostSide || b->width * b->height > limits.MostPixels)
    return DecoderResult::Damaged;
  const bool runLengths = b->compression == kRle8 || b->compression == kRle4;
  const bool known = runLengths ? b->bitCount == (b->compression == kRle4 ? 4 : 8)
                                : (b->compression == gdi::BI_RGB || b->compression == gdi::BI_BITFIELDS) &&
                                      (b->bitCount == 1 || b->bitCount == 4 || b->bitCount == 8 || b->bitCount == 16 ||
                                       b->bitCount == 24 || b->bitCount == 32);
  if (!known) return DecoderResult::Damaged;
  std::vector<std::uint8_t> scratch;
  try {
    scratch.assign(3 * static_cast<std::size_t>(b->width), 0);
  } catch (const std::bad_alloc&) {
    return DecoderResult::OutOfMemory;
  }
  if (!rows.Begin(static_cast<std::int32_t>(b->width), static_cast<std::int32_t>(b->height)))
    return DecoderResult::OutOfMemory;
  work.BytesRead = file.size();
  return runLengths ? DecodeRunLengths(file, *b, rows, work, scratch) : DecodeRows(file, *b, rows, work, scratch);
}

}  // namespace orvale
