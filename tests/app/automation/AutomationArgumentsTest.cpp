// The argument rules every member shares: what counts as a number, the keyword tables,
// and the names the errors travel under.
#include <gtest/gtest.h>

#include <limits>

#include "AutomationTestSupport.h"
#include "app/automation/AutomationArguments.h"
#include "app/automation/OrvaleDocTypes.h"

namespace orvale::testing {
namespace {

// A text counts only if all of it converts: blanks around it are allowed, but a unit, an empty
// text or an out-of-range exponent give nullopt. Booleans, NaN, infinities, lists and other kinds
// never count.
TEST(AutomationArguments, NumbersAreWholeNumbersFiniteRealsAndTextsThatConvert) {
  struct Case {
    const char* what;
    AutoValue value;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"whole", Whole(-12), -12.0},
      {"real", Real(2.5), 2.5},
      {"text", Text("632.8"), 632.8},
      {"text with blanks", Text(" 2 "), 2.0},
      {"Boolean", Flag(true), std::nullopt},
      {"NaN", Real(kNaN), std::nullopt},
      {"infinity", Real(-kInf), std::nullopt},
      {"text beyond the range", Text("1e999"), std::nullopt},
      {"text with a unit", Text("632.8 nm"), std::nullopt},
      {"empty text", Text(""), std::nullopt},
      {"list", Numbers({1, 2}), std::nullopt},
      {"other", Other(), std::nullopt},
      {"missing", Missing(), std::nullopt},
  };
  // The case label streamed after the check names the failing case.
  for (const Case& c : cases) EXPECT_EQ(NumericValue(c.value), c.number) << c.what;
  EXPECT_EQ(WholeNumberValue(Text("5")), 5.0);
  // A whole number may come from text such as "5", but a fraction such as 1.5 is rejected.
  EXPECT_EQ(WholeNumberValue(Real(1.5)), std::nullopt);
  EXPECT_EQ(WholeNumberIn(Real(1e20), 1, 36), std::nullopt);  // never wraps into range
  // Negative zero counts as the whole number 0, so it fits the range 0 to 0.
  EXPECT_EQ(WholeNumberIn(Real(-0.0), 0, 0), 0);
}

// Keywords match in any case, and with a space, a hyphen or nothing between words. A leading blank
// is rejected, unlike in numeric text. Numbers 0 to 10 are accepted, while 11, -1 and 2.5 are not.
TEST(AutomationArguments, AberrationsAreNamedByKeywordInAnyCaseOrByNumber) {
  struct Case {
    AutoValue value;
    std::optional<std::int32_t> code;
  };
  const Case cases[] = {
      {Text("peak valley"), 9}, {Text("Peak-Valley"), 9}, {Text("S.A."), 7},
      {Text("Strehl Ratio"), 10}, {Text("tilt angle"), 1}, {Text("TiltAngle"), 1},
      {Text("coma"), 5},         {Text("2"), 2},           {Whole(0), 0},
      {Real(10), 10},            {Real(2.5), std::nullopt}, {Whole(11), std::nullopt},
      {Whole(-1), std::nullopt}, {Text("foo"), std::nullopt}, {Flag(true), std::nullopt},
      {Text(" coma"), std::nullopt},
  };
  // The index labels a failing case.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(AberrationCode(cases[i].value), cases[i].code) << "case " << i;
}

TEST(AutomationArguments, DensityDirectionAndShapeKeywords) {
  EXPECT_EQ(ParseTraceDensity("superfine"), 1);
  EXPECT_EQ(ParseTraceDensity("Coarse"), 4);
  // Density takes keywords only, so the numeric text "3" gives nullopt.
  EXPECT_EQ(ParseTraceDensity("3"), std::nullopt);
  EXPECT_EQ(ParseTraceDirection("h"), 0);
  EXPECT_EQ(ParseTraceDirection("Vertical"), 1);
  EXPECT_EQ(ParseTraceDirection("x"), std::nullopt);
  EXPECT_EQ(ParseShapeType("ellipse"), 1);
  EXPECT_EQ(ParseShapeType("square"), std::nullopt);
}

TEST(AutomationArguments, EachErrorCodeHasItsBusName) {
  EXPECT_EQ(AutomationErrorName(ErrorNoDocument, "OrvaleDoc"),
            "com.halvern.Orvale.Error.NoDocument.OrvaleDoc.E80040201");
  EXPECT_EQ(AutomationErrorName(ErrorInvalidFringeDensity, "OrvaleDoc"),
            "com.halvern.Orvale.Error.InvalidFringeDensity.OrvaleDoc.E80040206");
  // The source is kept in the case it is given in.
  EXPECT_EQ(AutomationErrorName(ErrorInvalidParameter, "Orvaledoc"),
            "com.halvern.Orvale.Error.InvalidParameter.Orvaledoc.E8004020F");
  // A code with no name of its own is named Internal.
  EXPECT_EQ(AutomationErrorName(0x80004005, "OrvaleDoc"), "com.halvern.Orvale.Error.Internal.OrvaleDoc.E80004005");
  // Whatever a source holds, the name stays a valid bus name.
  EXPECT_EQ(AutomationErrorName(ErrorNoGrabber, "9 lives.x"), "com.halvern.Orvale.Error.NoGrabber._9_lives_x.E80040213");
  EXPECT_EQ(AutomationErrorName(ErrorNoGrabber, ""), "com.halvern.Orvale.Error.NoGrabber._.E80040213");
  // ErrorOf catches what the call raises, so its code, source and text can be checked.
  const RaisedError raised = ErrorOf([] { RaiseOrvaleDocError(ErrorInvalidPath, "no"); });
  EXPECT_EQ(raised.code, 0x8004020Cu);
  EXPECT_EQ(raised.source, "OrvaleDoc");
  EXPECT_EQ(raised.text, "no");
}

}  // namespace
}  // namespace orvale::testing
