/*
 * Draws GDI-style primitives straight into a 32-bit QImage one pixel at a time. Each new colour is
 * mixed with the existing RGB through the ROP2 or ROP3 operation, and the alpha byte is forced
 * opaque. Every drawing call first gets a clip mask from ClipFor, which turns the state's clip
 * into per-row spans inside the image and is cached between calls. Thin pens are walked pixel by
 * pixel with dash runs; wider pens, text and font measuring go through a QPainter on the same
 * image. Fills come from a QRegion of the shape, hatched brushes are resolved per pixel by
 * PatternAt, and blits map each visible destination pixel back to a source pixel.
 */
#include "platform/gdi/RasterSurface.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>

#include "platform/gdi/LineWalk.h"
#include "platform/gdi/PainterOps.h"
#include "platform/gdi/QtText.h"
#include "platform/gdi/RegionQt.h"

namespace orvale::gdi {

namespace {

// The alpha byte given to every pixel written here; reads mask it off with 0xFFFFFF, so the ROP
// only ever sees RGB.
constexpr std::uint32_t kOpaque = 0xFF000000u;

// On and off runs, in pixels, of the one-pixel pen styles; solid pens have none.
std::span<const int> DashRuns(int style) {
  static constexpr std::array<int, 2> kDash = {18, 6};
  static constexpr std::array<int, 2> kDot = {3, 3};
  static constexpr std::array<int, 4> kDashDot = {9, 6, 3, 6};
  static constexpr std::array<int, 6> kDashDotDot = {9, 3, 3, 3, 3, 3};
  // Any other style, solid included, gives an empty span, which StrokeThin treats as a pen that is
  // always on.
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return {};
  }
}

// Whether the hatch line of an 8 x 8 pattern passes through device pixel (x, y).
bool HatchOn(int hatch, int x, int y) {
  // The mask makes the pattern repeat every 8 device pixels, and in two's complement negative
  // coordinates still land in 0..7: x = -3 gives hx = 5.
  const int hx = x & 7;
  const int hy = y & 7;
  const bool horizontal = hy == 0;
  const bool vertical = hx == 0;
  // Set where hx equals hy modulo 8, e.g. (2, 2) and (10, 2).
  const bool falling = ((hx - hy) & 7) == 0;  // "\"
  // Set where hx + hy is 7 modulo 8, e.g. (0, 7) and (3, 4).
  const bool rising = ((hx + hy) & 7) == 7;   // "/"
  switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return falling;
    case HS_BDIAGONAL: return rising;
    case HS_CROSS: return horizontal || vertical;
    case HS_DIAGCROSS: return falling || rising;
    default: return false;
  }
}

// The pattern word a brush gives at (x, y), or false where a hatch gap stays untouched.
bool PatternAt(const Brush& brush, const DrawState& state, int x, int y, std::uint32_t& word) {
  // Solid brushes, and the lines of a hatch, use the brush colour. A hatch gap takes the
  // background colour only in OPAQUE mode; otherwise the caller leaves that pixel unchanged.
  if (brush.style != BS_HATCHED || HatchOn(brush.hatch, x, y)) {
    word = ColorToRgbWord(brush.color);
    return true;
  }
  if (state.bkMode != OPAQUE) return false;
  word = ColorToRgbWord(state.bkColor);
  return true;
}

// Pens drawn 0 or 1 pixel wide are stroked by StrokeThin; wider ones are drawn through QPainter.
bool ThinPen(const Pen& pen) { return pen.DrawnWidth() <= 1; }

}  // namespace

RasterSurface::RasterSurface(QImage& image, const DeviceCaps& caps)
    : image_(&image), caps_(caps) {}

// rows[i] holds half-open [a, b) spans for image row top + i; any row outside that range is
// outside the clip.
bool RasterSurface::ClipMask::Contains(int x, int y) const {
  const int index = y - top;
  if (index < 0 || index >= static_cast<int>(rows.size())) return false;
  for (const auto& [a, b] : rows[static_cast<std::size_t>(index)]) {
    if (x >= a && x < b) return true;
  }
  return false;
}

