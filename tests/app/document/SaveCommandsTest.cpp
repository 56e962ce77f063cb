/*
 * Tests the save commands: SaveFile writing a document text with its companion bitmap or a bitmap
 * alone, SaveFileAs with its dialog and overwrite question, and closing a dirty document. Faults
 * come from a file-size limit, AtomicWriteFailure objects, read-only permissions, hard links and a
 * held folder lock. After each failure the test checks that every file is unchanged byte for byte,
 * that no temporary file is left, and that the document keeps its names and dirty flags. Answers
 * to messages come from the fixture's queue, or from a CallbackMessages installed for one scope.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "DocumentFilesTestSupport.h"
#include "app/document/SaveDialog.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/HeldFolderLock.h"

namespace orvale {
namespace {

using Strings = std::vector<std::string>;

// Answers every message through a callback, so that a test can act between a failure
// and the user's answer.
class CallbackMessages final : public MessageService {
 public:
  explicit CallbackMessages(std::function<int(const std::string&)> answer) : answer_(answer) {}
  // Each box records its text and returns the callback's answer, so the callback may change
  // conditions, such as lifting a limit, before the save code acts on the answer.
  int MessageBox(WindowHandle, const std::string& text, const std::string&,
                 std::uint32_t) override {
    texts.push_back(text);
    return answer_(text);
  }
  // Texts of every box shown, in call order.
  Strings texts;

 private:
  std::function<int(const std::string&)> answer_;
};

// Files may grow to `bytes` only while it lives.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
  // test process, and the limit in force is saved before Set replaces it.
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    Set(bytes);
  }
  // Restores the limit that held before construction, even when a check fails partway.
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  // Starts from the saved limit so that only the soft limit changes and the hard limit stays as it
  // was.
  void Set(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back the original limit while the object still lives, so later writes in the same scope
  // are not cut short.
  void Lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

class SaveCommandsTest : public testing::DocumentFilesTest {
 protected:
  // Names of the files in the scratch folder.
  Strings Files() const {
    Strings names;
    // Directory order is unspecified, so the names are sorted before they are compared with
    // literal lists.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveCommandsTest, SavesADocumentFileWithItsCompanionBitmap) {
  clsDocument& doc = NewImageDocument(40, 30);
  // Creates the result windows, whose captions are checked below along with the image window's.
  ASSERT_TRUE(doc.CreateView(2));
  // Both flags are set so the save must write both files, and the flags must be clear afterwards.
  doc.DocDirty = doc.BMPDirty = true;
  ASSERT_TRUE(SaveFile(File("mirror.ovd"), doc));
  EXPECT_EQ(Files(), (Strings{"mirror.bmp", "mirror.ovd"}));
  EXPECT_EQ(ReadText("mirror.ovd"), DocumentText(doc));
  EXPECT_EQ(doc.DocumentFileName, "mirror.ovd");
  EXPECT_EQ(doc.DocumentFilePath, dir_.string());
  EXPECT_EQ(doc.ImageFileName, "mirror.bmp");
  EXPECT_FALSE(doc.DocDirty);
  EXPECT_FALSE(doc.BMPDirty);
  EXPECT_EQ(doc.Views().Caption(viewtype::kImage), "mirror.ovd");
  EXPECT_EQ(doc.Views().Caption(viewtype::kSurfacePlot), "Surface Plot - mirror.ovd");
  EXPECT_EQ(doc.Views().Caption(viewtype::kGridResults), "Grid Results - mirror.ovd");
}

TEST_F(SaveCommandsTest, TheBitmapIsWrittenWhenChangedOrMissingOnly) {
  clsDocument& doc = NewImageDocument(40, 30);
  ASSERT_TRUE(SaveFile(File("mirror.ovd"), doc));
  // With BMPDirty clear and a bitmap on disk, the next save must leave these bytes alone.
  WriteText("mirror.bmp", "kept");  // stands for the bitmap written before
  ASSERT_TRUE(SaveFile(File("mirror.ovd"), doc));
  EXPECT_EQ(ReadText("mirror.bmp"), "kept");

  // Saved into another folder the document takes its image along.
  std::filesystem::create_directory(Path("elsewhere"));
  ASSERT_TRUE(SaveFile(File("elsewhere/copy.ovd"), doc));
  // 14-byte file header + 40-byte info header + 256 four-byte palette entries = 1078 bytes, plus
  // 40 * 30 one-byte pixels; 40-byte rows need no padding.
  EXPECT_EQ(testing::ReadBytes(Path("elsewhere/copy.bmp")).size(), 1078u + 40 * 30);
  EXPECT_EQ(doc.ImageFileName, "copy.bmp");

  // A changed image forces the bitmap to be rewritten even though the file exists.
  doc.BMPDirty = true;
  ASSERT_TRUE(SaveFile(File("mirror.ovd"), doc));
  EXPECT_NE(ReadText("mirror.bmp"), "kept");
}

// A document under the longest name the file system takes is saved with its bitmap (the
// writer's own files beside them are named to fit), and opens again with its picture.
TEST_F(SaveCommandsTest, ADocumentUnderTheLongestNameIsSavedWithItsBitmap) {
  // The longest file name in this folder; the title leaves room for the 4 characters of ".ovd", so
  // the text's name is exactly that long.
  const long longest = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GE(longest, 255);
  const std::string title(static_cast<std::size_t>(longest) - 4, 'm');
  clsDocument& doc = NewImageDocument(40, 30);
  ASSERT_TRUE(SaveFile(File(title + ".ovd"), doc));
  EXPECT_EQ(Files(), (Strings{title + ".bmp", title + ".ovd"}));
  Open({File(title + ".ovd")});
  // The saved document plus the one just reopened.
  ASSERT_EQ(table_.NumDocuments, 2);
  EXPECT_FALSE(Newest()->BlankImage);
  EXPECT_EQ(Newest()->ImageFileName, title + ".bmp");
  // The message is streamed only when the expectation fails, so Texts()[0] is read only when a
  // text exists.
  EXPECT_TRUE(Texts().empty()) << Texts()[0];
}

TEST_F(SaveCommandsTest, SavesTheImageAloneAsABitmap) {
  clsDocument& doc = NewImageDocument(40, 30);
  // The upper-case extension is still recognised as a bitmap, and no document text is written.
  ASSERT_TRUE(SaveFile(File("Copy.BMP"), doc));
  EXPECT_EQ(Files(), Strings{"Copy.BMP"});
  EXPECT_EQ(doc.ImageFileName, "Copy.BMP");
  EXPECT_TRUE(doc.DocumentFileName.empty());
  EXPECT_EQ(doc.Views().Caption(viewtype::kImage), "Copy.BMP");
}

TEST_F(SaveCommandsTest, RefusesUnknownTypesAndBlankImages) {
  clsDocument& doc = NewImageDocument();
  EXPECT_FALSE(SaveFile(File("notes.txt"), doc));
  // A blank image cannot be saved as a bitmap, but it can be saved as a document.
  doc.LoadBlankImage(40, 30);
  EXPECT_FALSE(SaveFile(File("blank.bmp"), doc));
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Unknown file type.\nCould not save " + File("notes.txt"));
  EXPECT_EQ(messages_.Messages()[0].title, "Save File As");
  EXPECT_EQ(messages_.Messages()[1].text, "Cannot save a blank image");
  EXPECT_EQ(messages_.Messages()[1].title, "Warning");
  EXPECT_TRUE(Files().empty());

  // A blank document is saved without a bitmap.
  ASSERT_TRUE(SaveFile(File("blank.ovd"), doc));
  EXPECT_EQ(Files(), Strings{"blank.ovd"});
  EXPECT_NE(ReadText("blank.ovd").find("HasImageFile, False"), std::string::npos);
}

TEST_F(SaveCommandsTest, AFailedWriteKeepsThePreviousFileAndTheDirtyFlag) {
  clsDocument& doc = NewImageDocument(40, 30);
  ASSERT_TRUE(SaveFile(File("mirror.ovd"), doc));
  const std::string before = ReadText("mirror.ovd");
  doc.RMS = 0.125;
  doc.DocDirty = true;

  for (const int answer : {idbutton::kAbort, idbutton::kIgnore}) {
    SCOPED_TRACE(answer);
    // A 100-byte limit makes the replacement text fail to write, while the file from the first
    // save stays in place.
    FileSizeLimit limit(100);
    CallbackMessages messages([&](const std::string&) { return answer; });
    ScopedMessageService installed(messages);
    EXPECT_FALSE(SaveFile(File("mirror.ovd"), doc));
    // Lifted before the checks so that only the save ran under the limit.
    limit.Lift();
    EXPECT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(ReadText("mirror.ovd"), before);
    EXPECT_TRUE(doc.DocDirty);
    EXPECT_EQ(Files(), (Strings{"mirror.bmp", "mirror.ovd"}));  // no temporary file left
  }

  // Retry after the cause is gone writes the file.
  FileSizeLimit limit(100);
  // The first write fails; the callback removes the limit and asks for a retry, so the second
  // attempt writes the whole text.
  CallbackMessages messages([&](const std::string&) {
    limit.Lift();
    return idbutton::kRetry;
  });
  ScopedMessageService installed(messages);
  EXPECT_TRUE(SaveFile(File("mirror.ovd"), doc));
  EXPECT_EQ(ReadText("mirror.ovd"), DocumentText(doc));
  EXPECT_FALSE(doc.DocDirty);
}

// The text names its bitmap: a save whose bitmap cannot be written or put in place
// changes neither file, and the document keeps its name and its changes.
TEST_F(SaveCommandsTest, ASaveWhoseBitmapFailsChangesNeitherFileNorTheDocument) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<AtomicWriteFailure>()> fault;
  };
  // For cases whose fault comes from the file system alone, with no injected failure.
  const auto none = [] { return std::unique_ptr<AtomicWriteFailure>(); };
  std::uint64_t textSize = 0;
  const Case cases[] = {
      {"a read-only bitmap",
       [&] {
         std::filesystem::permissions(Path("doc.bmp"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
         return none();
       }},
      // Room for the whole text, not for the bitmap, whichever is written first.
      {"a disk that fills while the bitmap is written",
       [&] { return std::make_unique<AtomicWriteFailure>(AtomicWriteFailure::At::Write, textSize + 1000); }},
      {"a bitmap that cannot be put in place",
       [] { return std::make_unique<AtomicWriteFailure>(AtomicWriteFailure::At::Commit); }},
      {"a disk too full for a hard-linked bitmap written in place",
       [&] {
         // The second name gives doc.bmp a link count above one before the Reserve failure takes
         // effect.
         std::filesystem::create_hard_link(Path("doc.bmp"), Path("other-name.bmp"));
         return std::make_unique<AtomicWriteFailure>(AtomicWriteFailure::At::Reserve);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder so each case starts from the same files.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    // The old document sets the doc.ovd and doc.bmp files that the failed save must leave
    // unchanged.
    clsDocument& old = NewImageDocument(20, 10);
    ASSERT_TRUE(SaveFile(File("doc.ovd"), old));
    clsDocument& doc = NewImageDocument(200, 150);
    // A first save gives the new document names, so the test can show that a failed save does not
    // change them.
    ASSERT_TRUE(SaveFile(File("first.ovd"), doc));
    textSize = DocumentText(doc).size();
    const std::string text = ReadText("doc.ovd");
    const auto bitmap = testing::ReadBytes(Path("doc.bmp"));
    doc.RMS = 0.125;
    doc.DocDirty = doc.BMPDirty = true;
    messages_.Clear();

    // The fault starts only after the baselines are read, and it is reset before the checks.
    auto fault = c.fault();
    const Strings before = Files();
    EXPECT_FALSE(SaveFile(File("doc.ovd"), doc));
    fault.reset();
    EXPECT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(ReadText("doc.ovd"), text);
    EXPECT_EQ(testing::ReadBytes(Path("doc.bmp")), bitmap);
    EXPECT_EQ(Files(), before);  // no temporary file left
    EXPECT_TRUE(doc.DocDirty);
    EXPECT_TRUE(doc.BMPDirty);
    EXPECT_EQ(doc.DocumentFileName, "first.ovd");
    EXPECT_EQ(doc.ImageFileName, "first.bmp");
    EXPECT_EQ(doc.Views().Caption(viewtype::kImage), "first.ovd");

    // Once the fault is gone the same save writes both.
    std::filesystem::permissions(Path("doc.bmp"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(SaveFile(File("doc.ovd"), doc));
    EXPECT_EQ(ReadText("doc.ovd"), DocumentText(doc));
    // The document's image has not changed since it was saved as first.bmp.
    EXPECT_EQ(testing::ReadBytes(Path("doc.bmp")), testing::ReadBytes(Path("first.bmp")));  // the same image
    EXPECT_FALSE(doc.DocDirty);
    EXPECT_EQ(doc.DocumentFileName, "doc.ovd");
    EXPECT_EQ(doc.ImageFileName, "doc.bmp");
  }
}

// The text names its bitmap: when the text cannot follow the bitmap into place, the
// previous bitmap comes back (or a bitmap that was not there goes), so that both files
// are the old ones, byte for byte, and the document reopens with its old picture and
// its old fringes.
TEST_F(SaveCommandsTest, ASaveWhoseTextCannotFollowItsBitmapKeepsBothOldFiles) {
  struct Case {
    const char* name;
    // Held as shared_ptr<void> so a lock holder and a write failure share one type; the fault
    // lasts until the pointer is reset.
    std::function<std::shared_ptr<void>()> fault;  // in force while it lives
    bool bitmapBefore;
  };
  const auto textCannotBePutInPlace = [] { return std::make_shared<AtomicWriteFailure>(AtomicWriteFailure::At::Commit, 1); };
  const Case cases[] = {
      // Written in its place under the folder's lock, which another program holds.
      {"the text has a second name and another program holds the folder's lock",
       [&]() -> std::shared_ptr<void> {
         // A second name for the text, with the folder's lock held elsewhere, is the setting the
         // comment above describes.
         std::filesystem::create_hard_link(Path("doc.ovd"), Path("other-name.ovd"));
         auto holder = std::make_shared<testing::HeldFolderLock>(dir_);
         EXPECT_TRUE(holder->Held());
         return holder;
       },
       true},
      {"the text cannot be put in place", textCannotBePutInPlace, true},
      {"the bitmap, written in its place, has a second name",
       [&] {
         std::filesystem::create_hard_link(Path("doc.bmp"), Path("other-name.bmp"));
         return textCannotBePutInPlace();
       },
       true},
      {"there was no bitmap",
       [&] {
         std::filesystem::remove(Path("doc.bmp"));
         return textCannotBePutInPlace();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(entry.path());
    clsDocument& old = NewImageDocument(20, 10);
    // One fringe in the old text against two in the new document, so the reopened count of 1
    // proves the old text is back.
    std::int32_t index = old.Fringes.AddOrder(1);
    old.Fringes.AddCenter(1, 5.0, 5.0, index);
    ASSERT_TRUE(SaveFile(File("doc.ovd"), old));
    const std::vector<std::uint8_t> oldPicture(old.ImageData().begin(), old.ImageData().end());
    clsDocument& doc = NewImageDocument(200, 150);
    for (std::int32_t order = 1; order <= 2; ++order) {
      index = doc.Fringes.AddOrder(order);
      doc.Fringes.AddCenter(order, 50.0 * order, 50.0, index);
    }
    doc.DocDirty = doc.BMPDirty = true;
    // Created before the baselines are read, so they include the extra link or the removed bitmap.
    std::shared_ptr<void> fault = c.fault();
    const std::string text = ReadText("doc.ovd");
    const auto bitmap = c.bitmapBefore ? testing::ReadBytes(Path("doc.bmp")) : std::vector<std::uint8_t>();
    // The inode is recorded so the test can show that the same file came back, not a copy under
    // the old name.
    struct stat bitmapStatus {};
    ::stat(Path("doc.bmp").c_str(), &bitmapStatus);
    const Strings before = Files();
    messages_.Clear();

    EXPECT_FALSE(SaveFile(File("doc.ovd"), doc));
    fault.reset();
    EXPECT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(ReadText("doc.ovd"), text);
    EXPECT_EQ(std::filesystem::exists(Path("doc.bmp")), c.bitmapBefore);
    if (c.bitmapBefore) {
      EXPECT_EQ(testing::ReadBytes(Path("doc.bmp")), bitmap);
      struct stat after {};
      ::stat(Path("doc.bmp").c_str(), &after);
      EXPECT_EQ(after.st_ino, bitmapStatus.st_ino);  // the very file, every name of it
    }
    // Exists only in the hard-link case, where it must show the old bytes too.
    if (std::filesystem::exists(Path("other-name.bmp"))) {
      EXPECT_EQ(testing::ReadBytes(Path("other-name.bmp")), bitmap);
    }
    EXPECT_EQ(Files(), before);  // nothing left beside them
    EXPECT_TRUE(doc.DocDirty);
    EXPECT_TRUE(doc.BMPDirty);
    // This document was never saved, so a failed save leaves it without a document name.
    EXPECT_TRUE(doc.DocumentFileName.empty());

    Open({File("doc.ovd")});
    clsDocument* reopened = Newest();
    ASSERT_NE(reopened, nullptr);
    std::int32_t width = 0, height = 0;
    reopened->GetImageSize(width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    // With no bitmap before, the old text reopens blank at its stored size.
    EXPECT_EQ(reopened->BlankImage, !c.bitmapBefore);
    if (c.bitmapBefore) {
      EXPECT_EQ(std::vector<std::uint8_t>(reopened->ImageData().begin(), reopened->ImageData().end()), oldPicture);
    }
    EXPECT_EQ(reopened->Fringes.NumFringes(), 1);
  }
}

TEST_F(SaveCommandsTest, ASaveIntoAMissingFolderFailsWithoutChangingTheNames) {
  clsDocument& doc = NewImageDocument();
  doc.DocDirty = true;
  // The folder does not exist, so the save fails after a single error message.
  EXPECT_FALSE(SaveFile(File("missing/mirror.ovd"), doc));
  EXPECT_TRUE(doc.DocDirty);
  EXPECT_TRUE(doc.DocumentFileName.empty());
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
}

TEST_F(SaveCommandsTest, SaveAsProposesADocumentForAnalysisData) {
  clsDocument& doc = NewImageDocument(40, 30);
  doc.ImageFileName = "scan.jpg";
  // With analysis data set, the proposed name changes the picture's extension to ".ovd".
  doc.Aperture.SetShapeType(clsShape::kCircle);
  settings_.SaveFileDir = "/start";
  settings_.SaveFileFilter = 1;
  // The dialog returns this path with filter 2, and both values are expected to be stored back
  // into the settings.
  dialogs_.QueueFile(File("scan.ovd"), 2);
  ASSERT_TRUE(SaveFileAs(doc, false));
  ASSERT_EQ(dialogs_.Requests().size(), 1u);
  const FileDialogRequest& r = dialogs_.Requests()[0];
  EXPECT_EQ(r.Filter, "Bitmap Files (*.bmp)|*.bmp|Orvale Documents (*.ovd)|*.ovd");
  EXPECT_EQ(r.FileName, "scan.ovd");
  EXPECT_EQ(r.FilterIndex, 2);
  EXPECT_EQ(r.InitDir, "/start");
  EXPECT_EQ(r.HelpContext, 1104);
  EXPECT_EQ(r.Flags, 0x80804u);
  // The picture was not a bitmap, so saving the document also writes a .bmp beside it.
  EXPECT_EQ(Files(), (Strings{"scan.bmp", "scan.ovd"}));  // the picture was no bitmap
  EXPECT_EQ(settings_.SaveFileDir, dir_.string());
  EXPECT_EQ(settings_.SaveFileFilter, 2);

  // The next dialog starts in the document's folder with its name.
  dialogs_.QueueCancel();
  EXPECT_FALSE(SaveFileAs(doc, false));
  EXPECT_EQ(dialogs_.Requests()[1].FileName, "scan.ovd");
  EXPECT_EQ(dialogs_.Requests()[1].InitDir, dir_.string());
}

TEST_F(SaveCommandsTest, SaveAsProposesABitmapForAnImageAlone) {
  clsDocument& doc = NewImageDocument(40, 30);
  // A name without an extension is proposed with ".bmp", and filter 1 is chosen for either value
  // of the second argument.
  doc.ImageFileName = "scan";
  dialogs_.QueueCancel();
  dialogs_.QueueCancel();
  EXPECT_FALSE(SaveFileAs(doc, false));
  EXPECT_FALSE(SaveFileAs(doc, true));
  for (const auto& r : dialogs_.Requests()) {
    EXPECT_EQ(r.FileName, "scan.bmp");
    EXPECT_EQ(r.FilterIndex, 1);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(SaveCommandsTest, SaveAsAsksBeforeReplacingAFile) {
  clsDocument& doc = NewImageDocument(40, 30);
  WriteText("old.ovd", "old");
  dialogs_.QueueFile(File("old.ovd"));
  // Answering No leaves the existing file untouched; the Yes below replaces it.
  messages_.QueueAnswer(idbutton::kNo);
  EXPECT_FALSE(SaveFileAs(doc, false));
  EXPECT_EQ(ReadText("old.ovd"), "old");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            File("old.ovd") + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(messages_.Messages()[0].title, "Save File As");

  dialogs_.QueueFile(File("old.ovd"));
  messages_.QueueAnswer(idbutton::kYes);
  EXPECT_TRUE(SaveFileAs(doc, false));
  EXPECT_EQ(ReadText("old.ovd"), DocumentText(doc));
}

TEST_F(SaveCommandsTest, ClosingKeepsADocumentWhoseSaveDidNotHappen) {
  clsDocument* doc = &NewImageDocument(40, 30);
  doc->DocumentFileName = "mirror.ovd";
  // This folder does not exist, so the save that Yes asks for fails.
  doc->DocumentFilePath = File("missing");
  doc->DocDirty = true;
  messages_.QueueAnswer(idbutton::kYes);    // save changes?
  messages_.QueueAnswer(idbutton::kAbort);  // the folder is missing
  std::int16_t cancel = 0;
  table_.CloseDocument(doc, false, cancel);
  // The failed save cancels the close, and the document stays open.
  EXPECT_EQ(cancel, 1);
  // The pointer passed in by reference is still set after the cancelled close.
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(table_.NumDocuments, 1);

  // With a real folder, the same close saves both files and removes the document.
  doc->DocumentFilePath = dir_.string();
  messages_.QueueAnswer(idbutton::kYes);
  cancel = 0;
  table_.CloseDocument(doc, false, cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(table_.NumDocuments, 0);
  EXPECT_EQ(Files(), (Strings{"mirror.bmp", "mirror.ovd"}));
}

}  // namespace
}  // namespace orvale
