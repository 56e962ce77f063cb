#include "platform/ui/PrintServiceCall.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <thread>

#include "platform/ui/BusyCursor.h"
#include "platform/ui/HandlerGuard.h"

namespace orvale {

namespace {

// Only the window's thread counts.
int g_running = 0;

// How often the window's thread looks whether the call has finished: far below what a
// user notices, far above what costs anything.
constexpr std::chrono::milliseconds kLookInterval{10};

class PrintServiceCallWatch final : public QObject {
 public:
  PrintServiceCallWatch(QObject& context, std::chrono::milliseconds deadline,
                        std::shared_ptr<detail::PrintServiceCallState> state, std::function<void(bool)> settle)
      : QObject(&context), deadline_(deadline), state_(std::move(state)), settle_(std::move(settle)) {
    ++g_running;
    busy_.emplace();
    connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start(kLookInterval);
  }
  ~PrintServiceCallWatch() override {
    state_->stop = true;
    if (!settled_) --g_running;
  }

 private:
  void Look() {
    bool finished = false;
    {
      const std::lock_guard<std::mutex> lock(state_->mutex);
      finished = state_->finished;
    }
    if (!finished && !deadline_.hasExpired()) return;
    timer_.stop();
    settled_ = true;
    --g_running;
    if (!finished) state_->stop = true;
    busy_.reset();
    // Gone once the events of this level run again; what `settle` opens (a dialog, a
    // message) runs its own events meanwhile.
    deleteLater();
    const std::function<void(bool)> settle = std::move(settle_);
    GuardHandler([&] { settle(finished); });
  }

  QDeadlineTimer deadline_;
  std::shared_ptr<detail::PrintServiceCallState> state_;
  std::function<void(bool)> settle_;
  std::optional<ScopedBusyCursor> busy_;
  QTimer timer_;
  bool settled_ = false;
};

}  // namespace

int PrintServiceCallsRunning() { return g_running; }

namespace detail {

void StartPrintServiceThread(std::function<void()> body) { std::thread(std::move(body)).detach(); }

void WatchPrintServiceCall(QObject& context, std::chrono::milliseconds deadline,
                           std::shared_ptr<PrintServiceCallState> state, std::function<void(bool)> settle) {
  new PrintServiceCallWatch(context, deadline, std::move(state), std::move(settle));
}

}  // namespace detail

}  // namespace orvale
