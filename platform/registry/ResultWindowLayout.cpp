/*
 * Reads and saves where the seven result windows sit and whether each is shown, all in section
 * "CurrentVersion". Defaults come from the screen's frame and caption sizes. A read starts from
 * those defaults, so any geometry key that is not stored keeps its cascaded place. A save writes
 * all 35 values inside one settings batch, visibility flags first.
 */
#include "platform/registry/ResultWindowLayout.h"

#include <string>

#include "platform/registry/SettingsBatch.h"
#include "platform/registry/TypedSettings.h"

namespace orvale {

namespace {

constexpr std::string_view kLayoutSection = "CurrentVersion";

// Prefix and part run together with no separator: "SurfacePlot" and "Left" give the key
// "SurfacePlotLeft".
std::string GeometryKey(const ResultWindowKind& kind, std::string_view part) {
  std::string key(kind.GeometryPrefix);
  key += part;
  return key;
}

}  // namespace

ResultWindowPlacements DefaultResultWindowLayout(const ScreenGeometry& screen) {
  const std::int32_t stepX = screen.FrameThickness;
  // With a 4-pixel frame and a 20-pixel caption, the contour plot (2 steps) defaults to left 8 and
  // top 48, and the surface plot (1 step) to 4 and 24.
  const std::int32_t stepY = screen.FrameThickness + screen.CaptionHeight;
  ResultWindowPlacements layout;
  for (int i = 0; i < kResultWindowCount; ++i) {
    const auto& kind = kResultWindowKinds[i];
    layout[i] = {kind.CascadeSteps * stepX, kind.CascadeSteps * stepY, kind.DefaultWidth,
                 kind.DefaultHeight};
  }
  return layout;
}

ResultWindowPlacements ReadResultWindowLayout(const ScreenGeometry& screen) {
  ResultWindowPlacements layout = DefaultResultWindowLayout(screen);
  for (int i = 0; i < kResultWindowCount; ++i) {
    const auto& kind = kResultWindowKinds[i];
    auto& place = layout[i];
    place.Left =
        GetSettingLong(kLayoutSection, GeometryKey(kind, "Left"), 0, screen.Width, place.Left);
    place.Top =
        GetSettingLong(kLayoutSection, GeometryKey(kind, "Top"), 0, screen.Height, place.Top);
    place.Width =
        GetSettingLong(kLayoutSection, GeometryKey(kind, "Width"), 0, screen.Width, place.Width);
    place.Height =
        GetSettingLong(kLayoutSection, GeometryKey(kind, "Height"), 0, screen.Height, place.Height);
  }
  return layout;
}

void SaveWindowLayout(const ResultWindowFlags& visible, const ResultWindowPlacements& layout) {
  ScopedSettingsBatch batch;  // the settings file is written once, not once a value
  for (int i = 0; i < kResultWindowCount; ++i)
    SaveSettingBool(kLayoutSection, kResultWindowKinds[i].VisibleKey, visible[i]);
  // Every kind's geometry is written, whether it is shown or not.
  for (int i = 0; i < kResultWindowCount; ++i) {
    const auto& kind = kResultWindowKinds[i];
    SaveSettingLong(kLayoutSection, GeometryKey(kind, "Left"), layout[i].Left);
    SaveSettingLong(kLayoutSection, GeometryKey(kind, "Top"), layout[i].Top);
    SaveSettingLong(kLayoutSection, GeometryKey(kind, "Width"), layout[i].Width);
    SaveSettingLong(kLayoutSection, GeometryKey(kind, "Height"), layout[i].Height);
  }
}

}  // namespace orvale
