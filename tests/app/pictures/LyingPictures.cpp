/*
 * Builds PNG, GIF and JPEG files byte by byte, or by editing pictures coded by Qt's JPEG writer,
 * so that their headers, chunk lengths or code streams claim far more than they hold. Small
 * helpers write big- and little-endian integers and the CRC-32 that PNG chunks carry. PngOfRows
 * and PngHeader assemble a PNG's signature and header chunk. Split cuts a Qt-coded JPEG into its
 * frame header, tables and scans, which the JPEG builders put back together around a resized or
 * replaced frame. GifCodes packs LZW codes as a GIF decoder reads them, widening each code as the
 * decoder's table grows.
 */
#include "LyingPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace orvale::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Only the low 16 bits of `v` are written, high byte first.
Bytes BE16(int v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes BE32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}
Bytes LE16(int v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// The CRC-32 of PNG chunks, computed bit by bit with the reflected polynomial. `0u - (crc & 1u)`
// is all ones when the low bit is set and zero otherwise, so the polynomial is XORed in only in
// that case.
std::uint32_t Crc32(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

// The CRC covers the type and the data but not the length, which is why `typed` is built first and
// the length is put in front of it.
std::vector<std::uint8_t> PngChunk(const char* type, const std::vector<std::uint8_t>& data) {
  Bytes typed(type, type + 4);
  Append(typed, data);
  Bytes chunk = BE32(static_cast<std::uint32_t>(data.size()));
  Append(chunk, typed);
  Append(chunk, BE32(Crc32(typed)));
  return chunk;
}

std::vector<std::uint8_t> JpegCodedByQt(const QImage& image, bool progressive, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  writer.setQuality(quality);
  // Throws when the write fails, for instance with no JPEG plug-in, so the builders never go on
  // with an empty picture.
  if (!writer.write(image)) throw std::runtime_error("no JPEG writer");
  return {bytes.begin(), bytes.end()};
}

namespace {

// A `side` x `side` picture as Qt's JPEG writer codes it: grey or colour, baseline or
// progressive.
Bytes QtJpeg(int side, bool colour, bool progressive) {
  QImage image(side, side, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      if (colour) {
        image.setPixel(x, y, qRgb(x * 30 % 256, y * 30 % 256, 90));
      } else {
        image.scanLine(y)[x] = static_cast<std::uint8_t>(x * 30 % 256);
      }
    }
  return JpegCodedByQt(image, progressive);
}

// An 8 x 8 picture: grey baseline, or progressive colour.
Bytes SmallJpeg(bool progressiveColour) { return QtJpeg(8, progressiveColour, progressiveColour); }

struct JpegParts {
  Bytes frame;   // the frame header segment
  Bytes tables;  // every other segment before the first scan, but the APPn
  Bytes scans;   // from the first scan to the end
};

// Walks the segments from just past the start of image. Each segment's two-byte length counts
// itself but not its marker, so a segment spans 2 + length bytes. Every segment before the first
// scan must carry a length. The first scan marker ends the walk, and everything from it,
// end-of-image included, goes to `scans`. APPn segments (E0 to EF) are dropped.
JpegParts Split(const Bytes& jpeg) {
  JpegParts parts;
  std::size_t i = 2;
  while (i + 4 <= jpeg.size()) {
    const std::uint8_t marker = jpeg[i + 1];
    if (marker == 0xDA) {
      parts.scans.assign(jpeg.begin() + static_cast<std::ptrdiff_t>(i), jpeg.end());
      break;
    }
    const std::size_t length = (std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
    const Bytes segment(jpeg.begin() + static_cast<std::ptrdiff_t>(i),
                        jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
    if (marker == 0xC0 || marker == 0xC2) {
      parts.frame = segment;
    } else if (marker < 0xE0 || marker > 0xEF) {
      Append(parts.tables, segment);
    }
    i += 2 + length;
  }
  return parts;
}

// Offsets follow the frame header's layout: marker at 0 and 1, length at 2 and 3, sample precision
// at 4, height at 5 and 6, width at 7 and 8; each value is cut to 16 bits.
Bytes Resized(Bytes frame, int width, int height) {
  frame[5] = static_cast<std::uint8_t>(height >> 8), frame[6] = static_cast<std::uint8_t>(height);
  frame[7] = static_cast<std::uint8_t>(width >> 8), frame[8] = static_cast<std::uint8_t>(width);
  return frame;
}

// The length field counts its own two bytes, so `text` must stay within 65533 bytes; the
// 65000-byte comments used below fit.
Bytes Comment(const Bytes& text) {
  Bytes segment{0xFF, 0xFE};
  Append(segment, BE16(static_cast<int>(text.size()) + 2));
  Append(segment, text);
  return segment;
}

}  // namespace

std::vector<std::uint8_t> GifWithScreen(int width, int height) {
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  Append(gif, LE16(width));
  Append(gif, LE16(height));
  Append(gif, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a colour table of two entries
  Append(gif, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});         // a 1 x 1 image at 0, 0
  Append(gif, {2, 2, 0x44, 0x01, 0});                      // its codes: clear, 0, end
  gif.push_back(0x3B);
  return gif;
}

namespace {

Bytes PngOfRows(int width, int height, int bitDepth, int colourType, int interlace, const QByteArray& raw, int level) {
  const QByteArray zlib = qCompress(raw, level).mid(4);  // without Qt's length prefix
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header = BE32(static_cast<std::uint32_t>(width));
  Append(header, BE32(static_cast<std::uint32_t>(height)));
  Append(header, {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                  static_cast<std::uint8_t>(interlace)});
  Append(png, PngChunk("IHDR", header));
  Append(png, PngChunk("IDAT", Bytes(zlib.begin(), zlib.end())));
  Append(png, PngChunk("IEND", {}));
  return png;
}

// Bits are rounded up to whole bytes: a grey 1-bit row 3 wide takes 1 + (3 + 7) / 8 = 2 bytes, and
// an RGBA 16-bit row 2 wide takes 1 + (128 + 7) / 8 = 17. Every byte is zero, so each filter byte
// says none.
QByteArray BlankRows(int width, int height, int bitDepth, bool withColourAndAlpha) {
  const std::size_t samples = withColourAndAlpha ? 4 : 1;
  const std::size_t rowBytes = 1 + (static_cast<std::size_t>(width) * samples * bitDepth + 7) / 8;  // with its filter byte
  return QByteArray(static_cast<qsizetype>(rowBytes * static_cast<std::size_t>(height)), '\0');
}

}  // namespace

std::vector<std::uint8_t> BlankPng(int width, int height, int bitDepth, bool withColourAndAlpha) {
  // Level 9 packs the zero rows as tightly as zlib can; StoredBlankPng passes level 0, which
  // leaves them stored.
  return PngOfRows(width, height, bitDepth, withColourAndAlpha ? 6 : 0, 0,
                   BlankRows(width, height, bitDepth, withColourAndAlpha), 9);
}

std::vector<std::uint8_t> StoredBlankPng(int width, int height, int bitDepth, bool withColourAndAlpha) {
  return PngOfRows(width, height, bitDepth, withColourAndAlpha ? 6 : 0, 0,
                   BlankRows(width, height, bitDepth, withColourAndAlpha), 0);
}

std::vector<std::uint8_t> PngWhoseStreamGoesOn(int width, int height, std::size_t extra) {
  // Deflated a piece at a time: the zeros past the rows may run to gigabytes.
  z_stream z{};
  // Level 1, the fastest, since `extra` may run to gigabytes of zeros.
  if (deflateInit(&z, 1) != Z_OK) throw std::runtime_error("no deflate");
  Bytes zlib;
  std::vector<Bytef> out(1 << 16);
  const std::vector<Bytef> zeros(1 << 20, 0);
  // Deflates `bytes` zeros from the 1 MiB buffer a piece at a time and hands `flush` only with the
  // last piece. The inner loop drains 64 KiB of output at a time until deflate leaves room in it,
  // meaning nothing is pending. With `bytes` 0 it still runs once with no input, so an `extra` of
  // 0 still finishes the stream.
  const auto feed = [&](std::size_t bytes, int flush) {
    do {
      const std::size_t piece = std::min(bytes, zeros.size());
      z.next_in = const_cast<Bytef*>(zeros.data());
      z.avail_in = static_cast<uInt>(piece);
      bytes -= piece;
      const int last = bytes == 0 ? flush : Z_NO_FLUSH;
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, last);
        zlib.insert(zlib.end(), out.data(), out.data() + (out.size() - z.avail_out));
      } while (z.avail_out == 0);
    } while (bytes > 0);
  };
  // Each row is one filter byte plus `width` 8-bit grey samples: 10 wide and 4 high make 4 × 11 =
  // 44 bytes.
  const std::size_t rows = static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width));
  // The full flush writes out all that the rows produced before the extra zeros begin.
  feed(rows, Z_FULL_FLUSH);
  feed(extra, Z_FINISH);
  deflateEnd(&z);
  // Grey, 8 bits and not interlaced, matching the rows fed above.
  Bytes png = PngHeader(width, height, 8, 0);
  Append(png, PngChunk("IDAT", zlib));
  Append(png, PngChunk("IEND", {}));
  return png;
}

