#include "cards/korrin/LibraryInstance.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "cards/korrin/interrupts/IrqMachinery.h"
#include "cards/korrin/sim/SimBoard.h"
#include "korrin32.h"
#include "platform/clock/SystemClock.h"
#include "platform/clock/VirtualClock.h"
#include "platform/process/PriorityService.h"
#include "platform/ui/QtClipboardService.h"
#include "platform/ui/QtTimerService.h"

namespace orvale::korrin {
namespace {

Library* g_override = nullptr;

std::filesystem::path OwnFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&KR_Locate), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return std::filesystem::absolute(info.dli_fname).parent_path();
}

// Qt's timers, made only when the first timer starts in a program that has a
// QCoreApplication: a QObject made earlier would make Qt set up the thread, which a
// program without Qt then loses each time it unloads the library.
class QtTimersWhenNeeded final : public TimerService {
 public:
  TimerId Start(std::uint32_t intervalMs, Callback callback) override {
    if (QCoreApplication::instance() == nullptr) return 0;
    if (!timers_) timers_ = std::make_unique<QtTimerService>();
    return timers_->Start(intervalMs, std::move(callback));
  }
  bool Kill(TimerId id) override { return timers_ && timers_->Kill(id); }
  void ProcessDue() override {
    if (timers_) timers_->ProcessDue();
  }

 private:
  std::unique_ptr<QtTimerService> timers_;
};

// Nothing but atomics: it is never torn down, so a call that comes after the teardown
// still finds it, and there learns that the library is closed.
constinit CallGate g_gate;

// Everything the process-wide library runs on, destroyed after the library.
struct Backend {
  std::unique_ptr<Clock> clock;
  std::unique_ptr<sim::SimBoard> simBoard;
  NoDevice noDevice;
  ScreenDisplayService screen;
  PrivateProfile profile;
  ThreadPriority priority;
  QtTimersWhenNeeded timers;
  QtClipboardService clipboard;
  std::unique_ptr<Library> library;

  Backend() {
    LibraryServices services;
    const char* choice = std::getenv(kDeviceVariable);
    if (choice != nullptr && std::string_view(choice) == "sim") {
      auto virtualClock = std::make_unique<VirtualClock>();
      // A program may drive the board for hours: the watchdog that stops a runaway
      // test must never end it.
      virtualClock->SetWatchdog(UINT64_MAX);
      simBoard = std::make_unique<sim::SimBoard>(*virtualClock);
      services.device = simBoard.get();
      services.display = &simBoard->Display();
      clock = std::move(virtualClock);
    } else {
      clock = std::make_unique<SystemClock>();
      services.device = &noDevice;
      services.display = &screen;
    }
    services.clock = clock.get();
    services.profile = &profile;
    services.priority = &priority;
    services.timers = &timers;
    services.pluginFolder = OwnFolder();
    services.clipboard = &clipboard;
    services.gate = &g_gate;
    UseExportedCallbacks(services);
    library = std::make_unique<Library>(std::move(services));
  }
};

// Under g_gate.
Backend* g_backend = nullptr;
// Set once, by the teardown: every call from then on fails.
constinit std::atomic<bool> g_closed{false};

class LibraryClosed : public std::runtime_error {
 public:
  LibraryClosed() : std::runtime_error("korrin32 has been torn down") {}
};

// How the library is torn down: unloaded, where its code goes and every interrupt worker
// must have ended first, or with the process, which waits for no worker (a callback may
// never return) and no call (a signal handler may end the process in the middle of one,
// or while its thread waits at the gate).
enum class Ending { kUnload, kProcessExit };

void TearDown(Ending ending) {
  if (g_closed.load()) return;
  std::unique_lock inside(g_gate, std::defer_lock);
  if (ending == Ending::kProcessExit) {
    IrqMachinery::ProcessEnds();
    if (!inside.try_lock()) {
      // A call is in progress or waits: the library stays as it is, closed.
      g_closed.store(true);
      return;
    }
  } else {
    inside.lock();
  }
  if (g_closed.exchange(true) || g_backend == nullptr) return;
  try {
    // At exit no wait lets another call in: the clean-up waits for no thread.
    std::optional<Library::GateHeld> held;
    if (ending == Ending::kProcessExit) held.emplace(*g_backend->library);
    g_backend->library->CleanUpAll();
  } catch (...) {
  }
  // A call in progress on another thread still holds parts of it; it fails once back in.
  if (!g_gate.Alone()) return;
  delete g_backend;
  g_backend = nullptr;
}

// Unloading runs the library's destructors before the handlers registered with atexit
// (TearDownAtExit below); the process's exit runs them after those handlers, by which
// time the library is torn down already.
[[gnu::destructor]] void TearDownAtUnload() { TearDown(Ending::kUnload); }

// A fork takes the gate, so the child gets the library between two calls: it waits for
// the calls in progress, never for a callback, which is the program's code. The interrupt
// workers hold no lock the child could need; the child, which has none of their threads,
// keeps what they left and makes workers of its own when it starts interrupts.
void BeforeFork() { g_gate.EnterForFork(); }
void AfterForkInParent() { g_gate.LeaveAfterFork(); }
void AfterForkInChild() {
  IrqMachinery::AfterForkInChild();
  // The threads that waited at the gate are the parent's.
  g_gate.LeaveAfterForkInChild();
}

// Registered as the library is loaded, before any call can come in: a fork during the
// first call waits for it, as for any other.
[[maybe_unused]] const int g_forkHandlers = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);

// Under g_gate.
Library& Open() {
  if (g_closed.load()) throw LibraryClosed();
  if (g_backend == nullptr) {
    g_backend = new Backend;
    // Made now, torn down at exit before what was made before it.
    static const struct TearDownAtExit {
      ~TearDownAtExit() { TearDown(Ending::kProcessExit); }
    } tearDown;
  }
  return *g_backend->library;
}

}  // namespace

void UseExportedCallbacks(LibraryServices& services) {
  services.putRow = &KR_PutImgRowProc;
  services.getRow = &KR_GetImgRowProc;
  services.hook = &HookFilterFunc;
  services.hookMulti = &HookFilterFuncMulti;
  services.trackingTimer = &KR_AWTimeProc;
  services.blitTimer = &AutoBlitProc;
  services.blitTimerMulti = &AutoBlitProcMulti;
}

LibraryCall::LibraryCall() : gate_(g_override != nullptr ? g_override->Gate() : g_gate) {
  gate_.lock();
  if (g_override != nullptr) return;
  try {
    Open();
  } catch (...) {
    gate_.unlock();
    throw;
  }
}

LibraryCall::~LibraryCall() { gate_.unlock(); }

Library& TheLibrary() { return g_override != nullptr ? *g_override : *g_backend->library; }

ScopedLibraryOverride::ScopedLibraryOverride(Library& library) : previous_(g_override) {
  g_override = &library;
}
ScopedLibraryOverride::~ScopedLibraryOverride() { g_override = previous_; }

}  // namespace orvale::korrin
