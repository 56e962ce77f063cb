/*
 * Writes PNG byte streams through libpng for test pictures. Writer owns the write and info
 * structs, throws on errors through Throw and drops warnings through Ignore. CodedByLibpng sets
 * the header, an optional palette and tRNS, then points libpng at the caller's rows. png_write_png
 * emits the whole file through AppendToBytes into a local vector.
 */
#include "LibpngCoding.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace orvale::testing {

namespace {

// libpng requires the error callback not to return, and throwing satisfies that.
[[noreturn]] void Throw(png_structp, png_const_charp message) { throw std::runtime_error(std::string("libpng: ") + message); }
// Warnings are dropped, so only errors stop the coding.
void Ignore(png_structp, png_const_charp) {}

// The io pointer is the `bytes` vector registered by png_set_write_fn in CodedByLibpng.
void AppendToBytes(png_structp png, png_bytep bytes, size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}

// A writer whose errors throw, destroyed whichever way the coding leaves.
struct Writer {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Throw, Ignore);
  // Members initialise in order, so `png` exists, or is null, before the info struct is asked for.
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  Writer() {
    if (info == nullptr) throw std::runtime_error("libpng: no writer");
  }
  ~Writer() { png_destroy_write_struct(&png, &info); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
};

}  // namespace

std::vector<std::uint8_t> CodedByLibpng(int width, int height, const std::vector<std::vector<std::uint8_t>>& rows,
                                        const LibpngCoding& coding) {
  std::vector<std::uint8_t> bytes;
  Writer writer;
  png_set_write_fn(writer.png, &bytes, AppendToBytes, nullptr);
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), coding.bitDepth,
               coding.colourType, coding.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Palette entries are copied into png_color, the type png_set_PLTE takes.
  for (const auto& [red, green, blue] : coding.palette) palette.push_back(png_color{red, green, blue});
  if (!palette.empty()) png_set_PLTE(writer.png, writer.info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_byte> alphas;
  png_color_16 colour{};
  if (!coding.transparency.empty()) {
    if (coding.colourType == PNG_COLOR_TYPE_PALETTE) {
      // Each value is truncated to a byte as the alpha of the palette entry at the same index.
      for (const std::uint16_t alpha : coding.transparency) alphas.push_back(static_cast<png_byte>(alpha));
    } else if (coding.colourType == PNG_COLOR_TYPE_GRAY) {
      // Grey uses only the first value, as a level at the picture's depth.
      colour.gray = coding.transparency[0];
    } else {
      // at() throws std::out_of_range when fewer than three values are given.
      colour.red = coding.transparency.at(0), colour.green = coding.transparency.at(1), colour.blue = coding.transparency.at(2);
    }
    // Exactly one form is passed: alphas for a palette, or the single colour otherwise.
    png_set_tRNS(writer.png, writer.info, alphas.empty() ? nullptr : alphas.data(), static_cast<int>(alphas.size()),
                 alphas.empty() ? &colour : nullptr);
  }
  std::vector<png_bytep> rowPointers;
  // png_set_rows takes non-const pointers; `rows` needs at least `height` entries, each already
  // packed.
  for (const std::vector<std::uint8_t>& row : rows) rowPointers.push_back(const_cast<png_bytep>(row.data()));
  png_set_rows(writer.png, writer.info, rowPointers.data());
  // PNG_TRANSFORM_IDENTITY writes rows exactly as packed, and libpng splits them into Adam7 passes
  // itself when interlaced.
  png_write_png(writer.png, writer.info, PNG_TRANSFORM_IDENTITY, nullptr);
  return bytes;
}

}  // namespace orvale::testing
