#pragma once
// Decoding the first frame of a GIF with giflib, straight into the rows of the picture
// kept. The program's walk found where the frame's last pixel is coded: giflib is handed
// the file up to the end of that sub-block, then the end of the frame's data, so that
// neither the codes after the frame's last pixel nor the frames after it are read.
#include <cstdint>

#include "app/pictures/decoders/Decoder.h"
#include "app/pictures/decoders/PictureRows.h"
#include "app/pictures/decoders/PictureSource.h"

namespace orvale {

// The picture is the logical screen (or the frame, when the screen gives no size), the
// frame placed on it; outside the frame it takes the colour of the frame's transparent
// entry, else of the screen's background entry (black without a screen colour table).
// Rows come as indexed rows; entries no colour table gives are white
// (without any table, all but the first, which is black).
DecoderResult DecodeGif(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work);

}  // namespace orvale
