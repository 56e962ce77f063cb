#pragma once
// Pictures coded by libjpeg itself, for the codings Qt's writer does not offer:
// arithmetic coding, 4:4:4 colour, CMYK and scripts of scans of any kind.
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvale::testing {

// One scan of a progressive script: the components it codes (0 the first), the band of
// coefficients, and the bits held back before (Ah) and after (Al) it.
struct JpegScan {
  std::vector<int> components;
  int Ss = 0, Se = 0, Ah = 0, Al = 0;
};

struct LibjpegCoding {
  int quality = 90;
  bool arithmetic = false;
  bool progressive = false;  // libjpeg's own script of scans
  // When above 0, a progressive script of successive approximation: the DC of all
  // components, then for each component its AC band with `refinements` bits held back,
  // refined one bit a scan.
  int refinements = 0;
  std::vector<JpegScan> script;  // when not empty, this script
  bool subsampled = false;       // colour 4:2:0, libjpeg's own sampling, instead of 4:4:4
  bool ycck = false;             // CMYK coded as YCCK, as Photoshop writes it
};

// The script image optimisers pick for many pictures: the DC with a bit held back, the
// brightness's band with three bits and the colours' with two, each refined a bit at a
// time (for grey, the brightness's alone).
std::vector<JpegScan> OptimisersScript(int components);

// `image` (grey when Format_Grayscale8, else colour) as libjpeg codes it.
std::vector<std::uint8_t> CodedByLibjpeg(const QImage& image, const LibjpegCoding& coding);

// A `width` x `height` CMYK picture whose pixel at x, y is `pixel`(x, y) (c, m, y, k),
// as libjpeg codes it (no colour transform, an Adobe marker).
std::vector<std::uint8_t> CmykCodedByLibjpeg(int width, int height,
                                             const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel,
                                             const LibjpegCoding& coding);

}  // namespace orvale::testing
