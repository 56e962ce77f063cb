/*
 * Reaches the board's UART through two I2C devices: one takes a control byte of register number
 * and read/write strobes, the other the data byte, so each UART register access is a short series
 * of I2C transfers. Every entry point first checks that the board is located. When the settings
 * report a controller, line set-up and byte transfers go to the controller's functions instead.
 * Byte transfers poll the UART's status register and move one byte per ready poll.
 */
#include "cards/korrin/hardware/SerialPort.h"

#include <array>
#include <optional>

#include "cards/korrin/hardware/BoardController.h"
#include "cards/korrin/hardware/I2cBus.h"
#include "cards/korrin/session/Status.h"
#include "cards/korrin/interrupts/YieldingWait.h"
#include "platform/clock/Deadline.h"

namespace orvale::korrin {
namespace {

constexpr std::uint8_t kStrobesIdle = 0x18;
constexpr std::uint8_t kReadStrobe = 0x08;   // bit 4 low
constexpr std::uint8_t kWriteStrobe = 0x10;  // bit 3 low
constexpr int kModeRegister = 0;
constexpr int kStatusRegister = 1;
constexpr int kClockSelect = 1;
constexpr int kCommandRegister = 2;
constexpr int kDataRegister = 3;
constexpr std::uint8_t kReceiverReady = 0x01;
constexpr std::uint8_t kTransmitterReady = 0x04;
constexpr std::uint32_t kUartPollsPerClockRead = 20;

// Board's table, index = clock-select code (1050, not 1800, at code 7).
constexpr std::array<std::int32_t, 13> kBaudTable = {50,   110,  134,  200,  300,  600, 1200,
                                                     1050, 2400, 4800, 7200, 9600, 38400};

class Uart {
 public:
  explicit Uart(Library& lib)
      : bus_(lib.Live().Registers(), lib.GetClock()),
        base_(static_cast<std::uint8_t>(lib.Settings().uartBase)) {}

  std::uint8_t Read(int reg) {
    // The control byte is base_ OR the register number; both strobe bits stay high between
    // accesses, and one is dropped for the duration of a read or write.
    const auto c = static_cast<std::uint8_t>(base_ | reg);
    bus_.Write(kUartControl, kNoRegister, c | kStrobesIdle);
    bus_.Write(kUartControl, kNoRegister, c | kReadStrobe);
    bus_.Write(kUartData, kNoRegister, 0xFF);
    // A failed I2C read yields 0, which looks the same as a register holding 0.
    const std::uint8_t value = bus_.Read(kUartData | 1, kNoRegister).value_or(0);
    bus_.Write(kUartControl, kNoRegister, c | kStrobesIdle);
    return value;
  }

  bool Write(int reg, std::uint8_t value) {
    const auto c = static_cast<std::uint8_t>(base_ | reg);
    // The && chain stops at the first failed bus write and returns false.
    return bus_.Write(kUartControl, kNoRegister, c | kStrobesIdle) &&
           bus_.Write(kUartControl, kNoRegister, c | kWriteStrobe) &&
           bus_.Write(kUartData, kNoRegister, value) &&
           bus_.Write(kUartControl, kNoRegister, c | kStrobesIdle);
  }

