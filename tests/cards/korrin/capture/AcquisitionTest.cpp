// Waiting on video timing, the grab modes with their trigger sequences, the brightness
// trigger and post-processing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KorrinTestBoard.h"
#include "cards/korrin/capture/Acquisition.h"
#include "cards/korrin/hardware/BoardController.h"
#include "cards/korrin/session/BoardFrame.h"
#include "cards/korrin/capture/CaptureGate.h"
#include "cards/korrin/session/MiscParams.h"
#include "cards/korrin/capture/PostProcess.h"
#include "cards/korrin/hardware/Saa7146.h"
#include "cards/korrin/interrupts/SwitchState.h"
#include "cards/korrin/capture/VideoGrab.h"
#include "cards/korrin/capture/VideoWindow.h"
#include "cards/korrin/interrupts/Waits.h"

namespace orvale::korrin {
namespace {

using test::TestBoard;
using test::WithController;

std::uint64_t Elapsed(TestBoard& board, std::uint64_t since) { return board.clock.ElapsedMs() - since; }

// For each field rate, waits for field types 0, 1 and 2 must each end within two field periods
// plus 2 ms on the board's clock. With integer division that is 2 * 16 + 2 = 34 ms at 60 fields
// per second and 2 * 20 + 2 = 42 ms at 50.
TEST(AcquisitionTest, FieldWaitsFollowTheCamera) {
  for (int rate : {60, 50}) {
    SCOPED_TRACE(rate);
    TestBoard board;
    board.Card().Camera().fieldsPerSecond = rate;
    board.StartUp();
    for (int type : {0, 1, 2}) {
      const std::uint64_t start = board.clock.ElapsedMs();
      EXPECT_EQ(WaitFieldType(board.lib, type), 0) << type;
      EXPECT_LE(Elapsed(board, start), 2u * (1000u / rate) + 2) << type;
      // Only types 0 and 1 are compared with the field type read back after the wait; type 2 is
      // left unchecked.
      if (type != 2) {
        EXPECT_EQ(GetFieldType(board.lib), type);
      }
    }
    // An unchanged register read count shows that the wait for type 3 touches no register.
    const std::size_t reads = board.Registers().ReadCount();
    EXPECT_EQ(WaitFieldType(board.lib, 3), 0);
    EXPECT_EQ(board.Registers().ReadCount(), reads) << "type 3 returns at once";
  }
}

// With the camera's signal off, a field wait fails with -1 after about 81 ms, within 2 ms either
// way.
TEST(AcquisitionTest, WithoutASignalFieldWaitsTimeOut) {
  TestBoard board;
  board.StartUp();
  board.Card().Camera().signal = false;
  std::uint64_t start = board.clock.ElapsedMs();
  EXPECT_EQ(WaitFieldType(board.lib, 0), -1);
  EXPECT_NEAR(static_cast<double>(Elapsed(board, start)), 81, 2);
  start = board.clock.ElapsedMs();
  // Five fields are asked for, yet the wait still fails in about 81 ms rather than five times
  // that, so it gives up on the first field that does not come.
  EXPECT_EQ(WaitVSync(board.lib, 5), -1);
  EXPECT_NEAR(static_cast<double>(Elapsed(board, start)), 81, 2) << "fails at the first field";
  // A wait for zero fields returns 0 without reading any register, even with no signal.
  const std::size_t reads = board.Registers().ReadCount();
  EXPECT_EQ(WaitVSync(board.lib, 0), 0);
  EXPECT_EQ(board.Registers().ReadCount(), reads);
}

// A wait of 100 lines ends within 20 ms; a millisecond wait advances the clock by exactly the
// amount asked for, and a negative one returns 0 at once.
TEST(AcquisitionTest, LineAndMillisecondWaits) {
  TestBoard board;
  board.StartUp();
  std::uint64_t start = board.clock.ElapsedMs();
  EXPECT_EQ(WaitHSync(board.lib, 100), 0);
  EXPECT_LE(Elapsed(board, start), 20u);
  // With the local bus's counter frozen, the same line wait fails with -1 after at least 80 ms and
  // under 200 ms.
  board.Card().LocalBus().counterFrozen = true;
  start = board.clock.ElapsedMs();
  EXPECT_EQ(WaitHSync(board.lib, 100), -1);
  EXPECT_GE(Elapsed(board, start), 80u);
  EXPECT_LT(Elapsed(board, start), 200u);
  start = board.clock.ElapsedMs();
  EXPECT_EQ(WaitMs(board.lib, 70000), 0);
  EXPECT_EQ(Elapsed(board, start), 70000u);
  // The clock still reads 70000 ms after the negative wait: no time passed.
  EXPECT_EQ(WaitMs(board.lib, -5), 0);
  EXPECT_EQ(Elapsed(board, start), 70000u);
}

// Writes of the trigger output on a board without controller: 1 set, 0 cleared.
std::vector<int> TriggerPulses(TestBoard& board, std::uint64_t from) {
  // Only writes to the GPIO register that have bit 0x40000000 set are counted, and bit 0x10000000
  // picks the entry: 0x50000000 gives 1, 0x40000000 gives 0. Writes without bit 0x40000000 are
  // skipped.
  std::vector<int> pulses;
  for (const auto& w : board.Registers().WritesSince(from)) {
    if (w.offset == saa::kGpio && (w.value & 0x40000000)) pulses.push_back((w.value & 0x10000000) ? 1 : 0);
  }
  return pulses;
}

// One grab case. `flags` is ORed into `mode`, and `triggerMode` goes to misc parameter 18.
// `switchLevel` maps a time in ms to the switch level and replaces the card's switch only when it
// is set.
struct GrabRow {
  const char* name;
  int mode;
  std::int32_t flags;
  std::vector<int> pulses;
  std::int32_t result;
  int triggerMode = 0;
  std::function<int(std::uint32_t)> switchLevel = nullptr;
};

TEST(AcquisitionTest, GrabModesDriveTheTriggerAndStopTheCapture) {
  const std::uint32_t later = 0;  // switch scripts are relative to the grab's start below
  (void)later;
  // Modes 5 and 6 pulse nothing and depend on the switch. Mode 5 returns 0 with the 0x1000 flag
  // and a switch pressed and released every second, but 1 when it is held down. Mode 6 returns 1
  // when the switch is never pressed. Modes 10 and 11 run with trigger modes 4 and 5.
  const GrabRow rows[] = {
      {"default", 0, 0, {}, 0},
      {"1 without controller", 1, 0, {1, 0, 0, 1}, 0},
      {"2", 2, 0, {0, 0, 0, 1, 0}, 0},
      {"3", 3, 0, {1, 0, 0, 1}, 0},
      {"4", 4, 0, {1, 0, 1, 0, 1}, 0},
      {"5 pressed and released", 5, 0x1000, {}, 0, 0, [](std::uint32_t t) { return t % 1000 < 500 ? 1 : 0; }},
      {"5 held down", 5, 0, {}, 1, 0, [](std::uint32_t) { return 1; }},
      {"6 pressed", 6, 0, {}, 0, 0, [](std::uint32_t) { return 1; }},
      {"6 never pressed", 6, 0, {}, 1, 0, nullptr},
      {"7", 7, 0, {0, 1, 0}, 0},
      {"10", 10, 0, {0, 1}, 0, 4},
      {"11", 11, 0, {1, 0}, 0, 5},
  };
  // Each row runs with and without a camera signal, and both runs expect the same pulses and
  // result.
  for (const auto& row : rows) {
    for (bool signal : {true, false}) {
      SCOPED_TRACE(::testing::Message() << row.name << (signal ? "" : ", no signal"));
      TestBoard board;
      board.StartUp();
      ASSERT_EQ(SetMiscParm(board.lib, 13, 300), 0);  // controller time-out
      ASSERT_EQ(SetMiscParm(board.lib, 18, row.triggerMode), 0);
      // Rows without a script keep the card's own switch.
      if (row.switchLevel) board.Card().switchLevel = row.switchLevel;
      board.Card().Camera().signal = signal;
      ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);  // small fields keep it quick
      ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
      // The register write count marks where the grab's writes begin, so TriggerPulses sees only
      // those writes.
      const std::uint64_t from = board.Registers().WriteCount();
      // The grab must raise the priority at least once and leave its depth where it found it, on
      // success and on failure alike.
      const int depth = board.priority.Depth();
      EXPECT_EQ(VideoGrab(board.lib, 2, row.mode | row.flags, 2, 10), row.result);
      EXPECT_EQ(TriggerPulses(board, from), row.pulses);
      EXPECT_EQ(board.priority.Depth(), depth) << "priority restored";
      EXPECT_GE(board.priority.Raises(), 1);
      // A live state of 0 shows that the live capture started above is off after the grab.
      EXPECT_EQ(board.lib.Settings().liveState, 0);
      // The capture is off: no field is written any more.
      const std::uint64_t written = board.Card().Video().FieldsWritten();
      // With the clock moved 100 ms, a capture still running would have written fields.
      board.clock.Advance(100);
      EXPECT_EQ(board.Card().Video().FieldsWritten(), written);
    }
  }
}

// On a controller board the grab's exposure goes out as controller command 9, with data bytes 1,
// 1, 3, 20, the same values and order as the grab's last four arguments.
TEST(AcquisitionTest, ControllerExposureGoesThroughTheController) {
  TestBoard board(WithController(sim::ControllerKind::kController));
  board.StartUp();
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  ASSERT_EQ(VideoGrab(board.lib, 1, 1, 3, 20), 0);
  const auto last = board.Card().Controller()->Commands().back();
  EXPECT_EQ(last.command, 9);
  EXPECT_EQ(last.data, (std::vector<std::uint8_t>{1, 1, 3, 20}));
}

TEST(AcquisitionTest, ACaptureThatFieldsKeepCountingIsStoppedByTheGrab) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  const std::uint64_t before = board.Card().Video().FieldsWritten();
  // From live video, this grab lets at least 4 more fields be written before it returns.
  ASSERT_EQ(VideoGrab(board.lib, 2, 0, 4, 0), 0);
  EXPECT_GE(board.Card().Video().FieldsWritten() - before, 4u);
}