const RasterSurface::ClipMask& RasterSurface::ClipFor(const DrawState& state) {
  const QRect bounds(0, 0, image_->width(), image_->height());
  // The mask is reused only for the same image size and the same clip object, compared by the
  // address of its implementation, so an equal clip held in another object rebuilds it.
  const bool same = clip_.built && clip_.size == bounds.size() &&
                    clip_.source.has_value() == state.clip.has_value() &&
                    (!state.clip || &clip_.source->impl() == &state.clip->impl());
  if (same) return clip_;
  clip_ = ClipMask{};
  clip_.source = state.clip;
  clip_.built = true;
  clip_.size = bounds.size();
  // No clip means the whole image. A clip is cut to the image, so every span lies inside it and
  // Row(y)[x] stays in range wherever Contains is true.
  clip_.region = state.clip ? ToQRegion(*state.clip).intersected(bounds) : QRegion(bounds);
  const QRect box = clip_.region.boundingRect();
  clip_.top = box.top();
  // An empty region has height 0, so it leaves no rows and Contains is false everywhere.
  clip_.rows.resize(static_cast<std::size_t>(std::max(0, box.height())));
  for (const QRect& r : clip_.region) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      // QRect::right() is inclusive, hence + 1: a rect at left 4, width 3, has right 6 and gives
      // the span [4, 7).
      clip_.rows[static_cast<std::size_t>(y - clip_.top)].emplace_back(r.left(), r.right() + 1);
    }
  }
  return clip_;
}

template <class Paint>
void RasterSurface::WithPainter(Paint&& paint) {
  // The painter ends when this call returns, so its drawing is on the image before any later
  // direct pixel write.
  QPainter painter(image_);
  paint(painter);
}

void RasterSurface::StrokeThin(const DrawState& state, std::span<const Point> points,
                               bool closed) {
  const ClipMask& clip = ClipFor(state);
  const std::uint32_t pen = ColorToRgbWord(state.pen.color);
  const std::uint32_t background = ColorToRgbWord(state.bkColor);
  const bool fillGaps = state.bkMode == OPAQUE;
  const std::span<const int> runs = DashRuns(state.pen.style);
  // The dash position carries over from one segment to the next, including the closing one, so the
  // pattern does not restart at each vertex.
  std::size_t run = 0;
  int left = runs.empty() ? 0 : runs[0];
  auto plot = [&](int x, int y) {
    bool on = true;
    if (!runs.empty()) {
      // Even runs draw the pen and odd runs are gaps: with PS_DASH, 18 pen pixels, then 6 gap
      // pixels, then again.
      on = run % 2 == 0;
      if (--left == 0) {
        run = (run + 1) % runs.size();
        left = runs[run];
      }
    }
    // Transparent gaps are skipped, and clipped pixels are dropped, only after the dash counter
    // has moved, so both still use up their share of the pattern.
    if (!on && !fillGaps) return;
    if (!clip.Contains(x, y)) return;
    std::uint32_t& pixel = Row(y)[x];
    pixel = kOpaque | ApplyRop2(state.rop2, on ? pen : background, pixel & 0xFFFFFF);
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    WalkLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, plot);
  }
  // A single point has no segment, so closing it draws nothing.
  if (closed && points.size() > 1) {
    WalkLine(points.back().x, points.back().y, points.front().x, points.front().y, plot);
  }
}

void RasterSurface::PaintShapePixels(const DrawState& state, const QRegion& shape, Color color) {
  const ClipMask& clip = ClipFor(state);
  const std::uint32_t word = ColorToRgbWord(color);
  // The clip lies inside the image, so every row and column visited here is valid.
  for (const QRect& r : shape.intersected(clip.region)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = Row(y);
      for (int x = r.left(); x <= r.right(); ++x) {
        row[x] = kOpaque | ApplyRop2(state.rop2, word, row[x] & 0xFFFFFF);
      }
    }
  }
}