std::vector<std::uint8_t> InterlacedGreyPng(int width, int height) {
  struct Pass {
    int x0, y0, dx, dy;
  };
  // The seven Adam7 passes as start column, start row, column step and row step.
  static constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  QByteArray raw;
  for (const Pass& p : kPasses) {
    // A pass that starts inside the picture has at least one column and one row, so each of its
    // rows gets a filter byte. A 1 x 1 picture keeps only the first pass: one filter byte and one
    // sample.
    if (p.x0 >= width || p.y0 >= height) continue;  // an empty pass has no rows
    for (int y = p.y0; y < height; y += p.dy) {
      raw.append('\0');  // filter: none
      for (int x = p.x0; x < width; x += p.dx) raw.append(static_cast<char>((7 * x + 13 * y) % 256));
    }
  }
  return PngOfRows(width, height, 8, 0, 1, raw, 9);
}

std::vector<std::uint8_t> WithPngChunk(std::vector<std::uint8_t> png, const char* type,
                                       const std::vector<std::uint8_t>& data) {
  const Bytes chunk = PngChunk(type, data);
  // 8 bytes of signature and 25 of the header chunk (length 4, type 4, data 13, CRC 4) put the new
  // chunk right after IHDR, so `png` must start with those.
  png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());
  return png;
}

