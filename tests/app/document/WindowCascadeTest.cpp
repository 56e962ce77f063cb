/*
 * Tests the window cascade helpers by their results alone. CascadePlacements gets an area, a step
 * and windows that each hold a size and a default, and returns one placement per window.
 * IsUsableWindowSize checks a size against the step. DefaultViewSize gives the default size for a
 * document and a view number.
 */
#include "app/document/WindowCascade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentModelTestSupport.h"
#include "app/document/DocumentTable.h"
#include "app/document/clsDocument.h"
#include "tests/support/RecordingMainFrame.h"

namespace orvale::testing {
namespace {

// Joins every placement as "(left,top WxH)", so a whole cascade compares as one string; no windows
// gives "".
std::string Places(const std::vector<WindowPlacement>& places) {
  std::string text;
  for (const WindowPlacement& p : places) {
    text += "(" + std::to_string(p.Left) + "," + std::to_string(p.Top) + " " +
            std::to_string(p.Width) + "x" + std::to_string(p.Height) + ")";
  }
  return text;
}

TEST(WindowCascadeTest, WindowsStepByATitleBarKeepingTheirSizeWithinTheArea) {
  const WindowSize big{500, 400};
  // Each row is a name shown on failure, the area, the windows as {size, default} and the expected
  // placements at step 24.
  const struct {
    const char* what;
    WindowSize area;
    std::vector<CascadedWindow> windows;
    std::string places;
  } cases[] = {
      {"roomy", {1000, 700}, {{big, {}}, {{300, 200}, {}}, {big, {}}},
       "(0,0 500x400)(24,24 300x200)(48,48 500x400)"},
      // The area is smaller than the windows: they keep their size all the same.
      {"small", {200, 150}, {{big, {}}, {big, {}}}, "(0,0 500x400)(24,24 500x400)"},
      // Two title bars down, then the top again, further right.
      {"low", {1000, 60}, {{big, {}}, {big, {}}, {big, {}}, {big, {}}},
       "(0,0 500x400)(24,24 500x400)(48,0 500x400)(72,24 500x400)"},
      // Five across 100 pixels: the steps narrow so the last corner is still inside.
      {"narrow", {100, 1000}, std::vector<CascadedWindow>(5, {big, {}}),
       "(0,0 500x400)(19,24 500x400)(38,48 500x400)(57,72 500x400)(76,96 500x400)"},
      {"tiny", {10, 10}, std::vector<CascadedWindow>(3, {big, {}}),
       "(0,0 500x400)(1,0 500x400)(2,0 500x400)"},
      // A bare title bar takes its kind's default; without a default it stays.
      {"shrunk", {1000, 700}, {{{120, 27}, {290, 370}}, {{120, 27}, {}}, {{95, 400}, {300, 300}}},
       "(0,0 290x370)(24,24 120x27)(48,48 300x300)"},
      {"none", {1000, 700}, {}, ""},
  };
  // In "low", tops run 0, 24, then back to 0 at left 48, since the area is only 60 high. In
  // "narrow", lefts step by 19 and end at 76, inside the 100-pixel width. In "tiny", lefts step by
  // 1 and tops stay at 0.
  for (const auto& c : cases) EXPECT_EQ(Places(CascadePlacements(c.area, 24, c.windows)), c.places) << c.what;
}

// At step 24 the limits are 96 wide (4 × 24) and 72 high (3 × 24); one pixel less on either side
// fails.
TEST(WindowCascadeTest, AUsableWindowIsFourStepsAcrossAndThreeDown) {
  EXPECT_TRUE(IsUsableWindowSize({96, 72}, 24));
  EXPECT_FALSE(IsUsableWindowSize({95, 72}, 24));
  EXPECT_FALSE(IsUsableWindowSize({96, 71}, 24));
  EXPECT_FALSE(IsUsableWindowSize({0, 0}, 24));
}

TEST(WindowCascadeTest, EachViewsDefaultSizeIsTheOneItIsFirstGiven) {
  GeneralSettings settings = DefaultDocumentSettings();
  RecordingMainFrame host;
  DocumentTable table(settings, &host);
  clsDocument* doc = nullptr;
  ASSERT_TRUE(table.NewDocument(doc));
  // A 100 x 80 picture, so view 1 has a size to grow from.
  ASSERT_TRUE(doc->SetImageData(std::vector<std::uint8_t>(100 * 80, 7), 100, 80));
  const WindowSize image = DefaultViewSize(*doc, 1);
  EXPECT_EQ(image.Width, doc->InitWindowWidth);
  EXPECT_EQ(image.Height, doc->InitWindowHeight);
  EXPECT_GE(image.Width, 100);
  const WindowSize grid = DefaultViewSize(*doc, 9);
  EXPECT_EQ(grid.Width, 350);
  EXPECT_EQ(grid.Height, 370);
  const WindowSize surface = DefaultViewSize(*doc, 3);
  EXPECT_EQ(surface.Width, 500);
  EXPECT_EQ(surface.Height, 250);
  // Views 0, 2 and 10 give 0 x 0.
  for (const std::int32_t none : {0, 2, 10}) {
    EXPECT_EQ(DefaultViewSize(*doc, none).Width, 0) << none;
    EXPECT_EQ(DefaultViewSize(*doc, none).Height, 0) << none;
  }
}

}  // namespace
}  // namespace orvale::testing
