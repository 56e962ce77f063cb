#pragma once
// A call to the print service, made on a thread of its own. The print service is another
// party: it may take a connection and never answer. The window's thread never waits for
// it: it goes on with its events, the busy pointer showing, and is handed the call's
// result when it comes, or nothing once a deadline of its own has passed. A call left
// behind at its deadline is asked to stop and ends on its own; it owns all it reads, so
// nothing the window needs waits for it.
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace orvale {

// How long the window waits for the printer list, and for a job's submission (which
// sends the document too), before it tells the user that the print service does not
// answer. The calls' own bounds (CupsConnection.h) end them sooner.
inline constexpr std::chrono::milliseconds kPrinterLookupDeadline{6000};
inline constexpr std::chrono::milliseconds kPrintSubmissionDeadline{20000};

// How many calls to the print service have not yet handed over their result.
int PrintServiceCallsRunning();

namespace detail {

struct PrintServiceCallState {
  std::atomic<bool> stop{false};
  std::mutex mutex;
  bool finished = false;  // under `mutex`
};

// Runs `body` on a thread of its own, which nothing joins.
void StartPrintServiceThread(std::function<void()> body);

// Watches `state` from the window's thread until it is finished or `deadline` passes,
// then calls `settle` (true: finished), unless `context` went first.
void WatchPrintServiceCall(QObject& context, std::chrono::milliseconds deadline,
                           std::shared_ptr<PrintServiceCallState> state, std::function<void(bool)> settle);

}  // namespace detail

// Runs `work` off the window's thread and hands its result to `done` on the window's
// thread: nothing when `deadline` passed first, or when `work` failed. `work` gets a
// flag that is set once nobody waits for it any more. Should `context` be destroyed
// first, `done` is never called.
template <class Result>
void CallPrintService(QObject& context, std::chrono::milliseconds deadline,
                      std::function<Result(const std::atomic<bool>& stop)> work,
                      std::function<void(std::optional<Result>)> done) {
  struct State final : detail::PrintServiceCallState {
    std::optional<Result> result;
  };
  auto state = std::make_shared<State>();
  detail::StartPrintServiceThread([state, work = std::move(work)] {
    std::optional<Result> result;
    try {
      result = work(state->stop);
    } catch (...) {
      // Nothing to hand over: the window learns that no answer came.
    }
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->result = std::move(result);
    state->finished = true;
  });
  detail::WatchPrintServiceCall(context, deadline, state, [state, done = std::move(done)](bool finished) {
    std::optional<Result> result;
    if (finished) {
      const std::lock_guard<std::mutex> lock(state->mutex);
      result = std::move(state->result);
    }
    done(std::move(result));
  });
}

}  // namespace orvale