std::vector<std::uint8_t> PngHeader(int width, int height, int bitDepth, int colourType) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header = BE32(static_cast<std::uint32_t>(width));
  Append(header, BE32(static_cast<std::uint32_t>(height)));
  Append(header, {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
  Append(png, PngChunk("IHDR", header));
  return png;
}

std::vector<std::uint8_t> PngDeclaringAChunkOf(const char* type, std::uint32_t length) {
  Bytes png = PngHeader(64, 64, 8, 0);
  Append(png, BE32(length));
  Append(png, Bytes(type, type + 4));
  // The file ends right after these three bytes, with no CRC and no IEND chunk, whatever `length`
  // declares.
  Append(png, {'k', 0, 'v'});
  return png;
}

std::vector<std::uint8_t> GifWithIdleCodes(int width, int height, std::size_t clearCodes, bool inASecondFrame) {
  // Clear codes of three bits (code size 2) fill three bytes each eight of them.
  Bytes codes;
  // Each pass appends three bytes and counts three, so `clearCodes` is rounded up to a multiple of
  // three: 10 gives 12 bytes.
  for (std::size_t i = 0; i < clearCodes; i += 3) Append(codes, {0x24, 0x49, 0x92});
  // Builds one image block: its descriptor and code size, then `lead` and the frame's own codes.
  // These are split into sub-blocks of at most 255 bytes, each led by its count, and ended by an
  // empty sub-block; 600 bytes become 255, 255 and 90.
  const auto frame = [](const Bytes& lead) {
    Bytes image{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2};  // a 1 x 1 image at 0, 0; code size 2
    Bytes data = lead;
    Append(data, {0x44, 0x01});  // clear, 0, end
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t count = std::min<std::size_t>(255, data.size() - at);
      image.push_back(static_cast<std::uint8_t>(count));
      image.insert(image.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    image.push_back(0);
    return image;
  };
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  Append(gif, LE16(width));
  Append(gif, LE16(height));
  Append(gif, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});  // a colour table of two entries
  // Without `inASecondFrame` the first frame carries the clear codes; with it, the first frame is
  // plain and a second frame carries them.
  Append(gif, frame(inASecondFrame ? Bytes{} : codes));
  if (inASecondFrame) Append(gif, frame(codes));
  gif.push_back(0x3B);
  return gif;
}

std::vector<std::uint8_t> GifWithComment(int width, int height, std::size_t bytes) {
  return WithGifComment(GifWithScreen(width, height), bytes, 255);
}

namespace {

// Where the blocks of `gif` begin: after its screen and global colour table.
std::size_t GifBlocksStart(const Bytes& gif) {
  // The first 13 bytes are the signature and the screen descriptor. When the top bit of the packed
  // byte at 10 is set, a colour table of 3 << (n + 1) bytes follows, with n the byte's low three
  // bits. GifWithScreen's 0x80 gives 13 + 6 = 19.
  return 13 + ((gif[10] & 0x80) != 0 ? std::size_t{3} << ((gif[10] & 7) + 1) : 0);
}

}  // namespace

std::vector<std::uint8_t> WithGifComment(std::vector<std::uint8_t> gif, std::size_t bytes, std::size_t subBlock) {
  Bytes comment{0x21, 0xFE};
  // Room for the data, one count byte per sub-block, the introducer and label, and the terminator.
  comment.reserve(bytes + bytes / subBlock + 4);
  // For 600 bytes in sub-blocks of 255 the counts are 255, 255 and 90; with `bytes` 0 the
  // extension holds only its terminator.
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t count = std::min(subBlock, left);
    comment.push_back(static_cast<std::uint8_t>(count));
    comment.resize(comment.size() + count, 'c');
    left -= count;
  }
  comment.push_back(0);
  // The comment goes before the first frame, so a reader meets all of it before any image data.
  gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(GifBlocksStart(gif)), comment.begin(), comment.end());
  return gif;
}

