#include "cards/korrin/session/CallGate.h"

namespace orvale::korrin {

const void* CallGate::Self() {
  static thread_local const char self = 0;
  return &self;
}

void CallGate::lock() {
  if (Inside()) {
    ++depth_;
    return;
  }
  const int parity = Arrive();
  WaitForTurn(TakeTicket(), 1, parity);
}

void CallGate::unlock() {
  if (--depth_ > 0) return;
  const int parity = hold_;
  Release();
  Depart(parity);
}

bool CallGate::try_lock() {
  if (Inside()) return false;
  const int parity = Arrive();
  // Only a gate whose every ticket has been served has no thread in it or in line.
  std::uint32_t serving = serving_.load(std::memory_order_acquire);
  if (!next_.compare_exchange_strong(serving, serving + 1, std::memory_order_relaxed)) {
    Depart(parity);
    return false;
  }
  owner_.store(Self(), std::memory_order_relaxed);
  depth_ = 1;
  hold_ = parity;
  return true;
}

void CallGate::Yield() {
  if (!Inside() || !OthersWaiting()) return;
  const int depth = depth_;
  const int hold = hold_;
  // The new place in line comes first, behind every thread that is waiting now: the
  // thread let in then sees this one waiting and lets it in again at its next Yield.
  // The call stays in progress: a fork still waits for it.
  const std::uint32_t ticket = TakeTicket();
  Release();
  WaitForTurn(ticket, depth, hold);
}

void CallGate::EnterForFork() {
  if (Inside()) {
    ++depth_;
    return;
  }
  const std::uint32_t fork = nextFork_.fetch_add(1);
  for (std::uint32_t serving; (serving = servingFork_.load()) != fork;) servingFork_.wait(serving);
  // The calls that come from now on count in the next era; those in progress now are
  // waited for, but not their yields.
  const std::uint32_t era = era_.fetch_add(1);
  std::atomic<std::uint32_t>& before = calls_[era & 1];
  for (std::uint32_t calls; (calls = before.load()) != 0;) before.wait(calls);
  WaitForTurn(TakeTicket(), 1, kForkHold);
}

void CallGate::LeaveAfterFork() {
  if (hold_ != kForkHold) {
    --depth_;  // a fork from inside a call, which goes on
    return;
  }
  Release();
  servingFork_.fetch_add(1);
  servingFork_.notify_all();
}

void CallGate::LeaveAfterForkInChild() {
  // This thread holds the last ticket taken, and is the one fork; its call, if it forked
  // from inside one, is the one call in progress.
  serving_.store(next_.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
  outside_.store(0, std::memory_order_relaxed);
  calls_[0].store(hold_ == 0 ? 1 : 0);
  calls_[1].store(hold_ == 1 ? 1 : 0);
  nextFork_.store(servingFork_.load() + (hold_ == kForkHold ? 1 : 0));
  LeaveAfterFork();
}

int CallGate::Arrive() {
  for (;;) {
    const std::uint32_t era = era_.load();
    const int parity = static_cast<int>(era & 1);
    calls_[parity].fetch_add(1);
    // A fork that moved the era on before this count was seen does not wait for it: the
    // call then comes in the new era.
    if (era_.load() == era) return parity;
    Depart(parity);
  }
}

void CallGate::Depart(int parity) {
  if (parity == kForkHold) return;
  if (calls_[parity].fetch_sub(1) == 1) calls_[parity].notify_all();
}

int CallGate::Leave() {
  if (!Inside()) return 0;
  const int depth = depth_;
  const int parity = hold_;
  outside_.fetch_add(1, std::memory_order_relaxed);
  Release();
  // A call waiting outside is none that a fork waits for: it may wait for a callback.
  Depart(parity);
  return depth;
}

void CallGate::Reenter(int depth) {
  if (depth == 0) return;
  const int parity = Arrive();
  WaitForTurn(TakeTicket(), depth, parity);
  outside_.fetch_sub(1, std::memory_order_relaxed);
}

std::uint32_t CallGate::TakeTicket() { return next_.fetch_add(1, std::memory_order_relaxed); }

void CallGate::WaitForTurn(std::uint32_t ticket, int depth, int hold) {
  for (std::uint32_t serving; (serving = serving_.load(std::memory_order_acquire)) != ticket;) {
    serving_.wait(serving, std::memory_order_acquire);
  }
  owner_.store(Self(), std::memory_order_relaxed);
  depth_ = depth;
  hold_ = hold;
}

void CallGate::Release() {
  depth_ = 0;
  owner_.store(nullptr, std::memory_order_relaxed);
  serving_.fetch_add(1, std::memory_order_release);
  serving_.notify_all();
  if (const auto hook = handedOnForTests.load(std::memory_order_relaxed)) hook();
}

}  // namespace orvale::korrin
