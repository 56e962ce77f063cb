#include "app/pictures/PictureDecoding.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "app/pictures/PictureBudget.h"
#include "app/pictures/PictureFileBytes.h"
#include "app/pictures/PictureFormat.h"
#include "app/pictures/decoders/BmpDecoder.h"
#include "app/pictures/decoders/GifDecoder.h"
#include "app/pictures/decoders/JpegDecoder.h"
#include "app/pictures/decoders/PictureSource.h"
#include "app/pictures/decoders/PngDecoder.h"
#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {

// The bytes a JPEG's decoder holds at once when it keeps every coefficient: those,
// beside the grey picture it fills. 0 for a JPEG of one scan.
std::uint64_t CostlyDecodingBytes(const CodedPictureStructure& structure) {
  if (structure.KeptCoefficientBytes == 0 || !structure.Size) return 0;
  return structure.KeptCoefficientBytes + static_cast<std::uint64_t>(structure.Size->Width * structure.Size->Height);
}

bool IsBeyondLimits(const std::optional<PictureSize>& size) {
  return size && size->Width >= 0 && !PictureSizeIsWithinLimits(size->Width, size->Height);
}

// The verdict of the walk and the budget, before any decoder sees the file: Decoded when
// it may be decoded.
PictureDecodeStatus Judge(PictureFormat format, std::span<const std::uint8_t> bitmap,
                          const CodedPictureStructure& structure, PictureClaims& refused) {
  if (structure.Size) refused.Size = *structure.Size;
  if (IsBeyondLimits(structure.Size)) return PictureDecodeStatus::TooLarge;
  if (format == PictureFormat::Jpeg && structure.SampleBits != 0 && structure.SampleBits != 8) {
    refused.SampleBits = structure.SampleBits;
    return PictureDecodeStatus::DeepSamples;
  }
  if (structure.Refused || structure.CutShort) return PictureDecodeStatus::NotAPicture;
  if (format == PictureFormat::Bmp) {
    if (!BitmapFileIsPlausible(bitmap) || !RunLengthCodesAreSound(bitmap)) return PictureDecodeStatus::NotAPicture;
  } else if (!structure.Complete) {
    // A JPEG or PNG without its end, a GIF whose first frame is not whole.
    return PictureDecodeStatus::NotAPicture;
  }
  if (structure.Scans > kMostJpegScans || structure.ScanPasses > kMostJpegScanPasses) {
    refused.Scans = structure.Scans;
    refused.ScanPasses = structure.ScanPasses;
    return PictureDecodeStatus::TooManyScans;
  }
  if (PassesRefinementAllowance(structure.UnpaidRefinements, structure.Coefficients))
    return PictureDecodeStatus::TooManyRefinements;
  if (structure.Size && structure.Size->Width * structure.Size->Height > AllowedPicturePixels(structure.CodingBytes))
    return PictureDecodeStatus::BeyondItsData;
  if (structure.ClearCodes > structure.FramePixels / kGifPixelsPerClearCode + kGifFreeClearCodes) {
    refused.ClearCodes = structure.ClearCodes;
    refused.FramePixels = structure.FramePixels;
    return PictureDecodeStatus::TooManyClearCodes;
  }
  if (structure.Size && structure.Size->Width * structure.Size->Height > kCostlyCodingFloor) {
    const std::uint64_t decoding = CostlyDecodingBytes(structure);
    if (decoding > static_cast<std::uint64_t>(structure.Size->Width * structure.Size->Height * kMostDecodingBytesPerPixel)) {
      refused.DecodingBytes = decoding;
      return PictureDecodeStatus::BeyondMemory;
    }
  }
  return PictureDecodeStatus::Decoded;
}

PictureDecodeStatus StatusOf(DecoderResult result) {
  switch (result) {
    case DecoderResult::Decoded: return PictureDecodeStatus::Decoded;
    case DecoderResult::OutOfMemory: return PictureDecodeStatus::OutOfMemory;
    case DecoderResult::BeyondMemory: return PictureDecodeStatus::BeyondMemory;
    case DecoderResult::TooMuchRefinement: return PictureDecodeStatus::TooManyRefinements;
    case DecoderResult::ReadError: return PictureDecodeStatus::FileError;
    case DecoderResult::Damaged: break;
  }
  return PictureDecodeStatus::NotAPicture;
}

}  // namespace