std::vector<std::uint8_t> WithGifComments(std::vector<std::uint8_t> gif, std::size_t count) {
  Bytes comments;
  comments.reserve(5 * count);
  // Five bytes each: introducer, comment label, a one-byte sub-block holding 'c', and its
  // terminator.
  for (std::size_t i = 0; i < count; ++i) Append(comments, {0x21, 0xFE, 1, 'c', 0});
  gif.insert(gif.begin() + static_cast<std::ptrdiff_t>(GifBlocksStart(gif)), comments.begin(), comments.end());
  return gif;
}

std::vector<std::uint8_t> WithJpegFillBytes(std::vector<std::uint8_t> jpeg, std::size_t count) {
  // Inserted straight after the start of image, so they sit before the next marker's own 0xFF.
  jpeg.insert(jpeg.begin() + 2, count, 0xFF);
  return jpeg;
}

std::vector<std::uint8_t> WithJpegComments(std::vector<std::uint8_t> jpeg, std::size_t bytes) {
  Bytes comments;
  // 65000 bytes of text keep each segment's length field, 65002, within 16 bits. Only whole
  // segments are appended, so the total is the first multiple of 65004 at or above `bytes`, and
  // nothing is added for 0.
  const Bytes comment = Comment(Bytes(65000, 'x'));
  while (comments.size() < bytes) Append(comments, comment);
  // After the frame header, where no room left for metadata before it limits them.
  std::size_t at = 2;
  // Steps segment by segment to the first baseline or progressive frame header; the next line
  // steps over that header too.
  while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xC0 && jpeg[at + 1] != 0xC2)
    at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), comments.begin(), comments.end());
  return jpeg;
}

std::vector<std::uint8_t> WithSampleBits(std::vector<std::uint8_t> jpeg, int bits) {
  std::size_t at = 2;
  while (at + 4 < jpeg.size() && jpeg[at + 1] != 0xC0) at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
  // Only a baseline frame (C0) is accepted. It is turned into C1, extended sequential, and byte 4
  // of the segment, the sample precision, takes `bits`.
  if (at + 4 >= jpeg.size()) throw std::runtime_error("no baseline frame");
  jpeg[at + 1] = 0xC1;
  jpeg[at + 4] = static_cast<std::uint8_t>(bits);
  return jpeg;
}

