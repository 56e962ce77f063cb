// The kinds of picture encoders write that the decoders take by paths of their own: a
// GIF's interlaced rows, a frame smaller than its screen or placed off its corner, its
// transparency; a PNG's palettes, 16-bit samples, transparency and interlaced colour; a
// JPEG's CMYK colours. Each case gives what the picture holds, coded by the format's
// own library, and the grey the program makes of it.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HonestPictures.h"
#include "LibjpegCoding.h"
#include "LibpngCoding.h"
#include "app/pictures/GreyConversion.h"
#include "app/pictures/ImageLoader.h"
#include "tests/app/document/DocumentTestSupport.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

std::uint8_t GreyOf(const std::array<std::uint8_t, 3>& colour) {
  return static_cast<std::uint8_t>(MeanOfThree(colour[0] + colour[1] + colour[2]));
}

class PictureKindsTest : public testing::ScratchFolderTest {
 protected:
  // The grey `bytes` open to, checked against `grey`(x, y) at each pixel, within `near`.
  void ExpectOpensTo(const std::vector<std::uint8_t>& bytes, int width, int height,
                     const std::function<int(int, int)>& grey, int near = 0) {
    const fs::path path = Path("picture.jpg");
    testing::WriteBytes(path, bytes);
    LoadedImage image;
    ASSERT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::Loaded) << ::testing::PrintToString(Texts());
    ASSERT_EQ(image.Width, width);
    ASSERT_EQ(image.Height, height);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int got = image.Data[static_cast<std::size_t>(y) * width + x];
        if (std::abs(got - grey(x, y)) > near && ++wrong <= 5) ADD_FAILURE() << x << ", " << y << ": " << got << " for " << grey(x, y);
      }
    }
  }
};

// A colour table of `entries` colours, each of its own; tables of another `shade` have
// other colours.
testing::GifColours Colours(int entries, int shade = 0) {
  testing::GifColours colours;
  for (int i = 0; i < entries; ++i)
    colours.push_back({static_cast<std::uint8_t>(i * 37 + shade), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 5)});
  return colours;
}

