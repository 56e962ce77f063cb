/*
 * Moves pictures between files and either a board surface or a caller's buffer, through an
 * ImageFormat chosen from the file name. LoadFile and SaveFile each build a FileTransfer whose put
 * or get lambda converts one row between the file's depth and the place's depth. ActiveTransfer
 * publishes that transfer in lib.transfer only while the format call runs, so PutImageRow and
 * GetImageRow work only inside that window and fail with kFail otherwise. FileResInfo reads just
 * the header.
 */
#include "cards/korrin/files/ImageFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cards/korrin/display/DisplayProbe.h"
#include "cards/korrin/files/ImageFormats.h"
#include "cards/korrin/session/Status.h"
#include "cards/korrin/capture/Surfaces.h"
#include "cards/korrin/image/PixelConvert.h"

namespace orvale::korrin {
namespace {

// Marks a transfer as the one in progress for as long as it lives.
class ActiveTransfer {
 public:
  ActiveTransfer(Library& lib, FileTransfer& transfer) : lib_(lib) { lib_.transfer = &transfer; }
  // Clearing on scope exit keeps lib.transfer from outliving the lambdas it points into, which
  // capture the calling function's locals.
  ~ActiveTransfer() { lib_.transfer = nullptr; }
  ActiveTransfer(const ActiveTransfer&) = delete;
  ActiveTransfer& operator=(const ActiveTransfer&) = delete;