std::vector<std::uint8_t> JpegFrameOfComponents(int width, int height, int components) {
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0xC0};
  // The length counts itself, the precision, height, width and component count, plus three bytes a
  // component: 3 components give 17.
  Append(jpeg, BE16(8 + 3 * components));
  jpeg.push_back(8);
  Append(jpeg, BE16(height));
  Append(jpeg, BE16(width));
  jpeg.push_back(static_cast<std::uint8_t>(components));
  // Each component gets id c + 1, 1 x 1 sampling and quantisation table 0; no tables or scans
  // follow.
  for (int c = 0; c < components; ++c) Append(jpeg, {static_cast<std::uint8_t>(c + 1), 0x11, 0});
  return jpeg;
}

std::vector<std::uint8_t> JpegWithDecoyFrame(int width, int height, bool progressiveColour) {
  // With F the size of the real frame header, the stray length F + 6 read at offset 4 reaches
  // offset F + 10: 6 bytes before the frame, then F bytes of the frame, then the comment's marker
  // and length. That lands on the decoy's first byte. F + 6 must fit in one byte.
  const JpegParts parts = Split(SmallJpeg(progressiveColour));
  // The two stray bytes read as a length land a reader that takes one after TEM on
  // the decoy.
  Bytes jpeg{0xFF, 0xD8, 0xFF, 0x01, 0x00, static_cast<std::uint8_t>(parts.frame.size() + 6)};
  Append(jpeg, Resized(parts.frame, width, height));
  // The comment holds the 8 x 8 frame header unchanged, so its text reads as a complete frame
  // segment.
  Append(jpeg, Comment(parts.frame));
  Append(jpeg, parts.tables);
  Append(jpeg, parts.scans);
  return jpeg;
}

std::vector<std::uint8_t> JpegPaddedWithComments(int width, int height, std::size_t size) {
  const JpegParts parts = Split(SmallJpeg(true));
  Bytes jpeg{0xFF, 0xD8};
  Append(jpeg, Resized(parts.frame, width, height));
  Append(jpeg, parts.tables);
  // Padding goes between the tables and the scans. Only whole 65004-byte comments are added, so
  // the file reaches at least `size` and goes past it by less than one comment.
  const Bytes padding = Comment(Bytes(65000, 'x'));
  while (jpeg.size() + parts.scans.size() < size) Append(jpeg, padding);
  Append(jpeg, parts.scans);
  return jpeg;
}

std::vector<std::uint8_t> JpegClaiming(int width, int height, bool colour) {
  // Split drops the APPn segments, so the result holds only the resized frame, the tables and the
  // scans.
  const JpegParts parts = Split(QtJpeg(16, colour, false));
  Bytes jpeg{0xFF, 0xD8};
  Append(jpeg, Resized(parts.frame, width, height));
  Append(jpeg, parts.tables);
  Append(jpeg, parts.scans);
  return jpeg;
}

std::vector<std::uint8_t> JpegWithLastScanRepeated(const std::vector<std::uint8_t>& jpeg, int times) {
  // The scans start at markers FF DA (never found in entropy-coded data, where an FF is
  // followed by 00); the last one runs up to the end-of-image marker.
  std::size_t last = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
  // The start of image sits at offset 0, so `last` 0 means no scan marker was found.
  if (last == 0) throw std::runtime_error("no scan");
  // `jpeg` must end with its two-byte end-of-image marker, which is cut off here and put back
  // after the copies; a `times` of 0 or less leaves the picture as it was.
  const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
  Bytes out(jpeg.begin(), jpeg.end() - 2);
  for (int n = 0; n < times; ++n) Append(out, scan);
  Append(out, {0xFF, 0xD9});
  return out;
}

std::vector<std::uint8_t> ProgressiveJpegOfScans(int scans) {
  const Bytes jpeg = QtJpeg(16, false, true);
  int found = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) ++found;
  // With `found` scans already coded, `scans - found` copies of the last one bring the count to
  // `scans`; a count below `found` cannot be made, so it throws.
  if (found == 0 || found > scans) throw std::runtime_error("unexpected JPEG");
  return JpegWithLastScanRepeated(jpeg, scans - found);
}

