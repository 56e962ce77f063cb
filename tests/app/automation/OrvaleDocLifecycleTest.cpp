// The wrapped document: Load, Grab, Save and ExportMap, the handle that never reaches a
// closed or reused document, and what runs around a call.
#include <gtest/gtest.h>

#include <QImage>
#include <sys/stat.h>
#include <cerrno>
#include <fstream>

#include "AutomationTestSupport.h"
#include "app/automation/AutomationCall.h"
#include "app/automation/OrvaleDocTypes.h"
#include "app/document/FilePaths.h"
#include "tests/support/FakeGrabberPlugin.h"
#include "tests/support/HeldFolderLock.h"

namespace orvale::testing {
namespace {

using Strings = std::vector<std::string>;

// Fixture for the lifecycle tests; its helpers make document files on disk and close every open
// document, so a test can begin with no document open.
class OrvaleDocLifecycleTest : public AutomationTest {
 protected:
  // Installs the fake grabber, so Grab can run. The tests below set grabSucceeds_ to choose
  // whether a frame arrives.
  void SelectFakeGrabber() { grabber_.Grabber = GrabberPluginPtr(new FakeGrabberPlugin()); }
  // A document file of a 40 x 30 image with a circular aperture, saved by a script.
  std::string DocumentFile(const std::string& name) {
    // A second wrapper on the same context writes the file, so object_ still wraps nothing when
    // the helper returns.
    OrvaleDoc writer(context_);
    EXPECT_TRUE(writer.Load(Bitmap("for-" + GetFileTitle(name, true) + ".bmp")));
    EXPECT_TRUE(writer.SetAperture(Text("circle"), CircleThrough(20, 15, 10)));
    // Saving a .ovd also writes a bitmap beside it under the same stem; later tests read or remove
    // "doc.bmp" and "outline.bmp".
    EXPECT_TRUE(writer.Save(Text(Path(name).string())));
    // Closes the writer's document, so the table is empty again and any later load takes a fresh
    // slot.
    CloseAll();
    return Path(name).string();
  }
  void CloseAll() {
    // Slots are numbered 1 through kMaxDocuments inclusive. Only slots marked in use hold a
    // document to close.
    for (std::int32_t slot = 1; slot <= DocumentTable::kMaxDocuments; ++slot)
      if (table_.DocumentInUse[slot]) Close(table_.Documents[slot].get());
  }
  void Close(clsDocument* doc) {
    // CloseDocument takes cancel by reference. Its value after the call is not checked here.
    std::int16_t cancel = 0;
    table_.CloseDocument(doc, true, cancel);
  }
};

TEST_F(OrvaleDocLifecycleTest, LoadTakesAnExistingPictureOrDocumentAtAFullPath) {
  QImage photo(32, 24, QImage::Format_Grayscale8);
  photo.fill(90);
  ASSERT_TRUE(photo.save(QString::fromStdString(Path("Photo.JPG").string()), "JPG"));
  // Three bytes with a TIFF-style start and nothing else. Per its case below, this load fails with
  // no error and no message.
  std::ofstream(Path("scan.tif")) << "II*";
  const std::string bitmap = Bitmap("a.bmp");
  // A directory with a picture's name: the path exists but is no file.
  fs::create_directories(Path("folder.bmp"));

  struct Case {
    std::string path;
    bool loads;
    std::uint32_t code;  // 0: no error
    const char* text;    // the error's, or else the message shown
  };
  const std::string folderError = "Path/File access error: " + Path("folder.bmp").string();
  const Case cases[] = {
      {Path("Photo.JPG").string(), true, 0, ""},
      {Path("scan.tif").string(), false, 0, ""},
      {Path("missing.bmp").string(), false, ErrorInvalidPath, "Specified file does not exist."},
      // There, but no file: the opener says so.
      {Path("folder.bmp").string(), false, 0, folderError.c_str()},
      {Path("*.bmp").string(), false, ErrorInvalidPath, "Specified file does not exist."},
      {"*.bmp", false, ErrorInvalidPath, "A full path must be supplied."},
      {"a.bmp", false, ErrorInvalidPath, "A full path must be supplied."},
      {"", false, ErrorInvalidPath, "A full path must be supplied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Counting before each case shows that a success adds exactly one document and a failure adds
    // none.
    const std::int32_t before = table_.NumDocuments;
    bool loaded = false;
    // ErrorOf captures what the call raises; code 0 means nothing was raised.
    const RaisedError raised = ErrorOf([&] { loaded = object_.Load(c.path); });
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(raised.code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(raised.text, c.text);
    } else {
      // With no raised error, the case's text must be the only message shown. An empty text means
      // no message at all.
      EXPECT_EQ(Texts(), *c.text ? Strings{c.text} : Strings{});
    }
    EXPECT_EQ(table_.NumDocuments, before + (c.loads ? 1 : 0));
    // Without this, one case's message would show up in the next case's Texts().
    messages_.Clear();
  }
  // Only the JPG loaded, so it is still the wrapped document. ImageFileName holds the bare file
  // name, not the full path.
  EXPECT_EQ(Doc().ImageFileName, "Photo.JPG");
}

TEST_F(OrvaleDocLifecycleTest, ASecondLoadWrapsTheNewDocumentAndLeavesTheFirstOpen) {
  ASSERT_TRUE(object_.Load(Bitmap("first.bmp")));
  clsDocument* first = object_.Document();
  ASSERT_TRUE(object_.Load(Bitmap("second.bmp", 20, 10)));
  // Both documents stay open: a new load does not close the one wrapped before it.
  EXPECT_EQ(table_.NumDocuments, 2);
  EXPECT_EQ(Doc().ImageFileName, "second.bmp");
  // The stretch goes to the newly wrapped 20-pixel-wide document only.
  EXPECT_TRUE(object_.Stretch(Real(2.0)));
  std::int32_t width = 0, height = 0;
  first->GetImageSize(width, height);
  EXPECT_EQ(width, 40);  // untouched
  Doc().GetImageSize(width, height);
  // 20 stretched by 2.0 gives 40, so Stretch acted on the second document while the first kept its
  // own 40.
  EXPECT_EQ(width, 40);
}

TEST_F(OrvaleDocLifecycleTest, AFailedLoadLeavesNoDocumentBehindAndKeepsTheWrappedOne) {
  ASSERT_TRUE(object_.Load(Bitmap("kept.bmp")));
  // Text documents with CRLF line ends: one has an aperture section whose shape type the reader is
  // expected to refuse, the other has a zero width.
  WriteText("corrupt.ovd", "ImageXSize,  40 \r\nImageYSize,  30 \r\nAperture\r\nShapeType, 9 \r\n");
  WriteText("nosize.ovd", "HasImageFile, True\r\nImageXSize,  0 \r\n");
  for (const char* name : {"corrupt.ovd", "nosize.ovd"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(object_.Load(Path(name).string()));
    // A failed load leaves no half-made document in the table, and object_ still wraps the bitmap
    // loaded first.
    EXPECT_EQ(table_.NumDocuments, 1);
    EXPECT_EQ(Doc().ImageFileName, "kept.bmp");
  }
  // Each failure shows one message naming the full path.
  EXPECT_EQ(Texts(), (Strings{"Could not open file " + Path("corrupt.ovd").string(),
                              "Could not open file " + Path("nosize.ovd").string()}));
}

// Files that claim far more than they hold are refused at once, without their claim
// being read or allocated; the wrapped document stays.
TEST_F(OrvaleDocLifecycleTest, ALyingFileIsRefusedAtOnceAndKeepsTheWrappedOne) {
  ASSERT_TRUE(object_.Load(Bitmap("kept.bmp")));
  WriteText("endless.ovd", "ImageXSize,  40 \r\n" + std::string(2 << 20, ' '));
  // Written in binary mode, with explicit lengths, so the embedded zero bytes reach the file. The
  // content is GIF data under a .bmp name.
  std::ofstream(Path("screen.bmp"), std::ios::binary) << "GIF89a" << std::string("\x80\x3e\x98\x3a\x80\0\0", 7)
                                                       << std::string("\0\0\0\xff\xff\xff", 6)
                                                       << std::string("\x2c\0\0\0\0\x01\0\x01\0\0", 10)
                                                       << std::string("\x02\x02\x44\x01\0\x3b", 6);
  for (const char* name : {"endless.ovd", "screen.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(object_.Load(Path(name).string()));
    // Neither refused file leaves a document behind.
    EXPECT_EQ(table_.NumDocuments, 1);
    EXPECT_EQ(Doc().ImageFileName, "kept.bmp");
  }
  EXPECT_EQ(Texts(), (Strings{"Invalid file format: line 2 is longer than 1048576 characters: " + Path("endless.ovd").string(),
                              "Could not open image file " + Path("screen.bmp").string() +
                                  "\nIts header claims 16000 x 15000 pixels, far more than its data describes."}));
}

// A FIFO beside a document, where its bitmap should be, would block a reader that
// opened it until something wrote to it: the document loads blank at once.
TEST_F(OrvaleDocLifecycleTest, ADocumentWhoseBitmapIsAFifoLoadsBlankAtOnce) {
  ASSERT_TRUE(object_.Load(Bitmap("kept.bmp")));
  clsDocument* kept = object_.Document();
  // Claims an image file of 640 by 480, so the loader goes to x.bmp, which is the FIFO made next.
  WriteText("x.ovd", "FileVersion, 100\r\nHasImageFile, True\r\nImageXSize, 640\r\nImageYSize, 480\r\n");
  ASSERT_EQ(::mkfifo(Path("x.bmp").c_str(), 0600), 0);
  // The load must not block on the FIFO; it succeeds with a blank image at the stored size.
  ASSERT_TRUE(object_.Load(Path("x.ovd").string()));
  EXPECT_TRUE(Doc().BlankImage);
  std::int32_t width = 0, height = 0;
  Doc().GetImageSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  kept->GetImageSize(width, height);
  EXPECT_EQ(width, 40);  // untouched
  // Falling back to a blank image raises no message.
  EXPECT_TRUE(messages_.Messages().empty());
  // The FIFO itself is there but no file to load, and is refused as such.
  bool loaded = true;
  // Loaded directly, the FIFO is refused the same way as the folder in the first test: a message,
  // but no raised error.
  const RaisedError raised = ErrorOf([&] { loaded = object_.Load(Path("x.bmp").string()); });
  EXPECT_FALSE(loaded);
  EXPECT_EQ(raised.code, 0u);
  EXPECT_EQ(Texts(), Strings{"Path/File access error: " + Path("x.bmp").string()});
  // Still two documents: the kept bitmap and x.ovd.
  EXPECT_EQ(table_.NumDocuments, 2);
}

TEST_F(OrvaleDocLifecycleTest, ADocumentFileWithoutItsBitmapOpensBlankAtItsStoredSize) {
  const std::string file = DocumentFile("outline.ovd");
  // Leaves only the text file, so the load falls back to a blank image of the size the text
  // stores.
  fs::remove(Path("outline.bmp"));
  ASSERT_TRUE(object_.Load(file));
  EXPECT_TRUE(Doc().BlankImage);
  std::int32_t width = 0, height = 0;
  Doc().GetImageSize(width, height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  // The aperture is read from the text even though the image is blank.
  EXPECT_EQ(Doc().Aperture.GetShapeType(), clsShape::kCircle);
}

TEST_F(OrvaleDocLifecycleTest, TheLoadThatFindsNoFreeSlotAnswersFalseAndSaysWhy) {
  const std::string bitmap = Bitmap("tiny.bmp", 4, 4);
  // The same path can be loaded repeatedly; each load takes its own slot until the table is full.
  for (int i = 0; i < DocumentTable::kMaxDocuments; ++i) ASSERT_TRUE(object_.Load(bitmap));
  clsDocument* last = object_.Document();
  EXPECT_FALSE(object_.Load(bitmap));
  EXPECT_EQ(Texts(), Strings{"Too many open documents"});
  EXPECT_EQ(table_.NumDocuments, DocumentTable::kMaxDocuments);
  // The refused load leaves object_ wrapping the last document that did load.
  EXPECT_EQ(object_.Document(), last);

  // A grab into a new document finds no slot either.
  SelectFakeGrabber();
  OrvaleDoc grabbing(context_);
  EXPECT_FALSE(grabbing.Grab());
  EXPECT_EQ(grabbing.Document(), nullptr);
  // The refused grab uses up no image number.
  EXPECT_EQ(imageCounter_, 0);
}

// Every member that needs a document, with the text it raises without one.
struct NeedsDocument {
  const char* text;
  std::function<void(OrvaleDoc&)> call;
};
// One entry per member that requires a document, paired with the exact text it raises when there
// is none.
std::vector<NeedsDocument> MembersThatNeedADocument() {
  // Copied into each lambda by [=], so the returned calls outlive this function's locals.
  const AutoValue one = Whole(1);
  return {
      {"Can't read aberrations until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.Aberration(one); }},
      {"Can't perform analysis until an interferogram has been loaded.",
       [](OrvaleDoc& o) { o.Analyze(); }},
      {"Can't trace fringes until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.AutoTrace(one, Missing()); }},
      {"Can't read fringe centers until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.FringeCenter(one, one); }},
      {"Can't read grid analysis results until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.GridCell(one, one); }},
      {"Can't define an aperture until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.SetAperture(one, Numbers({})); }},
      {"Can't define an obstruction until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.SetObstruction(one, Numbers({})); }},
      {"Can't define the a grid until an interferogram has been loaded.",
       [](OrvaleDoc& o) { o.SetGrid(0, 0, 10, 10, 1, 1, 1); }},
      {"Can't stretch until an interferogram has been loaded.", [=](OrvaleDoc& o) { o.Stretch(one); }},
      {"Can't read Zernike coefficients until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.Zernike(one); }},
      {"Can't set zoom until an interferogram has been loaded.", [=](OrvaleDoc& o) { o.SetZoom(one); }},
      {"Can't get zoom until an interferogram has been loaded.", [](OrvaleDoc& o) { o.GetZoom(); }},
      {"Can't get window dimensions until an interferogram has been loaded.",
       [](OrvaleDoc& o) { o.GetWidth(); }},
      {"Can't get window dimensions until an interferogram has been loaded.",
       [](OrvaleDoc& o) { o.GetHeight(); }},
      {"Can't size window until an interferogram has been loaded.",
       [=](OrvaleDoc& o) { o.SizeWindow(one, one); }},
  };
}

void ExpectNoDocument(OrvaleDoc& object) {
  for (const NeedsDocument& member : MembersThatNeedADocument()) {
    // Each member is called in turn; every one must raise ErrorNoDocument with source "OrvaleDoc".
    const RaisedError raised = ErrorOf([&] { member.call(object); });
    EXPECT_EQ(raised.code, ErrorNoDocument) << member.text;
    EXPECT_EQ(raised.source, "OrvaleDoc");
    EXPECT_EQ(raised.text, member.text);
  }
  // Save and ExportMap answer false rather than raising when there is no document.
  EXPECT_FALSE(object.Save(Missing()));
  EXPECT_FALSE(object.Save(Whole(5)));  // no error without a document
  EXPECT_FALSE(object.ExportMap(Text("/tmp/x.csv")));
}

TEST_F(OrvaleDocLifecycleTest, WithoutADocumentEachMemberSaysWhatItNeeds) { ExpectNoDocument(object_); }

TEST_F(OrvaleDocLifecycleTest, AClosedDocumentIsNeverReachedAgainNotEvenInItsReusedSlot) {
  ASSERT_TRUE(object_.Load(Bitmap("closed.bmp")));
  // The slot number is kept, so the test can show the next load reuses it.
  const std::int32_t slot = Doc().ovDocIndex;
  Close(object_.Document());  // the user closes it
  // After the user closes the document, object_ behaves as if it never had one.
  ExpectNoDocument(object_);

  OrvaleDoc other(context_);
  ASSERT_TRUE(other.Load(Bitmap("reused.bmp", 20, 10)));
  // The new document sits in the closed one's slot.
  ASSERT_EQ(other.Document()->ovDocIndex, slot);
  // object_ still reaches no document, so sharing a slot number does not make it wrap the new one.
  ExpectNoDocument(object_);
  // The reused slot starts fresh: no aperture and no unsaved bitmap are carried over.
  EXPECT_EQ(other.Document()->Aperture.GetShapeType(), clsShape::kNone);
  EXPECT_FALSE(other.Document()->BMPDirty);
}

TEST_F(OrvaleDocLifecycleTest, SaveAnswersWhetherTheFilesWereWritten) {
  ASSERT_TRUE(object_.Load(Bitmap("image.bmp")));
  // Without a saved path, a missing argument raises an error instead of opening a dialog.
  EXPECT_EQ(ErrorOf([&] { object_.Save(Missing()); }).text,
            "Unless a document has already been saved, a path must be supplied.");
  // A number where a path belongs is refused by type before any path check runs.
  EXPECT_EQ(ErrorOf([&] { object_.Save(Whole(12)); }).code, ErrorInvalidType);
  EXPECT_EQ(ErrorOf([&] { object_.Save(Whole(12)); }).text,
            "'Save' must be passed a file path in the form of a string.");
  EXPECT_EQ(ErrorOf([&] { object_.Save(Text("relative.ovd")); }).text, "A full path must be supplied.");

  // The extension decides the file type. ".txt" is neither, so nothing is written and the message
  // shows why.
  EXPECT_FALSE(object_.Save(Text(Path("notes.txt").string())));
  EXPECT_FALSE(fs::exists(Path("notes.txt")));
  EXPECT_EQ(Texts(), Strings{"Unknown file type.\nCould not save " + Path("notes.txt").string()});

  // A write that fails leaves what was there.
  fs::create_directories(Path("taken.bmp"));
  std::ofstream(Path("taken.bmp") / "inside") << "kept";
  // The target is a directory, so the write fails. The directory and its contents are left as they
  // were.
  EXPECT_FALSE(object_.Save(Text(Path("taken.bmp").string())));
  EXPECT_EQ(ReadText("taken.bmp/inside"), "kept");

  // Saving a .ovd also writes saved.bmp and clears DocDirty.
  ASSERT_TRUE(object_.Save(Text(Path("saved.ovd").string())));
  EXPECT_TRUE(fs::exists(Path("saved.bmp")));
  EXPECT_FALSE(Doc().DocDirty);
  // Where it was saved last, without a path.
  fs::remove(Path("saved.ovd"));
  // Missing() reuses the path of the last successful save and rewrites the removed file.
  EXPECT_TRUE(object_.Save(Missing()));
  EXPECT_TRUE(fs::exists(Path("saved.ovd")));

  // With a blank image there is no bitmap to write, so the .bmp save fails and creates nothing.
  Doc().LoadBlankImage(kNotGivenLong, kNotGivenLong);
  EXPECT_FALSE(object_.Save(Text(Path("blank.bmp").string())));
  EXPECT_FALSE(fs::exists(Path("blank.bmp")));
}

TEST_F(OrvaleDocLifecycleTest, ASaveWhoseBitmapCannotBeWrittenAnswersFalseAndChangesNeitherFile) {
  const std::string saved = DocumentFile("doc.ovd");
  const std::string text = ReadText("doc.ovd");
  const auto bitmap = ReadBytes(Path("doc.bmp"));
  // Read-only for everyone, so the bitmap half of the next save cannot be written.
  fs::permissions(Path("doc.bmp"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(object_.Load(Bitmap("image.bmp", 60, 50)));

  // A 60 by 50 document saved over the 40 by 30 one fails, and the text file is not rewritten
  // either.
  EXPECT_FALSE(object_.Save(Text(saved)));
  EXPECT_EQ(ReadText("doc.ovd"), text);
  EXPECT_EQ(ReadBytes(Path("doc.bmp")), bitmap);
  // The failed save does not record doc.ovd as the document's file.
  EXPECT_TRUE(Doc().DocumentFileName.empty());
  EXPECT_EQ(Doc().ImageFileName, "image.bmp");
}

// A script's save goes the way of the menu's: a text written in its place (it has a
// second name) while another program holds the folder's lock cannot follow its bitmap,
// so the previous bitmap comes back, and the document loads as it was saved before.
TEST_F(OrvaleDocLifecycleTest, ASaveWhoseTextCannotFollowItsBitmapAnswersFalseAndKeepsBothFiles) {
  const std::string saved = DocumentFile("doc.ovd");
  const std::string text = ReadText("doc.ovd");
  const auto bitmap = ReadBytes(Path("doc.bmp"));
  // A second name for the same text file.
  fs::create_hard_link(Path("doc.ovd"), Path("other-name.ovd"));
  clsDocument& doc = AnalysableDocument();
  // The analysable document has fringes, so a reload showing none proves the earlier file came
  // back.
  ASSERT_GT(doc.Fringes.NumFringes(), 0);
  {
    // The lock is held only within this block, and is released before the files are checked.
    const HeldFolderLock held(Path("."));
    ASSERT_TRUE(held.Held());
    EXPECT_FALSE(object_.Save(Text(saved)));
  }
  EXPECT_EQ(ReadText("doc.ovd"), text);
  EXPECT_EQ(ReadBytes(Path("doc.bmp")), bitmap);
  EXPECT_TRUE(Doc().DocumentFileName.empty());

  // The reload shows the first save's content: 40 by 30, a real image, the circle, and no fringes.
  ASSERT_TRUE(object_.Load(saved));
  std::int32_t width = 0, height = 0;
  Doc().GetImageSize(width, height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
  EXPECT_FALSE(Doc().BlankImage);
  EXPECT_EQ(Doc().Fringes.NumFringes(), 0);
  EXPECT_EQ(Doc().Aperture.GetShapeType(), clsShape::kCircle);
}

TEST_F(OrvaleDocLifecycleTest, ExportMapNeedsAnAnalysisAndAFullPathAndNeverAsks) {
  clsDocument& doc = AnalysableDocument();
  // Before any analysis there is nothing to export: a message is shown, not an error raised, and
  // no file is made.
  EXPECT_FALSE(object_.ExportMap(Text(Path("map.csv").string())));
  EXPECT_EQ(Texts(), Strings{"There is no valid analysis to export. Analyze the interferogram first."});
  EXPECT_FALSE(fs::exists(Path("map.csv")));

  ASSERT_TRUE(object_.Analyze());
  ASSERT_TRUE(doc.AnalysisValid);
  EXPECT_EQ(ErrorOf([&] { object_.ExportMap(Text("map.csv")); }).text, "A full path must be supplied.");
  // A non-string path is refused as an invalid path.
  EXPECT_EQ(ErrorOf([&] { object_.ExportMap(Whole(3)); }).code, ErrorInvalidPath);
  {
    // An empty path would need a file dialog. Inside an automation call that dialog is cancelled,
    // so ExportMap answers false.
    AutomationCall call;  // the server's: every dialog is cancelled
    EXPECT_FALSE(object_.ExportMap(Text("")));
  }
  // The fixture's dialog service saw nothing; the call's own service took the request.
  EXPECT_TRUE(dialogs_.Requests().empty());

  WriteText("map.csv", "old");
  messages_.Clear();
  EXPECT_TRUE(object_.ExportMap(Text(Path("map.csv").string())));
  // The existing file is overwritten, with no question and no message.
  EXPECT_NE(ReadText("map.csv"), "old");  // replaced without a question
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(OrvaleDocLifecycleTest, GrabNeedsAGrabberAndLeavesEveryDocumentAsItWasWhenItFails) {
  EXPECT_EQ(ErrorOf([&] { object_.Grab(); }).text,
            "Failed to grab image because no frame grabber card is currently selected.");
  // Without a selected grabber, Grab raises ErrorNoGrabber before any grab is tried.
  EXPECT_EQ(ErrorOf([&] { object_.Grab(); }).code, ErrorNoGrabber);
  EXPECT_EQ(grabs_, 0);
  SelectFakeGrabber();

  // Without a document: the new one made for the frame is closed again.
  grabSucceeds_ = false;
  // With no document, Grab makes one for the frame; on failure that document is closed again,
  // leaving zero.
  EXPECT_FALSE(object_.Grab());
  EXPECT_EQ(table_.NumDocuments, 0);
  EXPECT_EQ(imageCounter_, 0);
  EXPECT_EQ(object_.Document(), nullptr);

  // A loaded document keeps its image, outline and place.
  ASSERT_TRUE(object_.Load(Bitmap("loaded.bmp")));
  ASSERT_TRUE(object_.SetAperture(Text("circle"), CircleThrough(20, 15, 10)));
  Doc().DocDirty = false;
  EXPECT_FALSE(object_.Grab());
  EXPECT_EQ(table_.NumDocuments, 1);
  // 40 × 30 = 1200 values: the failed grab left the loaded image in place.
  EXPECT_EQ(Doc().ImageData().size(), 40u * 30u);
  EXPECT_EQ(Doc().Aperture.GetShapeType(), clsShape::kCircle);
  EXPECT_FALSE(Doc().BMPDirty);
  // One "not ready" message for each of the two failed grabs; messages were not cleared in
  // between.
  EXPECT_EQ(Texts(), (Strings{"Frame grabber not ready [7]", "Frame grabber not ready [7]"}));

  grabSucceeds_ = true;
  EXPECT_TRUE(object_.Grab());
  // On success the fake grabber's 12-value frame replaces the image, which becomes dirty, and the
  // document stays in the same slot.
  EXPECT_EQ(Doc().ImageData().size(), 12u);
  EXPECT_TRUE(Doc().BMPDirty);
  EXPECT_EQ(table_.NumDocuments, 1);

  OrvaleDoc fresh(context_);
  EXPECT_TRUE(fresh.Grab());
  // A wrapper with no document grabs into a new one named from the image counter, which then reads
  // 1.
  EXPECT_EQ(fresh.Document()->ImageFileName, "Image1");
  EXPECT_TRUE(fresh.Document()->BMPDirty);
  EXPECT_TRUE(fresh.Document()->ImageViewExist);
  EXPECT_EQ(imageCounter_, 1);
}

TEST_F(OrvaleDocLifecycleTest, ACallAnswersEveryMessageWithItsDefaultAndLogsIt) {
  ::testing::internal::CaptureStderr();
  {
    AutomationCall call;
    // Inside a call, a yes/no question is answered Yes without showing anything.
    EXPECT_EQ(ShowMessage("Erase?", mb::kYesNo, "Warning"), idbutton::kYes);
    // A file error prompt is answered Abort.
    EXPECT_EQ(FileErrorPrompt(RunError::FromErrno(EACCES, "/x/y.ovd")), idbutton::kAbort);
    // File dialogs are cancelled.
    EXPECT_TRUE(CurrentFileDialogService().ShowSave({}).Cancelled);
    // The two messages are recorded; the cancelled dialog is not counted as one.
    EXPECT_EQ(call.Messages().size(), 2u);
  }
  const std::string logged = ::testing::internal::GetCapturedStderr();
  // Each message is logged to standard error with the prefix, then its title, then its text.
  EXPECT_NE(logged.find("orvale automation: Warning: Erase?\n"), std::string::npos);
  EXPECT_NE(logged.find("orvale automation: Error: "), std::string::npos);
  // The fixture's services are back.
  ShowMessage("after", mb::kOk, "");
  // Once the call has ended, messages go to the fixture's recorder again.
  EXPECT_EQ(Texts(), Strings{"after"});
  EXPECT_TRUE(dialogs_.Requests().empty());
}

}  // namespace
}  // namespace orvale::testing
