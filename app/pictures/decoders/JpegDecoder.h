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

// Grey pictures come as grey rows, colour ones as red, green and blue, and CMYK ones
// (YCCK among them) as red, green and blue of k x c / 255, k x m / 255 and k x y / 255,
// taking the values as Adobe writes them.
DecoderResult DecodeJpeg(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work);

}  // namespace orvale
