// Where the tool windows open beside the main window: never over its title bar, menu bar
// or toolbar, whether it is maximised as they open, before or after; a stored place clear
// of them is kept. With fresh settings, no tool window opens on another.
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "platform/registry/TypedSettings.h"
#include "platform/ui/ScreenTwips.h"
#include "platform/ui/WindowFrame.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/BoundedChild.h"

namespace orvale::testing {
namespace {

struct HostSituation {
  const char* Name;
  std::function<void(frmMain&)> AtStart;           // the main window's place as it starts
  std::function<void(frmMain&)> AfterToolsPlaced;  // what the user does before opening one
  std::function<void(frmMain&)> AfterToolsShown;   // what the user does with some open
};

void PrintTo(const HostSituation& situation, std::ostream* out) { *out << situation.Name; }

class ToolWindowHostTest : public FrameTest {
 protected:
  // The main window shown as the situation has it, with its tool windows loaded and
  // those checked by default (toolbox and analysis options) shown.
  void StartUp(const HostSituation& situation) {
    Frame().show();
    QApplication::processEvents();
    if (situation.AtStart) situation.AtStart(Frame());
    QApplication::processEvents();
    LoadToolWindows(app_->Tools);
    if (situation.AfterToolsPlaced) situation.AfterToolsPlaced(Frame());
    QApplication::processEvents();
    Frame().ShowToolWindowsByChecks();
    if (situation.AfterToolsShown) situation.AfterToolsShown(Frame());
    QApplication::processEvents();
  }
  QRect Place(ToolWindowKind kind) const {
    const ToolWindow& window = *app_->Tools.Of(kind);
    return {window.pos(), ExpectedOuterSize(window, FrameMarginsOf(Frame()))};
  }
  // Title bar, menu bar and toolbar: the frame's band down to its work area.
  QRect Bars() const {
    const QRect frame = Frame().frameGeometry();
    const QWidget* work = Frame().centralWidget();
    return QRect(frame.topLeft(), QPoint(frame.right(), work->mapToGlobal(QPoint(0, 0)).y() - 1));
  }
};

class ToolWindowPlacementTest : public ToolWindowHostTest, public ::testing::WithParamInterface<HostSituation> {};

constexpr std::pair<const char*, ToolWindowKind> kToolWindows[] = {
    {"mnuViewToolBox", ToolWindowKind::ToolBox},     {"mnuViewAnalyzeBox", ToolWindowKind::Analyze},
    {"mnuViewGridAnalyzeBox", ToolWindowKind::AnalyzeGrid}, {"mnuViewAverageBox", ToolWindowKind::Average},
    {"mnuViewRefZernike", ToolWindowKind::RefZernike}, {"mnuViewMathBox", ToolWindowKind::Math},
};

TEST_P(ToolWindowPlacementTest, NoToolWindowOpensOverTheMainWindowsBars) {
  StartUp(GetParam());
  const QRect bars = Bars();
  ASSERT_GT(bars.height(), Frame().menuBar()->height());  // the toolbar is in it too
  ASSERT_TRUE(bars.contains(QRect(Frame().ToolBar()->mapToGlobal(QPoint(0, 0)), Frame().ToolBar()->size())));
  const QRect screen = Frame().screen()->availableGeometry();
  for (const auto& [item, kind] : kToolWindows) {
    SCOPED_TRACE(item);
    QWidget* window = app_->Tools.Of(kind);
    if (!window->isVisible()) Item(item)->trigger();
    ASSERT_TRUE(window->isVisible());
    const QRect place = Place(kind);
    EXPECT_FALSE(place.intersects(bars)) << "at " << place.x() << "," << place.y() << ", bars at "
                                         << bars.x() << "," << bars.y() << " " << bars.width() << "x"
                                         << bars.height();
    EXPECT_TRUE(screen.intersects(place));
  }
}

// The averaging box, whose default lies up and left of the main window, opens beside the
// toolbox, not on it.
TEST_P(ToolWindowPlacementTest, TheAveragingBoxOpensOffTheToolbox) {
  StartUp(GetParam());
  Item("mnuViewAverageBox")->trigger();
  ASSERT_TRUE(app_->Tools.Average->isVisible());
  ASSERT_TRUE(app_->Tools.ToolBox->isVisible());
  EXPECT_FALSE(Place(ToolWindowKind::Average).intersects(Place(ToolWindowKind::ToolBox)));
}

void Maximise(frmMain& frame) { frame.setWindowState(Qt::WindowMaximized); }

// Where the toolbox and the averaging box were stored by a run whose main window was
// maximised over them.
void StoreToolPlacesAtTheScreensTop(frmMain& frame) {
  const std::int32_t besideTheFrame = PixelsToTwips(frame.frameGeometry().right() + 1);
  SaveSettingLong("Toolbox", "Left", besideTheFrame);
  SaveSettingLong("Toolbox", "Top", 0);
  SaveSettingLong("CurrentVersion", "AverageLeft", besideTheFrame);
  SaveSettingLong("CurrentVersion", "AverageTop", 0);
  Maximise(frame);
}

INSTANTIATE_TEST_SUITE_P(
    HostSituations, ToolWindowPlacementTest,
    ::testing::Values(
        HostSituation{"normal, at its default place at the screen's top left", nullptr, nullptr, nullptr},
        HostSituation{"normal, lower down the screen",
                      [](frmMain& frame) { frame.move(120, 90); }, nullptr, nullptr},
        HostSituation{"maximised as it starts", Maximise, nullptr, nullptr},
        HostSituation{"maximised after the tool windows were placed", nullptr, Maximise, nullptr},
        HostSituation{"narrow at the top left, the toolbox and analysis window open beside it, then maximised",
                      [](frmMain& frame) { frame.resize(frame.width() / 2, frame.height()); }, nullptr, Maximise},
        HostSituation{"maximised as it starts with places stored over its bars", StoreToolPlacesAtTheScreensTop,
                      nullptr, nullptr}),
    [](const ::testing::TestParamInfo<HostSituation>& info) { return "Situation" + std::to_string(info.index); });

// A stored place is kept where it covers none of the bars, even on another tool window;
// one over the bars moves off them as the window shows.
TEST_F(FrameTest, AToolWindowsStoredPlaceIsKeptUnlessItCoversTheMainWindowsBars) {
  Frame().setWindowState(Qt::WindowMaximized);
  Frame().show();
  QApplication::processEvents();
  const int workTop = Frame().centralWidget()->mapToGlobal(QPoint(0, 0)).y();
  const QPoint clear(40, workTop + 10);
  SaveSettingLong("Toolbox", "Left", PixelsToTwips(clear.x()));
  SaveSettingLong("Toolbox", "Top", PixelsToTwips(clear.y()));
  SaveSettingLong("CurrentVersion", "AverageLeft", PixelsToTwips(clear.x()));
  SaveSettingLong("CurrentVersion", "AverageTop", PixelsToTwips(clear.y()));
  SaveSettingLong("CurrentVersion", "CombineLeft", 0);
  SaveSettingLong("CurrentVersion", "CombineTop", 0);
  LoadToolWindows(app_->Tools);
  Frame().ShowToolWindowsByChecks();
  Item("mnuViewAverageBox")->trigger();
  Item("mnuViewMathBox")->trigger();
  EXPECT_EQ(app_->Tools.ToolBox->pos(), clear);
  EXPECT_EQ(app_->Tools.Average->pos(), clear);
  EXPECT_GE(app_->Tools.Math->pos().y(), workTop);
}


// --- First start on screens of several sizes ---

// Where a first start puts the main window and, opened one after another from the View
// menu, each tool window: outer rectangles by name ("screen", "main", its work area
// "work" and the View items).
using PlacesReport = std::map<std::string, QRect>;

// Set in the run on a screen of its own: where that run writes its report.
constexpr const char* kPlacesReportVariable = "ORVALE_TEST_TOOL_PLACES_REPORT";

struct ScreenSize {
  int Width;
  int Height;
};

void PrintTo(const ScreenSize& screen, std::ostream* out) { *out << screen.Width << "x" << screen.Height; }

// Runs the test program again, asked for the running test alone, on an offscreen screen of
// `screen`'s size (Qt's screens are fixed when the application starts), and reads back
// the report it writes.
PlacesReport FirstStartPlacesOn(ScreenSize screen) {
  const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
  const std::string testName = std::string(self.test_suite_name()) + "." + self.name();
  QTemporaryDir dir;
  const QString config = dir.filePath("screen.json");
  const QString report = dir.filePath("places.txt");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(QStringLiteral(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": %1, "height": %2,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                 .arg(screen.Width)
                 .arg(screen.Height)
                 .toUtf8());
  file.close();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
  environment.insert(kPlacesReportVariable, report);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromStdString("--gtest_filter=" + testName)});
  if (!child.waitForFinished(static_cast<int>(kHangBoundSeconds) * 1000)) {
    child.kill();
    child.waitForFinished();
    ADD_FAILURE() << "the run on the screen did not end";
    return {};
  }
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  PlacesReport places;
  std::ifstream in(report.toStdString());
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
  while (in >> name >> left >> top >> width >> height) places[name] = QRect(left, top, width, height);
  return places;
}

class FirstStartScreenTest : public ToolWindowHostTest {
 protected:
  // In the run on a screen of its own: starts up as the program does, the main window as
  // `atStart` has it, opens each tool window in turn and writes where each one is, one
  // line "name left top width height".
  void WriteFirstStartPlaces(const std::string& path, std::function<void(frmMain&)> atStart = nullptr) {
    StartUp(HostSituation{"first start", std::move(atStart), nullptr, nullptr});
    std::ofstream out(path);
    const auto line = [&out](const std::string& name, const QRect& r) {
      out << name << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
    };
    line("screen", Frame().screen()->availableGeometry());
    line("main", Frame().frameGeometry());
    const QWidget& work = *Frame().centralWidget();
    line("work", QRect(work.mapToGlobal(QPoint(0, 0)), work.size()));
    for (const auto& [item, kind] : kToolWindows) {
      if (!app_->Tools.Of(kind)->isVisible()) Item(item)->trigger();
      line(item, Place(kind));
    }
  }
};

// On a first start each tool window opens wholly on the screen, title bar and all, however
// little room the screen leaves beside and below the main window; where it has room, the
// windows stay beside the main window as they always were: the toolbox level with its top,
// the analysis window under the toolbox, and none moves for a larger screen still.
TEST_F(FirstStartScreenTest, EveryToolWindowOpensWhollyOnTheScreen) {
  if (const char* report = std::getenv(kPlacesReportVariable)) {
    WriteFirstStartPlaces(report);
    return;
  }
  const ScreenSize screens[] = {{1024, 768}, {1366, 768}, {1280, 800}, {2560, 1440}, {3840, 2160}};
  std::vector<PlacesReport> reports;
  for (const ScreenSize screen : screens) {
    SCOPED_TRACE(::testing::PrintToString(screen));
    const PlacesReport places = FirstStartPlacesOn(screen);
    ASSERT_EQ(places.size(), std::size(kToolWindows) + 3);
    ASSERT_EQ(places.at("screen"), QRect(0, 0, screen.Width, screen.Height));
    for (const auto& [item, kind] : kToolWindows) {
      const QRect place = places.at(item);
      EXPECT_TRUE(places.at("screen").contains(place))
          << item << " at " << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    }
    reports.push_back(places);
  }
  const PlacesReport& large = reports[3];
  const QRect main = large.at("main");
  const QRect toolbox = large.at("mnuViewToolBox");
  EXPECT_EQ(toolbox.topLeft(), QPoint(main.right() + 1, main.top()));
  EXPECT_EQ(large.at("mnuViewAnalyzeBox").topLeft(), QPoint(main.right() + 1, toolbox.bottom() + 1));
  for (const auto& [item, kind] : kToolWindows) EXPECT_EQ(reports[4].at(item), large.at(item)) << item;
}

// The toolbox moves down off a maximised main window's bars; the analysis window, whose
// default place is under it, moves down with it where the screen has room, and else opens
// wholly on the screen, off the bars and the toolbox.
TEST_F(FirstStartScreenTest, UnderAMaximisedMainWindowTheAnalysisWindowStaysBelowTheToolbox) {
  if (const char* report = std::getenv(kPlacesReportVariable)) {
    WriteFirstStartPlaces(report, Maximise);
    return;
  }
  const struct {
    ScreenSize Screen;
    bool RoomUnderTheToolbox;
  } rows[] = {{{1024, 768}, false}, {{2560, 1440}, true}};
  for (const auto& [screen, roomUnderTheToolbox] : rows) {
    SCOPED_TRACE(::testing::PrintToString(screen));
    const PlacesReport places = FirstStartPlacesOn(screen);
    ASSERT_EQ(places.size(), std::size(kToolWindows) + 3);
    const QRect toolbox = places.at("mnuViewToolBox");
    const QRect analyze = places.at("mnuViewAnalyzeBox");
    EXPECT_GE(toolbox.top(), places.at("work").top());
    EXPECT_GE(analyze.top(), places.at("work").top());
    EXPECT_TRUE(places.at("screen").contains(analyze));
    EXPECT_FALSE(analyze.intersects(toolbox));
    if (roomUnderTheToolbox) {
      EXPECT_EQ(analyze.top(), toolbox.bottom() + 1);
    }
  }
}

}  // namespace
}  // namespace orvale::testing