std::vector<std::uint8_t> WithJpegScansPadded(const std::vector<std::uint8_t>& jpeg, std::size_t bytes) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t i = 2;
  while (i + 4 <= jpeg.size()) {
    const std::uint8_t marker = jpeg[i + 1];
    const std::size_t length = (std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
    // A segment other than a scan ends 2 + length bytes on; for a scan that point only ends its
    // header, and its coded data runs further.
    std::size_t end = i + 2 + length;
    if (marker == 0xDA) {
      // Its data runs to the first 0xFF that is neither stuffed nor a restart marker.
      while (end + 1 < jpeg.size() &&
             !(jpeg[end] == 0xFF && jpeg[end + 1] != 0x00 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
        ++end;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(i), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    // The zeros go after the scan's coded data and before the marker that follows it.
    if (marker == 0xDA) out.resize(out.size() + bytes, 0);
    i = end;
    // The walk stops at the end-of-image marker or once fewer than four bytes are left; the copy
    // below then adds whatever follows `i`, the final marker included.
    if (marker == 0xD9) break;
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(i), jpeg.end());
  return out;
}

std::vector<std::uint8_t> WithEmptyJpegSegments(const std::vector<std::uint8_t>& jpeg, std::size_t count,
                                                std::uint8_t marker) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.reserve(jpeg.size() + 4 * count);
  // A length of 2 counts only the length field, so each segment carries no payload: four bytes
  // each.
  for (std::size_t i = 0; i < count; ++i) Append(out, {0xFF, marker, 0x00, 0x02});
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

namespace {

// LZW codes packed the lowest bit first, as a GIF decoder reads them: each code as wide
// as the decoder expects it, which counts every code towards the next free one.
class GifCodes {
 public:
  // Codes start one bit wider than `codeSize`. The clear code is 1 << codeSize and the end code is
  // one above it, so with codeSize 2 they are 4 and 5 and the first free code is 6.
  explicit GifCodes(int codeSize) : codeSize_(codeSize) { Clear(); }
  void Put(int code) {
    // Each code goes above the bits already held, and whole bytes leave from the bottom. Fewer
    // than 8 bits stay held, so a 12-bit code always fits in the 64-bit word.
    held_ |= static_cast<std::uint64_t>(code) << heldBits_;
    heldBits_ += bits_;
    while (heldBits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(held_));
      held_ >>= 8;
      heldBits_ -= 8;
    }
    // Every code counts towards the next free one, up to 4097. Once the count passes `limit_`, the
    // width grows, up to 12 bits. With codeSize 2 the count starts at 6, so the third code after a
    // clear brings it to 9, past 8, and the codes after it take 4 bits.
    if (running_ < 4097 && ++running_ > limit_ && bits_ < 12) limit_ <<= 1, ++bits_;
    // A clear code is written at the current width, and only then are the width and count reset.
    if (code == (1 << codeSize_)) Clear();
  }
  // The next code not yet defined: the last string and its first pixel again.
  int Next() const { return running_ - 1; }
  Bytes Finish() {
    // The last partial byte is padded with zero bits.
    if (heldBits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(held_));
    return bytes_;
  }
  std::size_t Size() const { return bytes_.size(); }

 private:
  void Clear() {
    running_ = (1 << codeSize_) + 2;
    bits_ = codeSize_ + 1;
    limit_ = 1 << bits_;
  }
  int codeSize_, running_ = 0, bits_ = 0, limit_ = 0;
  std::uint64_t held_ = 0;
  int heldBits_ = 0;
  Bytes bytes_;
};

}  // namespace

std::vector<std::uint8_t> GifWithCodesPastItsFrame(int width, int height, std::size_t extra) {
  constexpr int kCodeSize = 2;
  GifCodes codes(kCodeSize);
  codes.Put(1 << kCodeSize);  // clear
  // A frame of one colour: strings one pixel longer each code, the last cut to fit.
  const std::int64_t pixels = std::int64_t{width} * height;
  // Each code's string is one pixel longer than the one before: 10 pixels are coded as strings of
  // 1, 2, 3 and 4. With 8 pixels a fourth string of 4 would overrun, since only 2 pixels remain.
  // The code then reuses a string already defined: `first + next - 2` is the code of the string of
  // `next` pixels.
  std::int64_t made = 0, length = 0, first = 0;  // `first`: the code of the string of length 2
  while (made < pixels) {
    const std::int64_t next = std::min(length + 1, pixels - made);
    if (length == 0) {
      codes.Put(0);
    } else if (next == length + 1) {
      // `first` is the code the two-pixel string gets, defined by this very code.
      if (length == 1) first = codes.Next();
      // Next() is the code not yet defined, which a decoder takes as the previous string plus its
      // own first pixel: one more pixel of colour 0.
      codes.Put(codes.Next());
    } else {
      codes.Put(next == 1 ? 0 : static_cast<int>(first + next - 2));  // a string already defined
    }
    made += next;
    length = next;
  }
  // Past this point each code defines a string one longer than the last. Once Next() reaches 4096
  // the table is full, and 4095, its longest string, is sent again and again.
  const std::size_t frameBytes = codes.Size();
  // Past the frame: longer and longer strings until the table is full, then the longest.
  while (codes.Size() < frameBytes + extra) codes.Put(codes.Next() >= 4096 ? 4095 : codes.Next());
  codes.Put((1 << kCodeSize) + 1);  // end
  const Bytes data = codes.Finish();
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  Append(gif, LE16(width));
  Append(gif, LE16(height));
  // Packed byte 0x81 marks a global table whose low bits are 1, so it takes 3 << 2 = 12 bytes,
  // four colours.
  Append(gif, {0x81, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});  // a colour table of four entries
  Append(gif, {0x2C, 0, 0, 0, 0});
  Append(gif, LE16(width));
  Append(gif, LE16(height));
  // Packed byte 0 means no local table and no interlace; the LZW code size follows.
  Append(gif, {0, kCodeSize});
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t count = std::min<std::size_t>(255, data.size() - at);
    gif.push_back(static_cast<std::uint8_t>(count));
    gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + count));
  }
  Append(gif, {0, 0x3B});
  return gif;
}

