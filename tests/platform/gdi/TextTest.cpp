/*
 * Checks the text layer that draws onto an in-memory ImageDeviceContext. It covers how Windows
 * face names map to the faces Qt finds, how face names are cut short, whether metrics and extents
 * agree, alignment of turned text, opaque backgrounds and tab stops. Each test builds its own
 * context, selects a font, draws, then measures the pixels that are not white. No state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <cstdlib>

#include "platform/gdi/ImageDeviceContext.h"
#include "platform/gdi/QtText.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace orvale::gdi {
namespace {

using test::kWhite;

// Escapement is in tenths of a degree: 900 is a quarter turn, which the alignment test reads as
// vertical text.
LogFont Arial(int height, int escapement = 0) {
  LogFont font;
  font.lfHeight = height;
  font.lfEscapement = escapement;
  font.SetFaceName("Arial");
  return font;
}

// QFontInfo reports the family that was actually matched, not the one asked for. The check
// therefore fails unless the mapped Liberation face is present.
TEST(FontTest, WindowsFaceNamesResolveToTheLiberationFaces) {
  const std::pair<const char*, const char*> faces[] = {{"Arial", "Liberation Sans"},
                                                       {"Times New Roman", "Liberation Serif"},
                                                       {"Courier New", "Liberation Mono"}};
  for (const auto& [windows, liberation] : faces) {
    LogFont font;
    font.SetFaceName(windows);
    EXPECT_EQ(QFontInfo(ToQFont(font, 96)).family().toStdString(), liberation);
  }
}

// A 40-byte name keeps 31 bytes, and byte 31 holds the terminator.
TEST(FontTest, FaceNameIsCutToThirtyOneBytes) {
  LogFont font;
  font.SetFaceName(std::string(40, 'x'));
  EXPECT_EQ(font.FaceName().size(), 31u);
  EXPECT_EQ(font.lfFaceName[31], '\0');
}

TEST(TextTest, MetricsAndExtentsAgree) {
  ImageDeviceContext dc(10, 10);
  dc.SelectFont(Arial(-20));
  TextMetrics tm;
  ASSERT_TRUE(dc.GetTextMetrics(tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  Size size;
  ASSERT_TRUE(dc.GetTextExtentPoint32("abcdef", size));
  EXPECT_EQ(size.cy, tm.tmHeight);
  Size part;
  dc.GetTextExtentPoint32("abc", part);
  int fit = -1;
  std::vector<int> extents;
  // The limit is the width of "abc", and fit comes out as 3. So a character whose cumulative
  // extent equals the limit still counts as fitting. The extents are cumulative: entry 2 is the
  // width of "abc" and entry 5 the width of the whole string.
  dc.GetTextExtentExPoint("abcdef", part.cx, &fit, &extents, size);
  EXPECT_EQ(fit, 3);
  ASSERT_EQ(extents.size(), 6u);
  EXPECT_EQ(extents[2], part.cx);
  EXPECT_EQ(extents[5], size.cx);
}

// Where the ink of "HHHH" lands for a reference point at (60, 60) with TA_CENTER |
// TA_BOTTOM: centred on the point along the text's own baseline, and on the side of
// the point that is "up" for the turned text.
TEST(TextTest, CentreBottomAlignmentIsReadInTheTurnedTextsFrame) {
  for (const int escapement : {0, 900, 1800, 2700}) {
    ImageDeviceContext dc(120, 120);
    dc.SelectFont(Arial(-20, escapement));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    Size extent;
    dc.GetTextExtentPoint32("HHHH", extent);
    ASSERT_TRUE(dc.TextOut(60, 60, "HHHH"));
    const Rect ink = test::BoundsOf(test::PixelsNotOf(dc, kWhite));
    ASSERT_FALSE(ink.IsEmpty()) << escapement;
    // Twice the ink's midpoint along the text, compared with 2 × 60 = 120 so that no halving
    // rounds. A tolerance of 4 allows the midpoint to drift by 2 pixels.
    const int alongMid2 = escapement % 1800 == 0 ? ink.left + ink.right : ink.top + ink.bottom;
    EXPECT_LE(std::abs(alongMid2 - 120), 4) << escapement;
    const int along = escapement % 1800 == 0 ? ink.Width() : ink.Height();
    // The ink is the advance width less the side bearings of the first and last letter.
    EXPECT_LE(along, extent.cx) << escapement;
    EXPECT_GE(along, extent.cx - 8) << escapement;
    // "Up" turns with the text: above the point at 0, left of it at 900, below it at 1800, right
    // of it at 2700. In each case the ink stays within one cell height.
    switch (escapement) {
      case 0: EXPECT_LE(ink.bottom, 60); EXPECT_GE(ink.top, 60 - extent.cy); break;
      case 900: EXPECT_LE(ink.right, 60); EXPECT_GE(ink.left, 60 - extent.cy); break;
      case 1800: EXPECT_GE(ink.top, 60); EXPECT_LE(ink.bottom, 60 + extent.cy); break;
      case 2700: EXPECT_GE(ink.left, 60); EXPECT_LE(ink.right, 60 + extent.cy); break;
    }
  }
}

TEST(TextTest, OpaqueBackgroundFillsTheTextCell) {
  ImageDeviceContext dc(100, 40);
  dc.SelectFont(Arial(-16));
  dc.SetBkColor(RGB(0, 0, 255));
  dc.SetBkMode(OPAQUE);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(10, 5, "Hi");
  Size extent;
  dc.GetTextExtentPoint32("Hi", extent);
  // With TA_TOP the filled cell starts exactly at the reference point and is as large as the
  // extent.
  EXPECT_EQ(test::BoundsOf(test::PixelsNotOf(dc, kWhite)),
            (Rect{10, 5, 10 + extent.cx, 5 + extent.cy}));
}

TEST(TextTest, TabbedTextJumpsToTheStops) {
  ImageDeviceContext dc(300, 30);
  dc.SelectFont(Arial(-12));
  dc.SetBkMode(TRANSPARENT);
  const int stops[] = {100, 200};
  const Size size = dc.TabbedTextOut(10, 5, "a\tb\tc", stops, 10);
  Size c;
  dc.GetTextExtentPoint32("c", c);
  // Stops count from x = 10, so "c" starts at column 210 and the returned width is 200 plus the
  // width of "c". The probe at columns 211 and 212 allows for the left side bearing.
  EXPECT_EQ(size.cx, 200 + c.cx);
  bool inkNearSecondStop = false;
  for (int y = 0; y < 30; ++y) inkNearSecondStop |= dc.GetPixel(211, y) != kWhite || dc.GetPixel(212, y) != kWhite;
  EXPECT_TRUE(inkNearSecondStop);
}

}  // namespace
}  // namespace orvale::gdi