// An 8-bit off-screen frame whose camera shows `base` everywhere and, from a few fields
// into the grab on, `flash` on the lines in `lines`.
struct FlashBoard {
  // The constructor shows the steady base picture, selects acquisition mode 1 and sets misc
  // parameter 13 to 500. The test with no flash waits at least those 500 ms before it fails. The
  // clock is then moved 60 ms so that the capture has fields of the base picture before any grab.
  FlashBoard(int base, int flash, std::vector<int> lines) : base(base), flash(flash), lines(std::move(lines)) {
    board.StartUp();
    board.lib.Settings().misc.acquisitionMode = 1;
    EXPECT_EQ(VideoOffscreen(board.lib, 64, 20, 8, 1), 0);
    board.Card().Camera().brightness = [base](std::uint64_t, int) { return base; };
    EXPECT_EQ(SetMiscParm(board.lib, 13, 500), 0);
    EXPECT_EQ(VideoLive(board.lib, 1, 3), 0);
    board.clock.Advance(60);  // a few fields of the base picture
  }
  std::int32_t Grab(int mode, int line, int margin) {
    SetMiscParm(board.lib, 20, (margin << 16) | (line & 0xFFFF));
    // The flash starts three fields after the fields seen so far, so the grab first sees unlit
    // fields.
    const std::uint64_t flashAt = board.Card().FieldsSeen() + 3;
    // The lambda reads `lines`, `flash` and `base` through `this`, so the FlashBoard must live as
    // long as the camera can call it. The temporaries in the tests live to the end of their full
    // expression.
    board.Card().Camera().brightness = [=, this](std::uint64_t field, int l) {
      const bool lit = field >= flashAt && std::find(lines.begin(), lines.end(), l) != lines.end();
      return lit ? flash : base;
    };
    return VideoGrab(board.lib, 2, mode, 1, 0);
  }
  int base;
  int flash;
  std::vector<int> lines;
  TestBoard board;
};

