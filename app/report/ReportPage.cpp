/*
 * Draws the report's one page on any device context: a centred title, then the panes laid out
 * below it. Each pane holds a document view or, for a logo pane, the comments text and the logo
 * picture. DrawReportPage takes the page geometry from the device's capabilities and draws the
 * header to find where the panes start. When the grid setting is on, it frames the area first and
 * draws the separators last. Each pane is drawn between SaveDC and RestoreDC, so fonts, pens or
 * clipping that a view sets do not carry into the next pane.
 */
#include "app/report/ReportPage.h"

#include <QImage>
#include <span>
#include <string>
#include <vector>

#include "app/document/FontSpec.h"
#include "app/pictures/ColourPicture.h"
#include "app/document/clsDocument.h"
#include "app/report/ReportPaneKinds.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageDeviceContext.h"
#include "platform/gdi/RasterOps.h"
#include "platform/registry/GeneralSettings.h"
#include "platform/runtime/NumberText.h"
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

// Index into ReportShowFlags of the flag that turns on the comments text in the logo pane.
constexpr std::size_t kShowComments = 15;

FontSpec TitleStyle() {
  FontSpec style;
  style.Size = 14;
  style.Escapement = kTextHorizontal;
  style.facename = FixedFaceName("Times New Roman");
  return style;
}

// Selects the font of `style` with a transparent background, top-left alignment and
// the style's colour; false when the font has no height.
bool SelectTextStyle(gdi::DeviceContext& dc, const FontSpec& style) {
  gdi::LogFont font;
  FontSpecToLogFont(dc, style, font);
  dc.SelectFont(font);
  gdi::TextMetrics metrics;
  // On this early return the font is already selected; each caller's SaveDC and RestoreDC undoes
  // it.
  if (!dc.GetTextMetrics(metrics) || metrics.tmHeight <= 0) return false;
  dc.SetBkMode(gdi::TRANSPARENT);
  dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
  dc.SetTextColor(style.colour);
  return true;
}

// The frame and separator lines are drawn in the black stock pen; the pen before is
// selected back after each group.
void DrawFrame(gdi::DeviceContext& dc, std::int32_t L, std::int32_t T, std::int32_t R,
               std::int32_t B) {
  const gdi::Pen before = dc.SelectPen(gdi::StockPen(gdi::BLACK_PEN));
  dc.MoveTo(L, T);
  dc.LineTo(R, T);
  dc.LineTo(R, B);
  dc.LineTo(L, B);
  dc.LineTo(L, T);
  dc.SelectPen(before);
}

void DrawSeparators(gdi::DeviceContext& dc, std::span<const PaneSeparator> lines) {
  if (lines.empty()) return;
  const gdi::Pen before = dc.SelectPen(gdi::StockPen(gdi::BLACK_PEN));
  for (const PaneSeparator& line : lines) {
    dc.MoveTo(line.From.x, line.From.y);
    dc.LineTo(line.To.x, line.To.y);
  }
  dc.SelectPen(before);
}

}  // namespace

std::int32_t DrawReportHeader(gdi::DeviceContext& dc, std::int32_t CenterX, std::int32_t Top) {
  // Saving the DC keeps the title font and text settings from reaching the caller.
  const int saved = dc.SaveDC();
  std::int32_t bottom = Top;
  if (SelectTextStyle(dc, TitleStyle())) {
    gdi::Size size;
    dc.GetTextExtentPoint32(kReportTitle, size);
    // Centred by half the measured width, rounded: CenterX 2550 and a width of 1000 give x = 2050.
    dc.TextOut(RoundToInt32(CenterX - size.cx / 2.0), Top, kReportTitle);
    // When no font could be selected, the header takes no height and the panes start at Top plus
    // the margin.
    bottom = Top + size.cy;
  }
  dc.RestoreDC(saved);
  return bottom;
}

