// The video window, the scaler and video DMA on the simulated board: every layout puts
// the picture exactly into its window and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "KorrinTestBoard.h"
#include "cards/korrin/capture/Acquisition.h"
#include "cards/korrin/capture/AsyncCapture.h"
#include "cards/korrin/session/MiscParams.h"
#include "cards/korrin/hardware/RegisterEncoding.h"
#include "cards/korrin/capture/Surfaces.h"
#include "cards/korrin/capture/VideoWindow.h"
#include "cards/korrin/sim/SimVideoDma.h"

namespace orvale::korrin {
namespace {

using test::TestBoard;
// Every buffer the tests inspect is filled with this byte first, and a byte that still holds it
// counts as unwritten, so a captured byte equal to it would read as unwritten.
constexpr std::uint8_t kSentinel = 0xEE;

// Options for a board whose display has depth bits and the given adapter id; the default id is the
// one each layout row uses unless it names another.
sim::SimOptions Display(int bits, std::uint32_t adapter = 0x01231002) {
  sim::SimOptions options;
  options.displayBits = bits;
  options.displayAdapterId = adapter;
  return options;
}

// A board whose DMA buffer holds 100000 bytes.
sim::SimOptions SmallDmaBuffer() {
  sim::SimOptions options;
  // With 100000 bytes, a 160 x 120 frame at 16 bits (38400 bytes) fits but a 320 x 240 one (153600
  // bytes) does not, and the refusal tests depend on that.
  options.dmaBufferSize = 100000;
  return options;
}

// Lets `fields` fields pass.
void RunFields(TestBoard& board, int fields) { board.clock.Advance(static_cast<std::uint32_t>(fields) * 17 + 1); }

// Which bytes of a surface-like region were written: each row of `rows`, `rowBytes`
// wide at `pitch`, must be all written inside [x0, x1) bytes and untouched outside.
struct Region {
  // First byte of row 0. Rows follow every pitch bytes and only the first rowBytes of each are
  // checked, so pitch may exceed rowBytes when a display row is wider than the area examined.
  const std::uint8_t* base;
  std::int64_t pitch;
  int rows;
  std::int64_t rowBytes;
};

// True when exactly the window (byte columns [x0, x1) of rows [y0, y1)) was written.
::testing::AssertionResult ExactlyWritten(const Region& r, int y0, int y1, std::int64_t x0, std::int64_t x1) {
  // Checks every byte of the region, margins included, and stops at the first byte whose written
  // state differs from whether it lies in the window; the message names its column and row.
  for (int y = 0; y < r.rows; ++y) {
    for (std::int64_t x = 0; x < r.rowBytes; ++x) {
      const bool inside = y >= y0 && y < y1 && x >= x0 && x < x1;
      const bool written = r.base[y * r.pitch + x] != kSentinel;
      if (inside != written) {
        return ::testing::AssertionFailure() << "byte " << x << " of row " << y
                                             << (inside ? " not written" : " written outside the window");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Sets the video window up on the display, or off-screen in `bits`, fills the memory it
// goes to with sentinels, and captures four fields into it.
::testing::AssertionResult CaptureFourFields(TestBoard& board, bool offscreen, const Rect16& window, int bits) {
  // Off-screen, bits is the colour space passed to VideoOffscreen and the window's x and y are not
  // used; on-screen, bits is ignored here and the display depth the board was built with applies.
  const std::int32_t set = offscreen ? VideoOffscreen(board.lib, window.width, window.height, bits, 1)
                                     : SetVideoWindow(board.lib, window.x, window.y, window.width, window.height, 1);
  if (set != 0) return ::testing::AssertionFailure() << "window refused";
  // Off-screen frames go to the card's DMA buffer and on-screen ones to the simulated frame
  // buffer. The fill comes after the window is set, so only the capture itself can change these
  // bytes.
  std::vector<std::uint8_t>& memory = offscreen ? board.Card().DmaBuffer() : board.sim.FrameBuffer();
  std::fill(memory.begin(), memory.end(), kSentinel);
  if (VideoLive(board.lib, 1, 3) != 0) return ::testing::AssertionFailure() << "not live";
  // Video is stopped after the four fields so nothing more is written while the caller inspects
  // memory; any bus fault during the capture fails the result.
  RunFields(board, 4);
  VideoLive(board.lib, 0, 0);
  if (!board.sim.Memory().Faults().empty()) return ::testing::AssertionFailure() << "bus faults";
  return ::testing::AssertionSuccess();
}

TEST(VideoWindowTest, WindowsAreRoundedForTheDisplay) {
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    TestBoard board(Display(bits));
    board.StartUp();
    // The call succeeds though the stored window differs from the request: x 1 and width 641 are
    // held as 0 and 640 at each of the three depths.
    ASSERT_EQ(SetVideoWindow(board.lib, 1, 0, 641, 480, 0), 0);
    EXPECT_EQ(board.lib.Settings().geometry.window, (Rect16{0, 0, 640, 480}));
    // Sizes 3, 0 and -5 are each stored as a 4 x 4 window at the requested corner, yet the call
    // returns -1 because nothing can be scaled to that size.
    for (int size : {3, 0, -5}) {
      ASSERT_EQ(SetVideoWindow(board.lib, 8, 8, size, size, 1), -1) << "a 4 x 4 window cannot be scaled to";
      EXPECT_EQ(board.lib.Settings().geometry.window, (Rect16{8, 8, 4, 4})) << size;
    }
  }
}

TEST(VideoWindowTest, OffscreenWidthsAreRoundedByFormat) {
  TestBoard board;
  board.StartUp();
  struct Row {
    int bits;
    int width;
    int expected;
  };
  // Widths too small to scale to fail, but are stored rounded all the same.
  for (const Row row : {Row{24, 641, 640}, Row{32, 643, 642}, Row{16, 642, 640}, Row{8, 7, 4}, Row{15, -9, 4}}) {
    // The return value is ignored because the 8- and 15-bit rows fail. What is checked is the
    // stored width: 24 bits turns 641 into 640, 32 bits 643 into 642, 16 bits 642 into 640, 8 bits
    // 7 into 4 and 15 bits -9 into 4.
    VideoOffscreen(board.lib, row.width, 20, row.bits, 1);
    EXPECT_EQ(board.lib.Settings().geometry.window.width, row.expected) << row.bits;
  }
}

// One capture setup: mode goes into misc.acquisitionMode, channel into misc parameter 34, and
// window is the on-screen rectangle or, off-screen, only its size.
struct LayoutRow {
  const char* name;
  bool offscreen;
  int mode;
  int channel;
  int bits;  // display depth on-screen, colour space off-screen
  Rect16 window;
  // The row naming 0x8A205333 is the wide-line case, whose display rows the check takes as 8192
  // bytes apart.
  std::uint32_t adapter = 0x01231002;
};

TEST(VideoWindowTest, EveryLayoutFillsExactlyItsWindow) {
  const LayoutRow rows[] = {
      {"on-screen fields 32", false, 1, 0, 32, {100, 40, 320, 240}},
      {"on-screen frames interleaved 16", false, 2, 0, 16, {8, 6, 640, 480}},
      {"on-screen frames one field 8", false, 2, 0, 8, {16, 10, 320, 200}},
      {"on-screen single field 32", false, 3, 0, 32, {0, 0, 160, 120}},
      {"on-screen wide-line adapter", false, 1, 0, 16, {40, 30, 320, 240}, 0x8A205333},
      {"on-screen channel 3", false, 1, 1, 32, {20, 20, 320, 240}},
      {"off-screen 24 fields", true, 1, 0, 24, {0, 0, 320, 240}},
      {"off-screen 32 frames", true, 2, 0, 32, {0, 0, 640, 480}},
      {"off-screen 8 single field", true, 3, 0, 8, {0, 0, 320, 240}},
      {"off-screen 16 channel 3", true, 1, 1, 16, {0, 0, 320, 240}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Off-screen rows keep a 32-bit display because their bits field is the capture colour space,
    // not the display depth.
    TestBoard board(Display(row.offscreen ? 32 : row.bits, row.adapter));
    board.StartUp();
    BoardSettings& s = board.lib.Settings();
    s.misc.acquisitionMode = row.mode;
    ASSERT_EQ(SetMiscParm(board.lib, 34, row.channel), 0);
    ASSERT_TRUE(CaptureFourFields(board, row.offscreen, row.window, row.bits));
    // Bytes per pixel from bits: 8 gives 1, 15 or 16 give 2, 24 gives 3 and 32 gives 4.
    const int bpp = row.bits <= 8 ? 1 : row.bits <= 16 ? 2 : row.bits / 8;
    const std::vector<std::uint8_t>& memory = row.offscreen ? board.Card().DmaBuffer() : board.sim.FrameBuffer();
    if (row.offscreen) {
      // Off-screen frames are packed one line right after another, e.g. 320 pixels at 24 bits make
      // 960-byte lines; two rows past the frame are checked to stay untouched.
      const std::int64_t line = std::int64_t{row.window.width} * bpp;
      const Region r{memory.data(), line, row.window.height + 2, line};
      EXPECT_TRUE(ExactlyWritten(r, 0, row.window.height, 0, line));
    } else {
      // On-screen rows are 1024 pixels apart except on the wide-line adapter. The region adds 4
      // rows below and 8 pixels to the right, e.g. the first row checks 284 rows of 1712 bytes and
      // expects bytes 400 to 1679 of rows 40 to 279 written.
      const std::int64_t pitch = row.adapter == 0x8A205333 ? 8192 : std::int64_t{1024} * bpp;
      const Region r{memory.data(), pitch, row.window.y + row.window.height + 4,
                     std::int64_t{row.window.x + row.window.width + 8} * bpp};
      EXPECT_TRUE(ExactlyWritten(r, row.window.y, row.window.y + row.window.height,
                                 std::int64_t{row.window.x} * bpp,
                                 std::int64_t{row.window.x + row.window.width} * bpp));
    }
  }
}

// Channel 3 divides lines and fields by whole numbers: a window that is no such part of
// the input gets what the divisors give, from its corner on, and nothing outside it.
TEST(VideoWindowTest, ChannelThreeKeepsEveryNthPixelAndLine) {
  struct Row {
    const char* name;
    bool offscreen;
    Rect16 window;
    int width;  // pixels and lines written
    int lines;
  };
  // Halves of a 640-pixel line give 320 pixels inside a 400-wide window, quarters give 160 and
  // eighths 80; the 200 x 100 window cuts the lines at its own 100.
  const Row rows[] = {
      {"on-screen, halves", false, {40, 20, 400, 300}, 320, 240},
      {"on-screen, quarters cut by the window", false, {40, 20, 200, 100}, 160, 100},
      {"off-screen, quarters", true, {0, 0, 300, 200}, 160, 120},
      {"off-screen, eighths", true, {0, 0, 100, 60}, 80, 60},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestBoard board(Display(16));
    board.StartUp();
    ASSERT_EQ(SetMiscParm(board.lib, 34, 1), 0);
    ASSERT_TRUE(CaptureFourFields(board, row.offscreen, row.window, 16));
    const std::vector<std::uint8_t>& memory = row.offscreen ? board.Card().DmaBuffer() : board.sim.FrameBuffer();
    // All rows use 16-bit pixels, 2 bytes each. On-screen rows are 2048 bytes apart and the check
    // runs 4 pixels past the right edge, e.g. window x 40 width 400 checks 888 bytes and expects
    // bytes 80 to 719 written.
    const std::int64_t pitch = row.offscreen ? std::int64_t{row.window.width} * 2 : 1024 * 2;
    const std::int64_t rowBytes = row.offscreen ? pitch : std::int64_t{row.window.x + row.window.width + 4} * 2;
    const Region r{memory.data(), pitch, row.window.y + row.window.height + 2, rowBytes};
    EXPECT_TRUE(ExactlyWritten(r, row.window.y, row.window.y + row.lines, std::int64_t{row.window.x} * 2,
                               std::int64_t{row.window.x + row.width} * 2));
  }
  // Narrower than an eighth of the input, its lines would run past the window.
  TestBoard board(Display(16));
  board.StartUp();
  ASSERT_EQ(SetMiscParm(board.lib, 34, 1), 0);
  // 76 pixels is under 640 / 8 = 80, so no whole divisor fits; both the on-screen and the
  // off-screen forms return -1.
  EXPECT_EQ(SetVideoWindow(board.lib, 40, 20, 76, 60, 1), -1);
  EXPECT_EQ(VideoOffscreen(board.lib, 76, 60, 16, 1), -1);
}

TEST(VideoWindowTest, InterleavedFieldsTakeAlternateLines) {
  TestBoard board;
  board.StartUp();
  board.lib.Settings().misc.acquisitionMode = 2;
  // Frame mode lays out channel 3 too, which divides by eight at most: 80 is the
  // narrowest window of a 640-pixel input.
  ASSERT_EQ(VideoOffscreen(board.lib, 80, 480, 8, 1), 0);
  ASSERT_TRUE(board.lib.Settings().geometry.interleave);
  // One line of the 80-pixel 8-bit window is 80 bytes. Register 0x0C holds twice that and register
  // 0x04 starts one line past register 0x00, so the two fields fill alternate rows.
  EXPECT_EQ(board.Registers().Peek(0x0C), 160u) << "pitch: two lines";
  EXPECT_EQ(board.Registers().Peek(0x04), board.Registers().Peek(0x00) + 80) << "even base: one line on";
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  // Field counts taken around the run make sure at least two fields were captured before anything
  // is read back.
  const std::uint64_t before = board.Card().FieldsSeen();
  RunFields(board, 2);
  VideoLive(board.lib, 0, 0);
  const std::uint64_t last = board.Card().FieldsSeen();
  ASSERT_GE(last, before + 2);
  // The latest field's parity decides which window rows it wrote.
  const int lastField = static_cast<int>(last % 2);  // field 1 after an odd count of toggles
  const auto& target = board.Card().DmaBuffer();
  const int row = lastField == 1 ? 2 * 5 : 2 * 5 + 1;
  EXPECT_EQ(target[row * 80 + 3], sim::PatternByte(last / 2, lastField, 5, 3, 0));
}

TEST(VideoWindowTest, LayoutsThatDoNotFitAreRefused) {
  TestBoard board(SmallDmaBuffer());
  board.StartUp();
  ASSERT_EQ(VideoOffscreen(board.lib, 160, 120, 16, 1), 0);
  const auto writes = board.Registers().WriteCount();
  const auto target = board.lib.Live().resources.dmaTarget;
  // 320 x 240 at 16 bits needs 153600 bytes, more than the 100000-byte buffer; the earlier 160 x
  // 120 layout needs 38400.
  EXPECT_EQ(VideoOffscreen(board.lib, 320, 240, 16, 1), -1) << "larger than the DMA buffer";
  EXPECT_EQ(VideoOffscreen(board.lib, 32767, 32767, 32, 1), -1);
  // A refused layout writes no register and leaves the stored width and the DMA target as they
  // were.
  EXPECT_EQ(board.Registers().WriteCount(), writes);
  EXPECT_EQ(board.lib.Settings().geometry.window.width, 160);
  EXPECT_EQ(board.lib.Live().resources.dmaTarget.linear, target.linear);
  // An offset that pushes the frame past the end: refused, the old one stays.
  EXPECT_EQ(SetMiscParm(board.lib, 8, 70000), -1);
  EXPECT_EQ(board.lib.Settings().dmaOffset, 0);
  // 1000 + 38400 = 39400 fits, and the base register then points 1000 bytes into the buffer.
  EXPECT_EQ(SetMiscParm(board.lib, 8, 1000), 0);
  EXPECT_EQ(board.Registers().Peek(0x00), board.Card().DmaBufferAddress() + 1000);
  // Three fields with the offset layout must run without a bus fault.
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 3);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  // A window beyond the display.
  EXPECT_EQ(SetVideoWindow(board.lib, 900, 0, 320, 240, 1), -1);
  // A negative corner is refused too, not clamped.
  EXPECT_EQ(SetVideoWindow(board.lib, 0, -2, 320, 240, 1), -1);
}

TEST(VideoWindowTest, TheAcquisitionModeReprogramsInputFormatAndLayout) {
  TestBoard board(SmallDmaBuffer());
  board.StartUp();
  // 160 x 480 at 8 bits is 76800 bytes, which fits the 100000-byte buffer; outside frame mode the
  // fields are not interleaved.
  ASSERT_EQ(VideoOffscreen(board.lib, 160, 480, 8, 1), 0);
  ASSERT_FALSE(board.lib.Settings().geometry.interleave);
  const std::uint64_t from = board.Registers().WriteCount();
  // Misc parameter 30 set to 2 turns interleave on; the register writes it makes are collected by
  // offset so that their order can be compared.
  ASSERT_EQ(SetMiscParm(board.lib, 30, 2), 0);
  std::vector<std::uint32_t> offsets;
  for (const auto& w : board.Registers().WritesSince(from)) offsets.push_back(w.offset);
  const auto format = std::find(offsets.begin(), offsets.end(), 0x54u);
  const auto pitch = std::find(offsets.begin(), offsets.end(), 0x0Cu);
  ASSERT_NE(format, offsets.end()) << "the input format is programmed again";
  // Register 0x54 must be written before 0x0C, whose new value of 320 is two 160-byte lines.
  EXPECT_LT(format, pitch) << "before the layout";
  EXPECT_TRUE(board.lib.Settings().geometry.interleave);
  EXPECT_EQ(board.Registers().Peek(0x0C), 320u) << "both fields on alternate lines";
  // A second offset that only frame mode's second channel uses: field mode takes it, a
  // change to frame mode is refused and leaves the board in field mode.
  ASSERT_EQ(SetMiscParm(board.lib, 30, 1), 0);
  ASSERT_EQ(SetMiscParm(board.lib, 9, 60000), 0);
  // Register 0x30 is read before the refused switch so that it can be shown untouched afterwards.
  const std::uint32_t channel3 = board.Registers().Peek(0x30);
  EXPECT_EQ(SetMiscParm(board.lib, 30, 2), -1);
  std::intptr_t mode = 0;
  ASSERT_EQ(GetMiscParm(board.lib, 30, &mode), 0);
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(board.lib.Settings().geometry.interleave);
  EXPECT_EQ(board.Registers().Peek(0x30), channel3);
  // The field-mode layout kept after the refusal still captures three fields without a bus fault.
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 3);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
}

TEST(VideoWindowTest, AScaleThatCannotBeMadeLeavesTheScaler) {
  TestBoard board;
  board.StartUp();
  // The scaler register is read after start-up and again once the 760-pixel input is set, to tell
  // a rewrite from a kept value.
  const std::uint32_t scaler = board.Registers().Peek(encoding::kScalerHorizontal);
  EXPECT_EQ(SetInputWindow(board.lib, 0, 0, 760, 480), 0);
  const std::uint32_t fitted = board.Registers().Peek(encoding::kScalerHorizontal);
  EXPECT_NE(fitted, scaler);
  // 760 input pixels onto a 4-pixel window is a 190:1 prescale, so the call fails without touching
  // the scaler, yet it stores width 4.
  EXPECT_EQ(SetVideoWindow(board.lib, 0, 0, 4, 480, 0), -1) << "a prescale above 64";
  EXPECT_EQ(board.Registers().Peek(encoding::kScalerHorizontal), fitted);
  EXPECT_EQ(board.lib.Settings().geometry.window.width, 4) << "stored for a later call";
  // With an 8-pixel input the stored 4-pixel window needs only 2:1, so the input window call now
  // succeeds.
  EXPECT_EQ(SetInputWindow(board.lib, 0, 0, 8, 480), 0) << "now it fits";
}

TEST(VideoWindowTest, LiveVideoNeedsALayout) {
  TestBoard board;
  // Locate alone sets up no layout, so live video is refused until StartUp has run.
  ASSERT_EQ(Locate(board.lib), 0);
  EXPECT_EQ(VideoLive(board.lib, 1, 3), -1);
  board.StartUp();
  EXPECT_EQ(VideoLive(board.lib, 1, 3), 0);
  EXPECT_EQ(board.lib.Settings().liveState, 1);
}

TEST(VideoWindowTest, VideoRectSelectorsAndRefusals) {
  TestBoard board;
  board.StartUp();
  std::int16_t x = 7, y = 7, w = 7, h = 7;
  EXPECT_EQ(GetVideoRect(board.lib, 0, &x, &y, &w, &h), 0);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{140, 12, 640, 480}));
  x = y = w = h = 7;
  // Selectors -1 and 3 are refused, and a null output pointer fails even with selector 2. None of
  // these three calls writes an output, so all four values stay 7.
  EXPECT_EQ(GetVideoRect(board.lib, -1, &x, &y, &w, &h), -1);
  EXPECT_EQ(GetVideoRect(board.lib, 3, &x, &y, &w, &h), -1);
  EXPECT_EQ(GetVideoRect(board.lib, 2, &x, nullptr, &w, &h), -1);
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{7, 7, 7, 7}));
}