void RasterSurface::FillShape(const DrawState& state, const QRegion& shape, const Brush& brush) {
  // A null brush or an empty shape leaves the image untouched; brushes that are not hatched take
  // the solid-colour path.
  if (brush.IsNull() || shape.isEmpty()) return;
  if (brush.style != BS_HATCHED) {
    PaintShapePixels(state, shape, brush.color);
    return;
  }
  const ClipMask& clip = ClipFor(state);
  for (const QRect& r : shape.intersected(clip.region)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = Row(y);
      for (int x = r.left(); x <= r.right(); ++x) {
        std::uint32_t word = 0;
        if (PatternAt(brush, state, x, y, word)) {
          row[x] = kOpaque | ApplyRop2(state.rop2, word, row[x] & 0xFFFFFF);
        }
      }
    }
  }
}

void RasterSurface::Polyline(std::string_view, const DrawState& state,
                             std::span<const Point> points, bool closed) {
  // Only a pen is drawn here, so a null pen or R2_NOP draws nothing.
  if (state.pen.IsNull() || state.rop2 == R2_NOP) return;
  if (ThinPen(state.pen)) {
    StrokeThin(state, points, closed);
  } else {
    WithPainter([&](QPainter& p) { PaintPolyline(p, state, points, closed); });
  }
}

void RasterSurface::Polygon(std::string_view, const DrawState& state,
                            std::span<const Point> points) {
  if (state.rop2 == R2_NOP) return;
  // The fill comes first, so the outline lies on top of it, and it is drawn even when the pen is
  // null. polyFillMode picks winding or odd-even filling.
  FillShape(state,
            QRegion(ToQPolygon(points),
                    state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill),
            state.brush);
  if (state.pen.IsNull()) return;
  if (ThinPen(state.pen)) {
    StrokeThin(state, points, true);
  } else {
    WithPainter([&](QPainter& p) { PaintPolygon(p, state, points, false, true); });
  }
}

void RasterSurface::Rectangle(std::string_view, const DrawState& state, const Rect& box) {
  if (state.rop2 == R2_NOP) return;
  // The box less a one-pixel border on every side: the part a thin pen leaves for the brush.
  const QRect inner(box.left + 1, box.top + 1, box.Width() - 2, box.Height() - 2);
  if (state.pen.IsNull()) {
    // Without a pen the filled area ends one pixel short of the right and bottom edges.
    FillShape(state, QRegion(box.left, box.top, box.Width() - 1, box.Height() - 1),
              state.brush);
    return;
  }
  if (!ThinPen(state.pen)) {
    FillShape(state, QRegion(inner), state.brush);
    WithPainter([&](QPainter& p) { PaintRectangle(p, state, box, false, true); });
    return;
  }
  // A box 2 pixels or less across has no inner part, so all of it takes the pen colour.
  if (box.Width() <= 2 || box.Height() <= 2) {
    PaintShapePixels(state, QRegion(ToQRect(box)), state.pen.color);
    return;
  }
  FillShape(state, QRegion(inner), state.brush);
  // The pen ring is the box minus inner, so fill and outline never share a pixel and each pixel
  // goes through the ROP once.
  PaintShapePixels(state, QRegion(ToQRect(box)).subtracted(QRegion(inner)), state.pen.color);
}

void RasterSurface::Ellipse(std::string_view, const DrawState& state, const Rect& box) {
  if (state.rop2 == R2_NOP) return;
  // The pixel set of the ellipse inscribed in the box.
  const QRegion shape(ToQRect(box), QRegion::Ellipse);
  if (state.pen.IsNull()) {
    FillShape(state, shape, state.brush);
    return;
  }
  // The outline is the rim of the pixel set: pixels with a 4-neighbour outside it.
  const QRegion inside = shape.intersected(shape.translated(1, 0))
                             .intersected(shape.translated(-1, 0))
                             .intersected(shape.translated(0, 1))
                             .intersected(shape.translated(0, -1));
  // The brush fills only the inner pixels, so a thin outline and the fill never overlap.
  FillShape(state, inside, state.brush);
  if (ThinPen(state.pen)) {
    PaintShapePixels(state, shape.subtracted(inside), state.pen.color);
  } else {
    WithPainter([&](QPainter& p) { PaintEllipse(p, state, box, false, true); });
  }
}

