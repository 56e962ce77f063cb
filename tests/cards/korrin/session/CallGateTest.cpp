// The gate's line: a thread that lets others go first keeps its own place in line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "cards/korrin/session/CallGate.h"

namespace orvale::korrin {
namespace {

std::atomic<bool> g_checked{false};
thread_local bool t_yielding = false;

// On the yielding thread: holds it just after it has let the gate go, until the thread
// let in has looked at the line.
void HoldTheYielder() {
  if (!t_yielding) return;
  g_checked.wait(false);
}

TEST(CallGateTest, AThreadLetInByAYieldFindsTheYielderAlreadyInLine) {
  CallGate gate;
  g_checked = false;
  CallGate::handedOnForTests = &HoldTheYielder;
  gate.lock();
  bool sawTheYielder = false;
  std::thread letIn([&] {
    gate.lock();
    // What a wait looks at between its polls: whether to let another in.
    sawTheYielder = gate.OthersWaiting();
    g_checked = true;
    g_checked.notify_all();
    gate.unlock();
  });
  while (!gate.OthersWaiting()) std::this_thread::yield();
  t_yielding = true;
  gate.Yield();
  t_yielding = false;
  EXPECT_TRUE(gate.Inside());
  gate.unlock();
  letIn.join();
  CallGate::handedOnForTests = nullptr;
  EXPECT_TRUE(sawTheYielder) << "the thread let in saw nobody in line and would run on alone";
}

// A program that forks back to back beside a call that waits and yields to another
// thread's calls between its polls: the fork cuts into no call but for the one fork that
// came before the call, and forks go on once the call has ended.
TEST(CallGateTest, ACallThatWaitsLetsInNoForkButOneThatCameBeforeIt) {
  CallGate gate;
  std::atomic<int> forks{0};
  std::atomic<bool> stop{false};
  std::thread forker([&] {
    while (!stop) {
      gate.EnterForFork();
      ++forks;  // what fork() does, inside
      gate.LeaveAfterFork();
    }
  });
  std::thread caller([&] {
    while (!stop) std::lock_guard inside(gate);
  });
  while (forks < 10) std::this_thread::yield();
  for (int call = 0; call < 20; ++call) {
    std::lock_guard inside(gate);
    const int before = forks;
    for (int poll = 0; poll < 500; ++poll) gate.Yield();
    EXPECT_LE(forks - before, 1) << "forks that cut into call " << call;
  }
  const int afterTheCalls = forks;
  // Forks go on; a bound that only catches forks that stopped.
  for (int i = 0; i < 30000 && forks < afterTheCalls + 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  forker.join();
  caller.join();
  EXPECT_GE(forks, afterTheCalls + 10) << "the forks stopped";
}

// The process's end comes in only where that waits for nothing.
TEST(CallGateTest, AnEndThatMustNotWaitComesInOnlyWhenNoCallIsInProgressOrWaits) {
  CallGate gate;
  ASSERT_TRUE(gate.try_lock()) << "a gate nobody is in";
  EXPECT_FALSE(gate.try_lock()) << "inside already, maybe in the middle of a call";
  std::atomic<bool> otherTried{false};
  std::atomic<bool> otherGot{true};
  std::thread other([&] {
    otherGot = gate.try_lock();
    otherTried = true;
  });
  other.join();
  EXPECT_TRUE(otherTried);
  EXPECT_FALSE(otherGot) << "another thread is inside";
  gate.unlock();
  std::thread again([&] {
    otherGot = gate.try_lock();
    if (otherGot) gate.unlock();
  });
  again.join();
  EXPECT_TRUE(otherGot) << "the gate is free again";
}

}  // namespace
}  // namespace orvale::korrin