TEST(AcquisitionTest, BrightnessTriggerModes) {
  EXPECT_EQ(FlashBoard(100, 200, {5}).Grab(9, 5, 16), 0) << "mode 9: either line";
  EXPECT_EQ(FlashBoard(100, 200, {5}).Grab(8, 5, 16), 1) << "mode 8 needs both lines";
  EXPECT_EQ(FlashBoard(100, 200, {5, 6}).Grab(8, 5, 16), 0);
  EXPECT_EQ(FlashBoard(240, 251, {5, 6}).Grab(8, 5, 16), 0) << "threshold capped at 250";
  EXPECT_EQ(FlashBoard(240, 250, {5, 6}).Grab(8, 5, 16), 1);
  // With no flash at all, the grab fails with 1 only once the 500 ms set in the constructor have
  // passed.
  FlashBoard none(100, 100, {});
  const std::uint64_t start = none.board.clock.ElapsedMs();
  EXPECT_EQ(none.Grab(9, 5, 16), 1);
  EXPECT_GE(Elapsed(none.board, start), 500u);
  // The frame has 20 lines, so a trigger line of 19 or of 5000 is clamped to 18. That line is lit,
  // so the grab fires.
  EXPECT_EQ(FlashBoard(100, 200, {18, 19}).Grab(9, 19, 16), 0) << "the last line is clamped to 18";
  EXPECT_EQ(FlashBoard(100, 200, {18, 19}).Grab(9, 5000, 16), 0);
}

