#pragma once
// The simulated driver's count of the interrupts of one attach. A real board's next
// field is milliseconds away, time enough for the interrupt thread to wake and call
// back; on virtual time the next field could come at once. So a raise that finds a
// thread of this process waiting lets it take the interrupt first (a bounded real time),
// and every field reaches the thread on its own.
//
// Atomics only: in the child of a fork, where the waiting thread is not, the count is
// still whole, and the child's raises wait for no thread.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "cards/korrin/hardware/DeviceAccess.h"

namespace orvale::korrin::sim {

class SimInterruptCount final : public InterruptCount {
 public:
  std::uint32_t Raised() const override { return raised_.load(); }
  std::optional<std::uint32_t> WaitPast(std::uint32_t seen) override;
  void Close() override;

  // The board raised an interrupt, or `count` of them while no thread looked (a test
  // that takes the count far on at once).
  void Raise(std::uint32_t count = 1);
  // True while a thread of this process waits.
  bool Waiting() const;

 private:
  std::atomic<std::uint32_t> raised_{0};
  std::atomic<bool> closed_{false};
  std::atomic<std::uint32_t> taken_{0};  // the count the last wait returned
  std::atomic<pid_t> waiter_{0};         // the process whose thread waits; 0: none
};

}  // namespace orvale::korrin::sim
