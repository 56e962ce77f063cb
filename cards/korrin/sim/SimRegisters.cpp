/*
 * Holds the simulated register window as an array of 32-bit words and applies per-register write
 * rules: masked main controls, write-1-to-clear interrupt status and plain stores elsewhere. Each
 * accepted write is logged with a time stamp, and reads are counted. Hooks let other parts of the
 * simulation act after a write is stored or change what a read returns. Peek, Poke and RaiseStatus
 * touch the words directly, without the log or the hooks.
 */
#include "cards/korrin/sim/SimRegisters.h"

#include "cards/korrin/hardware/Saa7146.h"

namespace orvale::korrin::sim {

std::uint32_t SimRegisters::Read32(std::uint32_t offset) {
  std::lock_guard lock(mutex_);
  ++reads_;
  // Offsets past the window or not word aligned read as all ones, but they still count as reads.
  if (offset >= kSize || offset % 4 != 0) return 0xFFFFFFFF;
  const std::uint32_t stored = words_[offset / 4];
  return readHook_ ? readHook_(offset, stored) : stored;
}

void SimRegisters::Write32(std::uint32_t offset, std::uint32_t value) {
  std::lock_guard lock(mutex_);
  // Such writes are dropped without logging or calling the hook.
  if (offset >= kSize || offset % 4 != 0) return;
  log_.Add({offset, value, now_ ? now_() : 0});
  std::uint32_t& word = words_[offset / 4];
  if (offset == saa::kMainControl1 || offset == saa::kMainControl2) {
    const std::uint32_t mask = value >> 16;
    // The high half masks the low half: writing 0x00030001 sets bit 0, clears bit 1 and leaves the
    // other low bits alone; the stored high half ends up zero.
    word = (word & ~mask & 0xFFFF) | (value & mask);
  } else if (offset == saa::kIrqStatus) {
    word &= ~value;
  } else {
    word = value;
  }
  // The hook runs with the lock held; the mutex is recursive, so a hook may call back into Read32,
  // Peek or RaiseStatus.
  if (writeHook_) writeHook_(offset, value);
}

std::uint32_t SimRegisters::Peek(std::uint32_t offset) const {
  std::lock_guard lock(mutex_);
  // at() throws for offsets past the window; unaligned offsets round down to their word.
  return words_.at(offset / 4);
}

void SimRegisters::Poke(std::uint32_t offset, std::uint32_t value) {
  std::lock_guard lock(mutex_);
  words_.at(offset / 4) = value;
}

void SimRegisters::RaiseStatus(std::uint32_t bits) {
  std::lock_guard lock(mutex_);
  words_[saa::kIrqStatus / 4] |= bits;
}

std::vector<RegisterWrite> SimRegisters::Writes() const { return WritesSince(0); }

std::uint64_t SimRegisters::WriteCount() const {
  std::lock_guard lock(mutex_);
  return log_.Count();
}

std::vector<RegisterWrite> SimRegisters::WritesSince(std::uint64_t count) const {
  std::lock_guard lock(mutex_);
  return log_.Since(count);
}

std::vector<std::uint32_t> SimRegisters::WritesTo(std::uint32_t offset) const {
  std::vector<std::uint32_t> values;
  // Writes() takes the lock itself, so the filtering runs on a copy.
  for (const auto& w : Writes()) {
    if (w.offset == offset) values.push_back(w.value);
  }
  return values;
}

std::size_t SimRegisters::ReadCount() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

void SimRegisters::ClearLog() {
  std::lock_guard lock(mutex_);
  // Clearing the log also resets the read count.
  log_.Clear();
  reads_ = 0;
}

}  // namespace orvale::korrin::sim
