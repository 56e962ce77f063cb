/*
 * Two routes lead to the same 8-bit grey buffer, one byte a pixel with rows from the top.
 * BitmapToImageData checks a platform bitmap's size, bit count and extent, shows a message and
 * returns false on refusal, and otherwise converts the whole bitmap at once. GreyRows is filled
 * row by row by a decoder, calling Begin and then Put, and hands its buffer out through Take. Both
 * routes use MeanOfThree, so a colour gives the same grey on either route.
 */
#include "app/pictures/GreyConversion.h"

#include <bit>
#include <cmath>
#include <new>

#include "platform/runtime/ByteFields.h"
#include "platform/runtime/NumberText.h"
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

void ShowConversionError(const std::string& text) { ShowMessage(text, mb::kOk, "Error"); }

constexpr const char* kCouldNotConvert = "Could not convert bitmap to valid data";

// The masks in effect for 16- and 32-bit pixels.
std::array<std::uint32_t, 3> EffectiveMasks(const BitmapPixels& bitmap) {
  if (bitmap.Compression == kBitFieldsCompression) return bitmap.Masks;
  // Without bit fields, 16- and 32-bit pixels use these fixed masks, and the values in Masks are
  // ignored.
  if (bitmap.BitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// One channel of a masked pixel, shifted down to bit 0 and, for 16-bit pixels, scaled
// to 8 bits by the bits its mask lacks. An empty mask gives 0.
struct MaskedChannel {
  std::uint32_t mask;
  int shift;
  double scale;

  MaskedChannel(std::uint32_t m, bool widenTo8Bits)
      : mask(m),
        shift(m == 0 ? 0 : std::countr_zero(m)),
        scale(widenTo8Bits ? std::ldexp(1.0, 8 - std::popcount(m)) : 1.0) {}
  double Value(std::uint32_t pixel) const {
    return static_cast<double>((pixel & mask) >> shift) * scale;
  }
};

bool IsDefault32BitLayout(const std::array<std::uint32_t, 3>& masks) {
  return masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
}

}  // namespace

bool BitmapToImageData(const BitmapPixels& bitmap, std::span<std::uint8_t> data,
                       std::int32_t width, std::int32_t height) {
  // The caller's buffer must match the bitmap exactly; a width or height of zero or less is
  // refused here, which also keeps h - 1 below from wrapping.
  if (width <= 0 || height <= 0 || bitmap.Width != width || bitmap.Height != height ||
      data.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    ShowConversionError(kCouldNotConvert);
    return false;
  }
  const int bitCount = bitmap.BitCount;
  if (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    ShowConversionError("Display adapter must have at least 256 color support");
    return false;
  }
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  // The bytes of pixel data in one row, before padding. For example, 10 pixels at 24 bits take 30
  // bytes, while Stride may be larger.
  const std::size_t rowBytes = w * static_cast<std::size_t>(bitCount / 8);
  const bool rowsFit = bitmap.Stride >= static_cast<std::int64_t>(rowBytes) &&
                       bitmap.Bits.size() >= (h - 1) * static_cast<std::size_t>(bitmap.Stride) + rowBytes;
  // Any 8-bit value indexes the table, so all 256 entries must exist.
  if (!rowsFit || (bitCount == 8 && bitmap.ColorTable.size() < gdi::kColorTableSize)) {
    ShowConversionError(kCouldNotConvert);
    return false;
  }

  const auto sourceRow = [&](std::size_t y) {
    // In a bottom-up bitmap, output row 0 comes from the last stored row.
    const std::size_t row = bitmap.TopDown ? y : h - 1 - y;
    return bitmap.Bits.data() + row * static_cast<std::size_t>(bitmap.Stride);
  };

  if (bitCount == 8) {
    std::array<std::uint8_t, 256> grey{};
    for (std::size_t i = 0; i < 256; ++i) {
      const gdi::RgbQuad& entry = bitmap.ColorTable[i];
      // For example, channels 10, 20 and 31 sum to 61, and (61 + 1) / 3 gives 20.
      grey[i] = static_cast<std::uint8_t>(MeanOfThree(entry.rgbBlue + entry.rgbGreen + entry.rgbRed));
    }
    for (std::size_t y = 0; y < h; ++y) {
      const std::uint8_t* src = sourceRow(y);
      std::uint8_t* dst = data.data() + y * w;
      for (std::size_t x = 0; x < w; ++x) dst[x] = grey[src[x]];
    }
    return true;
  }

  const auto masks = EffectiveMasks(bitmap);
  // 32-bit pixels with the default masks are blue, green, red and a spare byte, so they take the
  // byte path. Any other masks go through the masked channels below.
  if (bitCount == 24 || (bitCount == 32 && IsDefault32BitLayout(masks))) {
    // Blue, green and red bytes in this order, one pixel every 3 or 4 bytes.
    const std::size_t step = static_cast<std::size_t>(bitCount / 8);
    for (std::size_t y = 0; y < h; ++y) {
      const std::uint8_t* src = sourceRow(y);
      std::uint8_t* dst = data.data() + y * w;
      for (std::size_t x = 0; x < w; ++x, src += step) {
        dst[x] = static_cast<std::uint8_t>(MeanOfThree(src[0] + src[1] + src[2]));
      }
    }
    return true;
  }

  const bool widen = bitCount == 16;
  const MaskedChannel red(masks[0], widen), green(masks[1], widen), blue(masks[2], widen);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* src = sourceRow(y);
    std::uint8_t* dst = data.data() + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      // Pixels are read as little-endian 16- or 32-bit words, 2 or 4 bytes apart.
      const std::uint32_t pixel = widen ? ReadLE16(src + 2 * x) : ReadLE32(src + 4 * x);
      const double grey =
          RoundHalfEven((red.Value(pixel) + green.Value(pixel) + blue.Value(pixel)) / 3);
      if (grey > 255) {
        // Channels wider than 8 bits do not fit an intensity byte.
        ShowConversionError(RunError::StandardDescription(errnum::kOverflow));
        // Rows before this pixel have already been written into data.
        return false;
      }
      dst[x] = static_cast<std::uint8_t>(grey);
    }
  }
  return true;
}

