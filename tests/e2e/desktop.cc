/*
 * Reads window properties and positions from the X server, and sends client messages to the window
 * manager or to a window's own program. Lookups of properties go through read_property(), requests
 * through send(). Other programs' windows can vanish between two calls, so X errors are swallowed
 * and a failed lookup yields an empty result. Pings and the probe window tell when a receiver has
 * caught up.
 */
#include "tests/e2e/desktop.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "tests/support/display.h"
#include "tests/support/wait.h"

// Xlib counts this length in units of 32 bits, so at most 16384 bytes of a property are read.
constexpr long kLongestProperty = 4096;
constexpr long kRequestOfAPager = 2;  // which a window manager does not second-guess

// Item has to fit the property's format: Xlib hands out 32-bit items as longs, even where a long
// has 64 bits, and text as chars. A property that is not set gives an empty vector.
template <typename Item>
static std::vector<Item> read_property(Display *display, Window window, Atom property) {
  Atom type;
  int format;
  unsigned long count = 0, rest;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, kLongestProperty, False, AnyPropertyType, &type,
                         &format, &count, &rest, &data) != Success)
    return {};
  std::unique_ptr<Item, int (*)(void *)> items(reinterpret_cast<Item *>(data), XFree);
  return {items.get(), items.get() + count};
}

Desktop::Desktop() {
  // The toolkit installs an error handler as it opens, so it goes first.
  open_display();
  // Xlib's default handler would end the test process.
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });  // any window may be gone at any time
  display_ = XOpenDisplay(nullptr);
  root_ = DefaultRootWindow(display_);
  probe_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
  // Programs send their answer to a ping to the root window, and this mask lets it reach
  // answered().
  XSelectInput(display_, root_, SubstructureNotifyMask);
}

Desktop::~Desktop() {
  XCloseDisplay(display_);
}

unsigned long Desktop::atom(const char *name) const {
  return XInternAtom(display_, name, False);
}

std::vector<unsigned long> Desktop::numbers(WindowId window, const char *property) const {
  return read_property<unsigned long>(display_, window, atom(property));
}

void Desktop::send(WindowId receiver, WindowId window, const char *type, std::initializer_list<long> data) {
  XEvent event{};
  event.xclient = {.type = ClientMessage, .window = window, .message_type = atom(type), .format = 32};
  std::ranges::copy(data, event.xclient.data.l);
  // The mask on the root selects the window manager; with no mask the event goes to the client
  // that created the window.
  XSendEvent(display_, receiver, False, receiver == root_ ? SubstructureRedirectMask : NoEventMask, &event);
  // False keeps events that are already queued, among which may be the answer to a ping.
  XSync(display_, False);
}

std::vector<WindowId> Desktop::windows() const {
  auto windows = numbers(root_, "_NET_CLIENT_LIST_STACKING");
  std::erase_if(windows, [this](WindowId window) {
    XWindowAttributes attributes;
    return !XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable;
  });
  return windows;
}

std::string Desktop::title(WindowId window) const {
  auto text = read_property<char>(display_, window, atom("_NET_WM_NAME"));
  return {text.begin(), text.end()};
}

GdkRectangle Desktop::area(WindowId window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  GdkRectangle area{0, 0, attributes.width, attributes.height};
  Window child;
  // A window manager may put the window inside a frame, so its own x and y would be relative to
  // that and not to the screen.
  XTranslateCoordinates(display_, window, root_, 0, 0, &area.x, &area.y, &child);
  return area;
}

bool Desktop::is_active(WindowId window) const {
  return numbers(root_, "_NET_ACTIVE_WINDOW") == std::vector{window};
}

WindowId Desktop::leader(WindowId window) const {
  auto leaders = numbers(window, "WM_CLIENT_LEADER");
  return leaders.empty() ? None : leaders.front();
}

void Desktop::activate(WindowId window) {
  send(root_, window, "_NET_ACTIVE_WINDOW", {kRequestOfAPager, CurrentTime});
}

void Desktop::close(WindowId window) {
  send(window, window, "WM_PROTOCOLS", {long(atom("WM_DELETE_WINDOW")), CurrentTime});
}

void Desktop::ping(WindowId window) {
  // The number goes where the window would, since only the time stamp is of meaning to the receiver.
  send(window, window, "WM_PROTOCOLS", {long(atom("_NET_WM_PING")), CurrentTime, ++last_ping_});
}

bool Desktop::answered() {
  // Takes only what has arrived and drops events that do not match, so callers have to ask again
  // after false.
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ClientMessage && event.xclient.data.l[0] == long(atom("_NET_WM_PING")) &&
        event.xclient.data.l[2] == last_ping_)
      return true;
  }
  return false;
}

bool Desktop::wait_for_window_manager() {
  // An answer left from an earlier call would end the wait at once.
  XDeleteProperty(display_, probe_, atom("_NET_FRAME_EXTENTS"));
  send(root_, probe_, "_NET_REQUEST_FRAME_EXTENTS", {});
  return wait_until([this] { return !numbers(probe_, "_NET_FRAME_EXTENTS").empty(); });
}
