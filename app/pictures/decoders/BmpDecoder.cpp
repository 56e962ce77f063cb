/*
 * Decodes an in-memory bitmap into PictureRows. DecodeBmp reads the headers, requires their size
 * to equal the walk's and their bit count and compression to be ones handled here, allocates a
 * scratch row and begins the picture. It then hands off to DecodeRunLengths for run-length codes
 * or DecodeRows for stored rows. Both put one picture row per file row, mapping bottom-up files
 * through PictureRow and counting RowsPut. RowConversion points straight into the file where its
 * layout is usable and fills scratch otherwise.
 */
#include "app/pictures/decoders/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <optional>
#include <vector>

#include "app/pictures/decoders/BitmapHeaders.h"
#include "platform/gdi/Dib.h"
#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {

// One channel of masked pixels, as 8 bits: shifted down to bit 0, then a channel of
// fewer than 8 bits shifted up to 8 and one of more cut to its top 8.
struct Channel {
  std::uint32_t mask;
  // A zero mask gets shift 0 rather than countr_zero's 32, which is not a valid shift for a 32-bit
  // value; widen is then 8 and the channel is always 0.
  int shift, widen, narrow;
  explicit Channel(std::uint32_t m)
      : mask(m), shift(m == 0 ? 0 : std::countr_zero(m)),
        widen(std::max(0, 8 - std::popcount(m))), narrow(std::max(0, std::popcount(m) - 8)) {}
  // For mask 0x7C00: shift 10, widen 3, narrow 0, so a channel value of 31 becomes 248. A 10-bit
  // mask instead gets narrow 2, keeping its top 8 bits.
  std::uint8_t Of(std::uint32_t pixel) const {
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) << widen) >> narrow);
  }
};

// Puts picture row `y` from the file's row `row` (its own layout), through `scratch`.
class RowConversion {
 public:
  // Keeps references to `b` and `scratch`, so both must outlive it; scratch must hold 3 bytes per
  // pixel, which DecodeBmp allocates.
  RowConversion(const BitmapHeaders& b, std::vector<std::uint8_t>& scratch)
      : b_(b), scratch_(scratch), red_(b.Masks[0]), green_(b.Masks[1]), blue_(b.Masks[2]) {}

  PixelRow Convert(const std::uint8_t* row) {
    const auto width = static_cast<std::size_t>(b_.Width);
    switch (b_.BitCount) {
      case 1:
      case 4: {
        const int bits = b_.BitCount;
        for (std::size_t x = 0; x < width; ++x) {
          const std::size_t bit = x * static_cast<std::size_t>(bits);
          // Pixels are packed from the most significant bit. With 4 bits, x = 3 gives bit 12, byte
          // 1, shift 0, the low nibble; with 1 bit, x = 0 shifts by 7.
          scratch_[x] = static_cast<std::uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
        }
        return {PixelForm::Indexed, scratch_.data(), &b_.Table};
      }
      // 8-bit rows already are index bytes, so the file's row is passed uncopied.
      case 8: return {PixelForm::Indexed, row, &b_.Table};
      case 24: return {PixelForm::Bgr, row};
      default: break;
    }
    // Only 32 bits with the default masks can be read straight as Bgrx; any other masks go through
    // the channels.
    if (b_.BitCount == 32 && b_.Masks == std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF})
      return {PixelForm::Bgrx, row};
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t pixel = b_.BitCount == 16 ? ReadLE16(row + 2 * x) : ReadLE32(row + 4 * x);
      scratch_[3 * x] = red_.Of(pixel);
      scratch_[3 * x + 1] = green_.Of(pixel);
      scratch_[3 * x + 2] = blue_.Of(pixel);
    }
    return {PixelForm::Rgb, scratch_.data()};
  }

 private:
  const BitmapHeaders& b_;
  std::vector<std::uint8_t>& scratch_;
  Channel red_, green_, blue_;
};

// The picture row of the file's `row`-th row.
std::int32_t PictureRow(const BitmapHeaders& b, std::int64_t row) {
  // Bottom-up files store the last picture row first: with 10 rows, file row 0 is picture row 9.
  return static_cast<std::int32_t>(b.TopDown ? row : b.Rows - 1 - row);
}

DecoderResult DecodeRows(std::span<const std::uint8_t> file, const BitmapHeaders& b, PictureRows& rows, DecodingWork& work,
                         std::vector<std::uint8_t>& scratch) {
  const auto stride = static_cast<std::uint64_t>(gdi::DibStride(static_cast<std::int32_t>(b.Width), b.BitCount));
  // Every padded row must lie after BitsOffset before any is read. Testing BitsOffset first keeps
  // the subtraction from wrapping.
  if (b.BitsOffset > file.size() || stride * static_cast<std::uint64_t>(b.Rows) > file.size() - b.BitsOffset)
    return DecoderResult::Damaged;
  RowConversion conversion(b, scratch);
  for (std::int64_t r = 0; r < b.Rows; ++r) {
    const PixelRow row = conversion.Convert(&file[b.BitsOffset + static_cast<std::uint64_t>(r) * stride]);
    rows.Put(PictureRow(b, r), 0, static_cast<std::int32_t>(b.Width), 1, row);
    ++work.RowsPut;
  }
  return DecoderResult::Decoded;
}

