#pragma once
// Decoding a picture file after the structure checks: only the formats whose structure
// the program checks are decoded, no decoder sees a file before the program's own walk
// of its structure has passed it, a damaged file is refused instead of decoded in part,
// and nothing is allocated for a picture larger than any camera makes, than the file's
// data can describe or than memory allows for its pixels. Each format is decoded by its
// own library (libjpeg-turbo, libpng, giflib; bitmaps by the program), held to the
// budget of PictureBudget.h, straight into the rows of the picture kept.
#include <cstdint>
#include <filesystem>

#include "app/pictures/ImageFileChecks.h"
#include "app/pictures/PictureFormat.h"
#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"
#include "platform/runtime/RunError.h"

namespace orvale {

enum class PictureDecodeStatus {
  Decoded,        // the rows hold the picture
  NotAPicture,    // damaged or truncated file, empty picture
  NotABitmap,     // an icon or a drawing
  UnknownFormat,  // not a BMP, JPEG, PNG or GIF picture, whatever its name
  OutOfMemory,
  TooLarge,       // beyond the limits of the largest picture the program takes
  BeyondItsData,  // the picture claims far more pixels than the file's data can describe
  BeyondMemory,   // decoding it would take more memory a pixel than the budget allows
  TooManyScans,   // a JPEG of more scans, or passes over its picture, than any encoder writes
  DeepSamples,    // a JPEG whose samples are not of 8 bits (12-bit, or lossless of 16)
  TooManyRefinements,  // a JPEG whose refinement scans go over its coefficients on too little data
  TooManyClearCodes,   // a GIF that clears its code table far more often than any encoder
  FileError,      // the file could not be read
};

// More scans than any encoder writes (about ten, or one for each coefficient of each
// component), and more passes over the picture: each scan takes the decoder over the
// coefficients it covers (JpegScanWork, JpegDecoder.h), so that the time a JPEG takes
// follows its pixels (an encoder's scans pass over the picture about four times, one
// for each coefficient about fourteen).
inline constexpr std::uint64_t kMostJpegScans = 300;
inline constexpr std::uint64_t kMostJpegScanPasses = 16;

// Each clear code costs giflib a fresh table of 4096 codes, a few times what a pixel
// costs it. An encoder clears when its table is full, thousands of codes apart, or,
// writing without compression, every 254 pixels; a frame may clear at most once for
// every kGifPixelsPerClearCode of its pixels, and kGifFreeClearCodes times besides (some
// tens of milliseconds).
inline constexpr std::uint64_t kGifPixelsPerClearCode = 128;
inline constexpr std::uint64_t kGifFreeClearCodes = 16384;

// What a refused picture claims, for its reason.
struct PictureClaims {
  PictureSize Size;                 // as its header gives it; 0 x 0 when no header told
  std::uint64_t DecodingBytes = 0;  // BeyondMemory: what decoding it would take
  std::uint64_t Scans = 0;          // TooManyScans: its scans
  std::uint64_t ScanPasses = 0;     // TooManyScans: the passes they make over the picture
  int SampleBits = 0;               // DeepSamples: the bits of its samples
  std::uint64_t ClearCodes = 0;     // TooManyClearCodes: its clear codes
  std::uint64_t FramePixels = 0;    // TooManyClearCodes: the pixels of its frame
};

// What the decoder of a picture file whose structure passed the checks as `structure`
// keeps to.
DecoderLimits DecoderLimitsOf(PictureFormat format, const CodedPictureStructure& structure);

// Decodes the picture file `path` into `rows`. FileError sets `error`; `work`, when
// given, gets what the decoder did.
PictureDecodeStatus DecodePictureFile(const std::filesystem::path& path, PictureRows& rows, PictureClaims* claims,
                                      RunError& error, DecodingWork* work = nullptr);

}  // namespace orvale