void DrawReportPane(const clsDocument& doc, gdi::DeviceContext& dc, std::int32_t PaneNumber,
                    const PaneRect& pane, std::int32_t Margin,
                    const std::filesystem::path& logoFolder) {
  // Pane numbers start at 1, and ReportPanes is indexed by the number itself, so index 0 is not
  // read here.
  if (PaneNumber < 1 || PaneNumber > kMaxReportPanes) return;
  const std::int32_t kind = doc.Settings().ReportPanes[static_cast<std::size_t>(PaneNumber)];
  if (kind == panekind::kLogo) {
    DrawCommentsPane(doc, dc, PaneNumber, pane, Margin, logoFolder);
    return;
  }
  // A kind with no view code draws nothing, and so does a results pane when the document has no
  // output views.
  const std::int32_t view = PaneViewCode(kind);
  if (view == 0 || (PaneNeedsResults(kind) && !doc.OutputViewsExist)) return;
  // The margin comes off each side. A pane narrower or shorter than twice the margin is skipped,
  // for example Left 0, Right 100 and Margin 60 give 60..40.
  const PaneRect inset{pane.Left + Margin, pane.Top + Margin, pane.Right - Margin,
                       pane.Bottom - Margin};
  if (inset.Right < inset.Left || inset.Bottom < inset.Top) return;
  doc.Views().PrintView(view, dc, inset.Left, inset.Top, inset.Right, inset.Bottom);
}

void DrawCommentsPane(const clsDocument& doc, gdi::DeviceContext& dc, std::int32_t /*PaneNumber*/,
                      const PaneRect& pane, std::int32_t Margin,
                      const std::filesystem::path& logoFolder) {
  // With Top 100 and Bottom 900, half is 400. The logo box runs down to 500, and the comments text
  // starts at 500 plus the margin.
  const std::int32_t half = RoundToInt32((pane.Bottom - pane.Top) / 2.0);
  if (doc.Settings().ReportShowFlags[kShowComments]) {
    const int saved = dc.SaveDC();
    const bool hasFont = SelectTextStyle(dc, doc.PrinterTextStyle());
    if (hasFont) {
      dc.DrawText("Comments: " + doc.OpticComments,
                  gdi::Rect{pane.Left + Margin, pane.Top + Margin + half, pane.Right - Margin,
                            pane.Bottom - Margin},
                  gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    }
    dc.RestoreDC(saved);
    // Without a text font the logo is not drawn either.
    if (!hasFont) return;
  }

  const std::filesystem::path path = logoFolder / kLogoFileName;
  // A picture that cannot be loaded is reported in a message box on every drawing of this pane,
  // and the pane stays empty.
  const QImage logo = LoadColourPicture(path);
  if (logo.isNull()) {
    ShowMessage("Could not load file " + path.string(), mb::kOk, "Orvale");
    return;
  }
  const PaneRect box{pane.Left + Margin, pane.Top + Margin, pane.Right - Margin, pane.Top + half};
  // PlaceLogo fits the picture into the top-half box; when it gives no place, the pane gets no
  // logo.
  const std::optional<gdi::Rect> place = PlaceLogo(box, logo.width(), logo.height());
  if (!place) return;
  const gdi::ImageDeviceContext picture(logo);
  // HALFTONE applies only to this copy; the previous mode is restored after it.
  const int mode = dc.SetStretchBltMode(gdi::HALFTONE);
  dc.StretchBlt(place->left, place->top, place->Width(), place->Height(), picture, 0, 0,
                logo.width(), logo.height(), gdi::SRCCOPY);
  dc.SetStretchBltMode(mode);
}

void DrawReportPage(gdi::DeviceContext& dc, const clsDocument& doc,
                    const std::filesystem::path& logoFolder) {
  const GeneralSettings& settings = doc.Settings();
  const ReportGeometry g = ComputeReportGeometry(dc.Caps());
  const std::int32_t L = g.Left, R = g.Right, B = g.Bottom;
  // The panes start one margin below the bottom of the drawn title.
  const std::int32_t T = DrawReportHeader(dc, g.TitleCenterX, g.TitleTop) + g.Margin;
  if (settings.ReportDrawGrid) DrawFrame(dc, L, T, R, B);
  // Width and height count both edges: L 100 and R 499 give a width of 400.
  const PaneLayout layout = ComputePaneLayout(settings.ReportNumPanes, L, T, R, B, R - L + 1, B - T + 1);
  for (std::size_t i = 0; i < layout.Panes.size(); ++i) {
    // Whatever a view leaves selected or clipped stays in its pane.
    const int saved = dc.SaveDC();
    DrawReportPane(doc, dc, static_cast<std::int32_t>(i + 1), layout.Panes[i], g.Margin, logoFolder);
    dc.RestoreDC(saved);
  }
  // Separators are drawn after all the panes, so no pane's drawing covers them.
  if (settings.ReportDrawGrid) DrawSeparators(dc, layout.Separators);
}

}  // namespace orvale
