#pragma once
// What every decoder of a picture file is given and what it answers. A decoder runs
// only after the program's walk of the file's structure has passed it, and keeps to
// what that walk judged: a file that tells the decoder otherwise (it changed between
// the two) is damaged, and the decoder stops before doing more than the walk allowed.
#include <cstdint>

namespace orvale {

// Where the parts of a PNG or GIF its decoder is shown past the file's header begin, as
// the program's walk found them (0 for none): every chunk or block between them is
// passed over unread.
struct PartsShown {
  // PNG: its palette, its first transparency chunk and its first image data chunk.
  std::uint64_t PaletteAt = 0;
  std::uint64_t TransparencyAt = 0;
  std::uint64_t ImageDataAt = 0;
  // GIF: the graphic control extension that comes last before its first frame, and that
  // frame's descriptor.
  std::uint64_t FrameControlAt = 0;
  std::uint64_t FrameAt = 0;
};

struct DecoderLimits {
  // The picture as the walk judged it, within the program's budget: a header the
  // decoder reads as another size is damage.
  std::int64_t Width = 0;
  std::int64_t Height = 0;
  // The most the decoder may allocate for its own work (libjpeg's coefficients, a
  // chunk libpng decompresses), besides the picture it fills.
  std::uint64_t MostMemoryBytes = 0;
  // JPEG: the scans the walk found, and the work they make (JpegScanWork, JpegDecoder.h).
  std::uint64_t Scans = 0;
  std::uint64_t ScanWork = 0;
  PartsShown Shown;
  // GIF: the pixels of its first frame, and the clear codes among its codes up to its
  // last pixel.
  std::uint64_t FramePixels = 0;
  std::uint64_t ClearCodes = 0;
};

enum class DecoderResult {
  Decoded,
  Damaged,            // the data is not what the structure promised, or ends short of the picture
  OutOfMemory,        // no room for the picture or the decoder's work
  BeyondMemory,       // its work would take more memory than the limit set
  TooMuchRefinement,  // a JPEG whose refinement scans go over its coefficients on too little data
  ReadError,          // the file could not be read
};

// What reading a picture took, counted as it went.
struct DecodingWork {
  std::uint64_t BytesWalked = 0;  // of the file, read by the program's walk before any decoder
  std::uint64_t BytesRead = 0;    // of the file, handed to the decoder (what it passed over unread not counted)
  std::int64_t RowsPut = 0;     // picture rows handed over (a row of an interlaced pass counts once)
  // JPEG: the coefficients its refinement scans went over that their data did not pay for.
  std::uint64_t UnpaidRefinements = 0;
};

}  // namespace orvale
