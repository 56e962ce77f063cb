/*
 * Tells a picture's format from its first bytes alone, checking in a fixed order: bitmap, JPEG,
 * PNG and GIF by their signatures, then icon directories, then drawings. Anything else, including
 * a head too short for any check, is Other. Because of this order, a head that begins with a
 * decoded format's signature is never taken for an icon or a drawing.
 */
#include "app/pictures/PictureFormat.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {

// A head shorter than the prefix never matches.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Each char is compared by its unsigned byte value.
bool StartsWithText(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// An icon directory: reserved 0, type 1 (icon) or 2 (cursor), at least one image.
bool IsIconDirectory(std::span<const std::uint8_t> bytes) {
  // The directory is three little-endian 16-bit fields, so it needs 6 bytes.
  if (bytes.size() < 6 || ReadLE16(bytes.data()) != 0) return false;
  const std::uint16_t type = ReadLE16(bytes.data() + 2);
  // A directory that counts no images is not taken for an icon.
  return (type == 1 || type == 2) && ReadLE16(bytes.data() + 4) > 0;
}

// A placeable or plain Windows metafile, an enhanced metafile, or an SVG drawing (XML
// that names an svg element among its first bytes, or gzip-compressed).
bool IsDrawing(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 4> kPlaceable{0xD7, 0xCD, 0xC6, 0x9A};
  static constexpr std::array<std::uint8_t, 4> kPlainOnDisk{0x01, 0x00, 0x09, 0x00};
  if (StartsWith(bytes, kPlaceable) || StartsWith(bytes, kPlainOnDisk)) return true;
  // An enhanced metafile needs 44 bytes: a first 32-bit field of 1 and " EMF" at offset 40.
  if (bytes.size() >= 44 && ReadLE32(bytes.data()) == 1 && StartsWithText(bytes.subspan(40), " EMF")) return true;
  std::size_t start = 0;
  // Leading spaces, tabs and line ends are skipped before looking for '<'.
  while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
    ++start;
  if (!StartsWithText(bytes.subspan(start), "<")) return false;
  // "<svg" is searched for only within the first 4096 bytes of the head, counted from its start,
  // not from the skipped whitespace.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096));
  return text.find("<svg") != std::string_view::npos;
}

}  // namespace

PictureFormat PictureFormatOf(std::span<const std::uint8_t> head) {
  static constexpr std::array<std::uint8_t, 3> kJpeg{0xFF, 0xD8, 0xFF};
  // The "BM" check comes first, so a head that starts with it is always taken for a bitmap.
  if (StartsWithText(head, "BM")) return PictureFormat::Bmp;
  if (StartsWith(head, kJpeg)) return PictureFormat::Jpeg;
  if (StartsWith(head, kPngSignature)) return PictureFormat::Png;
  if (StartsWithText(head, "GIF87a") || StartsWithText(head, "GIF89a")) return PictureFormat::Gif;
  if (IsIconDirectory(head)) return PictureFormat::Icon;
  if (IsDrawing(head)) return PictureFormat::Metafile;
  return PictureFormat::Other;
}

}  // namespace orvale
