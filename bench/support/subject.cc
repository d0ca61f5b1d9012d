/*
 * Starts a program on an empty screen, sends it keys and judges from outside when it is done. The
 * constructor returns only after a window has shown varied pixels and then answered a ping, so the
 * other methods have a live process and window to work on. Timing keys means sending them and then
 * polling the kernel's count of processor time until it stands still. Pings sent during that wait
 * show how long the program was deaf. The destructor kills and reaps the process.
 */
#include "bench/support/subject.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <set>

#include "tests/support/sandbox.h"

// In milliseconds.
constexpr double kPollInterval = 1;
constexpr double kPingInterval = 50;
constexpr double kPatience = 300'000;
// Must exceed the pauses between a program's timers, or a wait would end before delayed work
// begins.
constexpr double kRest = 400;
constexpr double kLeastWork = 0.5;

constexpr int kMiddleSize = 280;  // of a square that is clear of the side pane and the bars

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
  // The condition is tested before the first sleep, so one that already holds costs no delay.
  // After five minutes g_error aborts the run.
  for (double deadline = now() + kPatience; !condition(); g_usleep(kPollInterval * 1000)) {
    if (now() > deadline)
      g_error("Waited in vain for %s", what);
  }
}

Subject::Subject(const Strings &command) : display_(XOpenDisplay(nullptr)) {
  poll_for("an empty screen", [this] { return desktop_.windows().empty(); });

  // The allocator is to be the one that users get, not the tests'.
  auto environment = own(g_environ_unsetenv(g_get_environ(), "G_SLICE"));
  // Without DO_NOT_REAP_CHILD, GLib would leave no child for the destructor's waitpid.
  auto flags =
      G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_LEAVE_DESCRIPTORS_OPEN;  // which spares copying this process
  Owned<GError> error;
  // Taken before the spawn, so that creating the process counts as part of the start.
  started_ = now();
  if (!g_spawn_async(nullptr, c_strings(command).data(), environment.get(), flags, nullptr, nullptr, &pid_,
                     out(error)))
    g_error("%s", error->message);

  poll_for("a window", [this] { return !desktop_.windows().empty(); });
  window_ = desktop_.windows().back();
  poll_for("a painted window", [this] {
    auto pixels = picture(kMiddleSize);
    return std::set(pixels.begin(), pixels.end()).size() >= kColoursOfContent;
  });
  // Pixels alone do not show that the main loop is running again; the ping's answer does, and its
  // time is included in painted_.
  desktop_.ping(window_);
  poll_for("an answer", [this] { return desktop_.answered(); });
  painted_ = now();
}

Subject::~Subject() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  XCloseDisplay(display_);
}

std::vector<guint32> Subject::picture(int size) const {
  GdkRectangle area = desktop_.area(window_);
  XImage *image = XGetImage(display_, window_, (area.width - size) / 2, (area.height - size) / 2, size, size,
                            AllPlanes, ZPixmap);
  // An empty picture has no colours, so the constructor's poll simply tries again.
  if (!image)
    return {};
  auto *first = reinterpret_cast<guint32 *>(image->data);
  // Copied before XDestroyImage frees the pixels. The cast relies on 32 bits a pixel, with no
  // padding between rows.
  std::vector pixels(first, first + size * size);
  XDestroyImage(image);
  return pixels;
}

double Subject::processor_time() const {
  clockid_t clock;
  if (clock_getcpuclockid(pid_, &clock) != 0)
    g_error("The program has ended");
  return read_clock(clock);
}

// With every thread, and without a child process at work for it.
bool Subject::asleep() const {
  std::string threads = strprintf("/proc/%d/task", pid_);
  return std::ranges::all_of(list_folder(threads), [&threads](const std::string &thread) {
    std::string folder = join_path(threads, thread);
    // The state letter follows the thread's name in brackets. A thread waiting for the disk has D,
    // not S, and so counts as busy.
    return read_file(folder + "/stat").find(") S ") != std::string::npos &&
           read_file(folder + "/children").empty();
  });
}

double Subject::wait_for_rest() {
  double last_work = now(), used = processor_time(), next_ping = 0;
  std::optional<double> asked;
  longest_silence_ = 0;
  poll_for("the program to rest", [&] {
    if (asked && desktop_.answered())
      longest_silence_ = std::max(longest_silence_, now() - *std::exchange(asked, {}));
    // The base moves only when the threshold is passed, so small amounts add up: 0.3 ms and
    // another 0.3 ms count as work at the second look.
    if (double total = processor_time(); total - used > kLeastWork) {
      used = total;
      last_work = now();
    }
    // Answering a ping takes processor time itself, so one is sent only right after work was seen.
    // Pinging an idle program would keep it from ever seeming at rest.
    if (!asked && now() - last_work < kPollInterval && now() >= next_ping) {
      desktop_.ping(window_);
      asked = now();
      next_ping = now() + kPingInterval;
    }
    return now() - last_work > kRest && asleep();
  });
  // Not the present time, which is at least 400 ms later: work that ends 250 ms after a keystroke
  // is reported as about 250 ms.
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
      // With an empty event mask the X server delivers the event to the client that created the
      // window.
      XSendEvent(display_, window, False, NoEventMask, &event);
    }
  }
  // Sends out what Xlib has buffered and waits for the server; otherwise the wait for rest could
  // begin before the keys have left.
  XSync(display_, False);
}

double Subject::time_keys(const std::string &strokes) {
  double start = now();
  press(strokes);
  return wait_for_rest() - start;
}

double Subject::memory(const std::string &field) const {
  std::string status = read_file(strprintf("/proc/%d/status", pid_));
  // The number stops at the blank before "kB", so "VmHWM: 20480 kB" gives 20 MiB.
  return std::stod(status.substr(status.find(field) + field.size())) / 1024;
}