std::vector<std::uint8_t> CmykJpegClaiming(int width, int height) {
  const JpegParts parts = Split(SmallJpeg(true));
  // The length 8 + 12 = 20 covers the precision, height, width, component count and four
  // components. Only the tables and scans come from the 8 x 8 picture; its own frame is dropped.
  Bytes frame{0xFF, 0xC2, 0, 8 + 4 * 3, 8};  // progressive, 8 bits
  Append(frame, BE16(height));
  Append(frame, BE16(width));
  frame.push_back(4);
  for (std::uint8_t id = 1; id <= 4; ++id) Append(frame, {id, 0x11, 0});  // 1 x 1 sampling
  Bytes jpeg{0xFF, 0xD8};
  Append(jpeg, frame);
  Append(jpeg, parts.tables);
  Append(jpeg, parts.scans);
  return jpeg;
}

std::vector<std::uint8_t> Rle8PaintingASixteenth(int width, int height) {
  Bytes code;
  // Height 40 paints rows 0, 16 and 32 and jumps 15, 15 and then 7 rows; the jump is at most 15,
  // so it fits in a byte.
  int row = 0;
  while (row < height) {
    if (row % 16 == 0) {
      // Runs of at most 255 pixels of colour index 7 cover the row: width 600 takes 255, 255 and
      // 90, and width 0 writes only the end-of-row code 0 0.
      for (int left = width; left > 0; left -= 255) Append(code, {static_cast<std::uint8_t>(std::min(left, 255)), 7});
      Append(code, {0, 0});
      ++row;
    } else {
      const int rows = std::min(15, height - row);
      // The RLE8 escape 0 2 followed by dx 0 and dy `rows` jumps down without painting.
      Append(code, {0, 2, 0, static_cast<std::uint8_t>(rows)});
      row += rows;
    }
  }
  // The RLE8 escape 0 1 ends the picture.
  Append(code, {0, 1});
  return code;
}

}  // namespace orvale::testing