// A `width` x `height` frame whose pixel at x, y is the entry (7 x + 13 y) mod `entries`.
QImage EntriesFrame(int width, int height, int entries) {
  QImage frame(width, height, QImage::Format_Grayscale8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.scanLine(y)[x] = static_cast<std::uint8_t>((7 * x + 13 * y) % entries);
  return frame;
}

// A GIF's frame shows at its place on the screen, its rows where interlacing puts them;
// the screen around it takes the colour of the frame's transparent entry, else of the
// screen's background entry, else black.
TEST_F(PictureKindsTest, GifFramesShowAtTheirPlaceOnTheirScreen) {
  struct Case {
    const char* name;
    int width, height;            // the screen
    testing::GifColours colours;  // the screen's
    int background;
    testing::GifFrame frame;
  };
  const Case cases[] = {
      {"interlaced", 37, 23, Colours(64), 0, {0, 0, EntriesFrame(37, 23, 64), true, -1, {}}},
      {"interlaced, one row", 5, 1, Colours(64), 0, {0, 0, EntriesFrame(5, 1, 64), true, -1, {}}},
      {"interlaced, three rows", 5, 3, Colours(64), 0, {0, 0, EntriesFrame(5, 3, 64), true, -1, {}}},
      {"interlaced, five rows", 5, 5, Colours(64), 0, {0, 0, EntriesFrame(5, 5, 64), true, -1, {}}},
      {"smaller than its screen, off its corner", 40, 30, Colours(64), 5, {7, 11, EntriesFrame(20, 10, 64), false, -1, {}}},
      {"interlaced off the corner", 40, 30, Colours(64), 5, {3, 4, EntriesFrame(21, 13, 64), true, -1, {}}},
      {"with a transparent entry", 40, 30, Colours(64), 5, {7, 11, EntriesFrame(20, 10, 64), false, 3, {}}},
      {"colours of its own, the screen's around it", 40, 30, Colours(64), 5, {7, 11, EntriesFrame(20, 10, 32), false, -1, Colours(32, 90)}},
      {"colours of its own, none for the screen", 40, 30, {}, 5, {7, 11, EntriesFrame(20, 10, 32), false, -1, Colours(32, 90)}},
      {"colours of its own, transparent", 40, 30, Colours(64), 5, {7, 11, EntriesFrame(20, 10, 32), false, 3, Colours(32, 90)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::GifFrame& f = c.frame;
    const testing::GifColours& frameColours = f.colours.empty() ? c.colours : f.colours;
    ExpectOpensTo(testing::CodedByGiflib(c.width, c.height, c.colours, c.background, {f}), c.width, c.height, [&](int x, int y) {
      if (x >= f.left && x < f.left + f.pixels.width() && y >= f.top && y < f.top + f.pixels.height())
        return int{GreyOf(frameColours[f.pixels.constScanLine(y - f.top)[x - f.left]])};
      if (f.transparent >= 0) return int{GreyOf(frameColours[static_cast<std::size_t>(f.transparent)])};
      return c.colours.empty() ? 0 : int{GreyOf(c.colours[static_cast<std::size_t>(c.background)])};
    });
  }
}

// A pixel of a PNG: its samples, as many as its colour type has, of its depth.
using Samples = std::function<std::vector<int>(int x, int y)>;

// The rows of a picture of `samples`, packed as a PNG packs them.
std::vector<std::vector<std::uint8_t>> PackedRows(int width, int height, int depth, const Samples& samples) {
  std::vector<std::vector<std::uint8_t>> rows;
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint8_t> row;
    int bits = 0;
    for (int x = 0; x < width; ++x) {
      for (const int sample : samples(x, y)) {
        if (depth == 16) {
          row.push_back(static_cast<std::uint8_t>(sample >> 8));
          row.push_back(static_cast<std::uint8_t>(sample));
        } else if (depth == 8) {
          row.push_back(static_cast<std::uint8_t>(sample));
        } else {
          if (bits % 8 == 0) row.push_back(0);
          row.back() = static_cast<std::uint8_t>(row.back() | sample << (8 - depth - bits % 8));
          bits += depth;
        }
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// A 16-bit sample that rounds to `v` in 8 bits: 257 v and a little more.
constexpr std::uint16_t Deep(int v) { return static_cast<std::uint16_t>(257 * v + v % 100); }

// A PNG's palette, grey of every depth, 16-bit samples and colour open by the rounded
// mean of their colours, alpha and transparent colours left out but for a transparent
// grey level of 2 to 8 bits, which is black; interlaced or not.
TEST_F(PictureKindsTest, PngPalettesDepthsTransparencyAndInterlacingOpen) {
  constexpr int kWidth = 13, kHeight = 7;
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (int i = 0; i < 200; ++i)
    palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(200 - i), static_cast<std::uint8_t>(3 * i)});
  const auto level = [](int x, int y, int top) { return (7 * x + 13 * y) % (top + 1); };
  const auto entries = [&](int top) {
    return Samples([=](int x, int y) { return std::vector<int>{level(x, y, top)}; });
  };
  const auto fromPalette = [&](int top) {
    return [=, &palette](int x, int y) { return int{GreyOf(palette[static_cast<std::size_t>(level(x, y, top))])}; };
  };
  const auto colour = [](int x, int y) { return std::array<int, 3>{(9 * x) % 256, (31 * y) % 256, (5 * x * y) % 256}; };
  const auto colourGrey = [&](int x, int y) {
    const auto [r, g, b] = colour(x, y);
    return static_cast<int>(MeanOfThree(static_cast<std::uint32_t>(r + g + b)));
  };
  struct Case {
    const char* name;
    testing::LibpngCoding coding;
    Samples samples;
    std::function<int(int, int)> grey;
  };
  const auto paletted = [&](int depth, bool interlaced, std::vector<std::uint16_t> alphas = {}) {
    const int entriesOfDepth = std::min(200, 1 << depth);
    return testing::LibpngCoding{3, depth, interlaced,
                                 std::vector<std::array<std::uint8_t, 3>>(palette.begin(), palette.begin() + entriesOfDepth),
                                 std::move(alphas)};
  };
  const Case cases[] = {
      {"palette, 8 bits", paletted(8, false), entries(199), fromPalette(199)},
      {"palette, 4 bits", paletted(4, false), entries(15), fromPalette(15)},
      {"palette, 2 bits", paletted(2, false), entries(3), fromPalette(3)},
      {"palette, 1 bit", paletted(1, false), entries(1), fromPalette(1)},
      {"palette, its transparency left out", paletted(8, false, {0, 40, 255, 7}), entries(199), fromPalette(199)},
      {"palette, interlaced", paletted(4, true), entries(15), fromPalette(15)},
      {"grey, 16 bits", {0, 16, false, {}, {}}, [&](int x, int y) { return std::vector<int>{Deep(level(x, y, 255))}; },
       [&](int x, int y) { return level(x, y, 255); }},
      {"grey, 2 bits", {0, 2, false, {}, {}}, entries(3), [&](int x, int y) { return 85 * level(x, y, 3); }},
      {"grey, 8 bits, a transparent level", {0, 8, false, {}, {26}}, entries(255),
       [&](int x, int y) { return level(x, y, 255) == 26 ? 0 : level(x, y, 255); }},
      {"grey, 4 bits, a transparent level", {0, 4, false, {}, {9}}, entries(15),
       [&](int x, int y) { return level(x, y, 15) == 9 ? 0 : 17 * level(x, y, 15); }},
      {"grey, 16 bits, its transparent level left out", {0, 16, false, {}, {Deep(26)}},
       [&](int x, int y) { return std::vector<int>{Deep(level(x, y, 255))}; }, [&](int x, int y) { return level(x, y, 255); }},
      {"colour, 16 bits", {2, 16, false, {}, {}},
       [&](int x, int y) {
         const auto [r, g, b] = colour(x, y);
         return std::vector<int>{Deep(r), Deep(g), Deep(b)};
       },
       colourGrey},
      {"colour, its transparent colour left out", {2, 8, false, {}, {9, 31, 5}},
       [&](int x, int y) {
         const auto [r, g, b] = colour(x, y);
         return std::vector<int>{r, g, b};
       },
       colourGrey},
      {"colour, interlaced", {2, 8, true, {}, {}},
       [&](int x, int y) {
         const auto [r, g, b] = colour(x, y);
         return std::vector<int>{r, g, b};
       },
       colourGrey},
      {"colour and alpha, 16 bits, interlaced", {6, 16, true, {}, {}},
       [&](int x, int y) {
         const auto [r, g, b] = colour(x, y);
         return std::vector<int>{Deep(r), Deep(g), Deep(b), Deep((x * y) % 256)};
       },
       colourGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOpensTo(testing::CodedByLibpng(kWidth, kHeight, PackedRows(kWidth, kHeight, c.coding.bitDepth, c.samples), c.coding),
                  kWidth, kHeight, c.grey);
  }
}

// A CMYK JPEG, as Adobe writes it (each value the ink left out) and as YCCK, opens as
// red, green and blue of k x c / 255, k x m / 255 and k x y / 255: flat blocks of each
// colour at quality 100 give their values back exactly, through YCCK's colour
// transform within one.
TEST_F(PictureKindsTest, CmykColoursOpen) {
  const std::array<std::array<std::uint8_t, 4>, 8> colours{{
      {255, 255, 255, 255},  // no ink: white
      {0, 0, 0, 255},        // full cyan, magenta and yellow
      {255, 255, 255, 0},    // full black
      {0, 255, 255, 255},    // cyan
      {255, 0, 255, 255},    // magenta
      {255, 255, 0, 255},    // yellow
      {40, 200, 120, 180},
      {90, 10, 250, 100},
  }};
  const auto cmyk = [&](int x, int) { return colours[static_cast<std::size_t>(x / 8)]; };
  const auto grey = [&](int x, int y) {
    const auto [c, m, yellow, k] = cmyk(x, y);
    return static_cast<int>(MeanOfThree(k * c / 255 + k * m / 255 + k * yellow / 255));
  };
  testing::LibjpegCoding baseline;
  baseline.quality = 100;
  testing::LibjpegCoding progressive = baseline;
  progressive.progressive = true;
  testing::LibjpegCoding ycck = baseline;
  ycck.ycck = true;
  struct Case {
    const char* name;
    testing::LibjpegCoding coding;
    int near;
  };
  for (const Case& c : {Case{"CMYK", baseline, 0}, Case{"CMYK, progressive", progressive, 0}, Case{"YCCK", ycck, 1}}) {
    SCOPED_TRACE(c.name);
    ExpectOpensTo(testing::CmykCodedByLibjpeg(64, 16, cmyk, c.coding), 64, 16, grey, c.near);
  }
}

}  // namespace
}  // namespace orvale
