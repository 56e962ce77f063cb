// Outlines, grid, tracing, analysis and results through an automation object.
#include <gtest/gtest.h>

#include <limits>

#include "AutomationTestSupport.h"
#include "app/automation/OrvaleDocTypes.h"
#include "app/dialogs/AnalyzeControls.h"
#include "tests/app/analysis/TraceTestSupport.h"

namespace orvale::testing {
namespace {

using Strings = std::vector<std::string>;

using OrvaleDocAnalysisTest = AutomationTest;

// A script's whole road on a synthetic interferogram: its results are the document's
// own, in the units the options chose.
TEST_F(OrvaleDocAnalysisTest, AScriptReadsTheDocumentsOwnResultsInTheChosenUnits) {
  options_.Edit([](AnalyzeControls& c) { c.DisplayUnits = displayunits::kMicrometers; });
  ASSERT_TRUE(object_.Load(InterferogramFile("fringes.bmp", analysis_test::TracedWavefront(4.0))));
  // The pupil is centred on the middle of a 256-pixel image, (256 - 1) / 2 = 127.5, with radius
  // 0.47 x 256 = 120.32 pixels, the pupil InterferogramFile draws.
  const double centre = (256 - 1) / 2.0;
  ASSERT_TRUE(object_.SetAperture(Text("Circle"), CircleThrough(centre, centre, 0.47 * 256)));
  // A "v" direction with no density traces at the settings' density, as the AutoTrace test below
  // shows.
  ASSERT_TRUE(object_.AutoTrace(Text("v"), Missing()));
  ASSERT_TRUE(object_.Analyze());

  const clsDocument& doc = Doc();
  ASSERT_TRUE(doc.AnalysisValid);
  // With a scale of 1 the scaled and unscaled expectations below would coincide and prove nothing.
  ASSERT_NE(doc.DisplayScale, 1.0);  // micrometres
  // Aberration types count from 0 while Kingslake terms count from 1, so type 0 reads term 1;
  // these five types come back multiplied by the display scale.
  for (std::int32_t type : {0, 2, 3, 5, 7})
    EXPECT_EQ(object_.Aberration(Whole(type)), doc.Kingslake(type + 1) * doc.DisplayScale) << type;
  // Types 1, 4 and 6 come back as the document holds them, with no display scale applied.
  for (std::int32_t type : {1, 4, 6}) EXPECT_EQ(object_.Aberration(Whole(type)), doc.Kingslake(type + 1));
  // Types 8 and 9 are the RMS and peak-to-valley in display units; type 10, the Strehl ratio, is
  // unscaled.
  EXPECT_EQ(object_.Aberration(Whole(8)), doc.RMS * doc.DisplayScale);
  EXPECT_EQ(object_.Aberration(Whole(9)), doc.PV * doc.DisplayScale);
  EXPECT_EQ(object_.Aberration(Whole(10)), doc.Strehl);
  // Terms are numbered 1 to 36 on both sides and come back unscaled.
  for (std::int32_t term = 1; term <= 36; ++term) EXPECT_EQ(object_.Zernike(Whole(term)), doc.Zernike(term));
  // Without this, the loop above could pass only because every coefficient is zero.
  EXPECT_NE(object_.Zernike(Whole(3)), 0.0);
}

TEST_F(OrvaleDocAnalysisTest, AberrationAndZernikeArgumentsAreCheckedBeforeAnyValueIsRead) {
  AnalysableDocument();
  ASSERT_TRUE(object_.Analyze());
  // Names given as text reach the same numbered types: "peak valley" is 9, "S.A." is 7 and "Strehl
  // Ratio" is 10, and a numeral in text counts as its number.
  EXPECT_EQ(object_.Aberration(Text("peak valley")), object_.Aberration(Whole(9)));
  EXPECT_EQ(object_.Aberration(Text("S.A.")), object_.Aberration(Whole(7)));
  EXPECT_EQ(object_.Aberration(Text("Strehl Ratio")), object_.Aberration(Whole(10)));
  EXPECT_EQ(object_.Aberration(Text("2")), object_.Aberration(Whole(2)));
  // A fraction, an unknown name, a Boolean, a type past 10 and a list all raise one code with one
  // text.
  for (const AutoValue& bad : {Real(2.5), Text("foo"), Flag(true), Whole(11), Numbers({1})}) {
    const RaisedError raised = ErrorOf([&] { object_.Aberration(bad); });
    EXPECT_EQ(raised.code, ErrorInvalidAberration);
    EXPECT_EQ(raised.text, "Invalid aberration type parameter.");
  }

  // A numeral in text and a real with no fractional part are both taken as the term number.
  EXPECT_EQ(object_.Zernike(Text("5")), Doc().Zernike(5));
  EXPECT_EQ(object_.Zernike(Real(36)), Doc().Zernike(36));
  // Either side of 1 to 36, a fraction, a word, NaN, and 1e20, far beyond any 32-bit integer, all
  // raise the same error.
  for (const AutoValue& bad : {Whole(0), Whole(37), Real(1.5), Text("x"), Real(1e20), Real(kNaN)}) {
    const RaisedError raised = ErrorOf([&] { object_.Zernike(bad); });
    EXPECT_EQ(raised.code, ErrorInvalidNumber);
    EXPECT_EQ(raised.text, "Zernike polynomial coefficients must be specified using the integers 1-36.");
  }
}

TEST_F(OrvaleDocAnalysisTest, AutoTraceChecksDensityThenDirectionThenTheAperture) {
  // No aperture is set yet, so any case that passes the density and direction checks stops at the
  // aperture.
  ASSERT_TRUE(object_.Load(InterferogramFile("fringes.bmp", analysis_test::TracedWavefront(4.0))));
  struct Case {
    AutoValue direction;
    AutoValue density;
    std::uint32_t code;
  };
  // The cases pin the order of checks: a bad density is reported first, then a bad direction, then
  // the missing aperture, and an out-of-range whole direction only after the aperture.
  const Case cases[] = {
      {Whole(0), Whole(5), ErrorInvalidFringeDensity},
      {Whole(0), Text("medium"), ErrorInvalidFringeDensity},
      {Whole(0), Real(2.5), ErrorInvalidFringeDensity},
      {Text("x"), Whole(3), ErrorInvalidTraceDirection},
      {Text("1"), Whole(3), ErrorInvalidTraceDirection},
      {Flag(true), Whole(3), ErrorInvalidTraceDirection},
      {Text("v"), Missing(), ErrorNoAperture},
      {Whole(2), Whole(3), ErrorNoAperture},  // the range is looked at after the aperture
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ErrorOf([&] { object_.AutoTrace(cases[i].direction, cases[i].density); }).code,
              cases[i].code)
        << "case " << i;
  // The missing-aperture refusal carries its message text as well as its code.
  EXPECT_EQ(ErrorOf([&] { object_.AutoTrace(Text("v"), Missing()); }).text,
            "Can't trace fringe centers until an aperture is defined.");

  const double centre = (256 - 1) / 2.0;
  ASSERT_TRUE(object_.SetAperture(Text("circle"), CircleThrough(centre, centre, 0.47 * 256)));
  // With an aperture, direction 2 is refused as out of range; the error names the direction, so
  // the text density "fine" got past its own check.
  EXPECT_EQ(ErrorOf([&] { object_.AutoTrace(Whole(2), Text("fine")); }).code, ErrorInvalidTraceDirection);
  // "v" without a density is the document's own vertical trace at the set density.
  ASSERT_TRUE(object_.AutoTrace(Text("v"), Missing()));
  // The script's fringes are kept and compared with those a direct vertical trace at the settings'
  // density leaves, so both roads must give the same fringe set.
  const auto traced = analysis_test::AllFringes(Doc().Fringes);
  ASSERT_TRUE(Doc().AutoTraceFringes(TraceVertical, settings_.AutoTraceDensity));
  EXPECT_EQ(traced, analysis_test::AllFringes(Doc().Fringes));
  // Direction and density are also taken as capitalised words.
  EXPECT_TRUE(object_.AutoTrace(Text("Horizontal"), Text("Coarse")));

  // Nothing traced is no success.
  Doc().LoadBlankImage(kNotGivenLong, kNotGivenLong);
  // On a blank image nothing is traced, and the call returns false instead of raising.
  EXPECT_FALSE(object_.AutoTrace(Whole(1), Missing()));
}

TEST_F(OrvaleDocAnalysisTest, ShapesAreTakenOnlyWhenTheirPointsDefineThem) {
  ASSERT_TRUE(object_.Load(Bitmap("pupil.bmp", 200, 200)));
  // Four points as x, y pairs: left (20,100), right (180,100), top (100,20) and bottom (100,180)
  // of a circle of radius 80 about (100,100), the centre checked after the loop.
  const std::vector<double> circle = {20, 100, 180, 100, 100, 20, 100, 180};
  const std::vector<double> square = {10, 10, 50, 10, 50, 50, 10, 50};
  struct Case {
    const char* what;
    AutoValue type;
    AutoValue points;
    std::uint32_t code;  // 0: taken
    const char* text;
  };
  // 102 numbers are 51 points, one past the polygon limit of 50.
  const std::vector<double> polygon102(102, 5.0);
  // A circle needs 8 numbers and an ellipse 6. For a polygon an odd count gives the general points
  // message, while too few or too many pairs give the range message. A non-list argument is
  // reported before the unknown shape name.
  const Case cases[] = {
      {"circle of 8", Text("CIRCLE"), Numbers(circle), 0, ""},
      {"circle of 7", Whole(0), Numbers({20, 100, 180, 100, 100, 20, 100}), ErrorInvalidPoints,
       "A circle is defined by four points."},
      {"ellipse of 6", Text("ellipse"), Numbers({20, 100, 180, 100, 100, 60}), 0, ""},
      {"ellipse of 5", Whole(1), Numbers({20, 100, 180, 100, 100}), ErrorInvalidPoints,
       "An ellipse is defined by three points."},
      {"polygon of 8", Text("Polygon"), Numbers(square), 0, ""},
      {"polygon of 7", Whole(2), Numbers({10, 10, 50, 10, 50, 50, 10}), ErrorInvalidPoints,
       "Invalid points array passed to SetShape()."},
      {"polygon of 0", Whole(2), Numbers({}), ErrorInvalidPoints, "A polygon is defined by 3 to 50 points."},
      {"polygon of 4", Whole(2), Numbers({10, 10, 50, 10}), ErrorInvalidPoints,
       "A polygon is defined by 3 to 50 points."},
      {"polygon of 102", Whole(2), Numbers(polygon102), ErrorInvalidPoints,
       "A polygon is defined by 3 to 50 points."},
      {"no list, bad type", Text("square"), Whole(4), ErrorInvalidType,
       "Control points must be specified using an array."},
      {"bad type", Text("square"), Numbers(circle), ErrorInvalidShape, "Invalid shape type parameter."},
      {"type 3", Whole(3), Numbers(circle), ErrorInvalidShape, "Invalid shape type parameter."},
      {"type 1.5", Real(1.5), Numbers(circle), ErrorInvalidShape, "Invalid shape type parameter."},
      {"Boolean type", Flag(false), Numbers(circle), ErrorInvalidShape, "Invalid shape type parameter."},
      {"same point 4 times", Whole(0), Numbers({50, 50, 50, 50, 50, 50, 50, 50}), ErrorInvalidPoints,
       "Invalid points array passed to SetShape()."},
      {"NaN coordinate", Whole(0), Numbers({20, 100, 180, kNaN, 100, 20, 100, 180}), ErrorInvalidPoints,
       "Invalid points array passed to SetShape()."},
      {"list of texts", Whole(0), Numbers(circle, false), ErrorInvalidPoints,
       "Invalid points array passed to SetShape()."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refusal leaves the circle taken first as it was.
    const double before = Doc().Aperture.GetShapeType();
    bool taken = false;
    // taken is written only if SetAperture returns, so a raised error leaves it false.
    const RaisedError raised = ErrorOf([&] { taken = object_.SetAperture(c.type, c.points); });
    EXPECT_EQ(raised.code, c.code);
    EXPECT_EQ(raised.text, c.code == 0 ? "" : c.text);
    EXPECT_EQ(taken, c.code == 0);
    if (c.code != 0) {
      EXPECT_EQ(Doc().Aperture.GetShapeType(), before);
    }
  }
  // Taking the circle again lets its centre, recovered from the four extreme points, be checked.
  EXPECT_TRUE(object_.SetAperture(Whole(0), Numbers(circle)));
  double x = 0, y = 0;
  Doc().Aperture.GetCenter(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  // Set by hand so that taking an obstruction can be seen to clear it.
  Doc().AnalysisValid = true;
  EXPECT_TRUE(object_.SetObstruction(Text("circle"), CircleThrough(100, 100, 20)));
  EXPECT_EQ(Doc().Obstruction.GetShapeType(), clsShape::kCircle);
  EXPECT_FALSE(Doc().AnalysisValid);  // the mask is rebuilt for the next analysis
  EXPECT_FALSE(Doc().ZAnalysis.MaskValid);
}

TEST_F(OrvaleDocAnalysisTest, ARefusedGridLeavesTheGridThereWas) {
  clsDocument& doc = AnalysableDocument();
  // From 20 to 180 is 160 pixels; a physical width of 8 with 2 by 2 cells gives 4 cells across,
  // each 160 / 4 = 40 pixels wide.
  ASSERT_TRUE(object_.SetGrid(20, 20, 180, 180, 8, 2, 2));  // 4 x 4 cells of 40 pixels
  const clsGrid before = doc.Grid;
  struct Case {
    std::array<std::int32_t, 7> args;
    const char* source;
    const char* text;
  };
  // Arguments are upper-left x and y, lower-right x and y, physical width, cell width and cell
  // height. Width 26 with cells of 1 is 26 cells. 21 cells over 100 pixels is about 4.8 pixels
  // each, under five. A cell 3 wide does not fit in a grid 2 wide. The source string is compared
  // exactly, case by case.
  const Case cases[] = {
      {{0, 0, 100, 100, 0, 1, 1}, "Orvaledoc", "The physical width of a grid must be greater than zero."},
      {{0, 0, 100, 100, 5, -1, 1}, "Orvaledoc", "The physical width of a cell must be greater than zero."},
      {{0, 0, 100, 100, 5, 1, 0}, "Orvaledoc", "The physical height of a cell must be greater than zero."},
      {{0, -1, 100, 100, 5, 1, 1}, "Orvaledoc", "All grid coordinate components must be greater than zero."},
      {{7, 0, 7, 100, 5, 1, 1}, "Orvaledoc", "The pixel width of a grid must be greater than zero."},
      {{0, 9, 100, 9, 5, 1, 1}, "Orvaledoc", "The pixel height of a grid must be greater than zero."},
      {{0, 0, 190, 190, 26, 1, 1}, "OrvaleDoc", "Grids must be 25 or fewer cells wide."},
      {{0, 0, 100, 100, 21, 1, 1}, "OrvaleDoc", "Grid cells must be at least five pixels wide."},
      {{0, 0, 100, 100, 2, 3, 1}, "OrvaleDoc", "Grid definitions must contain at least one full column of cells."},
      {{0, 0, 100, 10, 2, 1, 1}, "OrvaleDoc", "Grid definitions must contain at least one full row of cells."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto& a = c.args;
    const RaisedError raised = ErrorOf([&] { object_.SetGrid(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); });
    EXPECT_EQ(raised.code, ErrorInvalidParameter);
    EXPECT_EQ(raised.source, c.source);
    EXPECT_EQ(raised.text, c.text);
    // A sample of fields covering position, pixel size, physical size and cell count.
    EXPECT_EQ(doc.Grid.UpperLeftX, before.UpperLeftX);
    EXPECT_EQ(doc.Grid.PixelSizeX, before.PixelSizeX);
    EXPECT_EQ(doc.Grid.GridPhysicalWidth, before.GridPhysicalWidth);
    EXPECT_EQ(doc.Grid.CellCountX, before.CellCountX);
  }
}

TEST_F(OrvaleDocAnalysisTest, GridCellsAreReadOnlyFromTheAnalysisOfTheCurrentLayout) {
  clsDocument& doc = AnalysableDocument();
  ASSERT_TRUE(object_.SetGrid(20, 20, 180, 180, 8, 2, 2));
  // Before any analysis a cell query raises rather than returning zeros.
  const auto noResults = [&] { return ErrorOf([&] { object_.GridCell(Whole(0), Whole(0)); }); };
  EXPECT_EQ(noResults().code, ErrorNoGridAnalysisResults);
  EXPECT_EQ(noResults().text, "No grid analysis results available to return.");

  ASSERT_TRUE(object_.Analyze());  // analyses the grid that is laid out, too
  ASSERT_TRUE(doc.Grid.IsDefined(clsGrid::kResults));
  // A numeral in text is accepted for y; the values must equal the grid's own cell measurements.
  const GridCellResult first = object_.GridCell(Whole(0), Text("0"));
  double rms = 0, pv = 0;
  std::int32_t usable = 0;
  ASSERT_TRUE(doc.Grid.GetCellMeasurements(0, 0, rms, pv, usable));
  EXPECT_EQ(first.RMS, rms);
  EXPECT_EQ(first.PV, pv);
  // Cell (3,3) is the last of the 4 x 4 layout, so both ends of the 0-based range are read.
  const GridCellResult last = object_.GridCell(Whole(3), Whole(3));
  ASSERT_TRUE(doc.Grid.GetCellMeasurements(3, 3, rms, pv, usable));
  EXPECT_EQ(last.RMS, rms);

  struct Case {
    AutoValue x;
    AutoValue y;
    std::uint32_t code;
    const char* text;
  };
  // Indices run from 0 to 3 here. Out-of-range whole numbers raise a bounds error, and a fraction,
  // a word or a Boolean raises an index error; each message names the axis at fault.
  const Case cases[] = {
      {Whole(4), Whole(0), ErrorInvalidBounds, "X coordinate outside of bounds for this grid."},
      {Whole(-1), Whole(0), ErrorInvalidBounds, "X coordinate outside of bounds for this grid."},
      {Real(1.5), Whole(0), ErrorInvalidIndex, "Cell coordinate X-components must be specified using integers."},
      {Text("x"), Whole(0), ErrorInvalidIndex, "Cell coordinate X-components must be specified using integers."},
      {Whole(0), Whole(4), ErrorInvalidBounds, "Y coordinate outside of bounds for this grid."},
      {Whole(0), Flag(true), ErrorInvalidIndex, "Cell coordinate Y-components must be specified using integers."},
  };
  for (const Case& c : cases) {
    const RaisedError raised = ErrorOf([&] { object_.GridCell(c.x, c.y); });
    EXPECT_EQ(raised.code, c.code) << c.text;
    EXPECT_EQ(raised.text, c.text);
  }

  // A new layout drops the results of the old one, even with the same cell counts.
  ASSERT_TRUE(object_.SetGrid(30, 30, 190, 190, 8, 2, 2));
  // The new corners still span 160 pixels, so the counts stay 4 x 4, yet the old results are
  // dropped.
  EXPECT_EQ(doc.Grid.CellCountX, 4);
  EXPECT_EQ(noResults().code, ErrorNoGridAnalysisResults);
}

TEST_F(OrvaleDocAnalysisTest, FringeCentersAreFoundByAnyOrderTheDocumentHas) {
  ASSERT_TRUE(object_.Load(Bitmap("pupil.bmp", 200, 200)));
  clsFringes& fringes = Doc().Fringes;
  // Order 2 gets two points; index 2 returns the third element, (11, 21), so element 0 stands
  // ahead of the 1-based points.
  fringes.InsertOrder(2, 2, std::vector<double>{0, 10, 11}, std::vector<double>{0, 20, 21});
  // Order 7 is inserted while only two fringes exist, so an order is found by its value, not its
  // position.
  fringes.InsertOrder(7, 1, std::vector<double>{0, 30}, std::vector<double>{0, 40});
  ASSERT_EQ(fringes.NumFringes(), 2);

  const FringeCenterPoint beyondTheCount = object_.FringeCenter(Whole(7), Whole(1));
  EXPECT_EQ(beyondTheCount.X, 30);
  EXPECT_EQ(beyondTheCount.Y, 40);
  // Text for the order and a whole-valued real for the index are both accepted.
  const FringeCenterPoint second = object_.FringeCenter(Text("2"), Real(2));
  EXPECT_EQ(second.X, 11);
  EXPECT_EQ(second.Y, 21);

  // Orders 1 and 3 are not in the document; 2.5 and "two" are not whole numbers, and 1e20 is
  // beyond any 32-bit integer.
  for (const AutoValue& order : {Whole(1), Whole(3), Real(2.5), Text("two"), Real(1e20)}) {
    const RaisedError raised = ErrorOf([&] { object_.FringeCenter(order, Whole(1)); });
    EXPECT_EQ(raised.code, ErrorInvalidFringeOrder);
    EXPECT_EQ(raised.text, "Invalid fringe order.");
  }
  // Indices 0 and 3 fall outside order 2's two points; the others are not integers.
  for (const AutoValue& index : {Whole(0), Whole(3), Real(1.5), Flag(true)}) {
    const RaisedError raised = ErrorOf([&] { object_.FringeCenter(Whole(2), index); });
    EXPECT_EQ(raised.code, ErrorInvalidFringeIndex);
    EXPECT_EQ(raised.text, "Invalid fringe index.");
  }
}

TEST_F(OrvaleDocAnalysisTest, StretchAnswersWhetherTheImageWasResampled) {
  ASSERT_TRUE(object_.Load(Bitmap("wide.bmp", 40, 30)));
  // A word and NaN are both refused as non-numeric, with one message.
  EXPECT_EQ(ErrorOf([&] { object_.Stretch(Text("wide")); }).text, "A stretch ratio must be numeric.");
  EXPECT_EQ(ErrorOf([&] { object_.Stretch(Real(kNaN)); }).text, "A stretch ratio must be numeric.");
  EXPECT_EQ(ErrorOf([&] { object_.Stretch(Whole(0)); }).text, "A stretch ratio must greater than zero.");
  // A negative ratio raises the same code as zero.
  EXPECT_EQ(ErrorOf([&] { object_.Stretch(Real(-2)); }).code, ErrorInvalidNumber);
  // A ratio of 1 returns true and leaves the bitmap unmarked as changed.
  EXPECT_TRUE(object_.Stretch(Whole(1)));
  EXPECT_FALSE(Doc().BMPDirty);
  // A numeral in text is accepted; a ratio of 2 doubles the 40-pixel width to 80.
  EXPECT_TRUE(object_.Stretch(Text("2")));
  std::int32_t width = 0, height = 0;
  Doc().GetImageSize(width, height);
  EXPECT_EQ(width, 80);
  // The refused ratio leaves the image at its previous size.
  EXPECT_FALSE(object_.Stretch(Real(1e9)));  // beyond what can be resampled
  Doc().GetImageSize(width, height);
  EXPECT_EQ(width, 80);
  Doc().LoadBlankImage(kNotGivenLong, kNotGivenLong);
  // On a blank image the call answers false.
  EXPECT_FALSE(object_.Stretch(Real(2)));
}

TEST_F(OrvaleDocAnalysisTest, AnalyzeMakesTheWrappedDocumentActiveAndAnalysesIt) {
  // Set before the documents are made, since the closing checks rely on their result windows being
  // shared.
  settings_.HogWindows = true;
  clsDocument& doc = AnalysableDocument();
  ASSERT_TRUE(doc.CreateView(2));
  // A second object over the same context adds a second document to the same table.
  OrvaleDoc other(context_);
  ASSERT_TRUE(other.Load(Bitmap("other.bmp")));
  clsDocument& active = *other.Document();
  ASSERT_TRUE(active.CreateView(2));
  active.SurfacePlotViewVisible = true;
  doc.SurfacePlotViewVisible = true;
  // The other document is made active with its output windows shown, so Analyze must switch both.
  table_.ActiveDocIndex = active.ovDocIndex;
  active.OutputViews_ShowNoActivate(false);
  // Clearing the log lets the count below see only what Analyze did.
  frame_.ClearLog();

  ASSERT_TRUE(object_.Analyze());
  EXPECT_TRUE(doc.AnalysisValid);
  EXPECT_FALSE(active.AnalysisValid);
  EXPECT_EQ(table_.ActiveDocIndex, doc.ovDocIndex);
  // Exactly one bring-to-front, for the wrapped document's index with argument 1.
  EXPECT_EQ(frame_.Count("BringViewToFront " + std::to_string(doc.ovDocIndex) + " 1"), 1);
  // As on a user's activation, the shared result windows now show this document's.
  EXPECT_FALSE(active.Views().Window(viewtype::kSurfacePlot)->IsShown());
  EXPECT_TRUE(doc.Views().Window(viewtype::kSurfacePlot)->IsShown());
}

TEST_F(OrvaleDocAnalysisTest, AnalyzeAnswersFalseWhenApplyRefusedOrTheDocumentStayedInactive) {
  clsDocument& doc = AnalysableDocument();
  // A wavelength of 0 is taken without raising; Analyze then returns false and shows one message.
  object_.SetInputWavelength(Whole(0));
  EXPECT_FALSE(object_.Analyze());
  ASSERT_EQ(Texts().size(), 1u);
  // rfind from position 0 tests that the message starts with this text.
  EXPECT_EQ(Texts()[0].rfind("Invalid Input Wavelength", 0), 0u);
  EXPECT_FALSE(doc.AnalysisValid);

  object_.SetInputWavelength(Real(632.8));
  // With the frame refusing, storing the layout cannot make the document active; Analyze writes to
  // standard error and returns false.
  frame_.refuses = true;
  table_.ActiveDocIndex = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(object_.Analyze());
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not be made the active one"),
            std::string::npos);
  EXPECT_FALSE(doc.AnalysisValid);

  frame_.refuses = false;
  // The aperture is still set, so missing fringes give the fringe-centre message.
  doc.Fringes.DeleteAll();
  EXPECT_EQ(ErrorOf([&] { object_.Analyze(); }).text,
            "Can't perform analysis until fringe centers have been traced.");
  // With fringes and aperture both missing, the aperture message is the one raised.
  doc.Aperture.Delete();
  const RaisedError noAperture = ErrorOf([&] { object_.Analyze(); });
  EXPECT_EQ(noAperture.code, ErrorNoAperture);
  EXPECT_EQ(noAperture.text, "Can't perform analysis until an aperture is defined.");
}

}  // namespace
}  // namespace orvale::testing
