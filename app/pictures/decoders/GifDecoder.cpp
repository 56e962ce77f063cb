#include "app/pictures/decoders/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "app/pictures/decoders/GifCodeWalk.h"

namespace orvale {

namespace {

// The frame's codes as giflib reads them: their sub-blocks from where they begin,
// walked code by code, up to the frame's last pixel.
class FollowedCodes {
 public:
  FollowedCodes(int codeSize, std::uint64_t pixels, std::uint64_t at, std::uint64_t mostClears)
      : codes_(codeSize, pixels), nextCount_(at), mostClears_(mostClears) {}

  // Follows the codes in `bytes`, which lie at `at` in the file: false once they pass
  // what the walk judged (a clear code past those it counted, or an end before the last
  // pixel).
  bool Follow(const std::uint8_t* bytes, std::size_t count, std::uint64_t at) {
    for (std::size_t i = 0; i < count && state_ == GifCodeWalk::State::Going;) {
      if (at + i == nextCount_) {
        const std::size_t blockBytes = bytes[i++];
        if (blockBytes == 0) return false;  // the frame's data ends before its last pixel
        nextCount_ += 1 + blockBytes;
        continue;
      }
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(count - i, nextCount_ - (at + i)));
      std::size_t used = 0;
      state_ = codes_.Walk(std::span<const std::uint8_t>(bytes + i, take), used);
      if (state_ == GifCodeWalk::State::Ended || codes_.ClearCodes() > mostClears_) return false;
      i += take;
    }
    return true;
  }

 private:
  GifCodeWalk codes_;
  GifCodeWalk::State state_ = GifCodeWalk::State::Going;
  std::uint64_t nextCount_;  // where the next sub-block's byte count lies
  std::uint64_t mostClears_;
};

struct Reading {
  PictureSource* source = nullptr;
  bool ended = false;           // the end of the frame's data has been handed over
  std::uint8_t last = 0;        // the last byte handed over
  std::optional<FollowedCodes> codes;  // once the frame's codes begin
  bool strayed = false;         // the codes passed what the walk judged
};

// giflib's reads: the source's bytes, then a single 0, which ends the sub-blocks of the
// frame at the end the walk found.
int ReadGif(GifFileType* gif, GifByteType* out, int count) {
  Reading& reading = *static_cast<Reading*>(gif->UserData);
  if (reading.strayed) return 0;
  const std::uint64_t at = reading.source->Position();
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
  if (got > 0) reading.last = out[got - 1];
  if (reading.codes && !reading.codes->Follow(out, got, at)) {
    reading.strayed = true;
    return 0;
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

// Reads the graphic control the walk found before the first frame (its transparent
// entry, -1 for none), then that frame's descriptor, passing over every block between.
bool ReadUpToFrame(GifFileType* gif, PictureSource& source, const DecoderLimits& judged, int& transparent) {
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  if (judged.Shown.FrameControlAt != 0) {
    int code = 0;
    GifByteType* block = nullptr;
    if (!source.PassOverTo(judged.Shown.FrameControlAt) || DGifGetRecordType(gif, &type) == GIF_ERROR ||
        type != EXTENSION_RECORD_TYPE || DGifGetExtension(gif, &code, &block) == GIF_ERROR || code != GRAPHICS_EXT_FUNC_CODE)
      return false;
    if (block != nullptr && block[0] >= 4) transparent = (block[1] & 1) != 0 ? block[4] : -1;
    while (block != nullptr)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return source.PassOverTo(judged.Shown.FrameAt) && DGifGetRecordType(gif, &type) != GIF_ERROR &&
         type == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) != GIF_ERROR;
}

DecoderResult DecodeFrame(GifFileType* gif, Reading& reading, const DecoderLimits& limits, PictureRows& rows,
                          DecodingWork& work) {
  int transparent = -1;
  if (!ReadUpToFrame(gif, *reading.source, limits, transparent)) return DecoderResult::Damaged;
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) return DecoderResult::Damaged;
  const std::int32_t width = std::max(gif->SWidth, frame.Left + frame.Width);
  const std::int32_t height = std::max(gif->SHeight, frame.Top + frame.Height);
  const auto pixels = static_cast<std::uint64_t>(frame.Width) * static_cast<std::uint64_t>(frame.Height);
  if (width != limits.Width || height != limits.Height || pixels != limits.FramePixels) return DecoderResult::Damaged;
  // giflib has read the frame's code size last: its codes begin here.
  if (reading.last < 1 || reading.last > 8) return DecoderResult::Damaged;
  reading.codes.emplace(reading.last, pixels, reading.source->Position(), limits.ClearCodes);
  const ColourTable table = TableOf(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  std::vector<GifPixelType> line;
  try {
    line.assign(static_cast<std::size_t>(width), 0);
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
  for (std::int32_t r = 0; r < frame.Height; ++r) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return DecoderResult::Damaged;
    rows.Put(frame.Top + FrameRow(r, frame.Height, frame.Interlace), frame.Left, frame.Width, 1,
             PixelRow{PixelForm::Indexed, line.data(), &table});
    ++work.RowsPut;
  }
  return DecoderResult::Decoded;
}

}  // namespace

DecoderResult DecodeGif(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work) {
  Reading reading;
  reading.source = &source;
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, ReadGif, &error);
  DecoderResult result = DecoderResult::Damaged;
  if (gif == nullptr) {
    result = error == D_GIF_ERR_NOT_ENOUGH_MEM ? DecoderResult::OutOfMemory : FailureOf(nullptr, source);
  } else {
    result = DecodeFrame(gif, reading, limits, rows, work);
    if (result == DecoderResult::Damaged) result = FailureOf(gif, source);
    DGifCloseFile(gif, &error);
  }
  work.BytesRead = source.BytesRead();
  return result;
}

}  // namespace orvale
