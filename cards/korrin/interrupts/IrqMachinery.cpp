#include "cards/korrin/interrupts/IrqMachinery.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

namespace orvale::korrin {

// Shared by the machinery and its thread.
struct IrqMachinery::Worker {
  std::shared_ptr<InterruptCount> interrupts;
  std::uint32_t seenAtStart = 0;
  std::atomic<KR_IrqCallback> callback{nullptr};
  // The count the last start armed at (interrupts up to it are not its callback's), with
  // kReached once an interrupt past it has been answered.
  std::atomic<std::uint64_t> arming{0};
  std::atomic<std::uint32_t> calls{0};  // odd while a callback runs
  std::atomic<bool> started{false};     // the thread runs and goes to wait
  std::atomic<bool> ended{false};       // the last thing the thread does
  std::shared_ptr<Worker> self;         // the thread's own hold, given up as it ends
};

namespace {

thread_local bool t_onWorker = false;
constinit std::atomic<bool> g_processEnds{false};

constexpr std::uint64_t kReached = std::uint64_t{1} << 32;

// True when the interrupts answered up to `seen` take in one raised after the arming.
// Until the first such interrupt, `seen` stays near the count armed at (the worker
// answers interrupts as they come), so their signed difference tells before from after;
// that interrupt marks the arming reached, and from then on no count is compared, however
// far the count runs.
bool PastArming(std::atomic<std::uint64_t>& arming, std::uint32_t seen) {
  std::uint64_t armed = arming.load();
  if ((armed & kReached) != 0) return true;
  if (static_cast<std::int32_t>(seen - static_cast<std::uint32_t>(armed)) <= 0) return false;
  // Unless a start armed again meanwhile: that arming is its own.
  arming.compare_exchange_strong(armed, armed | kReached);
  return true;
}

// `deadline` on the C library's clock for timed joins.
timespec RealTimeAt(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  timespec at{};
  clock_gettime(CLOCK_REALTIME, &at);
  at.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
  at.tv_nsec += static_cast<long>(nanoseconds % 1000000000);
  if (at.tv_nsec >= 1000000000) {
    at.tv_sec += 1;
    at.tv_nsec -= 1000000000;
  }
  return at;
}

// In the child of a fork: the workers whose threads stayed in the parent, kept as they
// were found and never freed (only the gone thread would have given them up).
void KeepLost(std::shared_ptr<void> worker) {
  static auto* const kept = new std::vector<std::shared_ptr<void>>;
  kept->push_back(std::move(worker));
}

}  // namespace

IrqMachinery::IrqMachinery(std::shared_ptr<InterruptCount> interrupts)
    : worker_(std::make_shared<Worker>()), process_(::getpid()) {
  worker_->seenAtStart = interrupts->Raised();
  worker_->interrupts = std::move(interrupts);
  worker_->self = worker_;
  // A thread of the C library's own: nothing the thread alone holds sits on the heap, so
  // a child of a fork, which has not got the thread, finds everything it held reachable.
  const int error = pthread_create(&thread_, nullptr, &Run, worker_.get());
  if (error != 0) {
    worker_->self.reset();
    throw std::system_error(error, std::generic_category(), "interrupt worker");
  }
  joinable_ = true;
  // A thread not yet running would take the first interrupts late, all in one call.
  worker_->started.wait(false);
}

IrqMachinery::~IrqMachinery() {
  if (joinable_ && ThreadLost()) {
    // Its count stays the session's: the child's own worker may wait on it.
    KeepLost(std::move(worker_));
    return;
  }
  End();
  if (!joinable_) return;
  if (WaitsForNoWorker() && !worker_->ended.load()) {
    // It ends alone, reading only what it owns.
    pthread_detach(thread_);
  } else {
    // The thread runs the library's code, which may be about to go.
    pthread_join(thread_, nullptr);
  }
}

bool IrqMachinery::OnAnyWorker() { return t_onWorker; }

void IrqMachinery::AfterForkInChild() { t_onWorker = false; }

void IrqMachinery::ProcessEnds() { g_processEnds.store(true); }

bool IrqMachinery::ThreadLost() const { return ::getpid() != process_; }

bool IrqMachinery::WaitsForNoWorker() { return OnAnyWorker() || g_processEnds.load(); }

void IrqMachinery::SetCallback(KR_IrqCallback callback) {
  Worker& w = *worker_;
  // Every start arms, whatever callback it takes the place of: the interrupts raised
  // before it are not the new callback's.
  if (callback != nullptr) w.arming.store(w.interrupts->Raised());
  w.callback.store(callback);
}

void IrqMachinery::WaitOutCallback(CallGate& gate) const {
  if (OnAnyWorker() || ThreadLost()) return;
  // Held here, the state outlives the machinery, which may go while the gate is open.
  const std::shared_ptr<Worker> w = worker_;
  const std::uint32_t calls = w->calls.load();
  if (calls % 2 == 0) return;
  gate.WaitOutside([&] { w->calls.wait(calls); });
}

void IrqMachinery::End() {
  worker_->callback.store(nullptr);
  worker_->interrupts->Close();
}

bool IrqMachinery::Ended() const { return ThreadLost() || worker_->ended.load(); }

bool IrqMachinery::JoinWithin(std::chrono::steady_clock::time_point deadline) {
  if (!joinable_ || ThreadLost()) return true;
  if (WaitsForNoWorker() && !worker_->ended.load()) return false;
  const timespec at = RealTimeAt(deadline);
  if (pthread_timedjoin_np(thread_, nullptr, &at) != 0) return false;
  joinable_ = false;
  return true;
}

void* IrqMachinery::Run(void* state) {
  Worker& w = *static_cast<Worker*>(state);
  t_onWorker = true;
  w.started.store(true);
  w.started.notify_all();
  std::uint32_t seen = w.seenAtStart;
  while (const std::optional<std::uint32_t> raised = w.interrupts->WaitPast(seen)) {
    seen = *raised;
    w.calls.fetch_add(1);
    // The callback first: a start stores its arming before its callback, so the arming
    // read after it is that start's or a later one's.
    const KR_IrqCallback callback = w.callback.load();
    if (callback != nullptr && PastArming(w.arming, seen) && !g_processEnds.load()) callback();
    w.calls.fetch_add(1);
    w.calls.notify_all();
  }
  // Whoever joins the thread now waits for nothing more of it, and the machinery may go.
  const std::shared_ptr<Worker> hold = std::move(w.self);
  w.ended.store(true);
  return nullptr;
}

}  // namespace orvale::korrin