// Run-length codes, row by row from the first in the file: runs, literals, deltas, ends
// of line and the end of the bitmap; pixels past a row's end are dropped.
DecoderResult DecodeRunLengths(std::span<const std::uint8_t> file, const BitmapHeaders& b, PictureRows& rows,
                               DecodingWork& work, std::vector<std::uint8_t>& indices) {
  if (b.BitsOffset > file.size()) return DecoderResult::Damaged;
  // Codes run from BitsOffset to the end of the file; reads are bounded by code.size(), not by a
  // stride.
  const std::span<const std::uint8_t> code = file.subspan(static_cast<std::size_t>(b.BitsOffset));
  const bool fourBit = b.Compression == kRle4Compression;
  const auto width = static_cast<std::int64_t>(b.Width);
  std::int64_t row = 0, x = 0;
  // Puts the row only while picture rows remain, then clears the indices so pixels the codes skip
  // come out as entry 0.
  const auto flush = [&] {
    if (row < b.Rows) {
      rows.Put(PictureRow(b, row), 0, static_cast<std::int32_t>(width), 1, PixelRow{PixelForm::Indexed, indices.data(), &b.Table});
      ++work.RowsPut;
    }
    std::fill(indices.begin(), indices.end(), 0);
    ++row;
    x = 0;
  };
  const auto set = [&](std::uint8_t index) {
    // Pixels past the width are dropped, but x still advances.
    if (x < width) indices[static_cast<std::size_t>(x)] = index;
    ++x;
  };
  std::size_t i = 0;
  while (row < b.Rows && i + 2 <= code.size()) {
    const std::uint8_t count = code[i], value = code[i + 1];
    i += 2;
    if (count > 0) {
      // RLE4 runs alternate the high and low nibble: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) set(fourBit ? ((k & 1) == 0 ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      flush();
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A delta cut short ends the codes; the remaining rows are then put as entry 0.
      if (i + 2 > code.size()) break;
      const std::uint8_t dx = code[i], dy = code[i + 1];
      i += 2;
      // The column is taken before the flushes, since each flush resets x to 0.
      const std::int64_t column = x + dx;
      for (int k = 0; k < dy && row < b.Rows; ++k) flush();
      x = column;
    } else {
      // An absolute run of `value` pixels takes two per byte in RLE4: value 5 needs 3 bytes,
      // padded to 4.
      const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
      if (bytes > code.size() - i) return DecoderResult::Damaged;
      for (int k = 0; k < value; ++k)
        set(fourBit ? ((k & 1) == 0 ? code[i + k / 2] >> 4 : code[i + k / 2] & 0x0F) : code[i + k]);
      i += bytes + (bytes & 1);  // literals are padded to a whole word
    }
  }
  while (row < b.Rows) flush();
  return DecoderResult::Decoded;
}

}  // namespace

DecoderResult DecodeBmp(std::span<const std::uint8_t> file, const DecoderLimits& limits, PictureRows& rows,
                        DecodingWork& work) {
  const std::optional<BitmapHeaders> b = ReadBitmapHeaders(file);
  if (!b || b->Width <= 0 || b->Rows <= 0 || b->TooManyColours) return DecoderResult::Damaged;
  // A header whose size differs from the walk's judgement means the file changed since.
  if (b->Width != limits.Width || b->Rows != limits.Height) return DecoderResult::Damaged;
  const bool runLengths = b->Compression == kRle8Compression || b->Compression == kRle4Compression;
  // Run-length codes are handled only at their own bit count: 8 for RLE8, 4 for RLE4.
  const bool known = runLengths ? b->BitCount == (b->Compression == kRle4Compression ? 4 : 8)
                                : (b->Compression == gdi::BI_RGB || b->Compression == gdi::BI_BITFIELDS) &&
                                      (b->BitCount == 1 || b->BitCount == 4 || b->BitCount == 8 || b->BitCount == 16 ||
                                       b->BitCount == 24 || b->BitCount == 32);
  if (!known) return DecoderResult::Damaged;
  std::vector<std::uint8_t> scratch;
  try {
    // Three bytes per pixel covers the widest scratch use, rows of red, green and blue; indexed
    // and run-length rows use only the first Width bytes.
    scratch.assign(3 * static_cast<std::size_t>(b->Width), 0);
  } catch (const std::bad_alloc&) {
    return DecoderResult::OutOfMemory;
  }
  if (!rows.Begin(static_cast<std::int32_t>(b->Width), static_cast<std::int32_t>(b->Rows)))
    return DecoderResult::OutOfMemory;
  // The whole file is handed over in memory, so all of it counts as read.
  work.BytesRead = file.size();
  return runLengths ? DecodeRunLengths(file, *b, rows, work, scratch) : DecodeRows(file, *b, rows, work, scratch);
}

}  // namespace orvale
