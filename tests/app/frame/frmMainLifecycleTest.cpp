// The frame's load, close and unload, and dropped files.
#include <QCoreApplication>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/imageview/ToolboxShapes.h"
#include "app/document/clsDocument.h"
#include "platform/registry/TypedSettings.h"
#include "platform/ui/ScreenTwips.h"
#include "tests/app/frame/FrameTestSupport.h"

namespace orvale::testing {
namespace {

// Section under which these tests store the frame's keys before Load and read back what the close
// writes.
constexpr std::string_view kSection = "CurrentVersion";

using FrameLifecycleTest = FrameTest;

// The default place, with the title bar on the screen and the whole toolbar showing.
TEST_F(FrameLifecycleTest, AnEmptyStoreOpensTheDefaultFrame) {
  // Showing the frame and running the pending events lets the window system place it, so
  // frameGeometry includes the frame it draws.
  Frame().show();
  QCoreApplication::processEvents();
  const QRect outer = Frame().frameGeometry();
  EXPECT_EQ(outer.topLeft(), QPoint(0, 0));
  // 6500 twips is the expected default outer height; the width need only reach 8500 twips.
  EXPECT_EQ(outer.height(), TwipsToPixels(6500));
  EXPECT_GE(outer.width(), TwipsToPixels(8500));
  EXPECT_NE(outer, Frame().geometry());  // the test platform draws a frame
  const QToolBar* toolbar = Frame().ToolBar();
  // Every toolbar action must have a visible widget, so no button was pushed out of the bar.
  for (QAction* action : toolbar->actions())
    EXPECT_TRUE(toolbar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
  // Qt shows the toolbar's extension button only when the actions do not all fit, so its being
  // hidden means the default width holds every button.
  EXPECT_FALSE(toolbar->findChild<QToolButton*>("qt_toolbar_ext_button")->isVisible());
  EXPECT_EQ(Frame().windowState(), Qt::WindowNoState);
  EXPECT_EQ(Frame().windowTitle(), "Orvale");
  // The default View menu: toolbar, status bar, toolbox and analyze box checked, the other boxes
  // unchecked.
  const std::pair<ViewMenuItem, bool> checks[] = {
      {ViewMenuItem::Toolbar, true},         {ViewMenuItem::StatusBar, true},
      {ViewMenuItem::ToolBox, true},         {ViewMenuItem::AnalyzeBox, true},
      {ViewMenuItem::AverageBox, false},     {ViewMenuItem::GridAnalyzeBox, false},
      {ViewMenuItem::MathBox, false},        {ViewMenuItem::RefZernike, false},
  };
  for (const auto& [item, checked] : checks)
    EXPECT_EQ(Frame().ViewItemChecked(item), checked) << static_cast<int>(item);

  // Tool windows follow the View checks only once ShowToolWindowsByChecks runs, so their
  // visibility is tested after it.
  Frame().ShowToolWindowsByChecks();
  EXPECT_TRUE(app_->Tools.ToolBox->isVisible());
  EXPECT_TRUE(app_->Tools.Analyze->isVisible());
  EXPECT_FALSE(app_->Tools.Average->isVisible());
  EXPECT_FALSE(app_->Tools.AnalyzeGrid->isVisible());
  EXPECT_FALSE(app_->Tools.Math->isVisible());
  EXPECT_FALSE(app_->Tools.RefZernike->isVisible());
  EXPECT_TRUE(Button(7)->isChecked());
  EXPECT_FALSE(Button(9)->isChecked());
}

TEST_F(FrameLifecycleTest, StoredValuesAreClampedAndALostFrameComesBackToItsDefaultPlace) {
  // A MainState of 5 and a left edge past any screen; the frame is expected to come up maximised,
  // with its normal place back at the default origin and height.
  SaveSettingLong(kSection, "MainState", 5);
  SaveSettingLong(kSection, "MainLeft", 999999);  // clamped to the screen width: off-screen
  Frame().Load();
  EXPECT_TRUE(Frame().windowState() & Qt::WindowMaximized);
  EXPECT_EQ(Frame().normalGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(Frame().normalGeometry().height(), TwipsToPixels(6500));
}

// Close writes the normal place, so MainLeft keeps the loaded 1500 while MainState records the
// maximised window as 2.
TEST_F(FrameLifecycleTest, ClosingWhileMaximisedKeepsTheLastNormalPlace) {
  SaveSettingLong(kSection, "MainLeft", 1500);
  Frame().Load();
  Frame().setWindowState(Qt::WindowMaximized);
  ASSERT_TRUE(Frame().close());
  EXPECT_EQ(Setting("MainLeft"), "1500");
  EXPECT_EQ(Setting("MainState"), "2");
}

TEST_F(FrameLifecycleTest, TheFramesOwnKeysRoundTripFromOneExitToTheNextStart) {
  // Most values differ from the defaults checked in the first test, so a key the frame failed to
  // read or write back would show.
  const std::pair<const char*, const char*> stored[] = {
      {"MainLeft", "1500"},          {"MainTop", "1200"},
      {"MainWidth", "9000"},         {"MainHeight", "7500"},
      {"MainState", "0"},            {"Average Box Visible", "1"},
      {"Analyze Box Visible", "0"},  {"Analyze Grid Box Visible", "1"},
      {"Toolbox Visible", "0"},      {"Toolbar Visible", "0"},
      {"Status Bar Visible", "0"},   {"Math Box Visible", "1"},
      {"Ref Zernike Visible", "1"},
  };
  for (const auto& [key, value] : stored) SaveSettingString(kSection, key, value);
  Frame().Load();
  Frame().show();  // framed: the place written back is still the outer rectangle
  Frame().ShowToolWindowsByChecks();
  // Blanking every key after Load means the values checked below can only come from what the close
  // writes.
  for (const auto& [key, value] : stored) SaveSettingString(kSection, key, "");

  ASSERT_TRUE(Frame().close());

  // Each key must come back as the loaded string, e.g. MainWidth stays 9000 twips after the frame
  // is shown and closed.
  for (const auto& [key, value] : stored) EXPECT_EQ(Setting(key), value) << key;
  // This test installs no grabber plug-in, and the close stores None.
  EXPECT_EQ(Setting("Frame Grabber"), "None");
}

// Counts the updates the store is given: each is one rewrite of the settings file.
class CountingStore final : public SettingsStore {
 public:
  // Wraps the store the test reads from; reads pass straight through uncounted.
  explicit CountingStore(SettingsStore& target) : target_(target) {}
  bool Read(std::string_view section, std::string_view key, std::string& value, bool createSection) override {
    return target_.Read(section, key, value, createSection);
  }
  // Counts before forwarding, so an Apply that fails is still counted.
  bool Apply(std::span<const SettingChange> changes) override {
    ++updates;
    return target_.Apply(changes);
  }
  // Apply calls seen since construction.
  int updates = 0;

 private:
  // Not owned: the wrapped store must outlive this wrapper.
  SettingsStore& target_;
};

// The documents' closing and the frame's unload write their settings (the result-window
// layout as the last document closes, the frame's and every tool window's) in one update.
TEST_F(FrameLifecycleTest, AQuitWritesTheSettingsFileOnce) {
  // Two open documents, so the result-window layout is written as the last of them closes during
  // the quit.
  AddDocument();
  AddDocument();
  Frame().show();
  Frame().ShowToolWindowsByChecks();
  // Moving the toolbox gives its Left and Top values the quit must write: 150 and 120 pixels,
  // stored in twips.
  app_->Tools.ToolBox->move(QPoint(150, 120));
  // Installed only after the setup, so only the close's writes are counted.
  CountingStore counting(store_);
  const ScopedSettingsStore installed(counting);

  ASSERT_TRUE(Frame().close());

  // The documents', the frame's and every tool window's settings arrive in a single Apply.
  EXPECT_EQ(counting.updates, 1);
  EXPECT_EQ(Setting("Surface Visible"), "1");
  EXPECT_EQ(Setting("MainState"), "0");
  EXPECT_EQ(GetSettingString("Toolbox", "Left", "<missing>"), std::to_string(PixelsToTwips(150)));
  EXPECT_EQ(GetSettingString("Toolbox", "Top", "<missing>"), std::to_string(PixelsToTwips(120)));
}

TEST_F(FrameLifecycleTest, CancelInTheSecondSavePromptStopsTheClose) {
  // Three dirty documents, so closing the frame asks about saving each in turn.
  clsDocument* docs[3] = {&AddDocument(), &AddDocument(), &AddDocument()};
  for (clsDocument* doc : docs) doc->DocDirty = true;
  // No for the first document closes it unsaved; Cancel at the second stops the whole close, so
  // the third is never asked about.
  messages_.QueueAnswer(idbutton::kNo);
  messages_.QueueAnswer(idbutton::kCancel);
  const std::string before = StoreText();

  EXPECT_FALSE(Frame().close());

  EXPECT_EQ(messages_.Messages().size(), 2u);
  // Slot 1 was freed by the No answer, slots 2 and 3 stay in use.
  EXPECT_FALSE(Table().DocumentInUse[1]);
  EXPECT_TRUE(Table().DocumentInUse[2]);
  EXPECT_TRUE(Table().DocumentInUse[3]);
  // A cancelled close writes no setting at all.
  EXPECT_EQ(StoreText(), before);
  // Tool windows are not torn down when the close is cancelled.
  EXPECT_NE(app_->Tools.Average, nullptr);
}

TEST_F(FrameLifecycleTest, APlugInThatDidNotInitialiseIsReleasedWithoutShutdown) {
  // The returned log counts how often the plug-in's Shutdown and Release run.
  const auto log = InstallPlugin(false, true);

  ASSERT_TRUE(Frame().close());

  // Shutdown is skipped for a plug-in that did not initialise, yet Release still runs once and the
  // frame drops its pointer.
  EXPECT_EQ(log->Shutdown, 0);
  EXPECT_EQ(log->Release, 1);
  EXPECT_EQ(app_->Grabber.Grabber, nullptr);
  // The grabber's name is stored even though it never initialised.
  EXPECT_EQ(Setting("Frame Grabber"), "Fake");
  // The unload releases the tool windows and the input form.
  EXPECT_EQ(app_->Tools.ToolBox, nullptr);
  EXPECT_EQ(app_->FormInput, nullptr);
}

TEST_F(FrameLifecycleTest, AFailingShutdownDoesNotStopTheTeardown) {
  const auto log = InstallPlugin(true, true);
  // Shutdown reports a failure; the close must still succeed and release the plug-in.
  dynamic_cast<FakeGrabberPlugin&>(*app_->Grabber.Grabber).ShutdownStatus =
      PluginStatus::Fail("The camera is gone.");

  ASSERT_TRUE(Frame().close());

  EXPECT_EQ(log->Shutdown, 1);
  EXPECT_EQ(log->Release, 1);
  EXPECT_EQ(app_->Tools.Math, nullptr);
  EXPECT_EQ(Setting("Frame Grabber"), "Fake");
}

// Returns a new QMimeData the caller owns; the tests hold it in a unique_ptr.
QMimeData* UrlData(const std::vector<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(QList<QUrl>(urls.begin(), urls.end()));
  return data;
}

TEST_F(FrameLifecycleTest, DroppedLocalFilesOpenInTheirOrder) {
  // Written out of name order, so the test shows the drop keeps the list's order rather than
  // sorting it.
  const std::string names[] = {WriteBitmap("c.bmp"), WriteBitmap("a.bmp"), WriteBitmap("b.bmp")};
  std::unique_ptr<QMimeData> data(UrlData({QUrl::fromLocalFile(QString::fromStdString(names[0])),
                                           QUrl::fromLocalFile(QString::fromStdString(names[1])),
                                           QUrl::fromLocalFile(QString::fromStdString(names[2]))}));
  ASSERT_TRUE(Frame().DropFiles(*data));
  ASSERT_EQ(Table().NumDocuments, 3);
  EXPECT_EQ(Table().Documents[1]->ImageFileName, "c.bmp");
  EXPECT_EQ(Table().Documents[2]->ImageFileName, "a.bmp");
  EXPECT_EQ(Table().Documents[3]->ImageFileName, "b.bmp");
  // The file opened last, b.bmp, heads the recent-files list.
  EXPECT_EQ(app_->RecentFiles->Path(0), names[2]);
}

TEST_F(FrameLifecycleTest, TextAndWebAddressesAreNotDropped) {
  QMimeData text;
  text.setText("/tmp/a.bmp");
  std::unique_ptr<QMimeData> web(UrlData({QUrl("http://example.com/a.bmp")}));
  // Plain text naming a path and a URL that is not a local file both give no files.
  EXPECT_TRUE(frmMain::DroppedFiles(text).empty());
  EXPECT_TRUE(frmMain::DroppedFiles(*web).empty());
  EXPECT_FALSE(Frame().DropFiles(text));
  EXPECT_FALSE(Frame().DropFiles(*web));
  // Neither drop opens a document or shows a message.
  EXPECT_EQ(Table().NumDocuments, 0);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(FrameLifecycleTest, ADroppedFolderIsReportedByTheOpening) {
  std::unique_ptr<QMimeData> data(UrlData({QUrl::fromLocalFile(folder_.path())}));
  // A folder is accepted as a drop, so DropFiles returns true, and opening it reports the access
  // error with the folder's path.
  EXPECT_TRUE(Frame().DropFiles(*data));
  EXPECT_EQ(Table().NumDocuments, 0);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Path/File access error: " + folder_.path().toStdString());
}

TEST_F(FrameLifecycleTest, ANewImageTakesTheOutlineStoredInTheToolbox) {
  EXPECT_EQ(app_->Tools.ToolBox->windowTitle(), "ToolBox");
  clsShape stored;
  stored.Init(1);
  double x[] = {0, 10, 30, 10, -10}, y[] = {0, 10, 30, 50, 30};  // 1-based: a circle
  // Type 1 with four points, (10,10), (30,30), (10,50) and (-10,30).
  ASSERT_EQ(stored.Save(1, 4, x, y), ShapeSaveResult::Saved);
  // Stored in the toolbox's settings under the name Aperture.
  SaveToolboxShape(stored, "Aperture");

  clsDocument& doc = AddDocument();
  EXPECT_TRUE(Frame().LoadAperture(doc));  // the frame hands the question to the toolbox
  // The new document's aperture takes type 1 from the stored outline.
  EXPECT_EQ(doc.Aperture.GetShapeType(), 1);
  // No obstruction was stored, so loading one reports false.
  EXPECT_FALSE(Frame().LoadObstruction(doc));
}

}  // namespace
}  // namespace orvale::testing
