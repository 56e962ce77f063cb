/*
 * Checks the CRLF text of two exports. A surface map becomes 100 lines of 100 comma-separated
 * values, and a Zernike list becomes 36 lines with one value each, written in short form.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "app/analysis/ZernikeTerms.h"
#include "app/document/ExportFormats.h"
#include "platform/runtime/Markers.h"

namespace orvale {
namespace {

std::vector<std::string> ExportedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // This splits only at CRLF, so a bare LF stays inside a line, and the check below catches text
  // left after the last CRLF.
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

TEST(ExportFormats, MapIsOneHundredLinesOfOneHundredValues) {
  std::vector<double> map(kSurfaceMapPoints);
  // Cell i holds (i % 100) * 0.25 - i / 100, so i = 102 gives 0.5 - 1 = -0.5 and i = 9998 gives
  // 24.5 - 99 = -74.5.
  for (int i = 0; i < kSurfaceMapPoints; ++i) map[i] = (i % 100) * 0.25 - (i / 100);
  map[0] = kBlankValue;  // a blank corner
  map[9999] = kBlankValue;
  map[101] = 1.5E-07;
  const std::vector<std::string> lines = ExportedLines(SurfaceMapCsvText(map));
  ASSERT_EQ(lines.size(), 100u);
  for (const auto& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 99) << line;
    EXPECT_EQ(line.find(' '), std::string::npos) << line;
  }
  // Blank cells come out as 0, as the first and last cells show.
  EXPECT_TRUE(lines[0].starts_with("0,0.25,0.5,0.75,1,"));
  EXPECT_TRUE(lines[1].starts_with("-1,1.5E-07,-0.5,"));
  EXPECT_TRUE(lines[99].ends_with(",-74.5,0"));
}

TEST(ExportFormats, ZernikeListHasThirtySixLinesInTheGeneralForm) {
  ZernikeVector z{};
  z[1] = 0.25;
  z[2] = -1.5;
  z[3] = 1.5E-07;
  z[36] = 12;
  const std::vector<std::string> lines = ExportedLines(ZernikeListText(z));
  // Line k holds z[k + 1]; unset terms print as 0.
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], "0.25");
  EXPECT_EQ(lines[1], "-1.5");
  EXPECT_EQ(lines[2], "1.5E-07");
  EXPECT_EQ(lines[3], "0");
  EXPECT_EQ(lines[35], "12");
}

}  // namespace
}  // namespace orvale
