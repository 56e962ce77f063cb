/*
 * Implements the board waits: reading and waiting for a field type, counting vertical syncs as
 * field changes, counting horizontal lines on a bus counter in chunks, and plain pauses. Each
 * board wait first needs a located board and answers kOk or kFail.
 */
#include "cards/korrin/interrupts/Waits.h"

#include <algorithm>

#include "cards/korrin/interrupts/FieldWait.h"
#include "cards/korrin/hardware/LocalBus.h"
#include "cards/korrin/session/Status.h"
#include "cards/korrin/interrupts/YieldingWait.h"

namespace orvale::korrin {
namespace {

constexpr std::int32_t kCountsPerLine = 1170;
constexpr std::int32_t kLinesPerChunk = 50;
constexpr std::uint32_t kLineTimeUs = 64;
constexpr std::uint32_t kChunkSlackMs = 80;
constexpr std::uint32_t kWaitPollsPerClockRead = 1000;
constexpr std::uint32_t kLineCounter = 0xF800;

}  // namespace

std::int32_t GetFieldType(Library& lib) {
  if (!lib.Live().Located()) return kFail;
  return CurrentField(lib);
}

std::int32_t WaitFieldType(Library& lib, std::int32_t type) {
  if (!lib.Live().Located()) return kFail;
  return WaitForField(lib, type) == FieldWaitResult::kChanged ? kOk : kFail;
}

std::int32_t WaitVSync(Library& lib, std::int32_t fields) {
  // No fields asked for succeeds before the board is checked, so it succeeds even with no located
  // board.
  if (fields <= 0) return kOk;
  if (!lib.Live().Located()) return kFail;
  for (std::int32_t i = 0; i < fields; ++i) {
    if (WaitForField(lib, kNextField) != FieldWaitResult::kChanged) return kFail;
  }
  return kOk;
}

std::int32_t WaitHSync(Library& lib, std::int32_t lines) {
  if (!lib.Live().Located()) return kFail;
  // Zero or negative lines skip the loop and succeed, but only once the board is located.
  for (std::int32_t done = 0; done < lines;) {
    LocalBus bus(lib);
    const std::int32_t chunk = std::min(kLinesPerChunk, lines - done);
    const std::uint32_t target = static_cast<std::uint32_t>(chunk * kCountsPerLine);
    // Each chunk gets twice its line time plus slack: for 50 lines, 2*50*64/1000 truncates to 6,
    // plus 80, giving 86 ms to reach 58500 counts.
    const std::uint32_t timeout = 2 * static_cast<std::uint32_t>(chunk) * kLineTimeUs / 1000 + kChunkSlackMs;
    // The counter restarts at zero for each chunk, so the target counts only this chunk's lines.
    bus.Write(kLineCounter, 0);
    const bool reached =
        WaitUntil(lib, timeout, [&] { return bus.Read(kLineCounter) >= target; }, kWaitPollsPerClockRead);
    if (!reached) return kFail;
    done += chunk;
  }
  return kOk;
}

std::int32_t WaitMs(Library& lib, std::int32_t milliseconds) {
  if (milliseconds > 0) Pause(lib, static_cast<std::uint32_t>(milliseconds));
  return kOk;
}

}  // namespace orvale::korrin
