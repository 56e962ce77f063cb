#include "app/pictures/decoders/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace orvale {

namespace {

struct Reading {
  PictureSource* source = nullptr;
  bool ended = false;  // the end of the frame's data has been handed over
};

// giflib's reads: the source's bytes, then a single 0, which ends the sub-blocks of the
// frame at the end the walk found.
int ReadGif(GifFileType* gif, GifByteType* out, int count) {
  Reading& reading = *static_cast<Reading*>(gif->UserData);
  std::size_t got = 0;
  while (got < static_cast<std::size_t>(count)) {
    const std::span<const std::uint8_t> next = reading.source->Next(static_cast<std::size_t>(count) - got);
    if (next.empty()) break;
    std::memcpy(out + got, next.data(), next.size());
    got += next.size();
  }
  if (got == 0 && count == 1 && !reading.ended && !reading.source->Failed()) {
    reading.ended = true;
    out[0] = 0;
    return 1;
  }
  return static_cast<int>(got);
}

DecoderResult FailureOf(const GifFileType* gif, const PictureSource& source) {
  if (source.Failed()) return DecoderResult::ReadError;
  return gif != nullptr && gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM ? DecoderResult::OutOfMemory : DecoderResult::Damaged;
}

// The picture row of the frame's `line`-th line of data: interlaced frames give every
// eighth row from 0, then from 4, every fourth from 2, and every second from 1.
std::int32_t FrameRow(std::int32_t line, std::int32_t height, bool interlaced) {
  if (!interlaced) return line;
  static constexpr std::int32_t kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const std::int32_t rows = height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (line < rows) return kStart[pass] + line * kStep[pass];
    line -= rows;
  }
  return height;  // past the frame: never
}

// The colours of `map`; entries it does not give are white (without a map, all but the
// first, which is black).
ColourTable TableOf(const ColorMapObject* map) {
  ColourTable table;
  table.fill(gdi::RgbQuad{255, 255, 255, 0});
  if (map == nullptr) {
    table[0] = gdi::RgbQuad{};
    return table;
  }
  for (int i = 0; i < map->ColorCount && i < static_cast<int>(table.size()); ++i)
    table[static_cast<std::size_t>(i)] = gdi::RgbQuad{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0};
  return table;
}

// The first frame's transparent entry (-1 for none): the last graphic control before it.
bool SkipToFirstFrame(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return true;
    if (type != EXTENSION_RECORD_TYPE) return false;  // the trailer, before any frame
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
      transparent = (block[1] & 1) != 0 ? block[4] : -1;
    while (block != nullptr)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
}

DecoderResult DecodeFrame(GifFileType* gif, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work) {
  int transparent = -1;
  if (!SkipToFirstFrame(gif, transparent) || DGifGetImageDesc(gif) == GIF_ERROR) return DecoderResult::Damaged;
  const GifImageDesc& frame = gif->Image;
  std::int32_t width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0) width = frame.Width, height = frame.Height;
  if (width <= 0 || height <= 0 || frame.Width <= 0 || frame.Height <= 0) return DecoderResult::Damaged;
  if (width > limits.MostSide || height > limits.MostSide || std::int64_t{width} * height > limits.MostPixels)
    return DecoderResult::Damaged;
  const ColourTable table = TableOf(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  std::vector<GifPixelType> line;
  try {
    line.assign(static_cast<std::size_t>(std::max(frame.Width, width)), 0);
  } catch (const std::bad_alloc&) {
    return DecoderResult::OutOfMemory;
  }
  if (!rows.Begin(width, height)) return DecoderResult::OutOfMemory;
  if (frame.Left > 0 || frame.Top > 0 || frame.Width < width || frame.Height < height) {
    // The transparent entry is one of the frame's colours, the background one of the
    // screen's.
    const ColourTable screen = TableOf(gif->SColorMap);
    const int fill = transparent >= 0 ? transparent : gif->SColorMap != nullptr ? gif->SBackGroundColor : -1;
    if (fill >= 0) {
      std::fill(line.begin(), line.end(), static_cast<GifPixelType>(fill));
      const PixelRow around{PixelForm::Indexed, line.data(), transparent >= 0 ? &table : &screen};
      for (std::int32_t y = 0; y < height; ++y) rows.Put(y, 0, width, 1, around);
    }
  }
  const std::int32_t across = frame.Left < width ? std::min(frame.Width, width - frame.Left) : 0;
  for (std::int32_t r = 0; r < frame.Height; ++r) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return DecoderResult::Damaged;
    const std::int32_t y = frame.Top + FrameRow(r, frame.Height, frame.Interlace);
    if (y < height && across > 0) {
      rows.Put(y, frame.Left, across, 1, PixelRow{PixelForm::Indexed, line.data(), &table});
      ++work.RowsPut;
    }
  }
  return DecoderResult::Decoded;
}

}  // namespace

DecoderResult DecodeGif(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work) {
  Reading reading{&source};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, ReadGif, &error);
  DecoderResult result = DecoderResult::Damaged;
  if (gif == nullptr) {
    result = error == D_GIF_ERR_NOT_ENOUGH_MEM ? DecoderResult::OutOfMemory : FailureOf(nullptr, source);
  } else {
    result = DecodeFrame(gif, limits, rows, work);
    if (result == DecoderResult::Damaged) result = FailureOf(gif, source);
    DGifCloseFile(gif, &error);
  }
  work.BytesRead = source.BytesRead();
  return result;
}

}  // namespace orvale