 private:
  I2cBus bus_;
  std::uint8_t base_;
};

bool ValidUartRegister(std::int32_t reg) { return reg >= 0 && reg <= 7; }

// Moves up to `length` bytes while the status bit says the UART is ready. Without a
// time-out it stops at the first poll that finds it not ready; otherwise the time-out
// runs from that first such poll.
template <class Step>
std::int32_t Transfer(Library& lib, std::int32_t length, std::int32_t timeoutMs,
                      std::uint8_t readyBit, Step&& step) {
  Uart uart(lib);
  std::int32_t moved = 0;
  std::optional<Deadline> deadline;
  std::uint32_t emptyPolls = 0;
  while (moved < length) {
    if (uart.Read(kStatusRegister) & readyBit) {
      step(uart, moved++);
      continue;
    }
    // Without a time-out, the first not-ready poll ends the transfer. Otherwise the deadline
    // starts at the first not-ready poll and is never reset, so it also bounds every later wait of
    // this transfer. The clock is read only on every 20th not-ready poll; e.g. with 50 ms, expiry
    // is first checked on the 20th empty poll.
    if (timeoutMs <= 0) break;
    if (!deadline) deadline.emplace(lib.GetClock(), static_cast<std::uint32_t>(timeoutMs));
    if (++emptyPolls % kUartPollsPerClockRead != 0) continue;
    if (deadline->Expired()) break;
    lib.LetOthersIn();
  }
  return moved;
}

}  // namespace

// Index of the baud rate in the board's table, or 13 when it is not listed; e.g. 9600 gives 11,
// and SetupSerial then writes 11 | 11 << 4 = 0xBB as the clock select.
int BaudCode(std::int32_t baud) {
  for (std::size_t i = 0; i < kBaudTable.size(); ++i) {
    if (kBaudTable[i] == baud) return static_cast<int>(i);
  }
  return 13;
}

std::int32_t GetSerialReg(Library& lib, std::int32_t reg) {
  if (!lib.Live().Located() || !ValidUartRegister(reg)) return kFail;
  return Uart(lib).Read(reg);
}

std::int32_t SetSerialReg(Library& lib, std::int32_t reg, std::int32_t value) {
  if (!lib.Live().Located() || !ValidUartRegister(reg)) return kFail;
  return StatusOf(Uart(lib).Write(reg, static_cast<std::uint8_t>(value)));
}

std::int32_t SetupSerial(Library& lib, std::int32_t baud, std::int32_t dataBits,
                         std::int32_t parity, std::int32_t stopBits) {
  if (!lib.Live().Located() || dataBits < 5 || dataBits > 8) return kFail;
  // With a controller, only the baud rate is passed on, though the data-bit range is still
  // checked.
  if (lib.Settings().controller.present) return StatusOf(ControllerSetBaud(lib, baud));
  Uart uart(lib);
  bool ok = uart.Write(kCommandRegister, 10);  // receiver and transmitter off
  for (std::uint8_t command : {16, 32, 48, 64}) {  // MR pointer, receiver, transmitter, errors
    Pause(lib, 60);
    // The write comes before `&& ok`, so every step is still sent after an earlier one failed; ok
    // only records whether all of them succeeded.
    ok = uart.Write(kCommandRegister, command) && ok;
  }
  Pause(lib, 60);
  ok = uart.Write(4, 10) && ok;
  uart.Read(5);
  const std::uint8_t parityBits = parity == 0 ? 0x10 : parity == 1 ? 0x04 : 0x00;
  // Parity 0 sets 0x10, 1 sets 0x04 and anything else neither, with data bits less 5 in the low
  // bits; e.g. 8 data bits and parity 0 give 0x13. The next write to the same register address
  // carries the stop bits: 15 for two, 7 otherwise.
  ok = uart.Write(kModeRegister, static_cast<std::uint8_t>(parityBits | (dataBits - 5))) && ok;
  ok = uart.Write(kModeRegister, stopBits == 2 ? 15 : 7) && ok;
  const int code = BaudCode(baud);
  ok = uart.Write(kClockSelect, static_cast<std::uint8_t>(code | (code << 4))) && ok;
  ok = uart.Write(kCommandRegister, 5) && ok;  // receiver and transmitter on
  return StatusOf(ok);
}

std::int32_t ReadSerialBytes(Library& lib, std::uint8_t* buffer, std::int32_t length,
                             std::int32_t timeoutMs) {
  // Bad arguments or no board move nothing and return 0 rather than kFail; the result is the count
  // of bytes moved.
  if (!lib.Live().Located() || buffer == nullptr || length <= 0) return 0;
  if (lib.Settings().controller.present) {
    return ControllerReadSerial(lib, {buffer, static_cast<std::size_t>(length)}, timeoutMs);
  }
  return Transfer(lib, length, timeoutMs, kReceiverReady,
                  [&](Uart& uart, std::int32_t i) { buffer[i] = uart.Read(kDataRegister); });
}

std::int32_t WriteSerialBytes(Library& lib, const std::uint8_t* buffer, std::int32_t length,
                              std::int32_t timeoutMs) {
  if (!lib.Live().Located() || buffer == nullptr || length <= 0) return 0;
  if (lib.Settings().controller.present) {
    return ControllerWriteSerial(lib, {buffer, static_cast<std::size_t>(length)}, timeoutMs);
  }
  return Transfer(lib, length, timeoutMs, kTransmitterReady,
                  [&](Uart& uart, std::int32_t i) { uart.Write(kDataRegister, buffer[i]); });
}

}  // namespace orvale::korrin
