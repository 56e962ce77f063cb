#pragma once
// Pictures as cameras and ordinary programs make them, beside the lying ones.
#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

namespace orvale::testing {

// A camera's interferogram: a disc of fringes (tilt and defocus) of radius 0.3 x the
// height on a black frame, as grey levels `mean` +- `swing`, in `format` (grey, 16-bit
// grey or colour).
QImage DiscOfFringes(int width, int height, QImage::Format format, int mean = 128, int swing = 115);

// Colour noise, which no coder compresses: the largest file of its size.
QImage Noise(int width, int height);

// Flat 8 x 8 blocks of grey, the block at column i, row j of level (7 i + 13 j) mod 256,
// in `format` (grey, or colour with red, green and blue alike): what a JPEG at quality 100
// gives back exactly, subsampled or not.
QImage FlatBlocks(int width, int height, QImage::Format format);

// The grey level FlatBlocks gives the pixel at x, y.
int FlatBlockLevel(int x, int y);

// An animated PNG of `frames` (8-bit grey, all the first one's size): the first is its
// picture, the others follow in frame-data chunks, each a tenth of a second.
std::vector<std::uint8_t> AnimatedGreyPng(const std::vector<QImage>& frames);

// `frames` (8-bit grey; the first one's size is the screen's) as giflib codes them: a
// global grey colour table, every frame at 0, 0, and before each frame of an animation
// its graphic control (a tenth of a second each).
std::vector<std::uint8_t> GifCodedByGiflib(const std::vector<QImage>& frames);

using GifColours = std::vector<std::array<std::uint8_t, 3>>;  // red, green, blue

// A frame of a GIF: its place on the screen, its pixels (8-bit grey, each byte an entry
// of the colour table), whether its rows are interlaced, its transparent entry (-1 for
// none) and a colour table of its own (none when empty). A frame of an animation, or
// with a transparent entry, has a graphic control before it.
struct GifFrame {
  int left = 0, top = 0;
  QImage pixels;
  bool interlaced = false;
  int transparent = -1;
  GifColours colours;
};

// A GIF of a `width` x `height` screen with `colours` as its colour table (none when
// empty) and `background` its entry, and `frames`, as giflib codes it.
std::vector<std::uint8_t> CodedByGiflib(int width, int height, const GifColours& colours, int background,
                                        const std::vector<GifFrame>& frames);

}  // namespace orvale::testing
