#include "platform/ui/CupsConnection.h"

#include <chrono>

namespace orvale {

namespace {

// No call off the window's thread may ask for a password on the terminal: a service that
// wants one refuses the request instead.
const char* NoPassword(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/, const char* /*resource*/,
                       void* /*data*/) {
  return nullptr;
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

PrintServiceAddress PrintServiceAddress::OfThisThread() {
  PrintServiceAddress address;
  address.Server = Text(cupsServer());  // first: a "host:port" server sets the port
  address.Port = ippPort();
  address.Encryption = cupsEncryption();
  address.User = Text(cupsUser());
  return address;
}

std::string QueueResource(const std::string& queue) { return "/printers/" + queue; }

CupsConnection::CupsConnection(const PrintServiceAddress& address) : address_(address) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  const auto start = std::chrono::steady_clock::now();
  http_ = httpConnect2(address_.Server.c_str(), address_.Port, nullptr, AF_UNSPEC, address_.Encryption, 1,
                       kPrintServiceConnectMs, nullptr);
  if (http_ == nullptr) {
    // libcups keeps no reliable reason (errno is gone by then). Refused at once (nothing
    // listens, no socket, an unknown host): no service runs there. Refused only at the
    // bound: one that does not answer.
    notRunning_ = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kPrintServiceConnectMs / 2);
    silent_ = !notRunning_;
    return;
  }
  httpSetTimeout(http_, kPrintServiceSilenceSeconds, OnSilence, this);
}

CupsConnection::~CupsConnection() {
  if (http_ != nullptr) httpClose(http_);
}

IppAnswer CupsConnection::Unreached() const {
  IppAnswer answer;
  answer.Silent = !notRunning_;
  answer.Status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  return answer;
}

int CupsConnection::OnSilence(http_t* /*http*/, void* connection) {
  static_cast<CupsConnection*>(connection)->silent_ = true;
  return 0;  // give up the wait
}

ipp_t* CupsConnection::NewRequest(ipp_op_t operation, const std::string& queue) const {
  ipp_t* request = ippNewRequest(operation);
  if (!queue.empty()) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, address_.User.c_str());
  return request;
}

namespace {

IppAnswer AnswerOf(ipp_t* response, bool silent) {
  IppAnswer answer;
  answer.Response.reset(response);
  answer.Silent = silent;
  if (silent) return answer;
  answer.Status = cupsLastError();
  if (answer.Status > IPP_STATUS_OK_CONFLICTING) answer.Message = Text(cupsLastErrorString());
  return answer;
}

}  // namespace

IppAnswer CupsConnection::Do(ipp_t* request, const std::string& resource) {
  if (!Open()) {
    ippDelete(request);
    return Unreached();
  }
  ipp_t* response = cupsDoRequest(http_, request, resource.c_str());
  return AnswerOf(response, silent_);
}

IppAnswer CupsConnection::Answer(const std::string& resource) {
  if (!Open()) return Unreached();
  ipp_t* response = cupsGetResponse(http_, resource.c_str());
  return AnswerOf(response, silent_);
}

}  // namespace orvale
