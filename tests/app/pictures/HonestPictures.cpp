/*
 * Builds test pictures in memory and codes some of them as files. The drawing functions fill a
 * QImage pixel by pixel from a formula, so a test can predict every level. AnimatedGreyPng joins
 * the header and chunk builders from LyingPictures.h with local byte helpers into an animated PNG.
 * CodedByGiflib drives giflib's encoder, which writes into a byte vector through a callback, in a
 * fixed order: the screen first, then for each frame an optional graphic control, its descriptor
 * and its rows, and finally the close. GifCodedByGiflib wraps it with a 256-entry grey table.
 */
#include "HonestPictures.h"

#include <gif_lib.h>

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "LyingPictures.h"

namespace orvale::testing {

QImage DiscOfFringes(int width, int height, QImage::Format format, int mean, int swing) {
  QImage image(width, height, format);
  image.fill(Qt::black);
  const double radius = 0.3 * height;
  // A cosine is precomputed for each 1/1024 of a turn, so each pixel needs only a lookup.
  std::array<int, 1024> level{};  // over one turn of phase
  for (std::size_t i = 0; i < level.size(); ++i) level[i] = mean + static_cast<int>(swing * std::cos(2 * M_PI * i / 1024.0));
  for (int y = 0; y < height; ++y) {
    const double v = (y - height / 2.0) / radius;
    for (int x = 0; x < width; ++x) {
      const double u = (x - width / 2.0) / radius;
      const double q = u * u + v * v;
      // Pixels outside the unit disc keep the black fill.
      if (q > 1) continue;
      const int grey = level[static_cast<std::size_t>(1024 * (6 * u + 2 * v + 5 * q + 10)) % 1024];
      if (format == QImage::Format_Grayscale8) {
        image.scanLine(y)[x] = static_cast<std::uint8_t>(grey);
      } else if (format == QImage::Format_Grayscale16) {
        // Multiplying by 257 stretches 0..255 onto 0..65535, since 255 x 257 = 65535.
        reinterpret_cast<std::uint16_t*>(image.scanLine(y))[x] = static_cast<std::uint16_t>(grey * 257);
      } else {
        // Any format other than the two grey ones is written as 32-bit QRgb.
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(grey, grey, grey);
      }
    }
  }
  return image;
}

QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // The seed is fixed, so every call with the same size gives the same pixels.
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The linear congruential step runs once per pixel, and its top 24 bits become red, green and
    // blue.
    for (int x = 0; x < width; ++x) line[x] = (state = state * 1664525u + 1013904223u) >> 8;
  }
  return image;
}

// For example, pixel (20, 9) lies in block (2, 1), which gives level 7 x 2 + 13 x 1 = 27.
int FlatBlockLevel(int x, int y) { return (7 * (x / 8) + 13 * (y / 8)) % 256; }

QImage FlatBlocks(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int level = FlatBlockLevel(x, y);
      if (format == QImage::Format_Grayscale8) {
        image.scanLine(y)[x] = static_cast<std::uint8_t>(level);
      } else {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(level, level, level);
      }
    }
  }
  return image;
}

namespace {

// PNG stores its integers most significant byte first.
std::vector<std::uint8_t> BigEndian32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

void AppendBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// The zlib stream of a grey frame's rows, each with its filter byte.
std::vector<std::uint8_t> GreyRowsCompressed(const QImage& frame) {
  QByteArray raw;
  for (int y = 0; y < frame.height(); ++y) {
    // Each row starts with filter type 0, meaning unfiltered.
    raw.append('\0');
    // Only `width` bytes are copied, one per 8-bit grey pixel, which leaves out any scanline
    // padding.
    raw.append(reinterpret_cast<const char*>(frame.constScanLine(y)), frame.width());
  }
  // qCompress puts a 4-byte length before the zlib stream, and PNG wants the bare stream.
  const QByteArray zlib = qCompress(raw, 6).mid(4);  // without Qt's length prefix
  return {zlib.begin(), zlib.end()};
}

// A frame control chunk's data: `sequence`, the frame's size at 0, 0, a tenth of a
// second, nothing disposed and nothing blended.
std::vector<std::uint8_t> FrameControl(std::uint32_t sequence, const QImage& frame) {
  std::vector<std::uint8_t> data = BigEndian32(sequence);
  AppendBytes(data, BigEndian32(static_cast<std::uint32_t>(frame.width())));
  AppendBytes(data, BigEndian32(static_cast<std::uint32_t>(frame.height())));
  AppendBytes(data, BigEndian32(0));
  AppendBytes(data, BigEndian32(0));
  // These bytes are the delay as 1/10 in two 16-bit halves, then dispose op 0 and blend op 0.
  AppendBytes(data, {0, 1, 0, 10, 0, 0});
  return data;
}

}  // namespace

