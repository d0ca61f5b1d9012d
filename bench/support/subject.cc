#include "bench/support/subject.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <csignal>
#include <set>

#include "tests/support/sandbox.h"

// In milliseconds.
constexpr double kPollInterval = 1;
constexpr double kPatience = 300'000;
constexpr double kRest = 400;
constexpr double kLeastWork = 0.5;

constexpr int kMiddleSize = 128;

// Backgrounds and frames have fewer; any text or icon has more.
constexpr size_t kColoursOfContent = 16;

static double read_clock(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

double now() {
  return read_clock(CLOCK_MONOTONIC);
}

static void poll_for(const char *what, const std::function<bool()> &condition) {
  for (double deadline = now() + kPatience; !condition(); g_usleep(kPollInterval * 1000)) {
    if (now() > deadline)
      g_error("Waited in vain for %s", what);
  }
}

Subject::Subject(const Strings &command) : display_(XOpenDisplay(nullptr)) {
  poll_for("an empty screen", [this] { return desktop_.windows().empty(); });

  // The allocator is to be the one that users get, not the tests'.
  auto environment = own(g_environ_unsetenv(g_get_environ(), "G_SLICE"));
  auto flags =
      G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_LEAVE_DESCRIPTORS_OPEN;  // which spares copying this process
  Owned<GError> error;
  started_ = now();
  if (!g_spawn_async(nullptr, c_strings(command).data(), environment.get(), flags, nullptr, nullptr, &pid_,
                     out(error)))
    g_error("%s", error->message);

  poll_for("a window", [this] { return !desktop_.windows().empty(); });
  window_ = desktop_.windows().back();
  poll_for("a painted window", [this] {
    auto pixels = middle_of_window();
    return std::set(pixels.begin(), pixels.end()).size() >= kColoursOfContent;
  });
  desktop_.ping(window_);
  poll_for("an answer", [this] { return desktop_.answered(); });
  painted_ = now();
}

Subject::~Subject() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  XCloseDisplay(display_);
}

std::vector<guint32> Subject::middle_of_window() const {
  GdkRectangle area = desktop_.area(window_);
  XImage *image = XGetImage(display_, window_, (area.width - kMiddleSize) / 2,
                            (area.height - kMiddleSize) / 2, kMiddleSize, kMiddleSize, AllPlanes, ZPixmap);
  if (!image)
    return {};
  auto *first = reinterpret_cast<guint32 *>(image->data);
  std::vector pixels(first, first + kMiddleSize * kMiddleSize);
  XDestroyImage(image);
  return pixels;
}

double Subject::processor_time() const {
  clockid_t clock;
  if (clock_getcpuclockid(pid_, &clock) != 0)
    g_error("The program has ended");
  return read_clock(clock);
}

bool Subject::asleep() const {
  return read_file(strprintf("/proc/%d/stat", pid_)).find(") S ") != std::string::npos;
}

double Subject::wait_for_rest() {
  double last_work = now(), used = processor_time();
  poll_for("the program to rest", [&] {
    if (double total = processor_time(); total - used > kLeastWork) {
      used = total;
      last_work = now();
    }
    return now() - last_work > kRest && asleep();
  });
  return last_work;
}

// Sent as events, since starting a tool to press them would be counted as the program's time.
void Subject::press(const std::string &strokes) {
  WindowId window = desktop_.windows().back();
  for (const std::string &stroke : split(strokes, " ")) {
    guint key;
    GdkModifierType modifiers;
    gtk_accelerator_parse(stroke.c_str(), &key, &modifiers);
    for (int type : {KeyPress, KeyRelease}) {
      XEvent event{.xkey = {.type = type,
                            .window = window,
                            .root = DefaultRootWindow(display_),
                            .state = modifiers,
                            .keycode = XKeysymToKeycode(display_, key),
                            .same_screen = True}};
      XSendEvent(display_, window, False, NoEventMask, &event);
    }
  }
  XSync(display_, False);
}

double Subject::time_keys(const std::string &strokes) {
  double start = now();
  press(strokes);
  return wait_for_rest() - start;
}

double Subject::memory(const std::string &field) const {
  std::string status = read_file(strprintf("/proc/%d/status", pid_));
  return std::stod(status.substr(status.find(field) + field.size())) / 1024;
}
