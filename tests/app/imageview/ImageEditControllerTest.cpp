/*
 * Tests ImageEditController's mouse and key handling on a document shown through ViewFixture, with
 * every position in picture-area pixels. Play feeds a list of Steps, in order, to the controller's
 * MouseDown, MouseMove, MouseUp, KeyDown and KeyUp, and StartDrawing sets the same fields the
 * toolbox sets before an object is clicked out. The tests then read back the document's shapes,
 * grid and fringe centres, its DocDirty and AnalysisValid flags, the calls logged by the fixture's
 * toolbox and frame, the cursor keys set on the port, and through ShowsFreshPaint whether the
 * picture matches a fresh paint. Cases cover drawing by clicks, moving, resizing and turning with
 * Shift or Ctrl, dragging and deleting centres, panning and zooming in view mode, and the status
 * bar and pop-up.
 */
#include "app/imageview/ImageEditController.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "app/document/LineWidth.h"
#include "platform/gdi/ImageDeviceContext.h"
#include "platform/runtime/NumberText.h"
#include "samples/SampleMirror.h"
#include "tests/app/imageview/ImageViewTestSupport.h"

namespace orvale {
namespace {

using testing::ViewFixture;

// One step of a mouse or key scenario, in picture-area pixels.
struct Step {
  // Which controller call Play makes for this step.
  enum Act { Down, Move, Up, KeyDown, KeyUp } act;
  double x = 0;
  double y = 0;
  // Modifier bits passed with the call, such as modifier::kShift or modifier::kCtrl.
  std::int32_t shift = 0;
  std::int32_t button = mousebutton::kLeft;  // for moves: the buttons held
  // Key code, used only by KeyDown and KeyUp steps.
  std::int32_t key = 0;
};

Step Press(double x, double y, std::int32_t shift = 0) { return {Step::Down, x, y, shift}; }
Step Drag(double x, double y, std::int32_t shift = 0) { return {Step::Move, x, y, shift}; }
// Button 0 means no button is held, so the move is a hover rather than a drag.
Step Hover(double x, double y, std::int32_t shift = 0) { return {Step::Move, x, y, shift, 0}; }
Step Release(double x, double y, std::int32_t shift = 0) { return {Step::Up, x, y, shift}; }
Step RightPress(double x, double y) { return {Step::Down, x, y, 0, mousebutton::kRight}; }
// Key steps carry no position, so x and y stay 0.
Step KeyRelease(std::int32_t key, std::int32_t shift = 0) { return {Step::KeyUp, 0, 0, shift, 0, key}; }

// Steps run strictly in list order, so a scenario can interleave presses, moves, releases and keys
// as a user would.
void Play(ImageEditController& editor, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    switch (s.act) {
      case Step::Down: editor.MouseDown(s.button, s.shift, s.x, s.y); break;
      case Step::Move: editor.MouseMove(s.button, s.shift, s.x, s.y); break;
      case Step::Up: editor.MouseUp(s.button, s.shift, s.x, s.y); break;
      case Step::KeyDown: editor.KeyDown(s.key, s.shift); break;
      case Step::KeyUp: editor.KeyUp(s.key, s.shift); break;
    }
  }
}

// Press and release at the same point with the same modifiers, so nothing is dragged.
void Click(ImageEditController& editor, double x, double y, std::int32_t shift = 0) {
  Play(editor, {Press(x, y, shift), Release(x, y, shift)});
}

// What the toolbox does to start drawing an object.
void StartDrawing(ImageEditController& editor, std::int32_t object, std::int32_t type,
                  std::int32_t clicks) {
  // Clears earlier clicks first, so they cannot count towards the new object's click total.
  editor.ClearMouseClickBuffer();
  editor.newDrawingObject = object;
  editor.newDrawingType = type;
  editor.newMouseClicks = clicks;
}

// A grid 10 units wide with 2 by 2 cells is 5 cells across, which sets the whole-cell steps of a
// grid resize.
void GiveGridSizes(clsGrid& grid) {
  grid.GridPhysicalWidth = 10;
  grid.CellPhysicalWidth = 2;
  grid.CellPhysicalHeight = 2;
}

void SetCircle(clsShape& shape, double cx, double cy, double r) {
  shape.SetShapeType(clsShape::kCircle);
  shape.SetCenter(cx, cy);
  shape.SetRadii(r, r);
}

// A new order is inserted with 1-based arrays whose element 0 is unused; an existing order gets
// the point appended at its index.
void AddCenter(clsDocument& doc, std::int32_t order, double x, double y) {
  std::int32_t index = doc.Fringes.GetFringeIndex(order);
  if (index == kNoOrder) {
    std::vector<double> xs{0, x}, ys{0, y};
    doc.Fringes.InsertOrder(order, 1, xs, ys);
  } else {
    doc.Fringes.AddCenter(order, x, y, index);
  }
}

// A document with a current fit and nothing unsaved.
void MarkClean(clsDocument& doc) {
  // Lets a test see an edit set DocDirty and, where it should, clear AnalysisValid.
  doc.DocDirty = false;
  doc.AnalysisValid = true;
}

class EditTest : public ::testing::Test {
 protected:
  EditTest() : f(200, 200, 200, 200) {}  // 1:1, so screen pixels are image pixels
  ViewFixture f;
};

// --- Defining objects by clicks ---

TEST_F(EditTest, ClicksDefineEachObjectAndReturnToFringeCentres) {
  // Each case: the object and shape type to draw, the clicks needed, the points clicked, and a
  // check that holds once the object is made.
  struct Case {
    const char* what;
    std::int32_t object, type, clicks;
    std::vector<PointD> points;
    std::function<bool(const clsDocument&)> made;
  };
  const Case cases[] = {
      {"circle aperture", drawing::kAperture, 1, 4, {{60, 100}, {140, 100}, {100, 60}, {100, 140}},
       [](const clsDocument& d) {
         double r1 = 0, r2 = 0;
         d.Aperture.GetRadii(r1, r2);
         // The four clicks lie on a circle about (100,100), so both radii must come out 40.
         return d.Aperture.GetShapeType() == clsShape::kCircle && r1 == 40 && r2 == 40;
       }},
      {"ellipse obstruction", drawing::kObstruction, 2, 3, {{60, 100}, {140, 100}, {100, 80}},
       [](const clsDocument& d) { return d.Obstruction.GetShapeType() == clsShape::kEllipse; }},
      {"polygon closed near its first point", drawing::kAperture, 3, 50,
       {{50, 50}, {150, 50}, {150, 150}, {50, 150}, {52, 47}},
       [](const clsDocument& d) {
         // The fifth click, (52,47), lands near the first, (50,50), and closes the outline without
         // adding a vertex, leaving 4.
         return d.Aperture.GetShapeType() == clsShape::kPolygon && d.Aperture.GetVertices() == 4;
       }},
      {"grid", drawing::kGrid, 3, 2, {{40, 40}, {140, 150}},
       [](const clsDocument& d) {
         // Cells given as 2 by 2 are square, and the expected height equals the width, 100, though
         // the clicks span 110 down.
         return d.Grid.UpperLeftX == 40 && d.Grid.PixelSizeX == 100 && d.Grid.PixelSizeY == 100;
       }},
      {"fringe centre", drawing::kFringeCenters, 0, 1, {{30, 40}},
       [](const clsDocument& d) {
         // One click with object kFringeCenters adds one tick to order 1.
         std::int32_t index = kNoOrder;
         return d.Fringes.GetNumTicks(1, index) == 1;
       }},
  };
  for (const Case& c : cases) {
    ViewFixture v(200, 200, 200, 200);
    GiveGridSizes(v.doc->Grid);
    MarkClean(*v.doc);
    StartDrawing(v.editor, c.object, c.type, c.clicks);
    for (const PointD& p : c.points) {
      // The check must fail before every click, so no object is made early.
      EXPECT_FALSE(c.made(*v.doc)) << c.what << ": made before its last click";
      Click(v.editor, p.x, p.y);
    }
    EXPECT_TRUE(c.made(*v.doc)) << c.what;
    EXPECT_TRUE(v.doc->DocDirty) << c.what;
    // After any object the controller goes back to one-click fringe centres with an empty click
    // buffer.
    EXPECT_EQ(v.editor.newDrawingObject, drawing::kFringeCenters) << c.what;
    EXPECT_EQ(v.editor.newMouseClicks, 1) << c.what;
    EXPECT_EQ(v.editor.ClickCount(), 0) << c.what;
    const bool drewShape = c.object != drawing::kFringeCenters;
    // Only outlines and the grid call SetControls on the toolbox; a fringe centre leaves the
    // toolbox alone.
    EXPECT_EQ(v.toolbox.calls == std::vector<std::string>{"SetControls 1 1 1"}, drewShape) << c.what;
    EXPECT_TRUE(v.ShowsFreshPaint()) << c.what;
  }
}

// Once an outline or the grid is made, a click adds a fringe centre again: the cursor and
// the status say so at once, for what lies under the mouse (the new outline, where the last
// click was) and wherever the mouse goes next, without a stale "Click 4 points ...".
TEST_F(EditTest, AMadeObjectLeavesTheCursorAndStatusOfAFringeCentreClick) {
  struct Case {
    const char* what;
    std::int32_t object, type, clicks;
    std::vector<PointD> points;
    // Shown in status panel 1 from the first ChangeMouseIcon, before any click.
    const char* drawing;  // the status while the points are clicked
    const char* over;     // the status over the last click, once the object is made
  };
  const Case cases[] = {
      {"circle aperture", drawing::kAperture, clsShape::kCircle, 4,
       {{60, 100}, {140, 100}, {100, 60}, {100, 140}}, "Click 4 points to define a circle.",
       "Drag mouse to move aperture."},
      {"ellipse obstruction", drawing::kObstruction, clsShape::kEllipse, 3, {{60, 100}, {140, 100}, {100, 80}},
       "Click 3 points to define an ellipse.", "Drag mouse to move obstruction."},
      {"polygon closed near its first point", drawing::kAperture, clsShape::kPolygon, 50,
       {{50, 50}, {150, 50}, {150, 150}, {50, 150}, {52, 47}},
       "Click points to define a polygon. Click near first point too finish.",
       "Drag mouse to move aperture vertex."},
      {"grid", drawing::kGrid, clsShape::kPolygon, 2, {{40, 40}, {140, 140}}, "Click 2 points to define the grid.",
       "Drag mouse to move grid."},
      {"grid whose last click lies off its square cells", drawing::kGrid, clsShape::kPolygon, 2,
       {{40, 40}, {140, 150}}, "Click 2 points to define the grid.", "Click to add a fringe center."},
      {"ellipse of three points on a line: none made", drawing::kAperture, clsShape::kEllipse, 3,
       {{50, 100}, {100, 100}, {150, 100}}, "Click 3 points to define an ellipse.", "Click to add a fringe center."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture v(200, 200, 200, 200);
    GiveGridSizes(v.doc->Grid);
    StartDrawing(v.editor, c.object, c.type, c.clicks);
    // Refreshes the cursor and status for the drawing just started, without a mouse event.
    v.editor.ChangeMouseIcon(0);
    EXPECT_EQ(v.frame.panels[1], c.drawing);
    for (const PointD& p : c.points) Click(v.editor, p.x, p.y);
    ASSERT_EQ(v.editor.newDrawingObject, drawing::kFringeCenters);
    EXPECT_EQ(v.frame.panels[1], c.over);
    // A hover far from every object, where only a fringe centre can be added.
    Play(v.editor, {Hover(12, 188)});
    EXPECT_EQ(v.frame.panels[1], "Click to add a fringe center.");
    // An empty cursor key is the one expected away from any object.
    EXPECT_EQ(v.port.cursorKeys.back(), "");
  }
}

TEST_F(EditTest, PolygonNeedsMoreThanThreeClicksToClose) {
  StartDrawing(f.editor, drawing::kAperture, clsShape::kPolygon, 50);
  Click(f.editor, 50, 50);
  Click(f.editor, 150, 50);
  Click(f.editor, 51, 52);  // near the first, but only the third click
  EXPECT_EQ(f.editor.ClickCount(), 3);
  EXPECT_EQ(f.editor.newDrawingObject, drawing::kAperture);
  Click(f.editor, 150, 150);
  Click(f.editor, 54, 50);  // 4 away: not close enough
  EXPECT_EQ(f.editor.ClickCount(), 5);
  // Per this test, (47,53) is near enough to close, unlike (54,50); the outline keeps the five
  // clicks before it.
  Click(f.editor, 47, 53);
  // Vertices (50,50), (150,50), (51,52), (150,150) and (54,50): the third click stayed a vertex
  // because it was too early to close.
  EXPECT_EQ(f.doc->Aperture.GetVertices(), 5);
  double x = 0, y = 0;
  f.doc->Aperture.GetVertex(x, y, 5);
  EXPECT_EQ(x, 54);  // the closing click itself is not a vertex
}

TEST_F(EditTest, CollinearClicksGiveNoApertureAndEnableTheToolbox) {
  StartDrawing(f.editor, drawing::kAperture, clsShape::kEllipse, 3);
  for (double x : {50.0, 100.0, 150.0}) Click(f.editor, x, 100);
  // Three points on one line fit no ellipse, so the aperture stays kNone, yet the toolbox is still
  // enabled.
  EXPECT_EQ(f.doc->Aperture.GetShapeType(), clsShape::kNone);
  EXPECT_EQ(f.toolbox.calls, (std::vector<std::string>{"SetControls 1 1 1"}));
  EXPECT_EQ(f.editor.newDrawingObject, drawing::kFringeCenters);
  // The screen pointer is cleared, as for any finished drawing.
  EXPECT_EQ(f.frame.screenPointer, "");
}

// --- What a press with Shift or Ctrl does ---

TEST_F(EditTest, ModifiersOnPressChooseTheOperationOrFallBack) {
  struct Case {
    const char* what;
    std::function<void(ViewFixture&)> setup;
    PointD at;
    std::int32_t shift;
    std::function<void(ViewFixture&)> check;
  };
  const auto polygon = [](ViewFixture& v) {
    std::vector<double> xs{0, 50, 150, 150, 50}, ys{0, 50, 50, 150, 150};
    v.doc->Aperture.Save(clsShape::kPolygon, 4, xs, ys);
  };
  const auto grid = [](ViewFixture& v) {
    GiveGridSizes(v.doc->Grid);
    v.doc->Grid.SetBounds(40, 40, 140, 140);
  };
  const auto circle = [](ViewFixture& v) { SetCircle(v.doc->Aperture, 100, 100, 40); };
  const auto centre = [](ViewFixture& v) { AddCenter(*v.doc, 7, 30, 30); };
  // Returns a check that the grid's upper left moved by (dx,dy) while its size stayed 100.
  const auto gridMovedBy = [](double dx, double dy) {
    return [dx, dy](ViewFixture& v) {
      EXPECT_EQ(v.doc->Grid.UpperLeftX, 40 + dx);
      EXPECT_EQ(v.doc->Grid.UpperLeftY, 40 + dy);
      EXPECT_EQ(v.doc->Grid.PixelSizeX, 100);
      EXPECT_TRUE(v.doc->DocDirty);
      EXPECT_TRUE(v.doc->AnalysisValid);  // the grid is evaluated again on Apply
    };
  };
  const Case cases[] = {
      {"Shift on a polygon body moves it", polygon, {100, 50}, modifier::kShift,
       [](ViewFixture& v) {
         double x = 0, y = 0;
         v.doc->Aperture.GetVertex(x, y, 1);
         // The press on the top edge moves the whole outline by (10,5), so vertex 1 goes from
         // (50,50) to (60,55).
         EXPECT_EQ(x, 60);
         EXPECT_EQ(y, 55);
       }},
      {"Shift on the grid's edge moves it", grid, {90, 40}, modifier::kShift, gridMovedBy(10, 5)},
      {"Ctrl on the grid moves it", grid, {40, 40}, modifier::kCtrl, gridMovedBy(10, 5)},
      {"Shift on a grid corner resizes it in whole cells", grid, {140, 140}, modifier::kShift,
       [](ViewFixture& v) {
         EXPECT_EQ(v.doc->Grid.UpperLeftX, 40);  // the opposite corner stays
         // Dragging corner (140,140) to (150,145) gives a width of 110, 5 cells of 22 at the 10/2
         // ratio, and a height of 4 cells of 22.
         EXPECT_EQ(v.doc->Grid.PixelSizeX, 110);
         EXPECT_EQ(v.doc->Grid.PixelSizeY, 88);  // 4 cells of 22
         EXPECT_TRUE(v.doc->DocDirty);
         EXPECT_TRUE(v.doc->AnalysisValid);
       }},
      {"Ctrl on a circle moves it", circle, {140, 100}, modifier::kCtrl,
       [](ViewFixture& v) {
         double x = 0, y = 0;
         v.doc->Aperture.GetCenter(x, y);
         // A press on the circle's edge with Ctrl moves its centre from (100,100) by the drag.
         EXPECT_EQ(x, 110);
         EXPECT_EQ(y, 105);
       }},
      {"Shift on a centre selects its order only", centre, {30, 30}, modifier::kShift,
       [](ViewFixture& v) {
         // Shift on a centre only selects its order in the toolbox; the centre stays put and the
         // document stays clean.
         EXPECT_EQ(v.toolbox.calls, (std::vector<std::string>{"SelectOrder 7"}));
         double x = 0, y = 0;
         std::int32_t index = kNoOrder;
         v.doc->Fringes.GetCenter(7, 1, x, y, index);
         EXPECT_EQ(x, 30);
         EXPECT_FALSE(v.doc->DocDirty);
       }},
      {"Ctrl on a centre deletes it and marks the document", centre, {30, 30}, modifier::kCtrl,
       [](ViewFixture& v) {
         // Ctrl on a centre deletes it, and the fit is no longer valid.
         EXPECT_EQ(v.doc->Fringes.TotalNumTicks(), 0);
         EXPECT_TRUE(v.doc->DocDirty);
         EXPECT_FALSE(v.doc->AnalysisValid);
       }},
      {"Ctrl-drag on a centre while drawing a shape does nothing",
       [centre](ViewFixture& v) {
         centre(v);
         StartDrawing(v.editor, drawing::kAperture, clsShape::kCircle, 4);
       },
       {30, 30}, modifier::kCtrl,
       [](ViewFixture& v) {
         // While a shape is being drawn, Ctrl on a centre neither moves nor deletes it.
         double x = 0, y = 0;
         std::int32_t index = kNoOrder;
         v.doc->Fringes.GetCenter(7, 1, x, y, index);
         EXPECT_EQ(x, 30);
         EXPECT_EQ(v.doc->Fringes.TotalNumTicks(), 1);
         EXPECT_FALSE(v.doc->DocDirty);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewFixture v(200, 200, 200, 200);
    c.setup(v);
    MarkClean(*v.doc);
    // Paints first, so ShowsFreshPaint compares against a picture that was already drawn before
    // the drag.
    v.editor.PaintImage();
    // The press, two drags and release add up to a drag of (10,5) from the press point.
    Play(v.editor, {Press(c.at.x, c.at.y, c.shift), Drag(c.at.x + 4, c.at.y + 2, c.shift),
                   Drag(c.at.x + 10, c.at.y + 5, c.shift), Release(c.at.x + 10, c.at.y + 5, c.shift)});
    c.check(v);
    // The release ends the operation, leaving nothing selected.
    EXPECT_EQ(v.editor.SelectedObject().Kind, ImageObject::kNothing);
    EXPECT_TRUE(v.ShowsFreshPaint());
  }
}

// --- Resizing ---

TEST_F(EditTest, CircleResizeKeepsTheOppositeEdge) {
  SetCircle(f.doc->Aperture, 100, 100, 40);
  // Shift on the right edge grows only the grabbed radius: a drag of 10 adds 5 to r1 and moves the
  // centre 5, so the left edge stays at 60.
  Play(f.editor, {Press(140, 100, modifier::kShift), Drag(150, 100, modifier::kShift),
                 Release(150, 100, modifier::kShift)});
  double cx = 0, cy = 0, r1 = 0, r2 = 0;
  f.doc->Aperture.GetCenter(cx, cy);
  f.doc->Aperture.GetRadii(r1, r2);
  EXPECT_EQ(r1, 45);
  EXPECT_EQ(cx, 105);
  // The other radius keeps its 40.
  EXPECT_EQ(r2, 40);
  EXPECT_EQ(cx - r1, 60);  // the left edge stayed
}

// For turned ellipses, both axes, both ends, growing and shrinking: the end of the
// grabbed axis opposite the press stays where it was.
TEST_F(EditTest, EllipseResizeKeepsTheOppositeEndOfTheGrabbedAxis) {
  constexpr double kCx = 100, kCy = 100, kR1 = 50, kR2 = 25;
  // Angles on both sides of zero, so a sign error in either axis direction would show.
  for (const double degrees : {-60.0, -30.0, 0.0, 30.0, 60.0}) {
    const double theta = degrees * std::numbers::pi / 180;
    // Axis directions in image pixels (y down; the angle turns counter-clockwise).
    const PointD axes[3] = {{}, {std::cos(theta), -std::sin(theta)}, {std::sin(theta), std::cos(theta)}};
    for (const int axis : {1, 2}) {
      const double radius = axis == 1 ? kR1 : kR2;
      const PointD u = axes[axis];
      for (const double end : {1.0, -1.0}) {
        // Positive steps push the grabbed end outwards along its axis, negative ones pull it in.
        for (const double step : {8.0, -8.0}) {  // outwards, inwards
          SCOPED_TRACE(::testing::Message() << degrees << " deg, axis " << axis << ", end "
                                            << end << ", step " << step);
          ViewFixture v(200, 200, 200, 200);
          clsShape& e = v.doc->Aperture;
          e.SetShapeType(clsShape::kEllipse);
          e.SetCenter(kCx, kCy);
          e.SetRadii(kR1, kR2);
          e.SetAngle(theta);
          // The press lands on the grabbed end of the axis, on the side given by `end`.
          const PointD press{kCx + end * radius * u.x, kCy + end * radius * u.y};
          const PointD to{press.x + end * step * u.x, press.y + end * step * u.y};
          // The end that must not move.
          const PointD opposite{kCx - end * radius * u.x, kCy - end * radius * u.y};
          Play(v.editor, {Press(press.x, press.y, modifier::kShift),
                         Drag(to.x, to.y, modifier::kShift), Release(to.x, to.y, modifier::kShift)});
          double cx = 0, cy = 0, r1 = 0, r2 = 0;
          e.GetCenter(cx, cy);
          e.GetRadii(r1, r2);
          const double r = axis == 1 ? r1 : r2;
          // With the opposite end fixed, the radius changes by half the step: 50 + 8/2 = 54, and
          // the centre shifts by 4 along the axis.
          EXPECT_NEAR(r, radius + step / 2, 1e-9);
          // The axis not grabbed keeps its radius.
          EXPECT_NEAR(axis == 1 ? r2 : r1, axis == 1 ? kR2 : kR1, 1e-12);
          EXPECT_NEAR(cx - end * r * u.x, opposite.x, 1e-9);
          EXPECT_NEAR(cy - end * r * u.y, opposite.y, 1e-9);
        }
      }
    }
  }
}

TEST_F(EditTest, ShiftPressedDuringAMoveResizesFromThereWithoutAJump) {
  SetCircle(f.doc->Aperture, 100, 100, 40);
  // The move is measured from the press, so the centre is at 110.
  Play(f.editor, {Press(140, 100), Drag(150, 100)});  // moved by 10
  double cx = 0, cy = 0, r1 = 0, r2 = 0;
  f.doc->Aperture.GetCenter(cx, cy);
  ASSERT_EQ(cx, 110);
  Play(f.editor, {Drag(150, 100, modifier::kShift)});  // Shift comes in: nothing jumps
  f.doc->Aperture.GetCenter(cx, cy);
  f.doc->Aperture.GetRadii(r1, r2);
  EXPECT_EQ(cx, 110);
  EXPECT_EQ(r1, 40);
  // From centre 110, radius 40, the right edge goes 150 to 160 while the left stays at 70: radius
  // 45, centre 115.
  Play(f.editor, {Drag(160, 100, modifier::kShift), Release(160, 100, modifier::kShift)});
  f.doc->Aperture.GetCenter(cx, cy);
  f.doc->Aperture.GetRadii(r1, r2);
  EXPECT_EQ(r1, 45);
  EXPECT_EQ(cx, 115);
}

TEST_F(EditTest, PolygonVertexResizeScalesTheOutline) {
  std::vector<double> xs{0, 50, 150, 150, 50}, ys{0, 50, 50, 150, 150};
  // A square of four vertices about (100,100), given in 1-based arrays.
  f.doc->Aperture.Save(clsShape::kPolygon, 4, xs, ys);
  Play(f.editor, {Press(150, 150, modifier::kShift), Drag(160, 160, modifier::kShift),
                 Release(160, 160, modifier::kShift)});
  double x = 0, y = 0;
  f.doc->Aperture.GetVertex(x, y, 1);
  // The corner's distance from (100,100) goes from 50√2 to 60√2, so vertex 1, (50,50), ends 60√2
  // from the centre.
  EXPECT_NEAR(std::hypot(x - 100, y - 100), std::hypot(60.0, 60.0), 1e-9);  // scaled by 1.2
}

TEST_F(EditTest, CtrlDragTurnsAnEllipse) {
  f.doc->Aperture.SetShapeType(clsShape::kEllipse);
  f.doc->Aperture.SetCenter(100, 100);
  f.doc->Aperture.SetRadii(50, 25);
  f.doc->Aperture.SetAngle(0);
  // From the right end of the long axis a quarter turn up, counter-clockwise.
  Play(f.editor, {Press(150, 100, modifier::kCtrl), Drag(150, 90, modifier::kCtrl),
                 Drag(100, 50, modifier::kCtrl), Release(100, 50, modifier::kCtrl)});
  EXPECT_NEAR(std::fabs(f.doc->Aperture.GetAngle()), std::numbers::pi / 2, 1e-9);
  // Turning the aperture invalidates the analysis mask.
  EXPECT_FALSE(f.doc->ZAnalysis.MaskValid);
}

// --- Fringe centres ---

TEST_F(EditTest, DraggedCentreMovesInsideAndIsDeletedOutsideTheImage) {
  // Two centres of order 3: the first is dragged, the second dragged off the picture.
  AddCenter(*f.doc, 3, 30, 30);
  AddCenter(*f.doc, 3, 60, 30);
  MarkClean(*f.doc);
  // The centre follows the drag to (35,40), and the fit is marked stale.
  Play(f.editor, {Press(30, 30), Drag(35, 40), Release(35, 40)});
  double x = 0, y = 0;
  std::int32_t index = kNoOrder;
  f.doc->Fringes.GetCenter(3, 1, x, y, index);
  EXPECT_EQ(x, 35);
  EXPECT_EQ(y, 40);
  EXPECT_TRUE(f.doc->DocDirty);
  EXPECT_FALSE(f.doc->AnalysisValid);

  Play(f.editor, {Press(60, 30), Drag(60, 10)});
  // Mid-drag the centre is still the selected object.
  EXPECT_EQ(f.editor.SelectedObject().Kind, ImageObject::kFringeCenter);
  Play(f.editor, {Drag(60, -5)});  // off the image: gone, and the drag ends
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 1);
  EXPECT_EQ(f.editor.SelectedObject().Kind, ImageObject::kNothing);
  // The release after the drag has already ended must leave the picture as a fresh paint would.
  Play(f.editor, {Release(60, -5)});
  EXPECT_TRUE(f.ShowsFreshPaint());
}

// The bundled sample at 100 % in a view larger than the picture, as a maximised window
// shows it, black right of and below the picture.
class SampleBesideBlackTest : public ::testing::Test {
 protected:
  // A 1200 by 800 view, larger than the sample, so a band of view lies right of and below the
  // picture.
  SampleBesideBlackTest() : f(sample::kWidth, sample::kHeight, 1200, 800) {
    // One byte per pixel, as SetImageData takes the picture.
    const QImage picture =
        QImage(QStringLiteral(ORVALE_SAMPLES_DIR "/sample.bmp")).convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::uint8_t> bytes;
    // Rows are copied one by one because QImage pads each scanline to 32 bits, so the data is not
    // one packed block in general.
    for (int y = 0; y < picture.height(); ++y) {
      const uchar* row = picture.constScanLine(y);
      bytes.insert(bytes.end(), row, row + picture.width());
    }
    f.doc->SetImageData(std::move(bytes), picture.width(), picture.height());
    // The displayed bitmap is built from the same bytes the document holds.
    f.display.RefreshBitmapFromData(f.doc->ImageData(), picture.width(), picture.height());
    f.editor.PaintImage();
    MarkClean(*f.doc);
  }
  ViewFixture f;
};

TEST_F(SampleBesideBlackTest, AClickBesideThePictureAddsNoFringeCentre) {
  ASSERT_EQ(f.display.Geometry.ImageWidth, 640);
  // Right of the picture, the first column past it, the first row below it, the view's far corner,
  // and one pixel left of it.
  const PointD beside[] = {{892, 413}, {640, 200}, {300, 480}, {1199, 799}, {-1, 10}};
  for (const PointD& p : beside) {
    Click(f.editor, p.x, p.y);
    EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 0) << p.x << "," << p.y;
    EXPECT_EQ(f.editor.ClickCount(), 0) << p.x << "," << p.y;
  }
  EXPECT_FALSE(f.doc->DocDirty);
  EXPECT_TRUE(f.ShowsFreshPaint());  // no cross left in the black

  // The picture's last pixels take a centre.
  Click(f.editor, 639, 479);
  Click(f.editor, 0, 0);
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 2);
  EXPECT_TRUE(f.doc->DocDirty);
}

TEST_F(EditTest, DragLeavesThePictureAsAFreshPaintEvenWithARepaintInBetween) {
  SetCircle(f.doc->Aperture, 100, 100, 40);
  SetCircle(f.doc->Obstruction, 100, 100, 10);
  // Forty centres over orders 1 to 4, x from 40 to 157 and y from 30 to 58, so a drag passes over
  // many crosses.
  for (int i = 0; i < 40; ++i) AddCenter(*f.doc, 1 + i % 4, 40 + 3 * i, 30 + (i % 5) * 7);
  f.editor.PaintImage();
  Play(f.editor, {Press(140, 100), Drag(145, 103)});
  EXPECT_TRUE(f.ShowsFreshPaint());  // the picture mid-drag is what a paint gives
  Play(f.editor, {Drag(150, 110), Drag(131, 95)});
  f.editor.PaintImage();  // the window repaints mid-drag
  Play(f.editor, {Drag(120, 90), Release(120, 90)});
  EXPECT_TRUE(f.ShowsFreshPaint());

  // (43,37) is the centre made at i = 1.
  Play(f.editor, {Press(43, 37), Drag(50, 50), Drag(52, 51)});  // a fringe centre
  EXPECT_TRUE(f.ShowsFreshPaint());
  Play(f.editor, {Release(52, 51)});
  EXPECT_TRUE(f.ShowsFreshPaint());
}

TEST_F(EditTest, ScrollingKeepsFringeCrossesOnTheirImageFeature) {
  for (const std::int32_t zoom : {100, 300}) {
    SCOPED_TRACE(zoom);
    // A 200 by 200 picture in a 60 by 50 view, so the bars can scroll, at 100 % and at 300 %.
    ViewFixture v(200, 200, 60, 50, zoom);
    AddCenter(*v.doc, 2, 10, 8);
    v.toolbox.order = 2;  // white
    v.editor.PaintImage();
    const auto crossAt = [&v] {
      // The cross is found where the image point (10,8) maps on screen, wherever the scroll has
      // put it.
      return v.Backing().pixel(v.ScreenX(10), v.ScreenY(8)) == qRgb(255, 255, 255);
    };
    EXPECT_TRUE(crossAt());
    v.display.Geometry.Horizontal.Value += 1;  // one step of the bar
    v.display.Geometry.SyncOrigin();
    v.editor.PaintImage();
    // After one step the origin is at image x 1, so at 300 % point 10 sits at (10 - 1) × 3 = 27.
    EXPECT_EQ(v.ScreenX(10), RoundToInt32((10 - 1) * v.display.Geometry.ScaleFactor));
    EXPECT_TRUE(crossAt());
    EXPECT_TRUE(v.ShowsFreshPaint());
  }
}

TEST_F(EditTest, SpaceBarStepsTheOrderAndKeepsAnOutlinesClicks) {
  f.toolbox.order = 5;
  // A bare Space steps the toolbox order up, Shift+Space steps it down, and Ctrl+Space leaves it
  // alone.
  Play(f.editor, {KeyRelease(kSpaceKey)});
  EXPECT_EQ(f.toolbox.order, 6);
  Play(f.editor, {KeyRelease(kSpaceKey, modifier::kShift)});
  EXPECT_EQ(f.toolbox.order, 5);
  Play(f.editor, {KeyRelease(kSpaceKey, modifier::kCtrl)});
  EXPECT_EQ(f.toolbox.order, 5);

  // Mid-polygon, a change of order must not turn the outline's clicks into centres.
  StartDrawing(f.editor, drawing::kAperture, clsShape::kPolygon, 50);
  Click(f.editor, 50, 50);
  Click(f.editor, 150, 50);
  Play(f.editor, {KeyRelease(kSpaceKey)});
  // The order change keeps the two polygon clicks in the buffer and adds no centre.
  EXPECT_EQ(f.editor.ClickCount(), 2);
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 0);
  // The fifth click, (51,51), near the first closes the outline with 4 vertices.
  for (const PointD& p : {PointD{150, 150}, PointD{50, 150}, PointD{51, 51}}) Click(f.editor, p.x, p.y);
  EXPECT_EQ(f.doc->Aperture.GetVertices(), 4);
}

