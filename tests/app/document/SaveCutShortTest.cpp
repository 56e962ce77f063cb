// A document save killed at any step of its two files: the document opens with a text and
// a picture that belong together, the user is told when the program had to mend them, and
// the next save leaves nothing of the killed one behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFilesTestSupport.h"
#include "app/document/OpenFiles.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "tests/support/KilledAtEachStep.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class SaveCutShortTest : public testing::DocumentFilesTest {
 protected:
  // A document of a `width` x 30 ramp with `orders` fringe orders: its text and its
  // picture each tell which it is.
  clsDocument& Document(std::int32_t width, int orders) {
    clsDocument& doc = NewImageDocument(width, 30);
    for (int order = 1; order <= orders; ++order) {
      doc.Fringes.InsertOrder(order, 2, std::vector<double>{0, 10.0 * order, 11.0 * order},
                              std::vector<double>{0, 20, 21});
    }
    return doc;
  }
  Strings Files() const {
    Strings names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveCutShortTest, ADocumentSaveKilledAtAnyStepOpensWithFilesThatBelongTogether) {
  clsDocument& before = Document(40, 1);
  clsDocument& after = Document(48, 2);
  const std::string document = File("doc.ovd");
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "its picture with a second name" : "its picture with one name");
    std::vector<std::uint8_t> pictureBefore;
    std::vector<std::uint8_t> pictureAfter;
    int mendings = 0;
    testing::KillAtEachStep(
        [&] {
          fs::remove_all(dir_);
          fs::create_directories(dir_);
          if (pictureAfter.empty()) {
            after.BMPDirty = true;
            ASSERT_TRUE(SaveFile(document, after));
            pictureAfter = testing::ReadBytes(Path("doc.bmp"));
          }
          before.BMPDirty = true;
          ASSERT_TRUE(SaveFile(document, before));
          pictureBefore = testing::ReadBytes(Path("doc.bmp"));
          if (secondName) fs::create_hard_link(Path("doc.bmp"), Path("other.bmp"));
          after.BMPDirty = true;
        },
        [&] { return SaveFile(document, after); },
        [&](WriteStep) {
          // The picture as any reader sees it (a copy in place cut short is read whole).
          std::string left;
          ASSERT_TRUE(ReadWholeFile(Path("doc.bmp"), left));
          const std::vector<std::uint8_t> pictureLeft(left.begin(), left.end());
          messages_.Clear();
          Open({document});
          ASSERT_EQ(table_.NumDocuments, 3);
          clsDocument* opened = Newest();
          std::int32_t width = 0;
          std::int32_t height = 0;
          opened->GetImageSize(width, height);
          const int orders = opened->Fringes.NumFringes();
          EXPECT_TRUE((orders == 1 && width == 40) || (orders == 2 && width == 48))
              << orders << " fringe orders in a picture " << width << " wide";
          // Told when, and only when, the new picture stood beside the old text.
          const bool mended = orders == 1 && pictureLeft == pictureAfter;
          ASSERT_EQ(Texts().size(), mended ? 1u : 0u) << (Texts().empty() ? "" : Texts()[0]);
          Strings expected = {"doc.bmp", "doc.ovd"};
          if (secondName) expected.push_back("other.bmp");
          if (mended) {
            ++mendings;
            const std::string told = Texts()[0];
            EXPECT_NE(told.find("The last save of " + document + " was cut short"), std::string::npos) << told;
            const Strings files = Files();
            const auto kept = std::find_if(files.begin(), files.end(),
                                           [](const std::string& name) { return name.starts_with("doc.kept-"); });
            ASSERT_NE(kept, files.end());
            EXPECT_NE(told.find("the picture of the unfinished save is kept in " + File(*kept)), std::string::npos)
                << told;
            EXPECT_EQ(testing::ReadBytes(Path(*kept)), pictureAfter);
            expected.push_back(*kept);
            std::sort(expected.begin(), expected.end());
          }
          EXPECT_EQ(testing::ReadBytes(Path("doc.bmp")), orders == 1 ? pictureBefore : pictureAfter);
          if (secondName) {
            EXPECT_EQ(testing::ReadBytes(Path("other.bmp")), testing::ReadBytes(Path("doc.bmp")));
          }
          // The next save clears what the killed one left.
          opened->BMPDirty = true;
          ASSERT_TRUE(SaveFile(document, *opened));
          EXPECT_EQ(Files(), expected);
          std::int16_t cancel = 0;
          table_.CloseDocument(opened, true, cancel);
        });
    EXPECT_GT(mendings, 0) << "no step left the new picture beside the old text";
  }
}

// A picture that may not be written is not mended: the user is told that the picture saved
// with the text waits beside it and why it could not go back, and the document opens with
// the picture there is. Nothing is changed.
TEST_F(SaveCutShortTest, APictureThatMayNotBeWrittenIsLeftAndTold) {
  clsDocument& before = Document(40, 1);
  clsDocument& after = Document(48, 2);
  const std::string document = File("doc.ovd");
  const auto prepare = [&] {
    before.BMPDirty = after.BMPDirty = true;
    ASSERT_TRUE(SaveFile(document, before));
  };
  prepare();
  const std::vector<WriteStep> steps = testing::RunWriteInChild([&] { return SaveFile(document, after); }, 0);
  const auto exchanged = std::find(steps.begin(), steps.end(), WriteStep::Exchanged);
  ASSERT_NE(exchanged, steps.end());
  prepare();
  testing::RunWriteInChild([&] { return SaveFile(document, after); }, static_cast<int>(exchanged - steps.begin()) + 1);
  ASSERT_EQ(::chmod(Path("doc.bmp").c_str(), 0444), 0);
  const Strings left = Files();
  const auto aside = std::find_if(left.begin(), left.end(),
                                  [](const std::string& name) { return name.starts_with("doc.bmp.tmp-"); });
  ASSERT_NE(aside, left.end());  // the previous picture waits beside the new one

  Open({document});
  ASSERT_EQ(table_.NumDocuments, 3);
  std::int32_t width = 0;
  std::int32_t height = 0;
  Newest()->GetImageSize(width, height);
  EXPECT_EQ(width, 48);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_NE(Texts()[0].find("The picture saved with its text waits in " + File(*aside) +
                            " and could not be put back: Permission denied"),
            std::string::npos)
      << Texts()[0];
  EXPECT_EQ(Files(), left);
}

}  // namespace
}  // namespace orvale
