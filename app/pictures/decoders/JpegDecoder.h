#pragma once
// Decoding a JPEG with libjpeg-turbo, straight into the rows of the picture kept:
// segments the program does not need (comments, EXIF, colour profiles) are skipped, not
// kept; its memory is held to the limit set; and the work of its refinement scans is
// bounded by the data they carry.
#include <cstdint>

#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"
#include "app/pictures/decoders/PictureSource.h"

namespace orvale {

// A refinement scan (successive approximation) goes over every coefficient of its band
// in every block it covers, however little data it holds: with arithmetic coding a scan
// over a dark picture is a few bytes. Such a pass costs about a twentieth of decoding the
// picture. So the coefficients a scan goes over must be paid by its data, a byte for
// every kRefinedCoefficientsPerByte of them, and what its data does not pay comes out of
// an allowance of kFreeRefinementPasses passes over every coefficient of the picture:
// more than image optimisers' scripts take (three bits refined) whatever the picture,
// and than libjpeg's deepest (ten bits) takes on a picture with detail, so that a
// decoding takes at most about 1.5 times what its picture coded by libjpeg's own script
// takes.
inline constexpr std::uint64_t kRefinedCoefficientsPerByte = 256;
inline constexpr std::uint64_t kFreeRefinementPasses = 8;

// The coefficients a refinement scan went over that its `bytes` of data do not pay for.
constexpr std::uint64_t UnpaidRefinements(std::uint64_t coefficients, std::uint64_t bytes) {
  return coefficients > bytes * kRefinedCoefficientsPerByte ? coefficients - bytes * kRefinedCoefficientsPerByte : 0;
}

// True when `unpaid` of them pass the allowance of a picture of `coefficients`.
constexpr bool PassesRefinementAllowance(std::uint64_t unpaid, std::uint64_t coefficients) {
  return unpaid > kFreeRefinementPasses * coefficients;
}

// Each scan takes its decoder over the coefficients of its band in every block it
// covers, and over each of those blocks besides, whatever its band, at about the cost of
// kScanBlockCoefficients coefficients more. So a scan's work is counted in coefficients
// (a sequential scan's band is all 64), and a pass over the picture is every coefficient
// of every block and that besides: libjpeg's own progressive script makes about four
// passes, and spectral selection in a scan for each coefficient fourteen.
inline constexpr std::uint64_t kScanBlockCoefficients = 16;

// The work of a scan over `blocks` blocks and `band` coefficients of each.
constexpr std::uint64_t JpegScanWork(std::uint64_t blocks, std::uint64_t band) {
  return blocks * (band + kScanBlockCoefficients);
}

// The passes over a picture of `blocks` blocks that scans of `work` make, rounded up.
constexpr std::uint64_t JpegScanPasses(std::uint64_t work, std::uint64_t blocks) {
  const std::uint64_t pass = JpegScanWork(blocks, 64);
  return pass == 0 ? 0 : (work + pass - 1) / pass;
}

// Grey pictures come as grey rows, colour ones as red, green and blue, and CMYK ones
// (YCCK among them) as red, green and blue of k x c / 255, k x m / 255 and k x y / 255,
// taking the values as Adobe writes them.
DecoderResult DecodeJpeg(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work);

}  // namespace orvale
