#pragma once
// Where a decoder puts the picture it decodes: row by row, in the colours it decoded
// them in, so that whoever keeps the picture (the grey buffer of a document, the
// report's logo) turns each row into its own form at once and no second copy of the
// whole picture is made.
#include <array>
#include <cstdint>

#include "platform/gdi/Dib.h"

namespace orvale {

// The forms a decoder hands its pixels over in.
enum class PixelForm {
  Grey,     // one byte a pixel: its intensity
  Indexed,  // one byte a pixel: an entry of the row's colour table
  Rgb,      // red, green and blue bytes
  Bgr,      // blue, green and red bytes (bitmaps)
  Rgbx,     // red, green, blue, then a byte that is no colour (alpha, or nothing)
  Bgrx,     // blue, green, red, then a byte that is no colour
};

// 256 entries, as a bitmap's colour table holds them; entries a file does not give are
// black.
using ColourTable = std::array<gdi::RgbQuad, gdi::kColorTableSize>;

struct PixelRow {
  PixelForm Form = PixelForm::Grey;
  const std::uint8_t* Pixels = nullptr;
  const ColourTable* Table = nullptr;  // Indexed only
};

class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Room for a picture of `width` x `height` pixels (both above 0), black until rows are
  // put; false when there is none.
  virtual bool Begin(std::int32_t width, std::int32_t height) = 0;
  // `count` pixels of `row` into picture row `y`: pixel i at column `x` + i x `step`.
  // The decoder keeps every pixel inside the picture.
  virtual void Put(std::int32_t y, std::int32_t x, std::int32_t count, std::int32_t step, const PixelRow& row) = 0;
};

}  // namespace orvale