DecoderLimits DecoderLimitsOf(PictureFormat format, const CodedPictureStructure& structure) {
  DecoderLimits limits;
  if (structure.Size) limits.Width = structure.Size->Width, limits.Height = structure.Size->Height;
  // libjpeg may keep every coefficient of the picture, within what a pixel may take, and
  // its own tables; libpng and giflib, shown no chunk or block longer than a palette
  // but the image data they read as it comes, hold far less.
  const std::int64_t pixels = limits.Width * limits.Height;
  limits.MostMemoryBytes = format == PictureFormat::Jpeg
                               ? static_cast<std::uint64_t>(pixels * kMostDecodingBytesPerPixel) + kMostPictureMetadataBytes
                               : kMostPictureMetadataBytes;
  limits.Scans = structure.Scans;
  limits.ScanWork = structure.ScanWork;
  limits.Shown = structure.Shown;
  limits.FramePixels = structure.FramePixels;
  limits.ClearCodes = structure.ClearCodes;
  return limits;
}

PictureDecodeStatus DecodePictureFile(const std::filesystem::path& path, PictureRows& rows, PictureClaims* claims,
                                      RunError& error, DecodingWork* work) {
  DecodingWork ownWork;
  DecodingWork& done = work != nullptr ? *work : ownWork;
  PictureClaims refused;
  const auto answer = [&](PictureDecodeStatus status) {
    if (claims != nullptr) *claims = refused;
    return status;
  };
  std::optional<ReadableFile> file = ReadableFile::Open(path, &error);
  if (!file) return PictureDecodeStatus::FileError;
  PictureFileBuffer content;
  if (!content.ReadFrom(*file, kPictureHeadBytes, error)) return PictureDecodeStatus::FileError;
  const PictureFormat format = PictureFormatOf(content.Bytes());
  if (format == PictureFormat::Icon || format == PictureFormat::Metafile) return PictureDecodeStatus::NotABitmap;
  if (!IsDecodedPictureFormat(format)) return PictureDecodeStatus::UnknownFormat;

  // Everything the program's own walk of the structure can tell is judged before any
  // decoder sees a byte: a decoder allocates what a header or a chunk declares before
  // it finds that the file does not hold it.
  CodedPictureStructure structure;
  std::uint64_t walked = 0;
  if (format == PictureFormat::Bmp) {
    if (!ReadPictureFile(*file, content, error)) return PictureDecodeStatus::FileError;  // on from its head
    structure = InspectPictureFile(content.Bytes());
  } else if (!WalkPictureFile(*file, content.Bytes(), structure, walked, error)) {
    return PictureDecodeStatus::FileError;
  }
  done.BytesWalked = format == PictureFormat::Bmp ? content.Size() : walked;
  if (const PictureDecodeStatus verdict = Judge(format, content.Bytes(), structure, refused);
      verdict != PictureDecodeStatus::Decoded) {
    return answer(verdict);
  }

  const DecoderLimits limits = DecoderLimitsOf(format, structure);
  DecoderResult result = DecoderResult::Damaged;
  if (format == PictureFormat::Bmp) {
    result = DecodeBmp(content.Bytes(), limits, rows, done);
  } else {
    content = {};  // the walk's bytes: the decoder reads the file again
    PictureSource source(*file, structure.End);
    switch (format) {
      case PictureFormat::Jpeg: result = DecodeJpeg(source, limits, rows, done); break;
      case PictureFormat::Png: result = DecodePng(source, limits, rows, done); break;
      default: result = DecodeGif(source, limits, rows, done); break;
    }
    if (result == DecoderResult::ReadError) error = RunError::FromErrno(source.Errno() != 0 ? source.Errno() : EIO, path);
  }
  if (result == DecoderResult::BeyondMemory)
    refused.DecodingBytes = std::max(CostlyDecodingBytes(structure), limits.MostMemoryBytes + 1);
  return answer(StatusOf(result));
}

}  // namespace orvale
