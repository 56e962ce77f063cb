#pragma once
// Decoding a bitmap file (BMP, with its run-length codes, OS/2 and V4/V5 headers) held
// in memory, straight into the rows of the picture kept.
#include <cstdint>
#include <span>

#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"

namespace orvale {

// 1-, 4- and 8-bit pictures (run-length coded or not) come as indexed rows, entries the
// colour table does not give black and pixels the codes skip entry 0; 24 and 32 bits as
// blue, green and red; 16 bits, and 32 with masks of their own, as red, green and blue
// of their masked channels, those of fewer than 8 bits shifted up to 8.
DecoderResult DecodeBmp(std::span<const std::uint8_t> file, const DecoderLimits& limits, PictureRows& rows,
                        DecodingWork& work);

}  // namespace orvale
