/*
 * Reads a picture file into a LoadedImage of grey bytes. It decodes the file through
 * DecodePictureFile into a GreyRows and maps each decode status to an ImageLoadStatus. Unless
 * suppressError is set, it also shows a message for each refusal. The PictureClaims the decoder
 * fills in supply the sizes and counts quoted in each reason line. The grey buffer is moved into
 * the image only when the status is Decoded.
 */
#include "app/pictures/ImageLoader.h"

#include <string>

#include "app/pictures/GreyConversion.h"
#include "app/pictures/ImageFileChecks.h"
#include "app/pictures/PictureDecoding.h"
#include "app/pictures/decoders/JpegDecoder.h"
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

void ShowError(const std::string& text) { ShowMessage(text, mb::kOk, "Error"); }

std::string SizeText(const PictureSize& size) {
  return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

// The second line of "Could not open image file": why a picture was refused unread.
std::string TooLargeReason(const PictureSize& size) {
  // The pixel limit is shown in millions: 250'000'000 appears as 250.
  return "\nThe picture is " + SizeText(size) + " pixels; the program opens pictures of at most " +
         std::to_string(kMaxPictureSide) + " pixels on a side and " +
         std::to_string(kMaxPicturePixels / 1'000'000) + " million pixels in all.";
}

std::string BeyondItsDataReason(const PictureSize& size) {
  return "\nIts header claims " + SizeText(size) + " pixels, far more than its data describes.";
}

std::string BeyondMemoryReason(const PictureClaims& claims) {
  // The size is quoted only when both sides are positive; otherwise the text reads "Decoding it".
  const std::string pixels = claims.Size.Width > 0 && claims.Size.Height > 0 ? "its " + SizeText(claims.Size) + " pixels" : "it";
  // The megabytes are rounded up: 1 byte shows as 1 MB, 1'000'000 bytes as 1, and 1'000'001 as 2.
  return "\nDecoding " + pixels + " would take " + std::to_string((claims.DecodingBytes + 999'999) / 1'000'000) +
         " MB, more than the program allows for a picture of that size.";
}

std::string TooManyScansReason(const PictureClaims& claims) {
  return "\nIts picture is coded in " + std::to_string(claims.Scans) + " scans, " + std::to_string(claims.ScanPasses) +
         " passes over it; the program opens JPEG pictures of at most " + std::to_string(kMostJpegScans) + " scans and " +
         std::to_string(kMostJpegScanPasses) + " passes.";
}

std::string DeepSamplesReason(const PictureClaims& claims) {
  return "\nIts samples are " + std::to_string(claims.SampleBits) +
         "-bit; the program opens JPEG pictures of 8-bit samples.";
}

std::string TooManyRefinementsReason() {
  return "\nIts refinement scans go over the coefficients of its picture more than " +
         std::to_string(kFreeRefinementPasses) +
         " times with too little data; the program opens JPEG pictures whose refinement scans, past that, carry a byte "
         "for every " +
         std::to_string(kRefinedCoefficientsPerByte) + " coefficients they go over.";
}

std::string TooManyClearCodesReason(const PictureClaims& claims) {
  return "\nIts codes clear their table " + std::to_string(claims.ClearCodes) + " times for " +
         std::to_string(claims.FramePixels) + " pixels; the program opens GIF pictures that clear it at most once every " +
         std::to_string(kGifPixelsPerClearCode) + " pixels and " + std::to_string(kGifFreeClearCodes) + " times besides.";
}

constexpr const char* kUnknownFormatReason = "\nIt is not a BMP, JPEG, PNG or GIF picture.";

}  // namespace

ImageLoadStatus LoadFileIntoDataBuffer(const std::filesystem::path& filename, bool suppressError,
                                       LoadedImage& image) {
  // Each open failure shows its text only when errors are not suppressed, and each returns
  // OpenFailed.
  const auto openFailed = [&](const std::string& text) {
    if (!suppressError) ShowError(text);
    return ImageLoadStatus::OpenFailed;
  };
  // The first line of every refusal message; the reason functions add a second line that starts
  // with a newline.
  const std::string notAPicture = "Could not open image file " + filename.string();

  GreyRows grey;
  PictureClaims claims;
  RunError error;
  switch (DecodePictureFile(filename, grey, &claims, error)) {
    case PictureDecodeStatus::Decoded:
      break;
    case PictureDecodeStatus::FileError:
      // A file that cannot be read reports the description carried in error.
      return openFailed(error.Description);
    case PictureDecodeStatus::NotABitmap:
      // Only this case has its own status and its own wording, "Could not load" rather than "Could
      // not open".
      if (!suppressError) ShowError("Could not load image file " + filename.string());
      return ImageLoadStatus::NotABitmap;
    case PictureDecodeStatus::OutOfMemory:
      // Running out of memory uses the standard out-of-memory text rather than naming the file.
      return openFailed(RunError::StandardDescription(errnum::kOutOfMemory));
    case PictureDecodeStatus::NotAPicture:
      return openFailed(notAPicture);
    case PictureDecodeStatus::UnknownFormat:
      // Each refusal below appends one reason line, built from the claims the decoder recorded.
      return openFailed(notAPicture + kUnknownFormatReason);
    case PictureDecodeStatus::TooLarge:
      return openFailed(notAPicture + TooLargeReason(claims.Size));
    case PictureDecodeStatus::BeyondItsData:
      return openFailed(notAPicture + BeyondItsDataReason(claims.Size));
    case PictureDecodeStatus::BeyondMemory:
      return openFailed(notAPicture + BeyondMemoryReason(claims));
    case PictureDecodeStatus::TooManyScans:
      return openFailed(notAPicture + TooManyScansReason(claims));
    case PictureDecodeStatus::DeepSamples:
      return openFailed(notAPicture + DeepSamplesReason(claims));
    case PictureDecodeStatus::TooManyRefinements:
      return openFailed(notAPicture + TooManyRefinementsReason());
    case PictureDecodeStatus::TooManyClearCodes:
      return openFailed(notAPicture + TooManyClearCodesReason(claims));
  }
  // This is reached only after Decoded, since every other case returns. Width and Height are read
  // before Take empties the buffer, because a braced initialiser is evaluated left to right.
  image = LoadedImage{grey.Width(), grey.Height(), grey.Take()};
  return ImageLoadStatus::Loaded;
}

}  // namespace orvale
