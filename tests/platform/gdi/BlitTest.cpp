/*
 * Checks that palette-indexed DIBs and device-to-device copies reach the surface with the right
 * pixels on both ImageDeviceContext and PainterDeviceContext. MakeDib encodes the 3 x 2 kPicture
 * as an 8-bit DIB in either row order, and each test reads pixels back with GetPixel and compares
 * them with PaletteColor of the expected index. Raster operations are checked as the bitwise
 * result of destination and source colours. Pixels the blit should not touch are checked against
 * kWhite.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/gdi/ImageDeviceContext.h"
#include "platform/gdi/PainterDeviceContext.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace orvale::gdi {
namespace {

using test::kWhite;

// A 3 x 2 picture of palette indices, top row first, with a palette mapping index i to
// a colour that tells the rows apart.
const std::uint8_t kPicture[2][3] = {{1, 2, 3}, {4, 5, 6}};
// The red channel is i * 40 truncated to a byte and blue is 255 - i, so index 1 gives RGB(40, 15,
// 254) and index 6 gives RGB(240, 15, 249).
Color PaletteColor(int i) { return RGB(static_cast<std::uint8_t>(i * 40), 0x0F, static_cast<std::uint8_t>(255 - i)); }

// Header and palette, with the packed pixel bytes kept beside them.
struct Dib8 {
  BitmapInfo info;
  std::vector<std::uint8_t> bits;
};

// A negative biHeight marks a top-down DIB, so the same picture can be stored both ways and must
// draw identically.
Dib8 MakeDib(bool bottomUp) {
  Dib8 dib;
  dib.info.header.biWidth = 3;
  dib.info.header.biHeight = bottomUp ? 2 : -2;
  dib.info.header.biBitCount = 8;
  for (int i = 0; i < 256; ++i) {
    const Color c = PaletteColor(i);
    // Palette entries are stored blue first, then green, red and a zero reserved byte.
    dib.info.colors[static_cast<std::size_t>(i)] = RgbQuad{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  // Each row takes 4 bytes, so two rows take 8. Filling with 0xEE means a reader that took padding
  // as pixels would draw PaletteColor(238) and fail the checks.
  dib.bits.assign(8, 0xEE);  // rows of 3 pixels padded to 4 bytes
  for (int r = 0; r < 2; ++r) {
    // Bottom-up storage puts picture row 0, {1, 2, 3}, in bytes 4 to 6 and row 1 in bytes 0 to 2.
    const int stored = bottomUp ? 1 - r : r;
    for (int x = 0; x < 3; ++x) dib.bits[static_cast<std::size_t>(stored * 4 + x)] = kPicture[r][x];
  }
  return dib;
}

TEST(DibBlitTest, BottomUpAndTopDownDibsLandUpright) {
  for (const bool bottomUp : {true, false}) {
    const Dib8 dib = MakeDib(bottomUp);
    ImageDeviceContext dc(5, 4);
    // The result 2 is the number of scan lines drawn. The source and destination are both 3 x 2,
    // so each index maps to exactly one pixel at offset (1, 1), and the corners stay white.
    EXPECT_EQ(dc.StretchDIBits(1, 1, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCCOPY), 2);
    for (int r = 0; r < 2; ++r) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(dc.GetPixel(1 + x, 1 + r), PaletteColor(kPicture[r][x])) << bottomUp;
      }
    }
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(4, 3), kWhite);
  }
}

// Take background & PaletteColor(6): red 0xF0 & 0xF0 = 0xF0, green 0x3C & 0x0F = 0x0C, blue 0xAA &
// 0xF9 = 0xA8. Two SRCINVERT passes with the same source cancel out.
TEST(DibBlitTest, AndThenXorCombineWithTheDestinationAndXorTwiceRestores) {
  const Color background = RGB(0xF0, 0x3C, 0xAA);
  for (const bool bottomUp : {true, false}) {
    const Dib8 dib = MakeDib(bottomUp);
    ImageDeviceContext dc(3, 2, background);
    dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(dc.GetPixel(2, 1), background & PaletteColor(6));
    dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(0, 0), (background & PaletteColor(1)) ^ PaletteColor(1));
    dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(0, 0), background & PaletteColor(1));
  }
}

// SRCPAINT ORs the source into the destination. NOTSRCCOPY writes the inverted source, masked to
// 24 bits here because ~ also sets the top byte. PaletteColor(2) = RGB(80, 15, 253) inverts to
// RGB(175, 240, 2).
TEST(DibBlitTest, PaintAndNotSourceCopy) {
  const Dib8 dib = MakeDib(true);
  ImageDeviceContext dc(3, 2, RGB(1, 2, 4));
  dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCPAINT);
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(1, 2, 4) | PaletteColor(2));
  dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, NOTSRCCOPY);
  EXPECT_EQ(dc.GetPixel(1, 0), ~PaletteColor(2) & 0xFFFFFF);
}

// The arguments start the scan at 0 and give 2 scan lines; the call returns how many lines it set.
TEST(DibBlitTest, SetDIBitsToDeviceCopiesTheRowsItIsGiven) {
  const Dib8 dib = MakeDib(true);
  ImageDeviceContext dc(3, 2);
  EXPECT_EQ(dc.SetDIBitsToDevice(0, 0, 3, 2, 0, 0, 0, 2, dib.bits, dib.info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(dc.GetPixel(0, 0), PaletteColor(1));
  EXPECT_EQ(dc.GetPixel(2, 1), PaletteColor(6));
  // Only the bottom row handed over: it lands on the bottom row.
  ImageDeviceContext band(3, 2);
  // The first stored row of a bottom-up DIB is the picture's bottom row, {4, 5, 6}, so it lands at
  // y = 1 and row 0 stays white.
  const std::span<const std::uint8_t> bottomRow(dib.bits.data(), 4);
  EXPECT_EQ(band.SetDIBitsToDevice(0, 0, 3, 2, 0, 0, 0, 1, bottomRow, dib.info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(band.GetPixel(0, 0), kWhite);
  EXPECT_EQ(band.GetPixel(0, 1), PaletteColor(4));
}

// Each of three inputs is rejected with 0 and draws nothing: fewer bytes than two 4-byte rows need
// (5 < 8), a bit count of 7, and a negative width.
TEST(DibBlitTest, MalformedDibsDrawNothing) {
  Dib8 dib = MakeDib(true);
  ImageDeviceContext dc(3, 2);
  const std::span<const std::uint8_t> shortBits(dib.bits.data(), 5);
  EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, shortBits, dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
  dib.info.header.biBitCount = 7;
  EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
  dib.info.header.biBitCount = 8;
  dib.info.header.biWidth = -3;
  EXPECT_EQ(dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
}

// 1064 matches a 40-byte header plus 256 four-byte palette entries. With biClrUsed 0 the reader
// takes the full palette and leaves offset where the pixel bytes start. A 100-byte span is too
// short and yields no value.
TEST(DibBlitTest, PackedDibHeaderIsReadBackAsWritten) {
  BitmapInfo info = MakeDib(true).info;
  info.header.biClrUsed = 0;
  std::vector<std::uint8_t> packed(1064 + 8, 0);
  WriteBitmapInfo(info, std::span<std::uint8_t, 1064>(packed.data(), 1064));
  std::size_t offset = 0;
  const auto read = ReadPackedDib(packed, offset);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(offset, 1064u);
  EXPECT_EQ(read->header, info.header);
  EXPECT_EQ(read->colors[5], info.colors[5]);
  EXPECT_FALSE(ReadPackedDib(std::span<const std::uint8_t>(packed.data(), 100), offset));
}

// Enlarging 2 x 2 to 4 x 4 makes each source pixel a 2 x 2 block, so (1, 1) and (2, 1) fall on
// opposite sides of a block edge.
TEST(StretchBltTest, EnlargesShrinksAndMirrorsByNearestPixel) {
  ImageDeviceContext source(2, 2);
  source.SetPixel(0, 0, RGB(1, 0, 0));
  source.SetPixel(1, 0, RGB(2, 0, 0));
  source.SetPixel(0, 1, RGB(3, 0, 0));
  source.SetPixel(1, 1, RGB(4, 0, 0));

  ImageDeviceContext big(4, 4);
  big.SetStretchBltMode(COLORONCOLOR);
  EXPECT_TRUE(big.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(big.GetPixel(1, 1), RGB(1, 0, 0));
  EXPECT_EQ(big.GetPixel(2, 1), RGB(2, 0, 0));
  EXPECT_EQ(big.GetPixel(1, 2), RGB(3, 0, 0));
  EXPECT_EQ(big.GetPixel(3, 3), RGB(4, 0, 0));

  ImageDeviceContext small(1, 1);
  EXPECT_TRUE(small.StretchBlt(0, 0, 1, 1, big, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(small.GetPixel(0, 0), RGB(4, 0, 0));  // the centre sample (2, 2)

  ImageDeviceContext mirrored(2, 2);
  // A width of -2 from x = 1 draws leftwards, swapping the columns: (0, 0) shows source (1, 0).
  EXPECT_TRUE(mirrored.StretchBlt(1, 0, -2, 2, source, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(mirrored.GetPixel(0, 0), RGB(2, 0, 0));
  EXPECT_EQ(mirrored.GetPixel(1, 1), RGB(3, 0, 0));
}

// Source and destination overlap in one image. The result matches a copy taken before any write; a
// left-to-right in-place copy would spread pixel value 1 along the row.
TEST(StretchBltTest, BitBltWithinOneImageReadsTheOldPixels) {
  ImageDeviceContext dc(4, 1);
  for (int x = 0; x < 4; ++x) dc.SetPixel(x, 0, RGB(static_cast<std::uint8_t>(x + 1), 0, 0));
  EXPECT_TRUE(dc.BitBlt(1, 0, 3, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(1, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 0), RGB(2, 0, 0));
  EXPECT_EQ(dc.GetPixel(3, 0), RGB(3, 0, 0));
}

TEST(StretchBltTest, MarkerStampWithAndMaskAndXorImageKeepsTheSurroundings) {
  // The line-profile marker technique: white mask with a black dot, black image with a
  // coloured dot; AND the mask, XOR the image.
  ImageDeviceContext mask(3, 3, kWhite);
  mask.SetPixel(1, 1, 0x000000);
  ImageDeviceContext image(3, 3, 0x000000);
  image.SetPixel(1, 1, RGB(255, 0, 0));
  ImageDeviceContext target(5, 5, RGB(0, 90, 200));
  // AND with white keeps the target and AND with black clears the dot. XOR with black then keeps
  // the target, and XOR with red fills the cleared dot.
  target.BitBlt(1, 1, 3, 3, mask, 0, 0, SRCAND);
  target.BitBlt(1, 1, 3, 3, image, 0, 0, SRCINVERT);
  EXPECT_EQ(target.GetPixel(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(target.GetPixel(1, 1), RGB(0, 90, 200));
  EXPECT_EQ(target.GetPixel(3, 3), RGB(0, 90, 200));
}

// A painter context gives no readable pixels, so it cannot be a blit source and BitBlt returns
// false.
TEST(StretchBltTest, ASourceWithoutReadablePixelsIsRefused) {
  QImage device(4, 4, QImage::Format_RGB32);
  PainterDeviceContext painter(device);
  ImageDeviceContext dc(4, 4);
  EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, painter, 0, 0, SRCCOPY));
}

TEST(PainterContextTest, DrawsOnAnyPaintDevice) {
  QImage device(20, 20, QImage::Format_ARGB32);
  device.fill(Qt::white);
  {
    PainterDeviceContext dc(device);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 20);
    dc.SelectBrush(CreateSolidBrush(RGB(255, 0, 0)));
    dc.SelectPen(StockPen(NULL_PEN));
    // With no pen the fill stops one pixel short, covering 5 to 14, so (17, 17) stays white.
    dc.Rectangle(5, 5, 15, 15);
    const Dib8 dib = MakeDib(true);
    dc.StretchDIBits(0, 0, 3, 2, 0, 0, 3, 2, dib.bits, dib.info, DIB_RGB_COLORS, SRCCOPY);
  }
  EXPECT_EQ(device.pixel(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(device.pixel(17, 17), qRgb(255, 255, 255));
  const Color first = PaletteColor(1);
  EXPECT_EQ(device.pixel(0, 0), qRgb(GetRValue(first), GetGValue(first), GetBValue(first)));
}

// The fully transparent pixel reads back as white. An empty QImage gives a 1 x 1 surface, not a
// zero-sized one.
TEST(ImageDeviceContextTest, ALoadedPictureIsCopiedWithItsTransparencyOnWhite) {
  QImage picture(3, 2, QImage::Format_ARGB32);
  picture.fill(qRgba(10, 20, 30, 255));
  picture.setPixel(2, 1, qRgba(0, 0, 0, 0));
  const ImageDeviceContext dc(picture);
  EXPECT_EQ(dc.Image().size(), QSize(3, 2));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(dc.GetPixel(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 3);

  const ImageDeviceContext empty{QImage()};
  EXPECT_EQ(empty.Image().size(), QSize(1, 1));
}

}  // namespace
}  // namespace orvale::gdi