// A page-aligned allocation with sentinels on both sides of the buffer inside it.
struct CallerBuffer {
  // Allocates whole 4096-aligned pages and fills them all with the sentinel. data starts offset
  // bytes in and size is only what is handed to the driver, so the bytes around it show any write
  // past its ends. The allocation is freed on destruction.
  explicit CallerBuffer(std::size_t size, std::size_t offset, std::size_t pages = 4)
      : storage(static_cast<std::uint8_t*>(std::aligned_alloc(4096, pages * 4096))), data(storage + offset),
        size(size) {
    std::memset(storage, kSentinel, pages * 4096);
  }
  ~CallerBuffer() { std::free(storage); }
  std::uint8_t* storage;
  std::uint8_t* data;
  std::size_t size;
};

TEST(VideoWindowTest, CaptureIntoALockedCallerBufferThroughThePageTable) {
  TestBoard board;
  board.StartUp();
  // 9192 bytes starting 3000 bytes into the allocation end at byte 12192, inside the third page,
  // so the buffer touches three pages without starting on a page boundary.
  CallerBuffer buffer(2 * 4096 + 1000, 3000);  // three pages, unaligned
  KR_CaptureRecord record{};
  record.buffer = buffer.data;
  record.size = static_cast<std::uint32_t>(buffer.size);
  // Flag 0x20000 locks the record's buffer as the capture target; 0x40000 and 0x10000 are used
  // below to unlock it and to query the target.
  ASSERT_EQ(VideoCaptureMem(board.lib, &record, 0x20000), 0);
  ASSERT_EQ(VideoOffscreen(board.lib, 64, 100, 8, 1), 0);
  // A 64 x 100 frame at 8 bits is 6400 bytes. From offset 3000 it crosses the page boundaries at
  // 4096 and 8192, so the layout word enables the page table.
  EXPECT_EQ(board.Registers().Peek(0x10) & encoding::kPageTableEnable, encoding::kPageTableEnable);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  // The whole four-page allocation is checked as one row: only bytes 3000 to 9399 may hold data.
  EXPECT_TRUE(ExactlyWritten({buffer.storage, 4 * 4096, 1, 4 * 4096}, 0, 1, 3000, 3000 + 6400));

  // Unlocking while live moves DMA back to the driver's buffer before the pages go.
  ASSERT_EQ(VideoCaptureMem(board.lib, &record, 0x40000), 0);
  // The buffer is refilled after the unlock, so any later write into it would show.
  std::memset(buffer.storage, kSentinel, 4 * 4096);
  RunFields(board, 3);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  // The empty window range means no byte of the allocation may be written, while the video stays
  // live and the layout word is back to 0.
  EXPECT_TRUE(ExactlyWritten({buffer.storage, 4 * 4096, 1, 4 * 4096}, 0, 0, 0, 0));
  EXPECT_EQ(board.lib.Settings().liveState, 1);
  EXPECT_EQ(board.Registers().Peek(0x10), 0u);

  KR_CaptureRecord info{};
  // A query fills info with the current target, the frame size and a display size; with nothing
  // locked the target is the driver's DMA buffer.
  ASSERT_EQ(VideoCaptureMem(board.lib, &info, 0x10000), 0);
  EXPECT_EQ(info.buffer, board.Card().DmaBuffer().data());
  EXPECT_EQ(info.frameBytes, 6400);
  EXPECT_EQ(info.displaySize, 0x400000u);
  // The query also refuses a null record.
  EXPECT_EQ(VideoCaptureMem(board.lib, nullptr, 0x10000), -1);
}