void RasterSurface::PatternBlt(std::string_view, const DrawState& state, const Rect& box,
                               const Brush& brush, std::uint32_t rop3) {
  // No source here: the source operand is 0, and the pattern is worked out only when the ROP reads
  // it. A pattern-reading ROP with a null brush draws nothing.
  const std::uint8_t table = Rop3Table(rop3);
  const bool usesPattern = Rop3UsesPattern(rop3);
  if (usesPattern && brush.IsNull()) return;
  const ClipMask& clip = ClipFor(state);
  for (const QRect& r : QRegion(ToQRect(box)).intersected(clip.region)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::uint32_t* row = Row(y);
      for (int x = r.left(); x <= r.right(); ++x) {
        std::uint32_t pattern = 0;
        if (usesPattern && !PatternAt(brush, state, x, y, pattern)) continue;
        row[x] = kOpaque | ApplyRop3(table, pattern, 0, row[x] & 0xFFFFFF);
      }
    }
  }
}

void RasterSurface::SetPixels(std::string_view, const DrawState& state,
                              std::span<const Point> points, Color color) {
  const ClipMask& clip = ClipFor(state);
  // Written directly, with no ROP, but still clipped.
  const std::uint32_t word = kOpaque | ColorToRgbWord(color);
  for (const Point& p : points) {
    if (clip.Contains(p.x, p.y)) Row(p.y)[p.x] = word;
  }
}

void RasterSurface::SetPixelRow(std::string_view, const DrawState& state, Point start,
                                std::span<const Color> colors) {
  const ClipMask& clip = ClipFor(state);
  // A row outside the clip rows gets nothing.
  const int index = start.y - clip.top;
  if (index < 0 || index >= static_cast<int>(clip.rows.size())) return;
  std::uint32_t* row = Row(start.y);
  // Computed in long long, so start.x plus the colour count cannot overflow int.
  const long long end = static_cast<long long>(start.x) + static_cast<long long>(colors.size());
  for (const auto& [a, b] : clip.rows[static_cast<std::size_t>(index)]) {
    // Each clip span is cut to [start.x, end). With start.x = 5 and 4 colours, the range is [5,
    // 9); a span [7, 20) writes x = 7 and 8 from colors[2] and colors[3].
    const long long from = std::max<long long>(a, start.x);
    const long long to = std::min<long long>(b, end);
    for (long long x = from; x < to; ++x) {
      row[x] = kOpaque | ColorToRgbWord(colors[static_cast<std::size_t>(x - start.x)]);
    }
  }
}

Color RasterSurface::GetPixel(Point p) const {
  // Points outside the image give kInvalidColor, and the alpha byte is dropped.
  if (!Bounds().Contains(p)) return kInvalidColor;
  const auto* row = reinterpret_cast<const std::uint32_t*>(image_->constScanLine(p.y));
  return RgbWordToColor(row[p.x] & 0xFFFFFF);
}

void RasterSurface::TextOut(std::string_view, const DrawState& state, Point origin,
                            std::string_view text) {
  WithPainter([&](QPainter& p) {
    QColor unused;
    // Text is always drawn with R2_COPYPEN, whatever state.rop2 holds; the colour it reports is
    // not used.
    PreparePainter(p, state, R2_COPYPEN, &unused);
    DrawTextQt(p, state, origin, text, caps_.logPixelsY);
  });
}