bool GreyRows::Begin(std::int32_t width, std::int32_t height) {
  try {
    // A failed allocation returns false and leaves the previous width and height in place.
    data_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void GreyRows::Put(std::int32_t y, std::int32_t x, std::int32_t count, std::int32_t step, const PixelRow& row) {
  // Put writes count pixels from column x of row y, step pixels apart.
  std::uint8_t* out = data_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x;
  const auto n = static_cast<std::size_t>(count);
  const auto stride = static_cast<std::size_t>(step);
  const std::uint8_t* in = row.Pixels;
  // Three channels in a pixel of `bytes`: their order does not change their mean.
  const auto meanOfThree = [&](std::size_t bytes) {
    // The loop moves through the input by a whole pixel, 3 or 4 bytes, and reads only the first
    // three bytes of each.
    for (std::size_t i = 0; i < n; ++i, in += bytes)
      out[i * stride] = static_cast<std::uint8_t>(MeanOfThree(in[0] + in[1] + in[2]));
  };
  switch (row.Form) {
    case PixelForm::Grey:
      for (std::size_t i = 0; i < n; ++i) out[i * stride] = in[i];
      break;
    case PixelForm::Indexed: {
      // The grey table is rebuilt from the row's 256-entry colour table on each call.
      std::array<std::uint8_t, gdi::kColorTableSize> grey{};
      for (std::size_t i = 0; i < grey.size(); ++i) {
        const gdi::RgbQuad& entry = (*row.Table)[i];
        grey[i] = static_cast<std::uint8_t>(MeanOfThree(entry.rgbBlue + entry.rgbGreen + entry.rgbRed));
      }
      for (std::size_t i = 0; i < n; ++i) out[i * stride] = grey[in[i]];
      break;
    }
    case PixelForm::Rgb:
    case PixelForm::Bgr: meanOfThree(3); break;
    case PixelForm::Rgbx:
    case PixelForm::Bgrx: meanOfThree(4); break;
  }
}

}  // namespace orvale
