#include "HonestPictures.h"

#include <gif_lib.h>

#include <QByteArray>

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
  std::array<int, 1024> level{};  // over one turn of phase
  for (std::size_t i = 0; i < level.size(); ++i) level[i] = mean + static_cast<int>(swing * std::cos(2 * M_PI * i / 1024.0));
  for (int y = 0; y < height; ++y) {
    const double v = (y - height / 2.0) / radius;
    for (int x = 0; x < width; ++x) {
      const double u = (x - width / 2.0) / radius;
      const double q = u * u + v * v;
      if (q > 1) continue;
      const int grey = level[static_cast<std::size_t>(1024 * (6 * u + 2 * v + 5 * q + 10)) % 1024];
      if (format == QImage::Format_Grayscale8) {
        image.scanLine(y)[x] = static_cast<std::uint8_t>(grey);
      } else if (format == QImage::Format_Grayscale16) {
        reinterpret_cast<std::uint16_t*>(image.scanLine(y))[x] = static_cast<std::uint16_t>(grey * 257);
      } else {
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(grey, grey, grey);
      }
    }
  }
  return image;
}

QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = (state = state * 1664525u + 1013904223u) >> 8;
  }
  return image;
}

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
    raw.append('\0');
    raw.append(reinterpret_cast<const char*>(frame.constScanLine(y)), frame.width());
  }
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
  AppendBytes(data, {0, 1, 0, 10, 0, 0});
  return data;
}

}  // namespace

std::vector<std::uint8_t> AnimatedGreyPng(const std::vector<QImage>& frames) {
  std::vector<QImage> grey;
  for (const QImage& frame : frames) grey.push_back(frame.convertToFormat(QImage::Format_Grayscale8));
  std::vector<std::uint8_t> png = PngHeader(grey.front().width(), grey.front().height(), 8, 0);
  std::vector<std::uint8_t> animation = BigEndian32(static_cast<std::uint32_t>(grey.size()));
  AppendBytes(animation, BigEndian32(0));  // played for ever
  AppendBytes(png, PngChunk("acTL", animation));
  std::uint32_t sequence = 0;
  for (std::size_t f = 0; f < grey.size(); ++f) {
    AppendBytes(png, PngChunk("fcTL", FrameControl(sequence++, grey[f])));
    if (f == 0) {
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

int AppendToBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

void Check(int result, const char* step) {
  if (result != GIF_OK) throw std::runtime_error(std::string("giflib: ") + step);
}

}  // namespace

std::vector<std::uint8_t> GifCodedByGiflib(const std::vector<QImage>& frames) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendToBytes, &error);
  if (gif == nullptr) throw std::runtime_error("giflib: open");
  const auto close = [](GifFileType* g) { EGifCloseFile(g, nullptr); };
  std::unique_ptr<GifFileType, decltype(close)> closing(gif, close);
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> greys(GifMakeMapObject(256, nullptr), GifFreeMapObject);
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<GifByteType>(i);
    greys->Colors[i] = GifColorType{v, v, v};
  }
  const int width = frames.front().width(), height = frames.front().height();
  EGifSetGifVersion(gif, frames.size() > 1);
  Check(EGifPutScreenDesc(gif, width, height, 8, 0, greys.get()), "screen");
  for (const QImage& given : frames) {
    const QImage frame = given.convertToFormat(QImage::Format_Grayscale8);
    if (frames.size() > 1) {
      const GraphicsControlBlock control{DISPOSE_DO_NOT, false, 10, NO_TRANSPARENT_COLOR};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), "graphic control");
    }
    Check(EGifPutImageDesc(gif, 0, 0, frame.width(), frame.height(), false, nullptr), "image");
    for (int y = 0; y < frame.height(); ++y)
      Check(EGifPutLine(gif, const_cast<GifPixelType*>(frame.constScanLine(y)), frame.width()), "line");
  }
  closing.reset();
  return bytes;
}

}  // namespace orvale::testing