// An 8 x 6 frame whose line y holds value 10 * (y + 1) (or the given pixels).
struct Frame {
  explicit Frame(int bits) : bits(bits), bytes(8 * 6 * ((bits + 7) / 8)) {
    const int bpp = (bits + 7) / 8;
    for (int y = 0; y < 6; ++y) std::fill_n(bytes.begin() + y * 8 * bpp, 8 * bpp, static_cast<std::uint8_t>(10 * (y + 1)));
  }
  // 8 * bpp is the byte length of one line, which is also the distance from one line to the next
  // in `bytes`.
  Surface View() { return {bytes.data(), 8 * ((bits + 7) / 8), 8, 6, bits}; }
  // Line() reads the first byte of line y, which for 8-bit frames is the line's value.
  int Line(int y) { return bytes[static_cast<std::size_t>(y) * 8 * ((bits + 7) / 8)]; }
  int bits;
  std::vector<std::uint8_t> bytes;
};

// Keeping the first field copies the even lines onto the odd ones: 10, 10, 30, 30, 50, 50. Keeping
// the second copies the odd lines onto the even ones: 20, 20, 40, 40, 60, 60.
TEST(AcquisitionTest, KeepingOneFieldCopiesOrAverages) {
  Frame first(8);
  KeepOneField(first.View(), false, false);
  EXPECT_EQ((std::vector<int>{first.Line(0), first.Line(1), first.Line(2), first.Line(3), first.Line(4), first.Line(5)}),
            (std::vector<int>{10, 10, 30, 30, 50, 50}));
  Frame second(8);
  KeepOneField(second.View(), true, false);
  EXPECT_EQ((std::vector<int>{second.Line(0), second.Line(1), second.Line(2), second.Line(3), second.Line(4), second.Line(5)}),
            (std::vector<int>{20, 20, 40, 40, 60, 60}));
  Frame averaged(8);
  KeepOneField(averaged.View(), false, true);
  EXPECT_EQ((std::vector<int>{averaged.Line(1), averaged.Line(3), averaged.Line(5)}),
            (std::vector<int>{20, 40, 50})) << "the last line has one neighbour";
  Frame averagedSecond(8);
  KeepOneField(averagedSecond.View(), true, true);
  EXPECT_EQ(averagedSecond.Line(0), 20) << "line 0 has one neighbour";
  EXPECT_EQ(averagedSecond.Line(2), 30);
}

TEST(AcquisitionTest, SixteenBitAveragesPerComponent) {
  Frame frame(16);
  // Line 0: blue 31, green 0; line 2: blue 1, green 2. Per byte the mean of the low bytes
  // would mix blue and green bits.
  auto set = [&](int y, unsigned pixel) {
    for (int x = 0; x < 8; ++x) {
      frame.bytes[(y * 8 + x) * 2] = static_cast<std::uint8_t>(pixel);
      frame.bytes[(y * 8 + x) * 2 + 1] = static_cast<std::uint8_t>(pixel >> 8);
    }
  };
  set(0, 31);
  set(2, 1 | (2 << 5));
  KeepOneField(frame.View(), false, true);
  const unsigned p = frame.bytes[16] | (frame.bytes[17] << 8);
  // Per component, blue is (31 + 1) / 2 = 16, green is (0 + 2) / 2 = 1, and red stays 0.
  EXPECT_EQ(p & 31, 16u);
  EXPECT_EQ((p >> 5) & 63, 1u);
  EXPECT_EQ(p >> 11, 0u);
}

