#pragma once
// Decoding a PNG with libpng, straight into the rows of the picture kept: its reader is
// fed the file a piece at a time and stopped at the last row of the picture, so that
// nothing after it is read (a zlib stream that goes on, the frames of an animation);
// its size is held to the one the walk judged, and it is shown only the chunks that
// tell it the picture: text, profiles and unknown chunks are passed over unread.
#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"
#include "app/pictures/decoders/PictureSource.h"

namespace orvale {

// Palette pictures come as indexed rows (indices past the palette taking its first
// entry), grey ones as grey rows (1, 2 and 4 bits scaled up to 8; a transparent level of
// 2 to 8 bits black), colour ones as red, green and blue; 16-bit samples are rounded to
// 8 bits, and alpha channels and transparent colours are otherwise left out.
DecoderResult DecodePng(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work);

}  // namespace orvale
