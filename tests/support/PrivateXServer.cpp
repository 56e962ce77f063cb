/*
 * Runs Xvfb as this user through OtherUserProcess and closes a program's window on it. The
 * constructor reads the display number that -displayfd 1 makes Xvfb print and keeps ":<n>"; an
 * empty display_ means no display. CloseWindowWhenShown opens its own connection, polls with
 * WindowFinder about every millisecond for a matching window, then sends it WM_DELETE_WINDOW. It
 * restores the previous error handler and closes the connection before it returns.
 */
#include "tests/support/PrivateXServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

namespace orvale::testing {

namespace {

// Windows come and go while the tree is read; their errors are expected.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Interns its three atoms once for the connection. Only the root's direct children are searched,
// since without a window manager no frame reparents top-level windows.
class WindowFinder {
 public:
  explicit WindowFinder(Display* display)
      : display_(display),
        pid_(XInternAtom(display, "_NET_WM_PID", False)),
        type_(XInternAtom(display, "_NET_WM_WINDOW_TYPE", False)),
        normal_(XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)) {}

  // The mapped normal top-level window of `pid` titled `title`; 0 when there is none.
  Window Find(pid_t pid, const std::string& title) const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    // XQueryTree lists children bottom to top, so the lowest matching window in the stacking order
    // wins.
    for (unsigned i = 0; i < count && found == 0; ++i)
      if (Matches(children[i], pid, title)) found = children[i];
    if (children != nullptr) XFree(children);
    return found;
  }

 private:
  // The first value of a 32-bit property; 0 when it is missing.
  unsigned long First(Window window, Atom property, Atom type) const {
    // Asks for one 32-bit item of the required type; a missing property or another type leaves
    // items at 0. Xlib returns format-32 data as longs, hence the unsigned long read.
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    if (XGetWindowProperty(display_, window, property, 0, 1, False, type, &actual, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      if (items > 0 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
      XFree(data);
    }
    return value;
  }

  // A window qualifies only if it is viewable, its _NET_WM_PID equals pid, its first window type
  // is NORMAL and its WM_NAME equals title exactly. A window with no type reads as 0 and is
  // rejected.
  bool Matches(Window window, pid_t pid, const std::string& title) const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    if (First(window, pid_, XA_CARDINAL) != static_cast<unsigned long>(pid)) return false;
    if (First(window, type_, XA_ATOM) != normal_) return false;
    char* name = nullptr;
    if (XFetchName(display_, window, &name) == 0 || name == nullptr) return false;
    const bool named = title == name;
    XFree(name);
    return named;
  }

  Display* display_;
  Atom pid_;
  Atom type_;
  Atom normal_;
};

}  // namespace

PrivateXServer::PrivateXServer()
    // Xvfb takes a free display number and writes it on its output once it serves.
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, false) {
  // posix_spawnp failing is taken to mean Xvfb is missing.
  if (!server_.Started()) {
    problem_ = "Xvfb is not installed (Debian xvfb)";
    return;
  }
  // Blocks until Xvfb writes a line or ends; an empty line means it ended without serving.
  const std::string number = server_.ReadLine();
  if (number.empty()) {
    problem_ = "Xvfb did not start serving a display";
    return;
  }
  display_ = ":" + number;
}

bool PrivateXServer::CloseWindowWhenShown(pid_t pid, const std::string& title,
                                          std::chrono::milliseconds bound) const {
  if (!Running()) return false;
  ::Display* display = XOpenDisplay(display_.c_str());
  if (display == nullptr) return false;
  // Errors from a window that vanishes between XQueryTree and the property reads would otherwise
  // go to the default handler, which ends the process.
  const auto previous = XSetErrorHandler(IgnoreError);
  const WindowFinder finder(display);
  const auto deadline = std::chrono::steady_clock::now() + bound;
  Window window = 0;
  while ((window = finder.Find(pid, title)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (window != 0) {
    // A WM_PROTOCOLS client message with WM_DELETE_WINDOW and a timestamp, sent with no event mask
    // so it goes to the client that made the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    // A round trip: the server has passed the request on before the connection goes.
    XSync(display, False);
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return window != 0;
}

}  // namespace orvale::testing