std::vector<std::uint8_t> AnimatedGreyPng(const std::vector<QImage>& frames) {
  std::vector<QImage> grey;
  for (const QImage& frame : frames) grey.push_back(frame.convertToFormat(QImage::Format_Grayscale8));
  // Bit depth 8 with colour type 0 is PNG grey. `frames` must not be empty, because the first
  // frame's size is read here.
  std::vector<std::uint8_t> png = PngHeader(grey.front().width(), grey.front().height(), 8, 0);
  std::vector<std::uint8_t> animation = BigEndian32(static_cast<std::uint32_t>(grey.size()));
  AppendBytes(animation, BigEndian32(0));  // played for ever
  AppendBytes(png, PngChunk("acTL", animation));
  // One counter numbers both fcTL and fdAT chunks. With three frames the order is fcTL 0, IDAT,
  // fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;
  for (std::size_t f = 0; f < grey.size(); ++f) {
    AppendBytes(png, PngChunk("fcTL", FrameControl(sequence++, grey[f])));
    if (f == 0) {
      // The first frame goes in IDAT, so it is also the picture a viewer without animation shows.
      AppendBytes(png, PngChunk("IDAT", GreyRowsCompressed(grey[f])));
    } else {
      std::vector<std::uint8_t> data = BigEndian32(sequence++);
      AppendBytes(data, GreyRowsCompressed(grey[f]));
      AppendBytes(png, PngChunk("fdAT", data));
    }
  }
  AppendBytes(png, PngChunk("IEND", {}));
  return png;
}

namespace {

// This is giflib's write callback: UserData is the vector given to EGifOpen. Returning `count`
// reports the whole block as written.
int AppendToBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

void Check(int result, const char* step) {
  if (result != GIF_OK) throw std::runtime_error(std::string("giflib: ") + step);
}

}  // namespace

namespace {

// A colour map of `colours`, or none.
std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> ColourMap(const GifColours& colours) {
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(nullptr, GifFreeMapObject);
  if (colours.empty()) return map;
  // giflib colour maps must have a power-of-two size of at least 2, so 3 colours give 4 entries
  // and 1 colour gives 2. The extra entries are black.
  int entries = 2;
  while (entries < static_cast<int>(colours.size())) entries *= 2;
  map.reset(GifMakeMapObject(entries, nullptr));
  if (map == nullptr) throw std::runtime_error("giflib: colour map");
  for (int i = 0; i < entries; ++i) {
    const auto& [red, green, blue] = i < static_cast<int>(colours.size()) ? colours[static_cast<std::size_t>(i)]
                                                                         : std::array<std::uint8_t, 3>{};
    map->Colors[i] = GifColorType{red, green, blue};
  }
  return map;
}

// The order an interlaced frame's rows are coded in: every eighth from 0, every eighth
// from 4, every fourth from 2, every second from 1.
std::vector<int> CodedRowOrder(int height, bool interlaced) {
  // For example, a height of 10 with interlacing gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  std::vector<int> order;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
    for (int y = first; y < height; y += step) order.push_back(y);
  return order;
}

}  // namespace

std::vector<std::uint8_t> CodedByGiflib(int width, int height, const GifColours& colours, int background,
                                        const std::vector<GifFrame>& frames) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToBytes, &error);
  if (gif == nullptr) throw std::runtime_error("giflib: open");
  const auto close = [](GifFileType* g) { EGifCloseFile(g, nullptr); };
  // The file is closed on every exit, including when Check throws.
  std::unique_ptr<GifFileType, decltype(close)> closing(gif, close);
  const auto screenColours = ColourMap(colours);
  const bool controlled = frames.size() > 1 || std::any_of(frames.begin(), frames.end(), [](const GifFrame& f) {
                            return f.transparent >= 0;
                          });
  // `true` selects GIF89a, which graphic control extensions require.
  EGifSetGifVersion(gif, controlled);
  Check(EGifPutScreenDesc(gif, width, height, 8, background, screenColours.get()), "screen");
  for (const GifFrame& frame : frames) {
    if (controlled) {
      // The delay is in hundredths of a second, so 10 is a tenth, and no user input is asked for.
      const GraphicsControlBlock control{DISPOSE_DO_NOT, false, 10, frame.transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), "graphic control");
    }
    const auto frameColours = ColourMap(frame.colours);
    // Each grey byte is used directly as a colour-table index.
    const QImage pixels = frame.pixels.convertToFormat(QImage::Format_Grayscale8);
    Check(EGifPutImageDesc(gif, frame.left, frame.top, pixels.width(), pixels.height(), frame.interlaced,
                           frameColours.get()),
          "image");
    for (const int y : CodedRowOrder(pixels.height(), frame.interlaced))
      Check(EGifPutLine(gif, const_cast<GifPixelType*>(pixels.constScanLine(y)), pixels.width()), "line");
  }
  // Closing writes the trailer into `bytes`, so it has to happen before the return.
  closing.reset();
  return bytes;
}

std::vector<std::uint8_t> GifCodedByGiflib(const std::vector<QImage>& frames) {
  GifColours greys;
  // Index i is grey level i, so 8-bit grey pixels keep their values.
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    greys.push_back({v, v, v});
  }
  std::vector<GifFrame> coded;
  // Every frame is placed at 0, 0, is not interlaced, has no transparent entry and no table of its
  // own, and the background is entry 0.
  for (const QImage& frame : frames) coded.push_back(GifFrame{0, 0, frame, false, -1, {}});
  return CodedByGiflib(frames.front().width(), frames.front().height(), greys, 0, coded);
}

}  // namespace orvale::testing