TextLayout RasterSurface::MeasureText(const LogFont& font, std::string_view text) const {
  // Text is measured at the device's logPixelsY, with the image as the paint device, so sizes
  // match what TextOut draws.
  return MeasureTextQt(font, text, caps_.logPixelsY, image_);
}

Size RasterSurface::MeasureTextSize(const LogFont& font, std::string_view text) const {
  return MeasureTextSizeQt(font, text, caps_.logPixelsY, image_);
}

TextMetrics RasterSurface::FontMetrics(const LogFont& font) const {
  return FontMetricsQt(font, caps_.logPixelsY, image_);
}

void RasterSurface::Blit(std::string_view, const DrawState& state, const BlitGeometry& g,
                         const PixelSource& given, std::uint32_t rop3) {
  const std::uint8_t table = Rop3Table(rop3);
  const bool usesPattern = Rop3UsesPattern(rop3);
  if (usesPattern && state.brush.IsNull()) return;
  // Only the destination pixels inside the clip (itself inside the image) are worked out,
  // however far the rectangles reach.
  const BlitAxis across = HorizontalAxis(g);
  const BlitAxis down = VerticalAxis(g);
  const ClipMask& clip = ClipFor(state);
  const QRect box = clip.region.boundingRect();
  // Spans are half-open: the clip box's inclusive right and bottom edges get + 1.
  const Span columns = Intersect(across.dest, Span{box.left(), box.right() + 1});
  const Span rows = Intersect(down.dest, Span{box.top(), box.bottom() + 1});
  if (columns.IsEmpty() || rows.IsEmpty()) return;

  // A blit within the same image reads from a copy, so overlapping areas stay right.
  PixelSource source = given;
  QImage copy;
  const auto* own = image_->constBits();
  // A source whose bits lie inside this image's own buffer, such as one from Pixels() of this
  // surface, is read from a copy; otherwise earlier writes would feed later reads.
  if (source.bits >= own && source.bits < own + image_->sizeInBytes()) {
    copy = image_->copy();
    source.bits = copy.constBits();
  }

  // The source column of each visible destination column; -1 where the source has none.
  std::vector<int> sourceColumns(static_cast<std::size_t>(columns.Length()));
  // Each column's source position is worked out once here and reused for every row.
  for (std::int64_t x = columns.start; x < columns.end; ++x) {
    const std::int64_t sx = across.SourceAt(x);
    sourceColumns[static_cast<std::size_t>(x - columns.start)] =
        sx >= 0 && sx < source.width ? static_cast<int>(sx) : -1;
  }
  const QRect visible(static_cast<int>(columns.start), static_cast<int>(rows.start),
                      static_cast<int>(columns.Length()), static_cast<int>(rows.Length()));
  for (const QRect& r : QRegion(visible).intersected(clip.region)) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const std::int64_t sy = down.SourceAt(y);
      // Destination rows whose source row falls outside the source are left unchanged.
      if (sy < 0 || sy >= source.height) continue;
      std::uint32_t* row = Row(y);
      for (int x = r.left(); x <= r.right(); ++x) {
        const int sx = sourceColumns[static_cast<std::size_t>(x - columns.start)];
        if (sx < 0) continue;
        std::uint32_t pattern = 0;
        // As in PatternBlt, a hatch gap in transparent mode leaves the pixel as it is.
        if (usesPattern && !PatternAt(state.brush, state, x, y, pattern)) continue;
        row[x] = kOpaque |
                 ApplyRop3(table, pattern, source.RgbAt(sx, static_cast<int>(sy)), row[x] & 0xFFFFFF);
      }
    }
  }
}

std::optional<PixelSource> RasterSurface::Pixels() const {
  PixelSource source;
  source.format = PixelSource::Format::Rgb32;
  source.width = image_->width();
  source.height = image_->height();
  // Points at this image's own bits, which Blit recognises when this surface is its own source.
  source.bits = image_->constBits();
  source.stride = image_->bytesPerLine();
  return source;
}

}  // namespace orvale::gdi
