#pragma once
// What the structure of a JPEG, PNG or GIF file says before anything is decoded: the
// size its decoder will allocate, how many of its bytes actually code the picture
// (metadata, comments and padding code nothing), and where the picture ends. Each walk
// follows the file as the format's decoder reads it, so that a segment the decoder
// skips cannot pass for a header, and ends where the picture decoded ends: the end of a
// JPEG, the last image data of a PNG, the last pixel of a GIF's first frame. What
// follows (another frame of an animation, data after the end) is neither judged nor
// read.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "app/pictures/decoders/Decoder.h"

namespace orvale {

struct PictureSize {
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // a bitmap's row count, whichever way its rows run
};

// The most bytes a picture file may hold that code no pixel: what cameras and editors
// write beside the picture (EXIF with its thumbnail in 64 KB, a colour profile of a
// few MB, XMP, comments) with room to spare, and the format's own framing. A file with
// more is damaged, so that no metadata makes the program read and hold more.
inline constexpr std::uint64_t kMostPictureMetadataBytes = std::uint64_t{16} << 20;

// The most bytes a pixel of a GIF takes coded: codes of at most 12 bits, with the
// lengths of their sub-blocks.
inline constexpr std::uint64_t kMostGifBytesPerPixel = 2;

struct CodedPictureStructure {
  std::optional<PictureSize> Size;  // none when the walk found no header of it
  std::uint64_t CodingBytes = 0;
  // The walk reached the end of the picture: a JPEG's end-of-image marker, the chunk
  // after a PNG's image data, the last pixel of a GIF's first frame.
  bool Complete = false;
  // Complete: the bytes of the file the picture takes, from its start; its decoder
  // reads no further.
  std::uint64_t End = 0;
  // A chunk, segment or block runs past the end of the bytes walked.
  bool CutShort = false;
  // A header value that no decoder takes (a JPEG of components other than 1, 3 or 4 or
  // of samples other than 8 bits, a PNG depth its colour type does not allow), a PNG
  // chunk libpng refuses (a second header or palette, a critical chunk it does not
  // know), more than kMostPictureMetadataBytes that code no pixel, or a GIF frame whose
  // codes end before its last pixel: damaged, whatever follows.
  bool Refused = false;
  // JPEG only: the bits of its samples and the components of its frame, the scans that
  // follow, the work they make (JpegScanWork, JpegDecoder.h) and the passes over the
  // picture that is, rounded up, and the bytes its decoder holds for every coefficient
  // of the picture until the last scan when it has more than one (progressive, or
  // components in scans of their own); 0 for one scan.
  int SampleBits = 0;
  int Components = 0;
  std::uint64_t Scans = 0;
  std::uint64_t ScanWork = 0;
  std::uint64_t ScanPasses = 0;
  std::uint64_t KeptCoefficientBytes = 0;
  // JPEG only: the coefficients of its picture (64 a block of every component), and
  // those its refinement scans go over that the bytes of their data do not pay for
  // (JpegDecoder.h): a first judgement of what the decoder counts, which cannot tell the
  // data a scan decodes from bytes that only pad it.
  std::uint64_t Coefficients = 0;
  std::uint64_t UnpaidRefinements = 0;
  // PNG and GIF: the only chunks or blocks past its header its decoder needs.
  PartsShown Shown;
  // GIF only: the pixels of its first frame, and the clear codes before its last pixel.
  std::uint64_t FramePixels = 0;
  std::uint64_t ClearCodes = 0;
};

// A walk of a JPEG, PNG or GIF that goes on as more of its file arrives: each call
// walks on from where the last one stopped (the start of a segment, chunk or block that
// was not all there, or within a scan or an image's data), never again over what it
// walked, and gives the structure as far as it got. A walk of any other format gives
// nothing.
class CodedPictureWalk {
 public:
  // For the file whose first bytes are `head`.
  explicit CodedPictureWalk(std::span<const std::uint8_t> head);
  ~CodedPictureWalk();
  CodedPictureWalk(CodedPictureWalk&&) noexcept;
  CodedPictureWalk& operator=(CodedPictureWalk&&) noexcept;

  // `bytes` are the file's bytes from its start, those of every earlier call among them.
  CodedPictureStructure Continue(std::span<const std::uint8_t> bytes);
  // The same when `window` holds the file's bytes from `base` on, up to the end read so
  // far; `base` is never past Position().
  CodedPictureStructure Continue(std::span<const std::uint8_t> window, std::uint64_t base);
  // The first byte the walk may still read: those before it may be let go.
  std::uint64_t Position() const;

 private:
  struct Walk;
  std::unique_ptr<Walk> walk_;
};

// JPEG, walked marker by marker as libjpeg walks it: the standalone markers (TEM and
// the restart markers) have no length, fill bytes (0xFF runs) and stray bytes between
// segments are passed over, and inside a scan a stuffed 0xFF 0x00 and the restart
// markers belong to the entropy-coded data. The size is that of the first frame
// header; the coding bytes are those of the entropy-coded data, fill bytes not
// counted; complete means the end-of-image marker follows the segments and scans.
CodedPictureStructure WalkJpeg(std::span<const std::uint8_t> bytes);

// PNG: the size of its IHDR chunk; the coding bytes are those of its IDAT chunks that
// are in the file; complete means a chunk follows the last of them (the end of the
// image data, whether IEND or the frames of an animation).
CodedPictureStructure WalkPng(std::span<const std::uint8_t> bytes);

// GIF: the size is the logical screen, widened to cover the first image, as its
// decoder allocates the screen whatever its frames hold; the coding bytes are those of
// the first image's data sub-blocks up to its last pixel, the only image decoded, and
// no more than its pixels can take coded; complete means its last pixel is coded.
CodedPictureStructure WalkGif(std::span<const std::uint8_t> bytes);

}  // namespace orvale