 private:
  Library& lib_;
};

std::unique_ptr<ImageFormat> FormatFor(Library& lib, const char* fileName) {
  // The format also receives the library's row callbacks, for formats that deliver or request rows
  // through them.
  return ChooseImageFormat(fileName, lib.PluginFolder(), {lib.PutRowCallback(), lib.GetRowCallback()});
}

int DisplayBits(Library& lib) {
  const int bits = lib.Settings().displayBits;
  // A displayBits setting of 0 means probe the display for its depth.
  return bits != 0 ? bits : ProbeDisplayDepth(lib);
}

// Where rows go or come from: a surface of the board, or a caller's buffer of `pitch`
// bytes per row.
struct Place {
  std::optional<Surface> surface;
  std::uint8_t* buffer = nullptr;
  std::int64_t pitch = 0;
  int bits = 0;
  int x = 0;
  int y = 0;
};

// Caller buffers use misc parameter 14's depth, or `fallbackBits`; board memory is
// always read and written in its own depth.
std::optional<Place> PlaceFor(Library& lib, std::int32_t flags, std::uint8_t* buffer, std::int32_t pitch,
                              int width, int x, int y, int fallbackBits) {
  Place place;
  if (buffer != nullptr) {
    const int fileBits = lib.Settings().misc.fileBits;
    place.bits = fileBits != 0 ? fileBits : fallbackBits;
    const int bpp = BytesPerPixel(place.bits);
    const std::int64_t rowBytes = std::int64_t{width} * bpp;
    // A pitch of -1 means tightly packed rows; for example, width 100 at 3 bytes per pixel gives
    // rowBytes 300, so pitch 299 is refused and -1 becomes 300. A bpp of 0 rejects a depth with no
    // pixel size.
    if (bpp == 0 || pitch < -1 || (pitch != -1 && pitch < rowBytes)) return std::nullopt;
    place.buffer = buffer;
    place.pitch = pitch == -1 ? rowBytes : pitch;
    return place;
  }
  // The x and y origin applies only to surfaces; buffers always start at row 0, column 0.
  place.surface = (flags & fileflag::kDmaTarget) ? DmaTargetSurface(lib) : DisplaySurface(lib);
  if (!place.surface) return std::nullopt;
  place.bits = place.surface->bits;
  place.x = x;
  place.y = y;
  return place;
}

}  // namespace

std::int32_t FileResInfo(Library& lib, const char* fileName, std::int16_t* results) {
  if (fileName == nullptr || results == nullptr) return kFail;
  auto format = FormatFor(lib, fileName);
  if (!format) return kFail;
  const auto info = format->LoadInfo(fileName);
  if (!info) return kFail;
  // The caller must supply four slots, and each value is narrowed to 16 bits.
  results[0] = static_cast<std::int16_t>(info->width);
  results[1] = static_cast<std::int16_t>(info->height);
  results[2] = static_cast<std::int16_t>(info->bits);
  results[3] = static_cast<std::int16_t>(info->extra);
  return kOk;
}

std::int32_t LoadFile(Library& lib, const char* fileName, std::int32_t x, std::int32_t y,
                      std::int32_t width, std::int32_t rows, std::int32_t flags, std::uint8_t* buffer,
                      std::int32_t pitch) {
  if (fileName == nullptr || width < 0 || rows < 0) return kFail;
  auto format = FormatFor(lib, fileName);
  if (!format) return kFail;
  const auto info = format->LoadInfo(fileName);
  if (!info || info->width <= 0 || info->height <= 0) return kFail;
  // A width or rows of 0 takes the file's own size.
  const int w = width != 0 ? width : info->width;
  const int h = rows != 0 ? rows : info->height;
  // 8-bit files are treated as palette-indexed and are converted through the palette.
  const int fileBits = info->bits == 8 ? kPaletteIndexed : info->bits;
  if (!IsPixelFormat(fileBits)) return kFail;
  const auto place = PlaceFor(lib, flags, buffer, pitch, w, x, y, DisplayBits(lib));
  if (!place) return kFail;
  const int bpp = BytesPerPixel(place->bits);

  // The grey ramp is only a default; LoadImage may overwrite it, and put reads it by reference, so
  // each row is converted with the current palette.
  Palette palette = GreyRamp();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * bpp);
  // A target wider than the file gets zero pixels on the right, because the line is cleared before
  // each row; a narrower one converts only its first w pixels.
  const int copied = std::min(w, info->width);
  auto store = [&](int row) {
    if (place->buffer != nullptr) {
      std::memcpy(place->buffer + row * place->pitch, line.data(), line.size());
      return;
    }
    // Board memory: only the part of the row inside the surface.
    const Surface& s = *place->surface;
    const int sy = place->y + row;
    const int x0 = std::max(place->x, 0);
    // Clipping example: x=-10, w=50, surface width 30 gives x0=0 and x1=30, so 30 pixels are
    // copied, starting 10 pixels into line.
    const int x1 = std::min<std::int64_t>(std::int64_t{place->x} + w, s.width);
    if (sy < 0 || sy >= s.height || x0 >= x1) return;
    std::memcpy(s.At(x0, sy), line.data() + std::int64_t{x0 - place->x} * bpp,
                static_cast<std::size_t>(x1 - x0) * bpp);
  };
  FileTransfer transfer;
  transfer.height = info->height;
  transfer.put = [&](int row, const std::uint8_t* pixels) {
    // File rows at or beyond h are dropped.
    if (row < 0 || row >= h) return;
    std::fill(line.begin(), line.end(), 0);
    ConvertPixels(copied, fileBits, place->bits, pixels, line.data(), palette.data());
    store(row);
  };
  bool loaded;
  {
    // The scope ends before the padding loop, so lib.transfer is already null when it runs.
    ActiveTransfer active(lib, transfer);
    loaded = format->LoadImage(fileName, palette, transfer.put);
  }
  if (!loaded) return kFail;
  std::fill(line.begin(), line.end(), 0);
  // When h exceeds the file's height, the extra rows are stored as zeroes; for example, height 100
  // with rows 120 clears rows 100 to 119.
  for (int row = info->height; row < h; ++row) store(row);
  return kOk;
}

