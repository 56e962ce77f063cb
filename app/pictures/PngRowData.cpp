#include "app/pictures/PngRowData.h"

#include <array>

#include "app/pictures/PictureFormat.h"
#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {

// The bytes of `rows` rows of `width` pixels of `bits` bits, each with its filter byte;
// an empty pass has none.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t rows, std::uint64_t bits) {
  if (width == 0 || rows == 0) return 0;
  return rows * (1 + (width * bits + 7) / 8);
}

}  // namespace

std::optional<std::uint64_t> PngRowDataBytes(std::span<const std::uint8_t> head) {
  constexpr std::size_t kHeaderEnd = kPngSignature.size() + 8 + 13;  // signature, chunk length and type, IHDR
  if (head.size() < kHeaderEnd) return std::nullopt;
  const std::uint8_t* header = &head[kPngSignature.size() + 8];
  const std::uint64_t width = ReadBE32(header);
  const std::uint64_t height = ReadBE32(header + 4);
  std::uint64_t samples = 1;  // grey, or palette indices
  switch (header[9]) {
    case 2: samples = 3; break;
    case 4: samples = 2; break;
    case 6: samples = 4; break;
    default: break;
  }
  const std::uint64_t bits = samples * header[8];
  if (header[12] == 0) return RowBytes(width, height, bits);
  // Adam7: seven passes, each over every n-th pixel of every m-th row from an offset.
  struct Pass {
    std::uint64_t x0, y0, dx, dy;
  };
  static constexpr std::array<Pass, 7> kPasses{
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  std::uint64_t total = 0;
  for (const Pass& p : kPasses) {
    const std::uint64_t across = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    const std::uint64_t down = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    total += RowBytes(across, down, bits);
  }
  return total;
}

}  // namespace orvale
