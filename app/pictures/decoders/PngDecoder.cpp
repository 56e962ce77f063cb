#include "app/pictures/decoders/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace orvale {

namespace {

// How much of the file libpng is fed at once.
constexpr std::size_t kFeedChunk = 64 * 1024;

constexpr std::uint64_t kPngSignatureBytes = 8;

// libpng's reader holds every chunk but the image data whole before it reads it, copying
// what it holds each time it is fed more, so that a long chunk costs it time in the
// square of its length. It is shown only the chunks that tell it the picture (those the
// walk found, which passed over text, profiles and every other chunk), each no longer
// than such a chunk can be: the header, a palette of 256 entries, the transparency of
// each of them, and the image data, which it reads as it comes.
bool IsChunk(const png_byte* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

std::uint32_t MostBytesShown(const png_byte* type) {
  if (IsChunk(type, "IDAT")) return PNG_UINT_31_MAX;
  if (IsChunk(type, "IHDR")) return 13;
  if (IsChunk(type, "PLTE")) return 3 * 256;
  if (IsChunk(type, "tRNS")) return 256;
  return 0;
}

// A chunk whose type libpng must know to read the picture: its type's first letter is
// upper case.
bool IsCritical(const png_byte* type) { return (type[0] & 0x20) == 0; }

// libpng reports errors by a jump back into DecodePng's reading loop; the callbacks it
// calls keep no object with a destructor while it may do so.
struct Decoding {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PictureRows* rows = nullptr;
  DecodingWork* work = nullptr;
  const DecoderLimits* limits = nullptr;
  DecoderResult failure = DecoderResult::Damaged;
  PixelForm form = PixelForm::Grey;
  ColourTable table{};
  std::size_t pixelBytes = 1;
  std::int32_t width = 0, height = 0;
  bool interlaced = false;
  std::int64_t rowsLeft = 0;  // rows of every pass still to come
  std::vector<std::uint8_t> passRow;
  bool done = false;
};

Decoding& Of(png_structp png) { return *static_cast<Decoding*>(png_get_progressive_ptr(png)); }

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warn(png_structp, png_const_charp) {}

// The rows every pass of the picture has, each once.
std::int64_t RowsOfEveryPass(std::int32_t width, std::int32_t height, bool interlaced) {
  if (!interlaced) return height;
  std::int64_t rows = 0;
  for (int pass = 0; pass < 7; ++pass) {
    if (PNG_PASS_COLS(static_cast<png_uint_32>(width), pass) > 0)
      rows += PNG_PASS_ROWS(static_cast<png_uint_32>(height), pass);
  }
  return rows;
}

// The header is read: the transformations that give the rows the program takes.
void HeaderRead(png_structp png, png_infop info) {
  Decoding& d = Of(png);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  if (width != d.limits->Width || height != d.limits->Height) png_error(png, "not the size judged");
  d.width = static_cast<std::int32_t>(width);
  d.height = static_cast<std::int32_t>(height);
  d.interlaced = interlace != PNG_INTERLACE_NONE;
  if (depth == 16) png_set_scale_16(png);
  if (depth < 8) {
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_packing(png);
    else png_set_expand_gray_1_2_4_to_8(png);
  }
  if ((colourType & PNG_COLOR_MASK_ALPHA) != 0) png_set_strip_alpha(png);
  if (d.interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE: {
      d.form = PixelForm::Indexed;
      png_colorp palette = nullptr;
      int entries = 0;
      if (png_get_PLTE(png, info, &palette, &entries) == 0 || entries <= 0) png_error(png, "no palette");
      // Indices past the palette take its first entry.
      for (std::size_t i = 0; i < d.table.size(); ++i) {
        const png_color& entry = palette[i < static_cast<std::size_t>(entries) ? i : 0];
        d.table[i] = gdi::RgbQuad{entry.blue, entry.green, entry.red, 0};
      }
      break;
    }
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA: d.form = PixelForm::Rgb; break;
    default: {
      d.form = PixelForm::Grey;
      // Grey of 2 to 8 bits with a transparent level: that level is black.
      png_color_16p key = nullptr;
      if (depth > 1 && depth <= 8 && png_get_tRNS(png, info, nullptr, nullptr, &key) != 0 && key != nullptr) {
        d.form = PixelForm::Indexed;
        for (std::size_t i = 0; i < d.table.size(); ++i) {
          const auto v = static_cast<std::uint8_t>(i);
          d.table[i] = gdi::RgbQuad{v, v, v, 0};
        }
        const unsigned top = (1u << depth) - 1;
        if (key->gray <= top) d.table[key->gray * 255u / top] = gdi::RgbQuad{};
      }
      break;
    }
  }
  d.pixelBytes = d.form == PixelForm::Rgb ? 3 : 1;
  if (png_get_rowbytes(png, info) != d.pixelBytes * width) png_error(png, "unexpected row");
  d.rowsLeft = RowsOfEveryPass(d.width, d.height, d.interlaced);
  bool room = d.rows->Begin(d.width, d.height);
  if (room && d.interlaced) {
    try {
      d.passRow.resize(d.pixelBytes * width);
    } catch (const std::bad_alloc&) {
      room = false;
    }
  }
  if (!room) {
    d.failure = DecoderResult::OutOfMemory;
    png_error(png, "no room");
  }
}

// A row of the picture, or of an interlaced pass spread over the row's width.
void RowRead(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  Decoding& d = Of(png);
  if (row == nullptr || d.done) return;
  const PixelRow pixels{d.form, row, &d.table};
  if (!d.interlaced) {
    d.rows->Put(static_cast<std::int32_t>(y), 0, d.width, 1, pixels);
  } else {
    // The reader gives every row of a pass's blocks; the pass's own pixels are every
    // step-th from its first column, on its own rows.
    if (!PNG_ROW_IN_INTERLACE_PASS(y, pass)) return;
    const auto count = static_cast<std::int32_t>(PNG_PASS_COLS(static_cast<png_uint_32>(d.width), pass));
    const int first = PNG_PASS_START_COL(pass), step = PNG_PASS_COL_OFFSET(pass);
    if (count <= 0) return;
    for (std::int32_t k = 0; k < count; ++k)
      std::memcpy(&d.passRow[static_cast<std::size_t>(k) * d.pixelBytes],
                  row + static_cast<std::size_t>(first + k * step) * d.pixelBytes, d.pixelBytes);
    d.rows->Put(static_cast<std::int32_t>(y), first, count, step, PixelRow{d.form, d.passRow.data(), &d.table});
  }
  ++d.work->RowsPut;
  // The picture is whole: the reader, which inflates nothing after the last row, is
  // fed no more (what is left of the piece it has goes through it unread).
  if (--d.rowsLeft == 0) d.done = true;
}

// Feeds the reader the next `count` bytes of the file; false when they end first.
bool FeedBytes(Decoding& d, PictureSource& source, std::uint64_t count) {
  while (count > 0 && !d.done) {
    const std::span<const std::uint8_t> next =
        source.Next(static_cast<std::size_t>(std::min<std::uint64_t>(count, kFeedChunk)));
    d.work->BytesRead = source.BytesRead();
    if (next.empty()) return false;
    png_process_data(d.png, d.info, const_cast<png_bytep>(next.data()), next.size());
    count -= next.size();
  }
  return true;
}

// Shows the reader the chunk that begins where the source is, or passes over it unread
// when libpng has no use for it; false when the bytes end first, or when it is critical
// (libpng refuses those it does not know) or too long to be what it says: damage.
bool FeedChunk(Decoding& d, PictureSource& source) {
  std::array<png_byte, 8> header{};  // the chunk's length and type
  if (!source.ReadExactly(header.data(), header.size())) return false;
  const png_byte* type = header.data() + 4;
  const std::uint64_t length = png_get_uint_32(header.data());
  const std::uint64_t rest = length + 4;  // its data and CRC
  if (const std::uint32_t most = MostBytesShown(type); most > 0 && length <= most) {
    png_process_data(d.png, d.info, header.data(), header.size());
    return FeedBytes(d, source, rest);
  }
  return !IsCritical(type) && source.PassOverTo(source.Position() + rest);
}

// Feeds the file to the reader until the picture is whole: its signature and header,
// then the chunks the walk found it needs, each passing over what lies before it;
// false when it stopped first, `d.failure` saying why. The jump of an error lands here,
// and nothing this function owns needs destroying.
bool Feed(Decoding& d, PictureSource& source) {
  if (setjmp(png_jmpbuf(d.png)) != 0) return d.done;
  std::array<std::uint64_t, 2> before{d.limits->Shown.PaletteAt, d.limits->Shown.TransparencyAt};
  std::sort(before.begin(), before.end());
  bool fed = FeedBytes(d, source, kPngSignatureBytes) && FeedChunk(d, source);
  for (const std::uint64_t at : before)
    if (at != 0) fed = fed && source.PassOverTo(at) && FeedChunk(d, source);
  fed = fed && source.PassOverTo(d.limits->Shown.ImageDataAt);
  while (fed && !d.done) fed = FeedChunk(d, source);
  d.work->BytesRead = source.BytesRead();
  if (source.Failed()) d.failure = DecoderResult::ReadError;
  return d.done;
}

}  // namespace

DecoderResult DecodePng(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work) {
  Decoding d;
  d.rows = &rows;
  d.work = &work;
  d.limits = &limits;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, Fail, Warn);
  if (d.png == nullptr) return DecoderResult::OutOfMemory;
  d.info = png_create_info_struct(d.png);
  bool decoded = false;
  if (d.info == nullptr) {
    d.failure = DecoderResult::OutOfMemory;
  } else {
    png_set_user_limits(d.png, static_cast<png_uint_32>(limits.Width), static_cast<png_uint_32>(limits.Height));
    png_set_chunk_malloc_max(d.png, static_cast<png_alloc_size_t>(limits.MostMemoryBytes));
    png_set_progressive_read_fn(d.png, &d, HeaderRead, RowRead, nullptr);
    decoded = Feed(d, source);
  }
  work.BytesRead = source.BytesRead();
  png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
  return decoded ? DecoderResult::Decoded : d.failure;
}

}  // namespace orvale
