#pragma once
// What every decoder of a picture file is given and what it answers. A decoder runs
// only after the program's walk of the file's structure has passed it, and within
// limits the program sets; it never trusts the walk for its own safety, so a file that
// changed between the two is refused by the decoder's own checks.
#include <cstdint>

namespace orvale {

struct DecoderLimits {
  // The most pixels the picture may have, and on a side: a header the decoder reads as
  // more (the file changed since the walk) is damage.
  std::int64_t MostPixels = 0;
  std::int64_t MostSide = 0;
  // The most the decoder may allocate for its own work (libjpeg's coefficients, a
  // chunk libpng decompresses), besides the picture it fills.
  std::uint64_t MostMemoryBytes = 0;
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
  std::uint64_t BytesRead = 0;    // of the file, by the decoder
  std::int64_t RowsPut = 0;     // picture rows handed over (a row of an interlaced pass counts once)
  // JPEG: the coefficients its refinement scans went over that their data did not pay for.
  std::uint64_t UnpaidRefinements = 0;
};

}  // namespace orvale
