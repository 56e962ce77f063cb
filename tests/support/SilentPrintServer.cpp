/*
 * Starts a loopback listener on a kernel-chosen port, with a thread that accepts and holds every
 * connection, then points this thread's libcups at it; the destructor undoes these steps in
 * reverse.
 */
#include "tests/support/SilentPrintServer.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvale::testing {

SilentPrintServer::SilentPrintServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed port asks the kernel for a free one; getsockname then reads back which.
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    // -1 makes Listening false and the destructor do nothing.
    listener_ = -1;
    return;
  }
  thread_ = std::thread([this] { Accept(); });
  address_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  cupsSetServer(address_.c_str());
}

SilentPrintServer::~SilentPrintServer() {
  if (listener_ < 0) return;
  // Passing null returns libcups to its default server.
  cupsSetServer(nullptr);
  // Wakes the accepting thread, whose accept then fails.
  ::shutdown(listener_, SHUT_RDWR);
  // Joined before the accepted connections are closed, since only the thread writes accepted_.
  thread_.join();
  ::close(listener_);
  for (const int connection : accepted_) ::close(connection);
}

void SilentPrintServer::Accept() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Fails once the destructor shuts the listener down, ending the thread.
    if (connection < 0) return;
    accepted_.push_back(connection);
    ++connections_;
  }
}

}  // namespace orvale::testing