KR_CaptureRecord RecordFor(const CallerBuffer& buffer) {
  KR_CaptureRecord record{};
  record.buffer = buffer.data;
  record.size = static_cast<std::uint32_t>(buffer.size);
  return record;
}

// A frame that fits the caller's buffer but not the driver's: unlocking cannot move the
// DMA back, so it fails and nothing runs through the unlocked pages any more.
TEST(VideoWindowTest, UnlockingAFrameTheDriverBufferCannotHoldStopsTheVideo) {
  TestBoard board(SmallDmaBuffer());
  board.StartUp();
  // 40 pages hold 163840 bytes, enough for the 128000-byte frame that the 100000-byte driver
  // buffer cannot take.
  CallerBuffer buffer(40 * 4096, 0, 40);
  KR_CaptureRecord record = RecordFor(buffer);
  ASSERT_EQ(VideoCaptureMem(board.lib, &record, 0x20000), 0);
  ASSERT_EQ(VideoOffscreen(board.lib, 320, 200, 16, 1), 0);  // 128000 bytes
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 2);
  ASSERT_TRUE(board.sim.Memory().Faults().empty());

  // The unlock returns -1, but the refilled buffer stays untouched over three fields and the live
  // state drops to 0, so capture has stopped rather than kept using the pages.
  EXPECT_EQ(VideoCaptureMem(board.lib, &record, 0x40000), -1);
  std::memset(buffer.storage, kSentinel, 40 * 4096);
  RunFields(board, 3);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  EXPECT_TRUE(ExactlyWritten({buffer.storage, 40 * 4096, 1, 40 * 4096}, 0, 0, 0, 0));
  EXPECT_EQ(board.lib.Settings().liveState, 0);
  // Going live again is refused while the 128000-byte layout stands, and the fields that pass
  // afterwards still cause no bus fault.
  EXPECT_EQ(VideoLive(board.lib, 1, 3), -1);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());

  // A frame that fits again brings the video back, into the driver's buffer.
  ASSERT_EQ(VideoOffscreen(board.lib, 64, 100, 8, 1), 0);
  EXPECT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
}

