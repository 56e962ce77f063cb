#pragma once
// Pictures coded by libpng itself, for the kinds Qt's writer does not offer: palettes of
// any depth, 16-bit samples, transparency of every colour type, and interlaced colour.
#include <array>
#include <cstdint>
#include <vector>

namespace orvale::testing {

struct LibpngCoding {
  int colourType = 0;  // as the header gives it: 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
  int bitDepth = 8;
  bool interlaced = false;  // Adam7
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
  // tRNS: an alpha for each of the first palette entries, or the transparent level (grey)
  // or colour (red, green, blue) as samples of the picture's depth.
  std::vector<std::uint16_t> transparency;
};

// A `width` x `height` picture whose rows are `rows`, each packed as the file packs it
// (samples of 16 bits high byte first, of fewer than 8 bits several to a byte, the
// leftmost in the high bits), as libpng codes it.
std::vector<std::uint8_t> CodedByLibpng(int width, int height, const std::vector<std::vector<std::uint8_t>>& rows,
                                        const LibpngCoding& coding);

}  // namespace orvale::testing
