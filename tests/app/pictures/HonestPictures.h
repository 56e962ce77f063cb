#pragma once
// Pictures as cameras and ordinary programs make them, beside the lying ones.
#include <QImage>
#include <cstdint>
#include <vector>

namespace orvale::testing {

// A camera's interferogram: a disc of fringes (tilt and defocus) of radius 0.3 x the
// height on a black frame, as grey levels `mean` +- `swing`, in `format` (grey, 16-bit
// grey or colour).
QImage DiscOfFringes(int width, int height, QImage::Format format, int mean = 128, int swing = 115);

// Colour noise, which no coder compresses: the largest file of its size.
QImage Noise(int width, int height);

// `frames` (8-bit grey; the first one's size is the screen's) as giflib codes them: a
// global grey colour table, every frame at 0, 0, and before each frame of an animation
// its graphic control (a tenth of a second each).
std::vector<std::uint8_t> GifCodedByGiflib(const std::vector<QImage>& frames);

}  // namespace orvale::testing