TEST(AcquisitionTest, RightmostPixelRepair) {
  Frame frame(24);
  // In a 24-bit line, pixel 7 starts at byte 21 and pixel 6 at byte 18. The repair copies pixel
  // 6's byte 42 over pixel 7's byte 99.
  frame.bytes[7 * 3] = 99;
  frame.bytes[6 * 3] = 42;
  RepairRightmostPixel(frame.View());
  EXPECT_EQ(frame.bytes[7 * 3], 42);
  // A grab only repairs windows that are neither the standard's full nor half height.
  for (int height : {480, 240, 100}) {
    TestBoard board;
    board.StartUp();
    ASSERT_EQ(VideoOffscreen(board.lib, 64, height, 8, 1), 0);
    auto& target = board.Card().DmaBuffer();
    // Bytes 63 and 62 are the last two pixels of the first 64-wide, 8-bit line. After a repair,
    // byte 63 holds byte 62's 2; left alone, it keeps 1.
    target[63] = 1;
    target[62] = 2;
    board.Card().Camera().signal = false;  // keep the frame as it is
    VideoGrab(board.lib, 3, 0x4000, 0, 0);
    EXPECT_EQ(target[63], height == 100 ? 2 : 1) << height;
  }
}

// CheckSwitch fails with -1 when the switch does not change: after one round when given 0, and
// after at least 200 ms when given 200. The priority depth is back at 0 afterwards.
TEST(AcquisitionTest, CheckSwitchWaitsForItToChange) {
  TestBoard board;
  board.StartUp();
  EXPECT_EQ(CheckSwitch(board.lib, 0, 0), -1) << "one round, nothing changed";
  const std::uint64_t start = board.clock.ElapsedMs();
  EXPECT_EQ(CheckSwitch(board.lib, 0, 200), -1);
  EXPECT_GE(Elapsed(board, start), 200u);
  EXPECT_EQ(board.priority.Depth(), 0);
  // The switch script makes the level change 50 ms from now, inside the 200 ms, so the check
  // returns 0.
  const std::uint32_t pressAt = board.clock.PeekMs() + 50;
  board.Card().switchLevel = [=](std::uint32_t t) { return t >= pressAt ? 1 : 0; };
  EXPECT_EQ(CheckSwitch(board.lib, 0, 200), 0);
}

}  // namespace
}  // namespace orvale::korrin

namespace orvale::korrin {
namespace {

// With trigger mode 1, setting misc parameter 17 measures the switch's period, about 200 ms here,
// and starts one timer with an interval near 132 ms. Each timer tick is counted in the camera
// timing settings.
TEST(CameraTimingTest, MeasuredSwitchPeriodDrivesTheTimer) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(SetMiscParm(board.lib, 18, 1), 0);
  ASSERT_EQ(SetMiscParm(board.lib, 13, 1000), 0);
  // The exposure switch closes for 50 ms every 200 ms.
  board.Card().switchLevel = [](std::uint32_t t) { return t % 200 < 50 ? 1 : 0; };
  ASSERT_EQ(SetMiscParm(board.lib, 17, 500), 0);
  std::intptr_t period = 0;
  ASSERT_EQ(GetMiscParm(board.lib, 17, &period), 0);
  EXPECT_NEAR(static_cast<double>(period), 200, 2);
  ASSERT_EQ(board.timers.ActiveCount(), 1u);
  EXPECT_NEAR(static_cast<double>(board.timers.IntervalMs(board.lib.Live().resources.cameraTimer)), 132, 2);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  // Each 140 ms step outlasts the interval, so each step with its ProcessDue call adds exactly one
  // tick: 1, 2, 3.
  for (std::uint64_t tick = 1; tick <= 3; ++tick) {
    board.clock.Advance(140);
    board.timers.ProcessDue();
    EXPECT_EQ(board.lib.Settings().cameraTiming.ticks, tick);
  }
  // Period 0: the timer goes and the capture stops.
  ASSERT_EQ(SetMiscParm(board.lib, 17, 0), 0);
  EXPECT_EQ(board.timers.ActiveCount(), 0u);
  EXPECT_EQ(board.lib.Settings().liveState, 0);
}

// With trigger mode 2 and a switch that never changes, the measurement fails. No timer is started
// and the period reads back as 0.
TEST(CameraTimingTest, ASilentSwitchCannotBeMeasured) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(SetMiscParm(board.lib, 18, 2), 0);
  ASSERT_EQ(SetMiscParm(board.lib, 13, 300), 0);
  EXPECT_EQ(SetMiscParm(board.lib, 17, 500), -1);
  EXPECT_EQ(board.timers.ActiveCount(), 0u);
  std::intptr_t period = -1;
  ASSERT_EQ(GetMiscParm(board.lib, 17, &period), 0);
  EXPECT_EQ(period, 0) << "timing is off";
}

