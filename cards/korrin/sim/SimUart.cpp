/*
 * Models a 2681-type UART reached through two I2C latches: one Latch forwards control bytes to
 * OnControl and the other holds the data byte. OnControl compares each control byte with the
 * previous one to find strobe edges. When the bank matches, it either samples a register onto the
 * data lines or writes the latched data to a register. Received bytes wait in a queue stamped with
 * their arrival time, and sent bytes and register writes go into recent logs.
 */
#include "cards/korrin/sim/SimUart.h"

namespace orvale::korrin::sim {
namespace {

constexpr std::uint8_t kBank = 0xE0;
constexpr std::uint8_t kWriteStrobe = 0x08;  // active low
constexpr std::uint8_t kReadStrobe = 0x10;   // active low

}  // namespace

SimUart::SimUart(TimeSource now) : now_(std::move(now)), control_(*this, true), data_(*this, false) {}

bool SimUart::Latch::Write(std::span<const std::uint8_t> bytes) {
  // Each latch takes exactly one byte per transfer and refuses anything else.
  if (bytes.size() != 1) return false;
  if (control_) {
    uart_.OnControl(bytes[0]);
  } else {
    uart_.dataLatch_ = bytes[0];
  }
  return true;
}

std::optional<std::uint8_t> SimUart::Latch::Read() {
  if (control_) return uart_.controlByte_;
  // With 0xFF latched the expander's pins are inputs and show the UART's data lines.
  return uart_.dataLatch_ == 0xFF ? uart_.dataLines_ : uart_.dataLatch_;
}

void SimUart::OnControl(std::uint8_t byte) {
  const std::uint8_t previous = controlByte_;
  controlByte_ = byte;
  const int reg = byte & 7;
  // Only control bytes whose three high bits all match the bank address the UART.
  const bool ours = (byte & 0xE0) == kBank;
  // Edges are found against the previous control byte: the read strobe going from 1 to 0, or the
  // write strobe going from 0 to 1.
  const bool readFalls = (previous & kReadStrobe) && !(byte & kReadStrobe);
  const bool writeRises = !(previous & kWriteStrobe) && (byte & kWriteStrobe);
  // Strobe edges for another bank are only counted.
  if ((readFalls || writeRises) && !ours) ++otherBank_;
  if (!ours) return;
  if (readFalls) dataLines_ = ReadRegister(reg);
  // The register comes from the byte that opened the write strobe, not from the one that closes
  // it.
  if (writeRises) WriteRegister(previous & 7, dataLatch_);
}

// A queued byte is due once its time is not after now; the queue keeps insertion order, so a byte
// queued behind a later one waits for it.
bool SimUart::ByteWaiting() const { return !incoming_.empty() && incoming_.front().first <= now_(); }

std::uint8_t SimUart::ReadRegister(int reg) {
  switch (reg) {
    case 0: {
      const std::uint8_t value = mr_[mrPointer_];
      // Register 0 reaches MR1 first and MR2 afterwards, until command 1 in register 2 points it
      // back at MR1.
      mrPointer_ = 1;
      return value;
    }
    case 1:
      // Status bit 0 means receiving is on and a byte is due; bit 2 means the transmitter is on
      // and not blocked.
      return static_cast<std::uint8_t>((rxEnabled_ && ByteWaiting() ? 0x01 : 0) |
                                       (txEnabled_ && !transmitterBlocked ? 0x04 : 0));
    case 3: {
      // With nothing due, the read returns 0 and leaves the queue alone.
      if (!ByteWaiting()) return 0;
      const std::uint8_t byte = incoming_.front().second;
      incoming_.pop_front();
      return byte;
    }
    default:
      return 0;
  }
}

void SimUart::WriteRegister(int reg, std::uint8_t value) {
  writes_.Add({reg, value});
  switch (reg) {
    case 0:
      mr_[mrPointer_] = value;
      mrPointer_ = 1;
      break;
    case 1:
      csr_ = value;
      break;
    case 2: {
      // Bits 0-1 and 2-3 switch the receiver and transmitter on (01) or off (10); 00 and 11 change
      // nothing.
      if ((value & 0x03) == 0x01) rxEnabled_ = true;
      if ((value & 0x03) == 0x02) rxEnabled_ = false;
      if ((value & 0x0C) == 0x04) txEnabled_ = true;
      if ((value & 0x0C) == 0x08) txEnabled_ = false;
      // Bits 4-6 hold a command: 1 resets the MR pointer, and 2 and 3 switch the receiver or the
      // transmitter off.
      const int command = (value >> 4) & 7;
      if (command == 1) mrPointer_ = 0;
      if (command == 2) rxEnabled_ = false;
      if (command == 3) txEnabled_ = false;
      break;
    }
    case 3:
      // A byte written while the transmitter is off or blocked is logged as a register write but
      // not sent.
      if (txEnabled_ && !transmitterBlocked) sent_.Add(value);
      break;
    case 4:
      acr_ = value;
      break;
    default:
      break;
  }
}

}  // namespace orvale::korrin::sim