// Locking a buffer the frame does not fit fails and keeps the earlier target, lock and
// layout; a buffer it fits then replaces the earlier lock.
TEST(VideoWindowTest, ALockTheFrameDoesNotFitKeepsTheEarlierTarget) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(VideoOffscreen(board.lib, 64, 100, 8, 1), 0);  // 6400 bytes
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  // The layout word is kept to show that the refused lock below leaves the register unchanged.
  const std::uint32_t layoutWord = board.Registers().Peek(0x10);
  // 4000 bytes are short of the 6400-byte frame.
  CallerBuffer small(4000, 0);
  KR_CaptureRecord tooSmall = RecordFor(small);
  EXPECT_EQ(VideoCaptureMem(board.lib, &tooSmall, 0x20000), -1);
  EXPECT_EQ(board.Registers().Peek(0x10), layoutWord);
  KR_CaptureRecord info{};
  ASSERT_EQ(VideoCaptureMem(board.lib, &info, 0x10000), 0);
  EXPECT_EQ(info.buffer, board.Card().DmaBuffer().data());
  EXPECT_EQ(board.lib.Settings().liveState, 1);

  CallerBuffer first(2 * 4096, 0);
  KR_CaptureRecord firstRecord = RecordFor(first);
  ASSERT_EQ(VideoCaptureMem(board.lib, &firstRecord, 0x20000), 0);
  // With first locked, the too-small buffer is still refused and first stays the target.
  EXPECT_EQ(VideoCaptureMem(board.lib, &tooSmall, 0x20000), -1);
  std::memset(first.storage, kSentinel, 4 * 4096);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  // first gets bytes 0 to 6399 and the small buffer none, both checked from their page-aligned
  // start.
  EXPECT_TRUE(ExactlyWritten({first.storage, 4 * 4096, 1, 4 * 4096}, 0, 1, 0, 6400));
  EXPECT_TRUE(ExactlyWritten({small.storage, 4 * 4096, 1, 4 * 4096}, 0, 0, 0, 0));
  ASSERT_EQ(VideoCaptureMem(board.lib, &info, 0x10000), 0);
  EXPECT_EQ(info.buffer, first.data);

  // Locking over a lock: the earlier buffer is unlocked and no longer written.
  CallerBuffer second(2 * 4096, 0);
  KR_CaptureRecord secondRecord = RecordFor(second);
  ASSERT_EQ(VideoCaptureMem(board.lib, &secondRecord, 0x20000), 0);
  // first is refilled after second is locked, so any write still going to it would show.
  std::memset(first.storage, kSentinel, 4 * 4096);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  EXPECT_TRUE(ExactlyWritten({first.storage, 4 * 4096, 1, 4 * 4096}, 0, 0, 0, 0));
  EXPECT_TRUE(ExactlyWritten({second.storage, 4 * 4096, 1, 4 * 4096}, 0, 1, 0, 6400));
  // Exactly one lock row of the session is still in use after locking over a lock.
  const LockRows& rows = board.lib.Live().resources.session->Locks();
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.has_value(); }), 1);
}

