#include <gtest/gtest.h>

#include <QImage>

#include "HonestPictures.h"
#include "LoadInChild.h"
#include "LyingPictures.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/BoundedChild.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

using ImageLoaderTest = testing::ScratchFolderTest;

// A picture whose claim is within the limits may need much of a huge file, and its data
// runs on to the end without one: the file is read as far as the picture can need, into
// no more memory than that and in one pass, and refused for its missing end. It reads
// about a gigabyte, so it runs alone, with no bound on its time but ctest's.
TEST_F(ImageLoaderTest, AHugeFileThatThePictureCanNeedIsReadIntoNoMoreMemoryThanThat) {
  std::vector<std::uint8_t> endless = testing::JpegClaiming(16000, 15000);
  endless.resize(endless.size() - 2);  // no end-of-image marker: the scan runs on
  const auto path = Path("endless.jpg");
  testing::WriteBytes(path, endless);
  fs::resize_file(path, std::uintmax_t{2} << 30);
  // 4 bytes a pixel of its one component can be scan data: about 1 GB is read.
  EXPECT_EQ(testing::LoadWithLittleMemory(path, std::size_t{1200} << 20, 0), "Could not open image file " + path.string());
  fs::remove(path);
}

// Refusing a huge file whose header claims a large picture costs no more than opening an
// honest picture of that size: what is walked is let go of as it is walked, so that the
// refusal holds a chunk of the file, never the file. Each is 2 GB, read to its end or to
// what its picture could need; the honest twin, a colour 8192 x 8192 JPEG, opens within
// the same memory.
TEST_F(ImageLoaderTest, RefusingAHugeFileCostsNoMoreThanItsHonestTwin) {
  constexpr std::uintmax_t kTwoGigabytes = std::uintmax_t{2} << 30;
  constexpr std::size_t kMemory = std::size_t{160} << 20;
  const auto withoutItsEnd = [](std::vector<std::uint8_t> jpeg) {
    jpeg.resize(jpeg.size() - 2);  // no end-of-image marker: the scan runs on
    return jpeg;
  };
  // A stored 16-bit RGBA PNG of 16000 x 15000 (1.9 GB of rows) whose image data runs
  // past the end of its file.
  std::vector<std::uint8_t> stored = testing::PngHeader(16000, 15000, 16, 6);
  stored.insert(stored.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 0x78, 0x01});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"colour-8192.jpg", withoutItsEnd(testing::JpegClaiming(8192, 8192, true))},
      {"cmyk-32767x7629.jpg", withoutItsEnd(testing::CmykJpegClaiming(32767, 7629))},
      {"stored-rgba16.bmp", stored},
  };
  const auto twin = Path("honest.jpg");
  testing::WriteBytes(twin, testing::JpegCodedByQt(testing::DiscOfFringes(8192, 8192, QImage::Format_RGB32), false, 90));
  EXPECT_EQ(testing::LoadWithLittleMemory(twin, kMemory, 0), "Loaded");
  const double honest = testing::kAddressSpaceReserved ? 0 : testing::PeakBytesOfLoading(twin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = Path(c.name);
    testing::WriteBytes(path, c.bytes);
    fs::resize_file(path, kTwoGigabytes);
    EXPECT_EQ(testing::LoadWithLittleMemory(path, kMemory, 0), "Could not open image file " + path.string());
    if (!testing::kAddressSpaceReserved) {
      EXPECT_LE(testing::PeakBytesOfLoading(path), 1.5 * honest);
    }
    fs::remove(path);
  }
}

}  // namespace
}  // namespace orvale
