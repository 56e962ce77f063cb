#pragma once
// Decoding the first frame of a GIF with giflib, straight into the rows of the picture
// kept. giflib is shown only what it decodes, as the program's walk found it: the
// screen and its colour table, the graphic control that comes last before the frame,
// and the frame up to the end of the sub-block where its last pixel is coded, then the
// end of the frame's data. The extensions before the frame (comments, applications'
// data), the codes after its last pixel and the frames after it are not read. The
// frame's codes are followed as giflib reads them, and it is stopped at a clear code
// past those the walk counted.
#include <cstdint>

#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"
#include "app/pictures/decoders/PictureSource.h"

namespace orvale {

// The picture is the logical screen, widened where the frame passes it (as the walk
// judged it), the frame placed on it; outside the frame it takes the colour of the
// frame's transparent entry, else of the screen's background entry (black without a
// screen colour table). Rows come as indexed rows; entries no colour table gives are
// white (without any table, all but the first, which is black).
DecoderResult DecodeGif(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work);

}  // namespace orvale