// An unlock names its buffer: only the locked one is unlocked. A buffer that is not
// locked (never, or no longer) fails, and the target, the lock and the running video
// stay as they were, not even paused.
TEST(VideoWindowTest, UnlockingABufferThatIsNotLockedFailsAndChangesNothing) {
  TestBoard board;
  board.StartUp();
  // The KR_ entry points take no library handle; the checks against board below show they act on
  // the board started above.
  ASSERT_EQ(KR_VideoOffscreen(64, 100, 8, 1), 0);  // 6400 bytes
  CallerBuffer a(2 * 4096, 0);
  CallerBuffer b(2 * 4096, 0);
  KR_CaptureRecord recordA = RecordFor(a);
  KR_CaptureRecord recordB = RecordFor(b);
  // The unlock fails here because no buffer has been locked yet.
  EXPECT_EQ(KR_VideoCaptureMem(&recordB, 0x40000), -1) << "nothing is locked";
  ASSERT_EQ(KR_VideoCaptureMem(&recordA, 0x20000), 0);
  ASSERT_EQ(KR_VideoLive(1, 3), 0);
  // The simulator's lock count and the register write count are kept so that a failing unlock can
  // be shown to change neither.
  const std::size_t locks = board.sim.Locks();
  const std::uint64_t writes = board.Registers().WriteCount();
  EXPECT_EQ(KR_VideoCaptureMem(&recordB, 0x40000), -1) << "B was never locked";
  EXPECT_EQ(board.Registers().WriteCount(), writes);
  EXPECT_EQ(board.sim.Locks(), locks);
  KR_CaptureRecord info{};
  ASSERT_EQ(KR_VideoCaptureMem(&info, 0x10000), 0);
  EXPECT_EQ(info.buffer, a.data);
  std::memset(a.storage, kSentinel, 4 * 4096);
  RunFields(board, 2);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  EXPECT_TRUE(ExactlyWritten({a.storage, 4 * 4096, 1, 4 * 4096}, 0, 1, 0, 6400)) << "the video still fills A";

  // Unlocking A, the buffer that is locked, succeeds and drops one simulator lock.
  ASSERT_EQ(KR_VideoCaptureMem(&recordA, 0x40000), 0);
  EXPECT_EQ(board.sim.Locks(), locks - 1);
  EXPECT_EQ(KR_VideoCaptureMem(&recordA, 0x40000), -1) << "A is unlocked already";
  ASSERT_EQ(KR_VideoCaptureMem(&info, 0x10000), 0);
  EXPECT_EQ(info.buffer, board.Card().DmaBuffer().data());
  // The video is still live after the unlock, now into the driver's buffer.
  EXPECT_EQ(KR_GetLiveStatus(), 1);
}

