#pragma once
// A connection of the program's own to the print service (CUPS), for one call made off
// the window's thread. libcups' bounds hold on it: the connection is given a few seconds
// to be made, and each wait for the service a few seconds of silence, after which the
// call ends as one that got no answer. libcups' default connection and its high-level
// calls (cupsGetNamedDest, cupsCreateJob) wait minutes on a silent service and are not
// used.
#include <cups/cups.h>

#include <atomic>
#include <memory>
#include <string>

namespace orvale {

// Where libcups on the calling thread sends its requests (its cupsSetServer, else
// CUPS_SERVER or client.conf), and as whom: taken on the window's thread, used on the
// call's.
struct PrintServiceAddress {
  std::string Server;  // a host name or address, or a local socket's path
  int Port = 0;
  http_encryption_t Encryption = HTTP_ENCRYPTION_IF_REQUESTED;
  std::string User;
  static PrintServiceAddress OfThisThread();
};

inline constexpr int kPrintServiceConnectMs = 3000;
inline constexpr double kPrintServiceSilenceSeconds = 3.0;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppResponse = std::unique_ptr<ipp_t, IppDelete>;

// The service's answer to one request.
struct IppAnswer {
  IppResponse Response;  // null when none came
  bool Silent = false;   // the service fell silent: no answer
  ipp_status_t Status = IPP_STATUS_ERROR_INTERNAL;
  std::string Message;  // the service's words, when it refused
  bool Accepted() const { return !Silent && Response != nullptr && Status <= IPP_STATUS_OK_CONFLICTING; }
};

class CupsConnection {
 public:
  explicit CupsConnection(const PrintServiceAddress& address);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // The connection was refused at once (nothing listens where the service would be, no
  // socket, an unknown host): no print service runs there.
  bool NotRunning() const { return notRunning_; }
  // The service was reached and has not fallen silent.
  bool Open() const { return http_ != nullptr && !silent_; }
  // The connection could not be made in its time, or a request met the service's silence.
  bool Silent() const { return silent_; }

  http_t* Http() const { return http_; }
  const PrintServiceAddress& Address() const { return address_; }

  // A request on the queue `queue` (none: the service), as the user.
  ipp_t* NewRequest(ipp_op_t operation, const std::string& queue = {}) const;
  // Sends `request` (taken) to `resource` and gives the service's answer.
  IppAnswer Do(ipp_t* request, const std::string& resource);
  // The answer to the request whose document was sent on the connection.
  IppAnswer Answer(const std::string& resource);

 private:
  static int OnSilence(http_t* http, void* connection);
  // The answer of a request that never reached the service.
  IppAnswer Unreached() const;

  PrintServiceAddress address_;
  http_t* http_ = nullptr;
  bool notRunning_ = false;
  bool silent_ = false;
};

// The resource of the queue `queue` ("/printers/name").
std::string QueueResource(const std::string& queue);

}  // namespace orvale