// The camera-timing timer of board 0 fires while board 1 is live: it works on board 0
// and leaves board 1 live.
TEST(CameraTimingTest, TheTimerStaysWithItsBoard) {
  sim::SimOptions two;
  two.boards = 2;
  TestBoard board(two);
  board.StartUp();
  // 0x4010 is the value the existing comment names as timed exposure of one field. Board 0 gets it
  // with a 100 ms period before the MultiBoard calls leave board 1 current, as checked below.
  ASSERT_EQ(SetMiscParm(board.lib, 18, 0x4010), 0);  // timed exposure of one field
  ASSERT_EQ(SetMiscParm(board.lib, 17, 100), 0);
  ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);  // small fields keep it quick
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  ASSERT_EQ(MultiBoard(board.lib, 0, 2), 0);
  ASSERT_EQ(MultiBoard(board.lib, 2, 1), 0);
  board.StartUp();
  ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  std::intptr_t period = -1;
  ASSERT_EQ(GetMiscParm(board.lib, 17, &period), 0);
  EXPECT_EQ(period, 0) << "the copy has no timing of its own";
  // The logs are cleared so that only writes made while the timer fires are looked at.
  board.Registers(0).ClearLog();
  board.Registers(1).ClearLog();
  // Two steps of 110 ms, each followed by ProcessDue, give board 0's copy two ticks. Board 1's own
  // settings keep 0 ticks, and board 1 stays current.
  for (int tick = 0; tick < 2; ++tick) {
    board.clock.Advance(110);
    board.timers.ProcessDue();
  }
  EXPECT_FALSE(board.Registers(0).WritesTo(saa::kGpio).empty()) << "board 0 gated its capture";
  EXPECT_TRUE(board.Registers(1).WritesTo(saa::kGpio).empty());
  EXPECT_EQ(board.lib.CurrentBoard(), 1);
  EXPECT_EQ(board.lib.Settings().cameraTiming.ticks, 0u);
  EXPECT_EQ(board.lib.Copies()[0]->settings.cameraTiming.ticks, 2u);
  EXPECT_EQ(board.timers.ActiveCount(), 1u);
  // Cleanup after returning to board 0 removes the timer that was still active.
  ASSERT_EQ(MultiBoard(board.lib, 1, 0), 0);
  ASSERT_EQ(Cleanup(board.lib), 0);
  EXPECT_EQ(board.timers.ActiveCount(), 0u);
}

// With the controller's status set to 19, camera timing starts no host timer. The exposure setup
// ends with controller command 10 instead.
TEST(CameraTimingTest, ANewControllerTimesTheExposureItself) {
  TestBoard board(WithController(sim::ControllerKind::kController));
  board.Card().Controller()->status = 19;
  board.StartUp();
  ASSERT_EQ(SetMiscParm(board.lib, 18, 3), 0);  // 0x4020: timed, two fields
  ASSERT_EQ(SetMiscParm(board.lib, 17, 300), 0);
  EXPECT_EQ(board.timers.ActiveCount(), 0u);
  const auto last = board.Card().Controller()->Commands().back();
  EXPECT_EQ(last.command, 10);
}

}  // namespace
}  // namespace orvale::korrin