TEST(VideoWindowTest, AsyncFramesLandOneAfterAnother) {
  TestBoard board;
  board.StartUp();
  // 32 x 16 at 8 bits is 512 bytes a frame, so frames land 512 bytes apart.
  ASSERT_EQ(VideoOffscreen(board.lib, 32, 16, 8, 1), 0);
  board.lib.Settings().misc.acquisitionMode = 1;
  // Field mode is applied before the grab is programmed.
  ASSERT_EQ(ApplyAcquisition(board.lib), true);
  auto& target = board.Card().DmaBuffer();
  std::fill(target.begin(), target.end(), kSentinel);
  ASSERT_EQ(AsyncGrab(board.lib, 1, 3, 0), 0);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  RunFields(board, 9);
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
  // Byte 7 of each of the three frames is written, while the fourth slot at byte 1536 keeps the
  // sentinel.
  for (int frame = 0; frame < 3; ++frame) EXPECT_NE(target[frame * 512 + 7], kSentinel) << frame;
  EXPECT_EQ(target[3 * 512 + 7], kSentinel) << "no fourth frame";
  // Nine fields are more than three frames need, yet the program has stopped and reports one
  // signal.
  EXPECT_FALSE(board.Card().Program().Running()) << "stopped after the last frame";
  EXPECT_EQ(board.Card().Program().Signals(), 1u);
}

