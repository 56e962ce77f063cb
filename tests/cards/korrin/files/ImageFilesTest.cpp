// Loading and saving image files between files and the display, the DMA target and
// caller buffers; format choice and the plug-in contract.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "ImageFixtures.h"
#include "KorrinTestBoard.h"
#include "cards/korrin/files/ImageFiles.h"
#include "cards/korrin/files/ImageFormats.h"
#include "cards/korrin/session/MiscParams.h"
#include "cards/korrin/capture/Surfaces.h"
#include "korrin32.h"
#include "platform/runtime/TextOutput.h"
#include "tests/support/KilledAtEachStep.h"

namespace orvale::korrin {
namespace {

using test::Bytes;
using test::MakeBmp;
using test::MakeTga;
using test::TgaFields;

// Each test gets a fresh folder under the system temp directory and a started board. Tests that
// write to the display and read `At(...)[0]` rely on the 32-bit display checked in SetUp.
class ImageFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test name, so parallel runs and different tests
    // never share files.
    folder = std::filesystem::temp_directory_path() /
             ("korrin-files-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // This clears anything a crashed earlier run left under the same name before the folder is
    // recreated.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    board.StartUp();
    // Every later assumption about display pixel size rests on this check. Tests that need another
    // depth change the settings themselves.
    ASSERT_EQ(board.lib.Settings().displayBits, 32);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // The file is written in one go, and its full path is returned so it can be passed straight to
  // the library.
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  // This reads the whole file as raw bytes. A missing file gives an empty result, which then fails
  // the comparisons against expected contents.
  Bytes Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // This copies the surface the library reports for the display. `base` still points into the
  // library's memory, so writes through the copy reach the real display.
  Surface Display() { return *DisplaySurface(board.lib); }
  // 24-bit pixels of a caller buffer, loaded from `file` at the given size.
  Bytes LoadRgb(const std::string& file, int width, int rows) {
    // Misc parameter 14 is set to 24 before the load, as every caller-buffer test here does.
    SetMiscParm(board.lib, 14, 24);
    // Four guard bytes of 0xAA follow the pixels. An overrun by the load would change the last
    // one.
    Bytes buffer(static_cast<std::size_t>(width) * rows * 3 + 4, 0xAA);
    EXPECT_EQ(LoadFile(board.lib, file.c_str(), 0, 0, width, rows, 0, buffer.data(), -1), 0);
    EXPECT_EQ(buffer.back(), 0xAA) << "nothing past the buffer";
    // The guard bytes are dropped, so callers compare only `width * rows * 3` bytes.
    buffer.resize(buffer.size() - 4);
    return buffer;
  }

  std::filesystem::path folder;
  test::TestBoard board;
};

TEST_F(ImageFilesTest, TheExtensionChoosesTheFormatWhateverItsCase) {
  const std::string file = Write("x.tga", MakeTga({.width = 1, .height = 1, .pixels = {1, 2, 3}}));
  // Only the case of the extension differs between the copy and the original, and the copy is
  // still recognised as TGA.
  std::filesystem::copy_file(file, Path("x.TGA"));
  std::int16_t info[4] = {};
  EXPECT_EQ(FileResInfo(board.lib, Path("x.TGA").c_str(), info), 0);
  EXPECT_EQ(info[3], 2) << "the TGA image type";
  // The caller's name is read, never changed: a literal works and stays as it was.
  const std::string literalPath = Path("x.tga");
  // The name is passed through a writable buffer so the test can check afterwards that the library
  // left it unchanged.
  std::vector<char> name(literalPath.begin(), literalPath.end());
  name.push_back('\0');
  EXPECT_EQ(FileResInfo(board.lib, name.data(), info), 0);
  EXPECT_STREQ(name.data(), literalPath.c_str());
  // A null info array and a null name each fail with -1 rather than crashing.
  EXPECT_EQ(FileResInfo(board.lib, Path("x.tga").c_str(), nullptr), -1);
  EXPECT_EQ(FileResInfo(board.lib, nullptr, info), -1);
}

TEST(ImageFormatsTest, TheExtensionComesFromTheLastComponentOnly) {
  // A dot in a directory name does not count. Only the text after the last dot of the final
  // component is returned, and a name with no dot gives "".
  EXPECT_EQ(FileExtension("/a.b/file"), "");
  EXPECT_EQ(FileExtension("/a.b/file.tga"), "tga");
  EXPECT_EQ(FileExtension("name"), "");
  EXPECT_EQ(FileExtension("a.b.c.bmp"), "bmp");
  // Only a plain extension of up to three letters and digits names a plug-in.
  const RowCallbacks callbacks{&KR_PutImgRowProc, &KR_GetImgRowProc};
  // These names are refused: a trailing dash, four letters, an embedded space and a backslash.
  for (const char* name : {"x.ab-", "x.abcd", "x.a b", "x.a\\b"}) {
    EXPECT_EQ(ChooseImageFormat(name, KORRIN_TEST_PLUGIN_DIR, callbacks), nullptr) << name;
  }
  // A directory that looks like a TGA file does not make its contents one.
  EXPECT_EQ(ChooseImageFormat("/dir.tga/name", KORRIN_TEST_PLUGIN_DIR, callbacks), nullptr);
  // `.dib` resolves even with an empty plug-in directory, so that format needs no plug-in.
  EXPECT_NE(ChooseImageFormat("/dir.tga/name.dib", "", callbacks), nullptr);
  // `.xyz` resolves only through the test plug-in directory.
  EXPECT_NE(ChooseImageFormat("any/where.xyz", KORRIN_TEST_PLUGIN_DIR, callbacks), nullptr);
}

// A FIFO where a plug-in should be is no plug-in: refused at once, never waited on.
TEST(ImageFormatsTest, AFifoNamedAsAPluginIsRefusedAtOnce) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("korrin-fifo-plugin-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The plug-in name follows the pattern seen in the error messages below: "KRV", the upper-cased
  // extension, then "32.so". Opening this FIFO with no writer would block, so a hang here would
  // mean it was opened.
  ASSERT_EQ(::mkfifo((folder / "KRVQQQ32.so").c_str(), 0600), 0);
  const RowCallbacks callbacks{&KR_PutImgRowProc, &KR_GetImgRowProc};
  EXPECT_EQ(ChooseImageFormat("picture.qqq", folder, callbacks), nullptr);
  std::filesystem::remove_all(folder);
}

TEST_F(ImageFilesTest, TgaAndBmpFilesRoundTripThroughCallerBuffers) {
  SetMiscParm(board.lib, 14, 24);
  // The image is 4 by 3 pixels, 24-bit. Width 4 is used because a width of 3 is refused for BMP,
  // as a later test shows.
  Bytes image(4 * 3 * 3);
  // The largest value is 35 * 5 = 175, so the bytes never wrap and every one of them differs.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5);
  for (const char* name : {"round.tga", "round.bmp", "round.dib"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(SaveFile(board.lib, Path(name).c_str(), 0, 0, 4, 3, 24, 0, image.data(), -1), 0);
    EXPECT_EQ(LoadRgb(Path(name), 4, 3), image);
  }
}

TEST_F(ImageFilesTest, GreyTgaLoadsAsGrey) {
  // This is image type 3 at 8 bits, so each byte in the file is one grey pixel.
  const std::string file = Write("grey.tga", MakeTga({.type = 3, .width = 2, .height = 1, .depth = 8,
                                                       .pixels = {60, 200}}));
  // Each grey value fills all three channels of the 24-bit result.
  EXPECT_EQ(LoadRgb(file, 2, 1), (Bytes{60, 60, 60, 200, 200, 200}));
}

TEST_F(ImageFilesTest, MissingRowsAndColumnsAreZeroFilled) {
  const std::string file = Write("small.tga", MakeTga({.width = 1, .height = 1, .pixels = {9, 8, 7}}));
  // The single file pixel lands top-left. The rest of the 2 by 2 buffer, 9 bytes, reads as zero.
  EXPECT_EQ(LoadRgb(file, 2, 2), (Bytes{9, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ImageFilesTest, LoadsIntoTheDisplayAreClippedToIt) {
  const Surface display = Display();
  // Filling the display with 0x11 makes any untouched pixel recognisable.
  std::memset(display.base, 0x11, static_cast<std::size_t>(display.pitch) * display.height);
  const std::string file = Write("edge.tga", MakeTga({.width = 4, .height = 4, .pixels = Bytes(48, 0xFF)}));
  // Placed two pixels from the bottom-right corner, only a 2 by 2 corner of the 4 by 4 image
  // lands. A width and height of 0 load the image at its own size.
  ASSERT_EQ(LoadFile(board.lib, file.c_str(), display.width - 2, display.height - 2, 0, 0, 0, nullptr, -1), 0);
  EXPECT_EQ(display.At(display.width - 1, display.height - 1)[0], 0xFF);
  // The pixel one column left of the pasted corner, at width - 3, keeps 0x11. This shows the image
  // was not shifted inward to fit.
  EXPECT_EQ(display.At(display.width - 3, display.height - 1)[0], 0x11);
  EXPECT_EQ(display.At(display.width - 1, display.height - 3)[0], 0x11);
  // Negative positions are clipped too.
  ASSERT_EQ(LoadFile(board.lib, file.c_str(), -2, -2, 0, 0, 0, nullptr, -1), 0);
  EXPECT_EQ(display.At(1, 1)[0], 0xFF);
  EXPECT_EQ(display.At(2, 1)[0], 0x11);
}

TEST_F(ImageFilesTest, DisplayPixelsAreReadInTheDisplaysDepth) {
  // A 16-bit display with a 24-bit colour space: a save from the display still reads
  // two bytes a pixel.
  board.lib.Settings().displayBits = 16;
  board.lib.Settings().colourSpaceBits = 24;
  const Surface display = Display();
  ASSERT_EQ(display.bits, 16);
  // The bytes are little-endian 0xF800, which sets only the top five bits. In the loaded 24-bit
  // data that becomes 0, 0, 255, with red in the third byte.
  const std::uint8_t red[2] = {0x00, 0xF8};
  for (int x = 0; x < 4; ++x) std::memcpy(display.At(x, 0), red, 2);
  ASSERT_EQ(SaveFile(board.lib, Path("d.tga").c_str(), 0, 0, 4, 1, 24, 0, nullptr, -1), 0);
  EXPECT_EQ(LoadRgb(Path("d.tga"), 4, 1), (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
  // Starting at width - 1, a 4-pixel row would run 3 pixels past the edge, so the save fails
  // instead of clipping.
  EXPECT_EQ(SaveFile(board.lib, Path("e.tga").c_str(), display.width - 1, 0, 4, 1, 24, 0, nullptr, -1), -1)
      << "a rectangle outside the display";
}

TEST_F(ImageFilesTest, SaveFlagsReverseMirrorCubeAndDmaTarget) {
  SetMiscParm(board.lib, 14, 24);
  Bytes image(4 * 3 * 3);
  for (int p = 0; p < 12; ++p) {
    // Green and red stay zero. Blue is 20 times the pixel number, so each pixel's position after a
    // save can be read back from blue alone.
    image[p * 3] = static_cast<std::uint8_t>(p * 20);  // blue carries the pixel number
  }
  auto blues = [&](const std::string& name) {
    const Bytes rgb = LoadRgb(Path(name), 4, 3);
    Bytes b;
    for (int p = 0; p < 12; ++p) b.push_back(rgb[p * 3]);
    return b;
  };
  ASSERT_EQ(SaveFile(board.lib, Path("rev.tga").c_str(), 0, 0, 4, 3, 24, 0x400, image.data(), -1), 0);
  // With flag 0x400 the rows come back in reverse order, pixels 8 to 11 first. Each row keeps its
  // own order.
  EXPECT_EQ(blues("rev.tga"), (Bytes{160, 180, 200, 220, 80, 100, 120, 140, 0, 20, 40, 60}));
  ASSERT_EQ(SaveFile(board.lib, Path("mir.tga").c_str(), 0, 0, 4, 3, 24, 0x1000, image.data(), -1), 0);
  // With flag 0x1000 the row order stays, but each row is reversed, e.g. 60, 40, 20, 0 for pixels
  // 3 down to 0.
  EXPECT_EQ(blues("mir.tga"), (Bytes{60, 40, 20, 0, 140, 120, 100, 80, 220, 200, 180, 160}));

  // An 8-bit BMP is saved with flag 0x800. The pixels become indexes into a colour table.
  ASSERT_EQ(SaveFile(board.lib, Path("cube.bmp").c_str(), 0, 0, 4, 3, 8, 0x800, image.data(), -1), 0);
  const Bytes bmp = Read("cube.bmp");
  // The 54-byte header plus 256 four-byte table entries gives 1078. The 12 pixel bytes follow: 3
  // rows of 4 one-byte pixels, already a multiple of 4.
  ASSERT_EQ(bmp.size(), 1078u + 12);
  const std::uint8_t* table = bmp.data() + 54;
  // 43 = 1 + 6 + 36, the entry with level 1 on all three channels. Each channel stores 42, so
  // level 1 of 6 steps maps to 42.
  const Bytes entry43(table + 43 * 4, table + 43 * 4 + 4);  // b 1, g 1, r 1
  EXPECT_EQ(entry43, (Bytes{42, 42, 42, 0}));
  // 6 * 6 * 6 = 216 entries make up the cube, so entry 216 is the first one past it.
  EXPECT_EQ(table[216 * 4], 0xFF) << "entries past the cube";
  // Pixel 8 has blue 160, and 160 * 6 >> 8 = 3. With green and red at level 0, the index is 3.
  EXPECT_EQ(bmp[1078], (160 * 6) >> 8) << "bottom row first: pixel 8's index";
  // Offset 9 is the second byte of the last stored row, the top image row, so it holds pixel 1: 20
  // * 6 >> 8 = 0.
  EXPECT_EQ(bmp[1078 + 9], (20 * 6) >> 8) << "pixel 1, in the last row stored";

  // From the DMA target, in the colour-space depth.
  board.lib.Settings().colourSpaceBits = 24;
  const Surface target = *DmaTargetSurface(board.lib);
  for (int y = 0; y < 3; ++y) std::memcpy(target.At(0, y), image.data() + y * 12, 12);
  // Flag 0x8000 with a null buffer makes the save read from the DMA target instead.
  ASSERT_EQ(SaveFile(board.lib, Path("dma.tga").c_str(), 0, 0, 4, 3, 24, 0x8000, nullptr, -1), 0);
  EXPECT_EQ(LoadRgb(Path("dma.tga"), 4, 3), image);
}

// Caller buffers are read in the colour space of the video: 8-bit grey while the video
// runs off-screen in 8 bits, the display's 32 bits again once it is back in the window.
TEST_F(ImageFilesTest, BackInTheWindowCallerBuffersAreReadInTheDisplaysDepth) {
  // There are four 4-byte pixels. The fourth byte of each is zero, so it cannot be confused with
  // colour bytes in the result.
  const Bytes pixels{10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 100, 110, 120, 0};
  auto saved = [&](const std::string& name) {
    EXPECT_EQ(KR_SaveFile(Path(name).c_str(), 0, 0, 4, 1, 24, 0, pixels.data(), -1), 0);
    const Bytes file = Read(name);
    // A file shorter than the 18-byte header plus 12 pixel bytes is returned whole. It then fails
    // the comparison instead of being sliced out of range.
    return file.size() < 18 + 12 ? file : Bytes(file.begin() + 18, file.begin() + 18 + 12);  // past the header
  };
  ASSERT_EQ(KR_VideoOffscreen(640, 480, 8, 0), 0);
  // Off-screen at 8 bits, the buffer is read one byte per pixel as grey. The first four bytes, 10,
  // 20, 30 and 0, each fill all three channels.
  EXPECT_EQ(saved("offscreen.tga"), (Bytes{10, 10, 10, 20, 20, 20, 30, 30, 30, 0, 0, 0}));
  ASSERT_EQ(KR_SetVideoWindow(0, 0, 640, 480, 1), 0);
  // Back in the window at the display's 32 bits, each 4-byte pixel gives three colour bytes, and
  // its fourth byte is dropped.
  EXPECT_EQ(saved("window.tga"), (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
}

TEST_F(ImageFilesTest, AFailedSaveKeepsTheOldFile) {
  SetMiscParm(board.lib, 14, 24);
  const Bytes old = {1, 2, 3};
  Write("keep.tga", old);
  Write("keep.bmp", old);
  Bytes image(64 * 64 * 3, 7);
  {
    // Both saves fail while `full` is in scope, the TGA and the BMP alike.
    orvale::AtomicWriteFailure full(orvale::AtomicWriteFailure::At::Write, 100);
    EXPECT_EQ(SaveFile(board.lib, Path("keep.tga").c_str(), 0, 0, 64, 64, 24, 0, image.data(), -1), -1);
    EXPECT_EQ(SaveFile(board.lib, Path("keep.bmp").c_str(), 0, 0, 64, 64, 24, 0, image.data(), -1), -1);
  }
  // The 3-byte files from before the failed saves are still there, byte for byte.
  EXPECT_EQ(Read("keep.tga"), old);
  EXPECT_EQ(Read("keep.bmp"), old);
  // A width check also fails before anything is written, so the old BMP again survives.
  EXPECT_EQ(SaveFile(board.lib, Path("keep.bmp").c_str(), 0, 0, 3, 64, 24, 0, image.data(), -1), -1)
      << "width 3 is too narrow for BMP";
  EXPECT_EQ(Read("keep.bmp"), old);
}

TEST_F(ImageFilesTest, BadRequestsFail) {
  const std::string file = Write("ok.tga", MakeTga({.width = 1, .height = 1, .pixels = {1, 2, 3}}));
  Bytes buffer(16);
  // The cases in order are a null name, a negative width, a pitch of 3 for four pixels, and a
  // missing file.
  EXPECT_EQ(LoadFile(board.lib, nullptr, 0, 0, 0, 0, 0, buffer.data(), -1), -1);
  EXPECT_EQ(LoadFile(board.lib, file.c_str(), 0, 0, -1, 0, 0, buffer.data(), -1), -1);
  EXPECT_EQ(LoadFile(board.lib, file.c_str(), 0, 0, 4, 1, 0, buffer.data(), 3), -1) << "pitch too small";
  EXPECT_EQ(LoadFile(board.lib, Path("absent.tga").c_str(), 0, 0, 0, 0, 0, buffer.data(), -1), -1);
  // Depth 12 is refused, and so is a width of 0. Neither save leaves a file behind.
  EXPECT_EQ(SaveFile(board.lib, Path("s.tga").c_str(), 0, 0, 1, 1, 12, 0, buffer.data(), -1), -1);
  EXPECT_EQ(SaveFile(board.lib, Path("s.tga").c_str(), 0, 0, 0, 1, 24, 0, buffer.data(), -1), -1);
  EXPECT_FALSE(std::filesystem::exists(Path("s.tga")));
  const std::string wide = Write("wide.tga", MakeTga({.width = 1025, .height = 1, .pixels = Bytes(3075)}));
  std::int16_t info[4] = {};
  // FileResInfo accepts the 1025-wide file and reports its width. Loading it into a caller buffer
  // is refused even though `big` has room.
  EXPECT_EQ(FileResInfo(board.lib, wide.c_str(), info), 0);
  EXPECT_EQ(info[0], 1025);
  Bytes big(1025 * 4);
  EXPECT_EQ(LoadFile(board.lib, wide.c_str(), 0, 0, 0, 0, 0, big.data(), -1), -1);
}

TEST_F(ImageFilesTest, RowCallbacksOutsideAnOperationDoNothing) {
  std::uint8_t row[16] = {};
  // Outside a load or save in progress, both callbacks return -1 for any row.
  EXPECT_EQ(KR_PutImgRowProc(0, row), -1);
  EXPECT_EQ(KR_GetImgRowProc(0, row), -1);
}

TEST_F(ImageFilesTest, PluginsLoadAndSaveThroughTheRowCallbacks) {
  Bytes rows(3 * 2 * 3);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
  Write("in.xyz", test::MakeFake(3, 2, 24, rows));
  std::int16_t info[4] = {};
  ASSERT_EQ(FileResInfo(board.lib, Path("in.xyz").c_str(), info), 0);
  // The fake format reports width 3, height 2, depth 24 and image type 77.
  EXPECT_EQ((std::vector<int>{info[0], info[1], info[2], info[3]}), (std::vector<int>{3, 2, 24, 77}));
  EXPECT_EQ(LoadRgb(Path("in.xyz"), 3, 2), rows);
  // An upper-case extension still finds the plug-in for `.xyz`.
  ASSERT_EQ(SaveFile(board.lib, Path("out.XYZ").c_str(), 0, 0, 3, 2, 24, 0, rows.data(), -1), 0);
  EXPECT_EQ(LoadRgb(Path("out.XYZ"), 3, 2), rows);
  // A name containing ".tmp-" would be a leftover from the plug-in save.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "no temporary file left";
  }
}

// A plug-in's save killed at any step leaves the old file or the new; its folder beside the
// file, with what the plug-in wrote there, goes at the next save of that file.
TEST_F(ImageFilesTest, APluginSaveKilledAtAnyStepLeavesNothingPastTheNextSave) {
  // The old file is a valid fake image filled with 7, so it differs from `rows` in every byte.
  const Bytes old = test::MakeFake(3, 2, 24, Bytes(3 * 2 * 3, 7));
  Bytes rows(3 * 2 * 3);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
  SetMiscParm(board.lib, 14, 24);
  const auto save = [&] { return SaveFile(board.lib, Path("out.xyz").c_str(), 0, 0, 3, 2, 24, 0, rows.data(), -1) == 0; };
  // The first lambda rebuilds the folder with only the old file. The save is the action
  // interrupted, and the last lambda checks what is left after each step.
  testing::KillAtEachStep(
      [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Write("out.xyz", old);
      },
      save,
      [&](WriteStep) {
        const Bytes left = Read("out.xyz");
        // The file must either match the old bytes or load as the new rows.
        EXPECT_TRUE(left == old || LoadRgb(Path("out.xyz"), 3, 2) == rows) << "neither the old file nor the new";
        ASSERT_TRUE(save());
        EXPECT_EQ(LoadRgb(Path("out.xyz"), 3, 2), rows);
        // After one clean save the folder holds only `out.xyz`. Whatever the killed save left
        // beside it is gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "something left beside the file";
      });
}

TEST_F(ImageFilesTest, BrokenPluginsFailTheOperation) {
  Bytes rows(3, 1);
  Write("a.noe", test::MakeFake(1, 1, 24, rows));
  Write("a.bad", test::MakeFake(1, 1, 24, rows));
  Bytes buffer(3);
  // The `.noe` file fails on the plug-in's missing entry point.
  EXPECT_EQ(LoadFile(board.lib, Path("a.noe").c_str(), 0, 0, 0, 0, 0, buffer.data(), -1), -1)
      << "missing entry point";
  EXPECT_EQ(LoadFile(board.lib, Path("a.bad").c_str(), 0, 0, 0, 0, 0, buffer.data(), -1), -1)
      << "LoadInfo fails";
  // No plug-in exists for `.qqq`, and no file by that name exists either.
  EXPECT_EQ(LoadFile(board.lib, Path("a.qqq").c_str(), 0, 0, 0, 0, 0, buffer.data(), -1), -1)
      << "no such plug-in";
  // A plug-in that gives up half way, or writes nothing at all, leaves the old file alone.
  const Bytes old = {9, 9};
  Bytes image(4 * 4 * 3);
  SetMiscParm(board.lib, 14, 24);
  for (const char* name : {"keep.hlf", "keep.nil"}) {
    Write(name, old);
    EXPECT_EQ(SaveFile(board.lib, Path(name).c_str(), 0, 0, 4, 4, 24, 0, image.data(), -1), -1) << name;
    EXPECT_EQ(Read(name), old) << name;
  }
  // The four entries are `a.noe`, `a.bad`, `keep.hlf` and `keep.nil`. The failed saves left
  // nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 4);
}

// A save that fails says why, the writer's reason or the plug-in's failure, and names
// the file.
TEST_F(ImageFilesTest, AFailedSaveSaysWhyOnStandardError) {
  struct Case {
    std::string name;
    std::string said;
  };
  const Case cases[] = {
      {"missing/shot.xyz", "korrin32: KR_SaveFile: Path not found: " + Path("missing/shot.xyz") + "\n"},
      {"missing/shot.bmp", "korrin32: KR_SaveFile: Path not found: " + Path("missing/shot.bmp") + "\n"},
      {"shot.hlf", "korrin32: KR_SaveFile: The format plug-in KRVHLF32.so could not save " + Path("shot.hlf") + "\n"},
      {"shot.nil", "korrin32: KR_SaveFile: The format plug-in KRVNIL32.so wrote nothing for " + Path("shot.nil") + "\n"},
  };
  Bytes image(4 * 4 * 3);
  SetMiscParm(board.lib, 14, 24);
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SaveFile(board.lib, Path(c.name).c_str(), 0, 0, 4, 4, 24, 0, image.data(), -1), -1) << c.name;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.name;
  }
}

TEST_F(ImageFilesTest, ASaveThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
  Bytes rows(4 * 2 * 3);  // 4 wide: the narrowest a bitmap file takes
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
  std::filesystem::create_directory(folder / "kept");
  SetMiscParm(board.lib, 14, 24);
  for (const char* name : {"shot.xyz", "shot.bmp"}) {  // a plug-in's format and a built-in one
    const std::string link = Path(name);
    // The link target "kept/..." is relative, so it resolves inside the test folder.
    std::filesystem::create_symlink(std::filesystem::path("kept") / name, link);
    ASSERT_EQ(SaveFile(board.lib, link.c_str(), 0, 0, 4, 2, 24, 0, rows.data(), -1), 0) << name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "kept" / name)) << name;
    // Loading through the link reads back what was saved to the target.
    EXPECT_EQ(LoadRgb(link, 4, 2), rows) << name;
  }
  // The search is recursive, so it also catches temporary files in `kept` beside the real target.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << "no temporary file left";
  }
}

TEST_F(ImageFilesTest, AFifoIsNeverHandedToAPlugin) {
  // A plug-in opening a FIFO would wait for its writer for good; a writer comes late
  // here, and again for every later wait, so that waiting fails the test instead of
  // hanging it.
  const std::string fifo = Path("pipe.xyz");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  // The writer first waits 3 seconds, longer than the 2-second limit checked below. Any blocking
  // open would therefore fail the time check instead of returning quickly.
  std::thread writer([&fifo, &done] {
    const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done && std::chrono::steady_clock::now() < late) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (!done) {
      // With O_NONBLOCK, an open for writing succeeds only when a reader is already waiting.
      // Opening and closing at once releases that reader, so the test never hangs.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  std::int16_t info[4] = {};
  Bytes buffer(16);
  EXPECT_EQ(FileResInfo(board.lib, fifo.c_str(), info), -1);
  EXPECT_EQ(LoadFile(board.lib, fifo.c_str(), 0, 0, 0, 0, 0, buffer.data(), -1), -1);
  // Both calls must return within 2 seconds, before the writer could have released them.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // `done` is set before `join`, so the writer's loops end and the thread can be joined.
  done = true;
  writer.join();
}

}  // namespace
}  // namespace orvale::korrin
