#include "cards/korrin/interrupts/Interrupts.h"

#include <vector>

#include "cards/korrin/interrupts/IrqMachinery.h"
#include "cards/korrin/hardware/Saa7146.h"
#include "cards/korrin/session/Status.h"

namespace orvale::korrin {
namespace {

constexpr std::uint32_t kFieldBit = 0x100;

std::uint32_t SourceBit(const BoardSettings& s, std::int32_t source) {
  if (source == 0) return kFieldBit;
  return s.controller.present ? 0x20 : 0x08;
}

void SwitchSource(Library& lib, std::int32_t source, std::int32_t argument, bool on) {
  BoardSettings& s = lib.Settings();
  RegisterWindow& regs = lib.Live().Registers();
  if (source == 2) {
    const std::uint32_t gpio = s.controller.present ? (on ? 0x200000u : 0u) : (on ? 0x50500020u : 0x50500000u);
    regs.Write32(saa::kGpio, gpio);
  }
  const std::uint32_t bit = SourceBit(s, source);
  DeviceSession& device = lib.Live().resources.session->Device();
  if (on) {
    regs.Write32(saa::kIrqStatus, bit);
    regs.Write32(saa::kIrqEnable, bit);
    device.EnableIrq(source, argument);
  } else {
    device.DisableIrq(source);
    regs.Write32(saa::kIrqEnable, 0);
    regs.Write32(saa::kIrqStatus, bit);
  }
}

}  // namespace

std::int32_t EnableIrq(Library& lib, std::int32_t source, std::int32_t argument, std::int32_t type,
                       KR_IrqCallback callback) {
  if (!lib.Live().Located() || (source != 0 && source != 2) || type < 0 || type > 3) return kFail;
  if (type == 1 && callback == nullptr) return kFail;
  BoardSession& session = *lib.Live().resources.session;
  std::unique_ptr<IrqMachinery>& worker = session.Worker();
  switch (type) {
    case 3:
      SwitchSource(lib, source, argument, true);
      return kOk;
    case 2:
      SwitchSource(lib, source, argument, false);
      return kOk;
    case 1: {
      // In the child of a fork the worker's thread is the parent's: the session gets one
      // of its own.
      if (worker && worker->Ended()) worker.reset();
      if (!worker) worker = std::make_unique<IrqMachinery>(session.Device().Interrupts());
      worker->SetCallback(callback);
      SwitchSource(lib, source, argument, true);
      // Last, as it waits outside the gate, where the session may go.
      worker->WaitOutCallback(lib.Gate());
      return kOk;
    }
    default:
      SwitchSource(lib, source, argument, false);
      if (worker) {
        worker->SetCallback(nullptr);
        worker->WaitOutCallback(lib.Gate());
      }
      return kOk;
  }
}

std::int32_t ClearIrq(Library& lib, std::int32_t source, std::int32_t) {
  if (!lib.Live().Located()) return kFail;
  lib.Live().Registers().Write32(saa::kIrqStatus, 0x1F8);
  return StatusOf(lib.Live().resources.session->Device().ClearIrq(source));
}

std::int32_t GetIrqNumber(Library& lib) {
  BoardSettings& s = lib.Settings();
  if (!lib.Live().Located()) return kFail;
  if (s.frame.irqNumber < 0 && s.frame.saaHandle != 0) {
    if (const auto dword = lib.Device().ReadConfigDword(s.frame.saaHandle, saa::kPciInterruptLine)) {
      s.frame.irqNumber = static_cast<std::int32_t>(*dword & 0xF);
    }
  }
  return s.frame.irqNumber;
}

void SwitchInterruptsOff(Library& lib) {
  if (!lib.Live().Located() || !lib.Live().resources.session->Worker()) return;
  SwitchSource(lib, 0, 0, false);
  lib.Live().resources.session->Device().DisableIrq(2);
}

void RetireWorker(Library& lib, std::unique_ptr<IrqMachinery> worker) {
  if (!worker) return;
  worker->End();
  lib.endedWorkers.push_back(std::move(worker));
}

bool JoinEndedWorkers(Library& lib) {
  auto& ended = lib.endedWorkers;
  // Threads that have ended (or are not in this process) are let go of on any thread.
  std::erase_if(ended, [](const std::unique_ptr<IrqMachinery>& w) { return w->Ended(); });
  if (ended.empty() || IrqMachinery::WaitsForNoWorker()) return true;
  // The others may run a callback that is calling in: they are taken off the list by the
  // one thread that waits for them, and those still running at the bound go back on it.
  std::vector<std::unique_ptr<IrqMachinery>> joining = std::move(ended);
  ended.clear();
  const auto deadline = std::chrono::steady_clock::now() + kCallbackReturnBound;
  lib.Gate().WaitOutside([&] {
    std::erase_if(joining, [&](const std::unique_ptr<IrqMachinery>& w) { return w->JoinWithin(deadline); });
  });
  const bool joined = joining.empty();
  for (auto& w : joining) lib.endedWorkers.push_back(std::move(w));
  return joined;
}

}  // namespace orvale::korrin