TEST(VideoWindowTest, RingProgramsWrapAndReportTheirFrame) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(VideoOffscreen(board.lib, 32, 16, 8, 1), 0);
  // Flag 0x10000000 keeps the four-frame program running past its last frame, so its frame index
  // wraps.
  ASSERT_EQ(AsyncGrab(board.lib, 1, 4, 0x10000000), 0);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  std::vector<int> frames;
  for (int i = 0; i < 12; ++i) {
    RunFields(board, 1);
    // Command 3 returns the frame the program is at; within twelve single fields it must reach
    // frame 3, the last of four.
    frames.push_back(AsyncGrab(board.lib, 3, 0, 0));
  }
  EXPECT_TRUE(std::find(frames.begin(), frames.end(), 3) != frames.end());
  EXPECT_TRUE(board.Card().Program().Running());
  // Command 2 moves the program to a frame: 4 is past frames 0 to 3 and fails, while 1 is accepted
  // and reported straight back.
  EXPECT_EQ(AsyncGrab(board.lib, 2, 4, 0), -1) << "past the program";
  EXPECT_EQ(AsyncGrab(board.lib, 2, 1, 0), 0);
  EXPECT_EQ(AsyncGrab(board.lib, 3, 0, 0), 1) << "the program goes on at frame 1";
  std::intptr_t fields = 0;
  RunFields(board, 1);
  // Misc parameter 38, read after one more field, must equal twice the frame reported then.
  ASSERT_EQ(GetMiscParm(board.lib, 38, &fields), 0);
  EXPECT_EQ(fields, 2 * AsyncGrab(board.lib, 3, 0, 0));
  EXPECT_TRUE(board.sim.Memory().Faults().empty());
}

