/*
 * Reads a bitmap file's headers from its first bytes into one BitmapHeaders. The file header gives
 * the pixel offset, and the size field at byte 14 selects either the 12-byte core layout or an
 * info header of 40 bytes or more, read through gdi::ReadBitmapInfoHeader. Masks come from the
 * file only under bit-field compression and are otherwise set by bit count. For 1 to 8 bits, the
 * colour table is copied as far as the given bytes reach.
 */
#include "app/pictures/decoders/BitmapHeaders.h"

#include <cstdlib>

#include "platform/gdi/Dib.h"
#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
}  // namespace

std::optional<BitmapHeaders> ReadBitmapHeaders(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  // The 26 bytes required cover the file header and a core header, so every fixed read below, up
  // to byte 25 for core headers, stays inside `bytes`.
  if (size < kFileHeaderBytes + kCoreHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint8_t* p = bytes.data();
  BitmapHeaders h;
  h.BitsOffset = ReadLE32(p + 10);
  const std::uint32_t headerBytes = ReadLE32(p + 14);
  std::size_t tableStart = kFileHeaderBytes + headerBytes;
  std::size_t entryBytes = 4;
  std::size_t given = 0;  // colours the file gives, 0 for as many as its pixels index
  if (headerBytes == kCoreHeaderBytes) {
    h.Width = ReadLE16(p + 18);
    h.Rows = ReadLE16(p + 20);
    h.BitCount = ReadLE16(p + 24);
    entryBytes = 3;
  } else if (headerBytes >= gdi::kBitmapInfoHeaderSize && headerBytes <= size - kFileHeaderBytes) {
    // headerBytes was checked to fit in the bytes after the file header, so the whole 40-byte info
    // header lies inside `bytes`.
    const gdi::BitmapInfoHeader info = gdi::ReadBitmapInfoHeader(p + kFileHeaderBytes);
    h.Width = info.biWidth;
    h.Rows = std::abs(std::int64_t{info.biHeight});
    h.TopDown = info.biHeight < 0;
    h.BitCount = info.biBitCount;
    h.Compression = info.biCompression;
    given = info.biClrUsed;
    // The masks lie in a header long enough for them, else right after it.
    const std::size_t masks = kFileHeaderBytes + gdi::kBitmapInfoHeaderSize;
    // The size check keeps all three mask reads inside `bytes`. When the header is shorter than
    // kHeaderWithMasksSize, the masks follow it and push the colour table 12 bytes later.
    if (h.Compression == gdi::BI_BITFIELDS && size >= masks + 12) {
      h.Masks = {ReadLE32(p + masks), ReadLE32(p + masks + 4), ReadLE32(p + masks + 8)};
      if (headerBytes < gdi::kHeaderWithMasksSize) tableStart += 12;
    }
  } else {
    return std::nullopt;
  }
  if (h.Compression != gdi::BI_BITFIELDS) {
    h.Masks = h.BitCount == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                               : std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
  }
  if (h.BitCount >= 1 && h.BitCount <= 8) {
    const std::size_t indexed = std::size_t{1} << h.BitCount;
    h.TooManyColours = given > indexed;
    // With 4 bits, indexed is 16: a given count of 0 or 16 yields 16 entries, 5 yields 5, and 20
    // yields 16 and sets TooManyColours.
    const std::size_t entries = given > 0 && given < indexed ? given : indexed;
    if (h.BitCount == 1) h.Table[1] = gdi::RgbQuad{255, 255, 255, 0};
    // Stops at the first entry not wholly inside `bytes`, leaving later entries at their defaults.
    for (std::size_t i = 0; i < entries && tableStart + (i + 1) * entryBytes <= size; ++i) {
      const std::uint8_t* q = p + tableStart + i * entryBytes;
      h.Table[i] = gdi::RgbQuad{q[0], q[1], q[2], 0};
    }
  }
  return h;
}

}  // namespace orvale
