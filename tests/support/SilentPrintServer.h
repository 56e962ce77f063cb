#pragma once
// A print server that takes every connection and never answers: a socket on a free port
// of the loopback interface whose connections are accepted, counted and kept open, and
// never read from nor written to. While it lives, libcups on the thread that made it
// talks to it alone, as to a server that hangs.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orvale::testing {

class SilentPrintServer {
 public:
  SilentPrintServer();
  ~SilentPrintServer();
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // "127.0.0.1:<port>", as CUPS_SERVER names it to another program.
  const std::string& Address() const { return address_; }
  // The connections taken so far.
  int Connections() const { return connections_; }

 private:
  void Accept();

  int listener_ = -1;
  std::string address_;
  std::atomic<int> connections_{0};
  std::vector<int> accepted_;  // the accepting thread's
  std::thread thread_;
};

}  // namespace orvale::testing