// --- View mode ---

TEST_F(EditTest, ViewModePansWithinTheBarsAndZoomsAboutTheClick) {
  // A 640 by 480 picture in a 100 by 80 view, so there is room to pan.
  ViewFixture v(640, 480, 100, 80);
  // View mode: a drag pans and a click with Shift or Ctrl zooms.
  v.editor.MouseEditMode = false;
  // Dragging by (-20,-20) scrolls the picture by 20 in each direction.
  Play(v.editor, {Press(50, 40), Drag(30, 20)});
  EXPECT_EQ(v.display.Geometry.Horizontal.Value, 20);
  EXPECT_EQ(v.display.Geometry.OriginY, 20);
  // A drag far the other way would scroll past the start, so the bar stops at 0.
  Play(v.editor, {Drag(500, 500), Release(500, 500)});
  EXPECT_EQ(v.display.Geometry.Horizontal.Value, 0);
  EXPECT_FALSE(v.editor.Panning());
  EXPECT_GT(v.port.barChanges, 0);

  v.frame.zoomIndex = 6;  // 100 %
  // Shift+click zooms in one step, from index 6 to 5.
  Click(v.editor, 60, 40, modifier::kShift);
  EXPECT_EQ(v.frame.zoomIndex, 5);  // 150 %
  // The clicked image x 60 is brought to the middle of the 100-pixel view: 60 - 50/1.5 ≈ 26.67,
  // rounded to 27.
  EXPECT_EQ(v.display.Geometry.Horizontal.Value, RoundToInt32(60 - 100 * 50 / 150.0));
  EXPECT_TRUE(v.display.ImageReady);

  v.frame.ClearLog();
  v.frame.zoomIndex = 0;  // 1600 %: no further in
  Click(v.editor, 60, 40, modifier::kShift);
  v.frame.zoomIndex = 9;  // 25 %: no further out
  Click(v.editor, 60, 40, modifier::kCtrl);
  // At either end of the zoom list a click asks for no zoom change.
  EXPECT_EQ(v.frame.Count("SelectZoomListIndex"), 0);
}