namespace orvale::korrin {
namespace {

// Gated capture: live video starts and stops at the board's gate, whichever state a
// grab or camera timing left it in; ending gated capture leaves the gate open.
TEST(GatedCaptureTest, LiveVideoStartsAndStopsAtTheGate) {
  struct Row {
    const char* name;
    sim::ControllerKind kind;
    std::uint32_t configId;
  };
  // One board gates through its general-purpose port with configuration 0x319, the other through a
  // gate controller with configuration 0x20.
  const Row rows[] = {
      {"general-purpose port", sim::ControllerKind::kNone, 0x319},
      {"controller", sim::ControllerKind::kControllerGate, 0x20},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestBoard board(WithController(row.kind));
    board.StartUpWithConfig(row.configId);
    ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);
    sim::SimCard& card = board.Card();
    // Misc parameter 16 = 1 turns gated capture on. The gate is then closed by hand to show that
    // starting live video opens it whatever state it was in.
    ASSERT_EQ(SetMiscParm(board.lib, 16, 1), 0);
    GateCapture(board.lib, false);
    ASSERT_FALSE(card.CaptureGateOpen());
    ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
    EXPECT_TRUE(card.CaptureGateOpen());
    std::uint64_t written = card.Video().FieldsWritten();
    board.clock.Advance(60);
    EXPECT_GT(card.Video().FieldsWritten(), written);
    const std::uint64_t from = board.Registers().WriteCount();
    ASSERT_EQ(VideoLive(board.lib, 0, 0), 0);
    EXPECT_FALSE(card.CaptureGateOpen());
    // Only the port board's register log holds the gate write. There the GPIO write must come
    // before the main control write that stops the DMA.
    if (row.kind == sim::ControllerKind::kNone) {
      // The gate closes before the DMA: it holds fields back at once.
      std::vector<std::uint32_t> order;
      for (const auto& w : board.Registers().WritesSince(from)) order.push_back(w.offset);
      const auto gate = std::find(order.begin(), order.end(), saa::kGpio);
      const auto dma = std::find(order.begin(), order.end(), saa::kMainControl1);
      EXPECT_LT(gate - order.begin(), dma - order.begin());
    }
    // Turning gated capture off opens the gate, and live video written afterwards still reaches
    // memory.
    ASSERT_EQ(SetMiscParm(board.lib, 16, 0), 0);
    EXPECT_TRUE(card.CaptureGateOpen());
    ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
    written = card.Video().FieldsWritten();
    board.clock.Advance(60);
    EXPECT_GT(card.Video().FieldsWritten(), written);
  }
}

// The gate command that fails is reported, and the earlier choice stays.
TEST(GatedCaptureTest, AControllerThatDoesNotAnswerFailsTheSwitch) {
  TestBoard board(WithController(sim::ControllerKind::kControllerGate));
  board.StartUpWithConfig(0x20);
  ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  sim::SimController& controller = *board.Card().Controller();
  // While stuckBusy is set the controller does not answer. Each switch then fails with -1 and
  // leaves the gatedCapture setting as it was.
  controller.stuckBusy = true;
  EXPECT_EQ(SetMiscParm(board.lib, 16, 1), -1) << "switched on while live";
  EXPECT_EQ(board.lib.Settings().misc.gatedCapture, 0);
  controller.stuckBusy = false;
  ASSERT_EQ(SetMiscParm(board.lib, 16, 1), 0);
  controller.stuckBusy = true;
  EXPECT_EQ(SetMiscParm(board.lib, 16, 0), -1) << "switched off";
  EXPECT_EQ(board.lib.Settings().misc.gatedCapture, 1);
  controller.stuckBusy = false;
  EXPECT_EQ(SetMiscParm(board.lib, 16, 0), 0);
}

TEST(GatedCaptureTest, SwitchingItOnWhileLiveRestartsAtTheGate) {
  TestBoard board;
  board.StartUp();
  ASSERT_EQ(SetVideoWindow(board.lib, 0, 0, 64, 48, 1), 0);
  ASSERT_EQ(VideoLive(board.lib, 1, 3), 0);
  // With the gate closed during live video, no field is written in 60 ms. Turning gated capture on
  // then opens the gate, so fields come again and the transfer is on.
  GateCapture(board.lib, false);  // left closed by earlier camera timing
  const std::uint64_t held = board.Card().Video().FieldsWritten();
  board.clock.Advance(60);
  ASSERT_EQ(board.Card().Video().FieldsWritten(), held);
  ASSERT_EQ(SetMiscParm(board.lib, 16, 1), 0);
  board.clock.Advance(60);
  EXPECT_GT(board.Card().Video().FieldsWritten(), held);
  EXPECT_TRUE(TransferOn(board.lib));
}

}  // namespace
}  // namespace orvale::korrin
