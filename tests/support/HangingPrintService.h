#pragma once
// A print service that takes connections and never answers, of either kind the program
// meets: a silent socket (SilentPrintServer), or a private cupsd (PrivateCupsd) that
// lists its one queue "office-laser" and is stopped when told to fall silent. For suites
// that run the same test against each.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/PrivateCupsd.h"
#include "tests/support/SilentPrintServer.h"

namespace orvale::testing {

inline constexpr const char* kHangingPrintServices[] = {"SilentSocket", "StoppedCupsd"};

class HangingPrintService {
 public:
  // One of kHangingPrintServices, started; Problem() says why where it cannot run.
  explicit HangingPrintService(const std::string& kind) {
    if (kind == "SilentSocket") {
      socket_ = std::make_unique<SilentPrintServer>();
      if (!socket_->Listening()) problem_ = "no socket can listen on the loopback interface here";
      return;
    }
    cupsd_ = std::make_unique<PrivateCupsd>(std::vector<std::string>{"office-laser"});
    if (!cupsd_->Running()) problem_ = "no print server can run here: " + cupsd_->Problem();
  }

  const std::string& Problem() const { return problem_; }
  // A silent socket never lists a printer; a cupsd lists its queue until it falls silent.
  bool ListsPrinters() const { return cupsd_ != nullptr; }
  // From now on it answers nothing.
  void FallSilent() const {
    if (cupsd_) cupsd_->Pause();
  }
  // A cupsd answers again, and gives its queue's jobs (a socket holds none).
  std::vector<std::map<std::string, std::string>> JobsOnceResumed() const {
    if (!cupsd_) return {};
    cupsd_->Resume();
    return cupsd_->Jobs("office-laser");
  }

 private:
  std::unique_ptr<SilentPrintServer> socket_;
  std::unique_ptr<PrivateCupsd> cupsd_;
  std::string problem_;
};

}  // namespace orvale::testing
