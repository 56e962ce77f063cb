/*
 * Holds one aperture or obstruction outline as a circle, an ellipse or a polygon, with a centre
 * shared by all three kinds. Save builds the geometry from points picked in the image, the setters
 * and Resize and Rotate edit it, Draw traces it on a device context, Find hit-tests a point
 * against it, and the keyword section writes and reads it. Polygon vertices live in Vertex_ from
 * index 1, and each vertex edit recomputes the centre through CenterOfVertices, so SetCenter,
 * Resize and Rotate move or turn the vertices about the current centre. ZeroGeometry clears the
 * scalars whenever the type is set, so fields of the other kinds start at zero.
 */
#include "app/analysis/clsShape.h"

#include <algorithm>
#include <cmath>

#include "app/analysis/LineParser.h"
#include "app/analysis/ModMathLib.h"
#include "app/analysis/OutlineDrawing.h"
#include "app/analysis/KeywordSection.h"
#include "platform/runtime/Markers.h"
#include "platform/runtime/NumberText.h"

namespace orvale {

namespace {

// Largest offset, in the shape's own coordinates, at which Find counts a point as on a vertex, an
// edge or the curve; vertices use a square box of this half-width, edges and curves a distance.
constexpr double kShapeHitTolerance = 3.0;

// Segments of a drawn ellipse: more for larger ellipses and zooms, within these limits.
constexpr std::int32_t kMinEllipseSegments = 20;
constexpr std::int32_t kMaxEllipseSegments = 200;
// Full turn in radians, which Draw divides into the segment count.
constexpr double kEllipseFullTurn = 6.28318530717958;

// Accepts each value from kNone through kPolygon, so the type constants are taken as one unbroken
// range; Save, SetShapeType, LoadFromFile and Find reject anything outside it.
bool IsShapeType(std::int32_t type) {
  return type >= clsShape::kNone && type <= clsShape::kPolygon;
}

// Writes a point as two decimal fields joined by a comma, the form SaveToFile uses for the Center
// and Vertex lines and LoadFromFile reads back as two tokens.
std::string PointField(double x, double y) {
  return FormatDecimalField(x) + "," + FormatDecimalField(y);
}

}  // namespace

// Only records which drawing object this is; the kind chooses the keyword SaveToFile writes and
// leaves the geometry untouched.
void clsShape::Init(std::int32_t DrawingObject) { Kind_ = DrawingObject; }

// Copies only the fields of the source's type plus the centre: a polygon source leaves this
// shape's radii and angle as they were, any other source leaves its vertices, and Kind_ is never
// copied.
void clsShape::Copy(const clsShape& srcShape) {
  ShapeType_ = srcShape.ShapeType_;
  if (ShapeType_ == kPolygon) {
    NumVertices_ = srcShape.NumVertices_;
    Vertex_ = srcShape.Vertex_;
  } else {
    RadiusX_ = srcShape.RadiusX_;
    RadiusY_ = srcShape.RadiusY_;
    Angle_ = srcShape.Angle_;
  }
  CenterX_ = srcShape.CenterX_;
  CenterY_ = srcShape.CenterY_;
}

// The vertex coordinates stay in Vertex_, but nothing reads them through the count once
// NumVertices_ is 0.
void clsShape::ZeroGeometry() {
  CenterX_ = CenterY_ = 0;
  RadiusX_ = RadiusY_ = 0;
  Angle_ = 0;
  NumVertices_ = 0;
}

// Checks every element of Vertex_, in use or not, along with the five scalars.
bool clsShape::AllValuesFinite() const {
  const bool scalars = std::isfinite(CenterX_) && std::isfinite(CenterY_) &&
                       std::isfinite(RadiusX_) && std::isfinite(RadiusY_) &&
                       std::isfinite(Angle_);
  return scalars && std::all_of(Vertex_.begin(), Vertex_.end(), [](const PointD& p) {
           return std::isfinite(p.x) && std::isfinite(p.y);
         });
}

PointD clsShape::CenterOfVertices() const {
  PointD center;
  PolygonCenter(center, Vertex_, NumVertices_);
  // PolygonCenter marks a missing centroid with kNotGivenDouble in x; with no vertices at all that
  // marker is returned as it is.
  if (center.x != kNotGivenDouble || NumVertices_ < 1) return center;
  // A polygon without area (all vertices on one line) has no centroid; the marker as
  // its centre would throw the vertices far away on the next move or turn.
  center = {};
  // Falls back to the mean of the vertices: for (0,0), (2,0) and (4,0) the centre is (2,0).
  for (std::int32_t k = 1; k <= NumVertices_; ++k) {
    center.x += Vertex_[k].x;
    center.y += Vertex_[k].y;
  }
  center.x /= NumVertices_;
  center.y /= NumVertices_;
  return center;
}

// ---------------------------------------------------------------------------------
// Keyword section

bool clsShape::SaveToFile(TextOutput& file) const {
  // Only apertures and obstructions have a section; any other kind writes nothing and reports
  // success.
  const char* keyword = Kind_ == kAperture ? "Aperture" : Kind_ == kObstruction ? "Obstruction"
                                                                                 : nullptr;
  if (!keyword) return true;
  SectionWriter out(file);
  out.Line(keyword);
  out.Line("ShapeType," + FormatWholeField(ShapeType_));
  out.Line("Center," + PointField(CenterX_, CenterY_));
  out.Line("RadiusX," + FormatDecimalField(RadiusX_));
  out.Line("RadiusY," + FormatDecimalField(RadiusY_));
  out.Line("Angle," + FormatDecimalField(Angle_));
  out.Line("NumVertices," + FormatWholeField(NumVertices_));
  // Writes at most kMaxVertices vertex lines even if the count says more, matching the clamp
  // LoadFromFile puts on NumVertices.
  for (std::int32_t k = 1; k <= NumVertices_ && k <= kMaxVertices; ++k)
    out.Line("Vertex," + PointField(Vertex_[k].x, Vertex_[k].y));
  out.Line("EndShape");
  // False when the writer gave up on an output error part way through.
  return !out.Aborted();
}

// Reads key and value pairs line by line until an EndShape key or the end of the source; the
// result is taken only if the type is known and every number is finite, and otherwise problem,
// when not null, gets the reason.
bool clsShape::LoadFromFile(LineSource& file, clsParser& Parser, std::string* problem) {
  // Read into a copy so that a refused section leaves this shape as it was.
  clsShape read = *this;
  // Vertex keys fill Vertex_ from index 1 in the order they appear; this count is separate from
  // the NumVertices key, which alone decides how many vertices are used.
  std::int32_t vertexCount = 0;
  bool ended = false;
  while (!ended && Parser.Readline(file)) {
    // Keys follow one another on a line until an unknown key or the end of the line.
    for (std::string key = LowerKey(Parser.GetToken()); !key.empty();
         key = LowerKey(Parser.GetToken())) {
      if (key == "shapetype") {
        read.ShapeType_ = TokenAsWhole(Parser.GetToken());
      } else if (key == "center") {
        read.CenterX_ = TokenAsReal(Parser.GetToken());
        read.CenterY_ = TokenAsReal(Parser.GetToken());
      } else if (key == "radiusx") {
        read.RadiusX_ = TokenAsReal(Parser.GetToken());
      } else if (key == "radiusy") {
        read.RadiusY_ = TokenAsReal(Parser.GetToken());
      } else if (key == "angle") {
        read.Angle_ = TokenAsReal(Parser.GetToken());
      } else if (key == "numvertices") {
        // Clamped so the stored count never reaches past the vertex array; a stored -3 reads as 0.
        read.NumVertices_ = std::clamp(TokenAsWhole(Parser.GetToken()), 0, kMaxVertices);
      } else if (key == "vertex" && ++vertexCount <= kMaxVertices) {
        read.Vertex_[vertexCount].x = TokenAsReal(Parser.GetToken());
        read.Vertex_[vertexCount].y = TokenAsReal(Parser.GetToken());
      } else {
        // Vertices beyond the 50th are skipped like unknown keys.
        ended = key == "endshape";
        // An unknown key ends its line; reading goes on with the next line unless that key was
        // EndShape.
        break;
      }
    }
  }

  std::string why;
  // A missing EndShape is not an error: a section cut off by the end of the source is still taken
  // if it passes these two checks.
  if (!IsShapeType(read.ShapeType_))
    why = "Unknown shape type " + FormatLong(read.ShapeType_) + " in the shape section.";
  else if (!read.AllValuesFinite())
    why = "A number in the shape section is out of range.";
  if (!why.empty()) {
    if (problem) *problem = why;
    return false;
  }
  *this = read;
  return true;
}

// ---------------------------------------------------------------------------------
// Making and editing

ShapeSaveResult clsShape::Save(std::int32_t DrawingType, std::int32_t npts,
                               std::span<const double> xBuffer,
                               std::span<const double> yBuffer) {
  // Point buffers are indexed from 1. Unknown type, too many vertices and too few buffer elements
  // return before anything changes; every later failure leaves the type at kNone with zeroed
  // geometry.
  if (!IsShapeType(DrawingType)) return ShapeSaveResult::UnknownType;
  std::int32_t needed = 0;  // highest buffer index read
  if (DrawingType == kCircle) needed = std::max(npts, 0);
  if (DrawingType == kEllipse) needed = 3;
  if (DrawingType == kPolygon) {
    if (npts > kMaxVertices) return ShapeSaveResult::TooManyVertices;
    // A polygon of fewer than three points reads no buffer and fails as degenerate below.
    if (npts >= 3) needed = npts;
  }
  // Reading up to index needed takes needed + 1 elements, so an ellipse needs spans of at least 4.
  const auto given = static_cast<std::size_t>(needed) + 1;  // element 0 unused
  if (needed > 0 && (xBuffer.size() < given || yBuffer.size() < given))
    return ShapeSaveResult::MissingPoints;

  ZeroGeometry();
  ShapeType_ = DrawingType;
  // One non-finite input point makes the whole save degenerate before any geometry is stored.
  for (std::int32_t k = 1; k <= needed; ++k) {
    if (!std::isfinite(xBuffer[k]) || !std::isfinite(yBuffer[k])) {
      ShapeType_ = kNone;
      return ShapeSaveResult::Degenerate;
    }
  }

  switch (DrawingType) {
    case kCircle: {
      double minX = kNotGivenDouble, minY = kNotGivenDouble;
      // The maxima start at the lowest value, so that points left of or above the image
      // still give their true box.
      double maxX = -kNotGivenDouble, maxY = -kNotGivenDouble;
      for (std::int32_t k = 1; k <= npts; ++k) {
        minX = std::min(minX, xBuffer[k]);
        maxX = std::max(maxX, xBuffer[k]);
        minY = std::min(minY, yBuffer[k]);
        maxY = std::max(maxY, yBuffer[k]);
      }
      // The circle is the bounding box's centre and half-sizes: points (0,0) and (10,6) give
      // centre (5,3) and radii 5 and 3. Points all on one row or column, such as (1,5) and (4,5),
      // give maxY equal to minY and a degenerate result.
      if (maxX > minX && maxY > minY) {
        CenterX_ = (minX + maxX) / 2;
        CenterY_ = (minY + maxY) / 2;
        RadiusX_ = (maxX - minX) / 2;
        RadiusY_ = (maxY - minY) / 2;
      } else {
        ShapeType_ = kNone;
      }
      break;
    }
    case kEllipse: {
      double cx = 0, cy = 0, r1 = 0, r2 = 0, angle = 0;
      // A false return, for three points that fix no ellipse, leaves the type at kNone.
      if (EllipseFrom3Points(xBuffer[1], yBuffer[1], xBuffer[2], yBuffer[2], xBuffer[3],
                             yBuffer[3], cx, cy, r1, r2, angle)) {
        CenterX_ = cx;
        CenterY_ = cy;
        RadiusX_ = r1;
        RadiusY_ = r2;
        Angle_ = angle;
      } else {
        ShapeType_ = kNone;
      }
      break;
    }
    case kPolygon:
      if (npts >= 3) {
        NumVertices_ = npts;
        for (std::int32_t k = 1; k <= npts; ++k) Vertex_[k] = {xBuffer[k], yBuffer[k]};
        // Taken after the vertices are stored, because CenterOfVertices reads Vertex_.
        const PointD center = CenterOfVertices();
        CenterX_ = center.x;
        CenterY_ = center.y;
      } else {
        ShapeType_ = kNone;
      }
      break;
    default:
      break;
  }
  // A requested kNone also counts as Saved, since nothing above changes the type away from it.
  return ShapeType_ == DrawingType ? ShapeSaveResult::Saved : ShapeSaveResult::Degenerate;
}

void clsShape::GetCenter(double& X, double& Y) const {
  X = CenterX_;
  Y = CenterY_;
}

void clsShape::GetRadii(double& r1, double& r2) const {
  r1 = RadiusX_;
  r2 = RadiusY_;
}

void clsShape::GetVertex(double& X, double& Y, std::int32_t Index) const {
  // An out-of-range index or a non-polygon gives kNotGivenDouble in both outputs.
  if (ShapeType_ == kPolygon && Index >= 1 && Index <= NumVertices_) {
    X = Vertex_[Index].x;
    Y = Vertex_[Index].y;
  } else {
    X = kNotGivenDouble;
    Y = kNotGivenDouble;
  }
}

void clsShape::SetShapeType(std::int32_t i) {
  // An out-of-range type changes nothing; a valid one discards all geometry.
  if (!IsShapeType(i)) return;
  ZeroGeometry();
  ShapeType_ = i;
}

// Stores the radii as given, with no check on sign or finiteness, unlike Resize.
void clsShape::SetRadii(double RX, double RY) {
  RadiusX_ = RX;
  RadiusY_ = RY;
}

void clsShape::SetCenter(double X, double Y) {
  // A polygon's vertices move by the same offset as the centre: moving the centre from (5,5) to
  // (7,4) shifts each vertex by (2,-1). Circles and ellipses only store the new centre.
  if (ShapeType_ == kPolygon) {
    const double dx = X - CenterX_;
    const double dy = Y - CenterY_;
    for (std::int32_t k = 1; k <= NumVertices_; ++k) {
      Vertex_[k].x += dx;
      Vertex_[k].y += dy;
    }
  }
  CenterX_ = X;
  CenterY_ = Y;
}

void clsShape::SetVertex(double X, double Y, std::int32_t Index) {
  if (ShapeType_ != kPolygon || Index < 1 || Index > NumVertices_) return;
  Vertex_[Index] = {X, Y};
  // The centre follows the edited vertex, so a later SetCenter, Resize or Rotate works about the
  // new centroid.
  const PointD center = CenterOfVertices();
  CenterX_ = center.x;
  CenterY_ = center.y;
}

// For circles and ellipses each given radius replaces the stored one. For a polygon, r1 is the new
// distance of vertex Index from the centre and each other vertex moves along its own direction by
// the same ratio: a vertex at 10 with r1 = 20 gives ratio 2, so a vertex at 6 goes to 12; r2 is
// not used.
void clsShape::Resize(double r1, double r2, std::int32_t Index) {
  // A radius that is not a finite number counts as not given.
  const bool giveR1 = r1 != kNotGivenDouble && std::isfinite(r1);
  const bool giveR2 = r2 != kNotGivenDouble && std::isfinite(r2);
  if (ShapeType_ == kCircle || ShapeType_ == kEllipse) {
    if (giveR1) RadiusX_ = r1;
    if (giveR2) RadiusY_ = r2;
    return;
  }
  if (ShapeType_ != kPolygon || !giveR1 || Index < 1 || Index > NumVertices_) return;
  const PointD center{CenterX_, CenterY_};
  const double d0 = Distance(Vertex_[Index], center);
  // A vertex on the centre has no direction and gives no ratio, so nothing changes.
  if (d0 == 0) return;
  auto placeAt = [&](PointD& vertex, double distance) {
    const double a = LineAngleQuadrant(vertex, center);
    // Screen y grows downward, hence the minus on the sine term.
    vertex = {CenterX_ + distance * std::cos(a), CenterY_ - distance * std::sin(a)};
  };
  placeAt(Vertex_[Index], r1);
  // The ratio is measured from the placed vertex rather than taken as r1 / d0, so the others scale
  // to where that vertex actually landed.
  const double k = Distance(Vertex_[Index], center) / d0;
  for (std::int32_t j = 1; j <= NumVertices_; ++j)
    if (j != Index) placeAt(Vertex_[j], k * Distance(Vertex_[j], center));
}

void clsShape::Rotate(double da) {
  // A non-finite turn is ignored, and a circle is left as it is.
  if (!std::isfinite(da)) return;
  if (ShapeType_ == kEllipse) {
    double angle = Angle_ + da;
    // Fold by whole half turns into -pi/2..pi/2 in one step, whatever the turn; an
    // ellipse turned by pi is the same ellipse.
    if (std::fabs(angle) > kHalfPi) angle = std::remainder(angle, kPi);
    // For example 1.2 plus 0.8 gives 2.0, past pi/2, which is stored as 2.0 - pi, about -1.14.
    Angle_ = angle;
  } else if (ShapeType_ == kPolygon) {
    const double c = std::cos(da);
    const double s = std::sin(da);
    for (std::int32_t k = 1; k <= NumVertices_; ++k) {
      const double dx = Vertex_[k].x - CenterX_;
      const double dy = Vertex_[k].y - CenterY_;
      // Turns each vertex about the centre with y pointing down: a vertex one unit right of the
      // centre with da = pi/2 ends one unit above it.
      Vertex_[k] = {CenterX_ + dx * c + dy * s, CenterY_ - dx * s + dy * c};
    }
  }
}

// ---------------------------------------------------------------------------------
// Drawing

void clsShape::Draw(gdi::DeviceContext& hDC, double ScaleFactor, double offsetx,
                    double offsety, bool XORPen) const {
  // Maps image coordinates to device pixels by subtracting the offsets and multiplying by
  // ScaleFactor. The pen object is made before the checks, so it lives across every return below.
  const ScreenMapping screen{ScaleFactor, offsetx, offsety};
  ScopedOutlinePen pen(hDC, XORPen);
  if (!screen.IsUsable() || !AllValuesFinite()) return;

  if (ShapeType_ == kCircle) {
    // A zero radius draws nothing.
    if (RadiusX_ == 0 || RadiusY_ == 0) return;
    // The +1 on the right and bottom corners makes the box take in its last pixel column and row.
    hDC.Ellipse(RoundToInt32((CenterX_ - offsetx - RadiusX_) * ScaleFactor),
                RoundToInt32((CenterY_ - offsety - RadiusY_) * ScaleFactor),
                RoundToInt32((CenterX_ - offsetx + RadiusX_) * ScaleFactor + 1),
                RoundToInt32((CenterY_ - offsety + RadiusY_) * ScaleFactor + 1));
  } else if (ShapeType_ == kEllipse) {
    // More segments for larger ellipses and zooms: scale 4 with a largest radius of 100 gives 2 *
    // 100 * 0.25 = 50, then clamped to 20..200.
    const std::int32_t n =
        std::clamp(RoundToInt32(std::sqrt(ScaleFactor) * std::max(RadiusX_, RadiusY_) * 0.25),
                   kMinEllipseSegments, kMaxEllipseSegments);
    const double c = std::cos(Angle_);
    const double s = std::sin(Angle_);
    const double step = kEllipseFullTurn / n;
    auto pointAt = [&](double t) {
      const double u = RadiusX_ * std::cos(t);
      const double v = RadiusY_ * std::sin(t);
      return screen.Map(CenterX_ + u * c + v * s, CenterY_ - u * s + v * c);
    };
    const gdi::Point start = pointAt(0);
    hDC.MoveTo(start.x, start.y);
    // Runs to k = n so the last point, at a full turn, lands back on the start and closes the
    // outline.
    for (std::int32_t k = 1; k <= n; ++k) {
      const gdi::Point p = pointAt(k * step);
      hDC.LineTo(p.x, p.y);
    }
  } else if (ShapeType_ == kPolygon && NumVertices_ > 0) {
    // Starting at the last vertex makes the first LineTo draw the closing edge to vertex 1.
    const gdi::Point last = screen.Map(Vertex_[NumVertices_].x, Vertex_[NumVertices_].y);
    hDC.MoveTo(last.x, last.y);
    for (std::int32_t k = 1; k <= NumVertices_; ++k) {
      const gdi::Point p = screen.Map(Vertex_[k].x, Vertex_[k].y);
      hDC.LineTo(p.x, p.y);
    }
  }
}

// ---------------------------------------------------------------------------------
// Hit test

void clsShape::Find(double X, double Y, std::int32_t& ShapeTypeFound,
                    std::int32_t& ShapeData) const {
  // With an out-of-range type both outputs are left as the caller set them; otherwise they are
  // reset first, so no hit reads as ShapeTypeFound 0.
  if (!IsShapeType(ShapeType_)) return;
  ShapeTypeFound = 0;
  ShapeData = kNotGivenLong;
  if (ShapeType_ == kNone) return;

  if (ShapeType_ == kPolygon) {
    // Vertices are tried first, so a point near a corner reports the vertex rather than either
    // edge.
    for (std::int32_t k = 1; k <= NumVertices_; ++k) {
      if (std::fabs(X - Vertex_[k].x) <= kShapeHitTolerance &&
          std::fabs(Y - Vertex_[k].y) <= kShapeHitTolerance) {
        ShapeTypeFound = kFoundVertex;
        ShapeData = k;
        return;
      }
    }
    // Edge k runs from vertex k to vertex k+1, and the last edge back to vertex 1; ShapeData
    // returns that k.
    for (std::int32_t k = 1; k <= NumVertices_; ++k) {
      const PointD& a = Vertex_[k];
      const PointD& b = Vertex_[k == NumVertices_ ? 1 : k + 1];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double dd = dx * dx + dy * dy;
      if (dd == 0) return;
      const double px = X - a.x;
      const double py = Y - a.y;
      // t is the position of the projection along the edge's line and (qx, qy) the perpendicular
      // offset from that line to the point, whose squared length is compared with the squared
      // tolerance.
      const double t = (px * dx + py * dy) / dd;
      const double qx = px - t * dx;
      const double qy = py - t * dy;
      if (qx * qx + qy * qy <= kShapeHitTolerance * kShapeHitTolerance) {
        ShapeTypeFound = kFoundEdge;
        ShapeData = k;
        return;
      }
    }
    return;
  }

  // With a zero radius only the exact centre is a hit.
  if (RadiusX_ == 0 || RadiusY_ == 0) {
    if (X == CenterX_ && Y == CenterY_) ShapeTypeFound = ShapeType_;
    return;
  }
  const double r = Distance({X, Y}, {CenterX_, CenterY_});
  double theta;
  // theta is the point's polar angle with y flipped to point up, as in Rotate; straight above the
  // centre is pi/2.
  if (X == CenterX_)
    theta = Y <= CenterY_ ? kHalfPi : -kHalfPi;
  else
    theta = -std::atan((Y - CenterY_) / (X - CenterX_));
  const double phi = theta - Angle_;
  const double rx2 = RadiusX_ * RadiusX_;
  const double ry2 = RadiusY_ * RadiusY_;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  // rho is the ellipse's radius at angle phi from its own axes; for a circle with both radii 10 it
  // is 10 at every angle, so points from 7 to 13 from the centre are hits.
  const double rho = std::sqrt(rx2 * ry2 / (ry2 * c * c + rx2 * s * s));
  if (std::fabs(r - rho) <= kShapeHitTolerance) ShapeTypeFound = ShapeType_;
}

}  // namespace orvale