// --- Status bar and pop-up ---

TEST_F(EditTest, MovesReportThePointAndItsIntensity) {
  // A 100 by 100 picture shown at 50 %.
  ViewFixture v(100, 100, 60, 50, 50);
  Play(v.editor, {Hover(6.2, 17.9)});
  // Screen (6.2,17.9) at 50 % is image (12.4,35.8), reported without its fractions as (12,35).
  EXPECT_EQ(v.frame.panels[3], "(12 ,35)");
  // The intensity of the fixture's picture at (12,35), as this expectation has it.
  EXPECT_EQ(v.frame.panels[4], "i: " + std::to_string((12 * 7 + 35 * 13) & 255));
  // Hovering past a 10 by 10 picture still reports the point, but no intensity.
  ViewFixture small(10, 10, 60, 50);
  Play(small.editor, {Hover(30, 20)});
  EXPECT_EQ(small.frame.panels[3], "(30 ,20)");
  EXPECT_EQ(small.frame.panels[4], "i:");
}

TEST_F(EditTest, HoverSetsCursorAndStatusForWhatIsUnderTheMouse) {
  SetCircle(f.doc->Aperture, 100, 100, 40);
  // On the circle's edge the cursor and status offer a move.
  Play(f.editor, {Hover(140, 100)});
  EXPECT_EQ(f.port.cursorKeys.back(), "curMoveShapeMono");
  EXPECT_EQ(f.frame.panels[1], "Drag mouse to move aperture.");
  // Pressing Shift alone switches the cursor to resize without a mouse move.
  Play(f.editor, {{Step::KeyDown, 0, 0, modifier::kShift}});
  EXPECT_EQ(f.port.cursorKeys.back(), "curResizeShape");
  // Away from the circle, even with Shift held, the cursor and status return to adding a fringe
  // centre.
  Play(f.editor, {Hover(10, 10, modifier::kShift)});
  EXPECT_EQ(f.port.cursorKeys.back(), "");
  EXPECT_EQ(f.frame.panels[1], "Click to add a fringe center.");
}

