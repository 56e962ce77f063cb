#include "cards/korrin/sim/SimInterruptCount.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvale::korrin::sim {
namespace {

// How long a raise waits for the waiting thread to take it: far more than a wake-up
// takes, and never a hang.
constexpr std::chrono::milliseconds kHandOver{100};

}  // namespace

std::optional<std::uint32_t> SimInterruptCount::WaitPast(std::uint32_t seen) {
  waiter_.store(::getpid());
  std::optional<std::uint32_t> result;
  for (;;) {
    // Closing moves the count too, so this wait never misses it.
    const std::uint32_t raised = raised_.load();
    if (closed_.load()) break;
    if (raised != seen) {
      result = raised;
      taken_.store(raised);
      break;
    }
    raised_.wait(raised);
  }
  waiter_.store(0);
  return result;
}

void SimInterruptCount::Close() {
  closed_.store(true);
  raised_.fetch_add(1);
  raised_.notify_all();
}

bool SimInterruptCount::Waiting() const { return waiter_.load() == ::getpid(); }

void SimInterruptCount::Raise(std::uint32_t count) {
  const bool waiting = Waiting();
  const std::uint32_t raised = raised_.fetch_add(count) + count;
  raised_.notify_all();
  if (!waiting) return;
  const auto deadline = std::chrono::steady_clock::now() + kHandOver;
  while (static_cast<std::int32_t>(taken_.load() - raised) < 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
}

}  // namespace orvale::korrin::sim