TEST(VideoWindowTest, AsyncCountsBeyondTheTargetOrThePageFail) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(VideoOffscreen(board.lib, 320, 240, 16, 1), 0);
  // FramesThatFit gives how many 320 x 240 16-bit frames, each 153600 bytes, the target holds.
  const std::int32_t fit = FramesThatFit(board.lib);
  ASSERT_GT(fit, 0);
  // A grab one frame too many is accepted when set up; the refusal comes when going live.
  ASSERT_EQ(AsyncGrab(board.lib, 1, fit + 1, 0), 0);
  EXPECT_EQ(VideoLive(board.lib, 1, 3), -1);
  // A 256-byte frame (64 x 4 at 8 bits) leaves room for more frames than ProgramCapacity(false),
  // so here the program length limits the count.
  ASSERT_EQ(VideoOffscreen(board.lib, 64, 4, 8, 1), 0);
  ASSERT_GT(FramesThatFit(board.lib), ProgramCapacity(false));
  ASSERT_EQ(AsyncGrab(board.lib, 1, ProgramCapacity(false) + 1, 0), 0);
  EXPECT_EQ(VideoLive(board.lib, 1, 3), -1);
}

TEST(VideoWindowTest, AWaitOnAProgramThatNeverEndsTimesOut) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(VideoOffscreen(board.lib, 32, 16, 8, 1), 0);
  // With the ring flag the program never ends, and with 0x20000000 added, going live waits on it.
  ASSERT_EQ(AsyncGrab(board.lib, 1, 2, 0x10000000 | 0x20000000), 0);
  const std::uint64_t start = board.clock.ElapsedMs();
  // VideoLive returns -1 only after at least 5000 ms of board clock, and the program is stopped
  // afterwards.
  EXPECT_EQ(VideoLive(board.lib, 1, 3), -1);
  EXPECT_GE(board.clock.ElapsedMs() - start, 5000u);
  EXPECT_FALSE(board.Card().Program().Running());
}

}  // namespace
}  // namespace orvale::korrin