TEST_F(EditTest, RightClickAsksForThePopupThatFitsWhatWasHit) {
  SetCircle(f.doc->Obstruction, 100, 100, 20);
  AddCenter(*f.doc, 4, 30, 30);
  // The toolbox's aperture and obstruction indexes choose the pop-up's Add captions.
  f.toolbox.apertureIndex = 2;
  f.toolbox.obstructionIndex = 1;
  // (120,100) lies on the edge of the obstruction of radius 20 about (100,100).
  Play(f.editor, {RightPress(120, 100)});
  ASSERT_EQ(f.frame.popups.size(), 1u);
  const FringePopupRequest& onObstruction = f.frame.popups[0];
  EXPECT_EQ(onObstruction.AddApertureCaption, "Add Polygonal Aperture");
  EXPECT_EQ(onObstruction.AddObstructionCaption, "Add Elliptical Obstruction");
  EXPECT_TRUE(onObstruction.AddApertureVisible);
  // With an obstruction already there, Add Obstruction is hidden and Clear Obstruction shown.
  EXPECT_FALSE(onObstruction.AddObstructionVisible);
  EXPECT_TRUE(onObstruction.ClearObstructionVisible);
  EXPECT_FALSE(onObstruction.DeleteCenterVisible);
  // The pop-up's position in the frame's screen coordinates, as the fixture maps view x 120.
  EXPECT_EQ(onObstruction.ScreenX, 1120);
  EXPECT_FALSE(f.frame.PopupActive);  // the menu has closed again

  Play(f.editor, {RightPress(30, 30)});
  // A right press on the centre at (30,30) offers Delete Fringe Center.
  EXPECT_TRUE(f.frame.popups[1].DeleteCenterVisible);
  // A miss forgets the centre: the pop-up's Delete Fringe Center must not take it.
  Play(f.editor, {RightPress(170, 20)});
  EXPECT_FALSE(f.frame.popups[2].DeleteCenterVisible);
  MarkClean(*f.doc);
  // With both coordinates not given, the delete uses the centre remembered from the last right
  // press, and the miss left none.
  f.editor.DeleteFringeCenter(kNotGivenDouble, kNotGivenDouble);
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 1);
  EXPECT_FALSE(f.doc->DocDirty);
}

TEST_F(EditTest, InactiveViewIgnoresTheMouse) {
  // The image view is not the active one, so the click adds no centre.
  f.doc->ActiveView = viewtype::kContourPlot;
  StartDrawing(f.editor, drawing::kFringeCenters, 0, 1);
  Click(f.editor, 20, 20);
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 0);
  f.doc->ActiveView = viewtype::kImage;
  f.frame.PopupActive = true;  // the press that dismissed a menu only clears the flag
  Click(f.editor, 20, 20);
  EXPECT_FALSE(f.frame.PopupActive);
  // The press only cleared the pop-up flag; that click added no centre.
  EXPECT_EQ(f.doc->Fringes.TotalNumTicks(), 0);
}

}  // namespace
}  // namespace orvale