std::int32_t SaveFile(Library& lib, const char* fileName, std::int32_t x, std::int32_t y,
                      std::int32_t width, std::int32_t height, std::int32_t bits, std::int32_t flags,
                      const std::uint8_t* buffer, std::int32_t pitch) {
  if (fileName == nullptr || width <= 0 || height <= 0) return kFail;
  if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return kFail;
  auto format = FormatFor(lib, fileName);
  if (!format) return kFail;
  const int colourSpace = lib.Settings().colourSpaceBits;
  // The buffer is only read, through get. Its depth falls back to colourSpaceBits, then to the
  // display depth.
  const auto place = PlaceFor(lib, flags, const_cast<std::uint8_t*>(buffer), pitch, width, x, y,
                              colourSpace != 0 ? colourSpace : DisplayBits(lib));
  // A surface region must lie wholly inside the surface; a buffer is checked only by its pitch.
  if (!place || (place->surface && !place->surface->Contains(x, y, width, height))) return kFail;

  // 8-bit files carry a grey ramp, or with the palette flag a 6 x 6 x 6 colour cube.
  const bool cube = bits == 8 && (flags & fileflag::kPalette);
  Palette palette = GreyRamp();
  if (cube) {
    palette.fill(0xFF);
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          // Entry index is b + 6g + 36r, with bytes stored in blue, green, red order; for example,
          // r=1, g=2, b=3 gives index 51 holding 128, 85, 42. Entries past the cube stay 0xFF.
          std::uint8_t* entry = &palette[(b + 6 * g + 36 * r) * 3];
          entry[0] = static_cast<std::uint8_t>(b * 256 / 6);
          entry[1] = static_cast<std::uint8_t>(g * 256 / 6);
          entry[2] = static_cast<std::uint8_t>(r * 256 / 6);
        }
      }
    }
  }
  const int outBits = cube ? kPaletteIndexed : bits;
  const int outBytes = BytesPerPixel(outBits);
  FileTransfer transfer;
  transfer.height = height;
  transfer.get = [&](int row, std::uint8_t* pixels) {
    if (row < 0 || row >= height) return false;
    // With kReverseRows, file row 0 reads source row height-1.
    const int source = (flags & fileflag::kReverseRows) ? height - 1 - row : row;
    const std::uint8_t* from = place->buffer != nullptr ? place->buffer + source * place->pitch
                                                        : place->surface->At(x, y + source);
    ConvertPixels(width, place->bits, outBits, from, pixels, nullptr);
    if (flags & fileflag::kMirrorRows) {
      // Pixel i swaps with pixel width-1-i; the middle pixel of an odd width stays put.
      for (int i = 0; i < width / 2; ++i) {
        std::swap_ranges(pixels + i * outBytes, pixels + (i + 1) * outBytes,
                         pixels + (width - 1 - i) * outBytes);
      }
    }
    return true;
  };
  ActiveTransfer active(lib, transfer);
  RunError error;
  // The format is told the requested bits, even when the rows are produced as palette indices.
  if (!format->SaveImage(fileName, {width, height, bits, 0}, palette, flags, transfer.get, error)) {
    // The library shows no message; the program's user learns why on standard error.
    std::fprintf(stderr, "korrin32: KR_SaveFile: %s\n", error.Description.c_str());
    return kFail;
  }
  return kOk;
}

std::int32_t PutImageRow(Library& lib, std::int32_t row, const std::uint8_t* pixels) {
  FileTransfer* t = lib.transfer;
  // Requiring put means a save's transfer refuses rows pushed to it; row is bounded by the
  // transfer's height, which for a load is the file's height.
  if (t == nullptr || !t->put || pixels == nullptr || row < 0 || row >= t->height) return kFail;
  t->put(row, pixels);
  return kOk;
}

std::int32_t GetImageRow(Library& lib, std::int32_t row, std::uint8_t* pixels) {
  FileTransfer* t = lib.transfer;
  if (t == nullptr || !t->get || pixels == nullptr || row < 0 || row >= t->height) return kFail;
  // get's bool result is mapped to a status code.
  return StatusOf(t->get(row, pixels));
}

}  // namespace orvale::korrin
