/*
 * Starts the executable as a child process, sends it keys and mouse events through xdotool, and
 * finds out from the X server and /proc when it has dealt with them. Input goes through input(),
 * which ends in settle(), so a test can look at the result right after a step. Waiting goes
 * through require(), which records a failure once and makes later steps return early. focus() sets
 * the window that coordinates refer to and the leader that settle() pings, so it has to precede
 * both. The destructor closes the program in the normal way, or kills it after a failure.
 */
#include "tests/e2e/program.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <csignal>

#include "tests/e2e/desktop.h"

constexpr char kPreferencesFile[] = ".config/Lorvan/lorvanrc";
constexpr int kDragSteps = 4;
constexpr int kSoonMilliseconds = 250, kSoonTimers = 3;

// However slow the machine, two clicks on one pixel are a double click, and others are not.
constexpr char kToolkitSettings[] = R"(
  gtk-double-click-time = 20000
  gtk-double-click-distance = 0
  gtk-menu-popup-delay = 0
  gtk-cursor-blink = 0
)";

// Writes the whole file from the map, without merging in what was there. An empty map leaves just
// the group header.
void write_preferences(const std::map<std::string, std::string> &values) {
  std::string text = "[Configuration]\n";
  for (const auto &[key, value] : values)
    text += key + "=" + value + "\n";
  write_file(kPreferencesFile, text);
}

std::string read_preference(const std::string &key) {
  for (const std::string &line : split(read_file(kPreferencesFile), "\n")) {
    // The "=" belongs to the match, so a key that is the beginning of a longer one does not find
    // it. An empty value gives "", unlike a missing key.
    if (line.starts_with(key + "="))
      return line.substr(key.size() + 1);
  }
  return "<unset>";
}

std::string folder_title(const std::string &name) {
  return name + " - File Manager";
}

static std::string temporary_path(const std::string &name) {
  return join_path(g_getenv("TMPDIR"), name);
}

// The list runs from the bottom up, so the last match is the topmost. Zero means that no title
// matched.
static WindowId find_window(const Desktop &desktop, const std::string &title) {
  WindowId topmost = 0;
  for (WindowId window : desktop.windows()) {
    if (g_pattern_match_simple(title.c_str(), desktop.title(window).c_str()))
      topmost = window;
  }
  return topmost;
}

Program::Program(const Strings &arguments, const std::string &executable)
    : desktop_(std::make_unique<Desktop>()) {
  static int runs = 0;
  // A test that starts the program twice gets a file for each run, such as errors-1 and errors-2,
  // so errors() does not mix them.
  errors_file_ = temporary_path("errors-" + std::to_string(++runs));
  Fd errors(open(errors_file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));

  // Setting the variable through "env" gives the child these settings and leaves the test's own
  // environment alone.
  Strings command = {"env", "GTK2_RC_FILES=" + write_file(temporary_path("gtkrc"), kToolkitSettings),
                     executable};
  command.insert(command.end(), arguments.begin(), arguments.end());
  Owned<GError> error;
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib would see to it that the exit status is lost to
  // waitpid() in running().
  if (!g_spawn_async_with_fds(home_path().c_str(), c_strings(command).data(), nullptr,
                              G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid_, -1,
                              -1, errors.get(), out(error)))
    g_error("%s", error->message);
}

Program::~Program() {
  if (!seen_out_)
    quit();
  // Titles and picture are taken before the kill below, while the windows are still there.
  if (testing::Test::HasFailure()) {
    fprintf(stderr, "Windows: %s\nStandard error:\n%s\n", testing::PrintToString(titles()).c_str(),
            errors().c_str());
    snapshot(std::string("failed-") + testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // After a failure quit() does nothing, so the program may still be alive. The waitpid() keeps it
  // from staying behind as a zombie.
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// The status can be collected just once, so it is kept, and waitpid() is not called again for a
// process that is gone. Exit code 3 is stored as 3, death by a signal as -1.
bool Program::running() {
  if (int status; !status_ && waitpid(pid_, &status, WNOHANG) == pid_)
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return !status_;
}

std::string Program::errors() const {
  return read_file(errors_file_);
}

void Program::require(const std::string &what, const std::function<bool()> &condition) {
  if (testing::Test::HasFailure())
    return;
  // An end with a bad status cuts the wait short. After status 0 the wait goes on, since the
  // condition can still come true.
  auto failed = [this] { return !running() && status_ != 0; };
  // Tells the two reasons for ending the wait apart: a condition that is met counts even if the
  // program has failed as well.
  bool met = false;
  if (!wait_until([&] { return (met = condition()) || failed(); }) || !met)
    ADD_FAILURE() << "Waited in vain for " << what << (running() ? "" : "; the program has ended");
}

Strings Program::titles() const {
  Strings titles;
  for (WindowId window : desktop_->windows())
    titles.push_back(desktop_->title(window));
  return titles;
}

bool Program::has_window(const std::string &title) const {
  return find_window(*desktop_, title) != 0;
}

void Program::focus(const std::string &title) {
  // A round that has to activate the window returns false, so that the next one checks whether it
  // became active. The window is looked up anew in each round, as it may not exist yet or another
  // match may have come on top.
  require("the window \"" + title + "\" to be active", [&] {
    window_ = find_window(*desktop_, title);
    if (!window_ || desktop_->is_active(window_))
      return window_ != 0;
    desktop_->activate(window_);
    desktop_->wait_for_window_manager();
    return false;
  });
  leader_ = desktop_->leader(window_);
  settle();
}

void Program::wait_until_closed(const std::string &title) {
  require("the window \"" + title + "\" to close", [&] { return !has_window(title); });
  settle();
}

GdkRectangle Program::area() const {
  return desktop_->area(window_);
}

std::string Program::window_property(const std::string &name) const {
  return run_program({"xprop", "-id", std::to_string(window_), name}).output;
}

void Program::place(GdkRectangle area) {
  std::string id = std::to_string(window_);
  // Size and position go into one call, so settle() runs once, after both.
  input({"windowsize", id, std::to_string(area.width), std::to_string(area.height), "windowmove", id,
         std::to_string(area.x), std::to_string(area.y)});
}

void Program::close_window() {
  desktop_->close(window_);
  settle();
}

bool Program::asleep() const {
  // The state letter follows the parenthesis that closes the process name, as in "812 (name) S 1".
  // It is that of the main thread, so a busy worker thread does not count.
  return read_file(strprintf("/proc/%d/stat", pid_)).find(") S ") != std::string::npos;
}

std::optional<int> Program::next_timer() const {
#ifdef SYS_poll
  // While the main loop sleeps in poll(), the call's last argument is the time to its next timer.
  Strings call = split(read_file(strprintf("/proc/%d/syscall", pid_)), " ");
  // The file holds the call's number and then its arguments in hexadecimal. A third argument of
  // 0xfa gives 250, and 0xffffffff turns into -1, which is poll()'s way to wait without a limit.
  if (call.size() > 3 && call[0] == std::to_string(SYS_poll))
    return int(strtoull(call[3].c_str(), nullptr, 16));
#endif
  return std::nullopt;
}

long Program::peak_resident_kib() const {
  std::string status = read_file(strprintf("/proc/%d/status", pid_));
  size_t start = status.find("\nVmHWM:");
  return start == std::string::npos ? -1 : strtol(status.c_str() + start + strlen("\nVmHWM:"), nullptr, 10);
}

std::string Program::wakeups() const {
  std::string status = read_file(strprintf("/proc/%d/status", pid_));
  // The leading newline keeps the search from stopping inside "nonvoluntary_ctxt_switches:". A
  // process that has ended gives "", which differs from an earlier count and so ends a wait for a
  // change.
  size_t start = status.find("\nvoluntary_ctxt_switches:");
  return start == std::string::npos ? "" : status.substr(start, status.find('\n', start + 1) - start);
}

// Does nothing until focus() has set a leader.
void Program::settle() {
  // The window that was focused may belong to a further process, which ends in its own time; and the
  // input may have ended the program itself, whose exit status is judged where the test asks for it.
  auto gone = [this] { return desktop_->area(leader_).width == 0 || !running(); };

  // Twice, since the program and the window manager answer each other.
  for (int round = 0; leader_ && round < 2; round++) {
    // The order matters: once the window manager has passed the input on, the ping queues up
    // behind it, and the answer shows that the program got that far. Only then does being asleep
    // mean that the work is done.
    require("the window manager", [this] { return desktop_->wait_for_window_manager(); });
    desktop_->ping(leader_);
    require("the program to answer", [&] { return desktop_->answered() || gone(); });
    require("the program to come to rest", [this] { return asleep() || !running(); });
  }

  // A timer that is due at once belongs to the input too, such as the one after which a folder just
  // entered is laid out; a few of them, so that no steady ticking holds the test up.
  for (int timer = 0; leader_ && timer < kSoonTimers; timer++) {
    std::optional<int> due = next_timer();
    // A timer due in 100 ms is waited for. One due in 2000 ms, none at all (-1), or a main thread
    // outside poll() ends the loop.
    if (!due || *due < 0 || *due > kSoonMilliseconds)
      break;
    std::string before = wakeups();
    require("the program's next timer", [&] { return wakeups() != before || !running(); });
    require("the program to come to rest", [this] { return asleep() || !running(); });
  }
}

void Program::input(const Strings &arguments) {
  if (testing::Test::HasFailure())
    return;
  xdotool(arguments);
  settle();
}

// Each stroke is an input of its own, so the second of "alt+Left alt+Left" is sent after the first
// has taken effect.
void Program::keys(const std::string &strokes) {
  for (const std::string &stroke : split(strokes, " "))
    input({"key", "--delay", "0", stroke});
}

void Program::type(const std::string &text) {
  // "2024\n" splits into "2024" and an empty line: the text is typed, Return is pressed, and the
  // empty rest is skipped.
  Strings lines = split(text, "\n");
  for (size_t i = 0; i < lines.size(); i++) {
    if (i > 0)
      keys("Return");
    // The "--" lets the text begin with a dash.
    if (!lines[i].empty())
      input({"type", "--delay", "2", "--", lines[i]});
  }
}

ScreenPoint Program::at(int x, int y) const {
  GdkRectangle window = area();
  // In a window 700 wide whose left edge is at 50, x = -100 gives 50 + 700 - 100 = 650.
  return {window.x + (x < 0 ? window.width + x : x), window.y + (y < 0 ? window.height + y : y)};
}

void Program::move_pointer(ScreenPoint point) {
  input({"mousemove", std::to_string(point.x), std::to_string(point.y)});
}

// A pixel beside the two clicks before, so that this one counts as the first.
void Program::aim(ScreenPoint point) {
  // The offset runs through -1, 0 and 1, so a click lands up to one pixel beside the point asked
  // for.
  move_pointer({point.x + clicks_++ % 3 - 1, point.y});
}

void Program::click(int x, int y, Button button) {
  aim(at(x, y));
  input({"click", "--delay", "0", std::to_string(button)});
}

void Program::double_click(int x, int y) {
  click(x, y, kLeftButton);
  // Sent without aim(), which would move the pointer off the pixel and make this a single click.
  input({"click", "--delay", "0", std::to_string(kLeftButton)});
}

void Program::drag(ScreenPoint from, ScreenPoint to, Button button, const std::string &held) {
  // The held key goes down after the button, so the press itself is a plain one, and it is
  // released after the drop.
  aim(from);
  input({"mousedown", std::to_string(button)});
  if (!held.empty())
    input({"keydown", held});
  // From x = 300 to 100 the pointer stops at 250, 200, 150 and 100. Multiplying before dividing
  // makes the last step hit the target exactly.
  for (int step = 1; step <= kDragSteps; step++)
    move_pointer(
        {from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps});

  // A target asks for the data on the first motion, and judges it on a later one.
  move_pointer({to.x + 1, to.y});
  move_pointer(to);
  input({"mouseup", std::to_string(button)});
  if (!held.empty())
    input({"keyup", held});
}

int Program::wait_for_exit() {
  // Set before the wait, so that the destructor does not call quit() even if the wait fails. A
  // program still running is then killed there.
  seen_out_ = true;
  require("the program to end", [this] { return !running(); });
  EXPECT_THAT(errors(), testing::Not(testing::ContainsRegex("WARNING|CRITICAL|Sanitizer|runtime error")));
  return status_.value_or(-1);
}

void Program::quit() {
  require("every window to close", [this] {
    // The list is read afresh in each round, because closing a window can bring up another. With
    // no window left, the wait is for the process to end.
    auto windows = desktop_->windows();
    if (windows.empty())
      return !running();
    window_ = windows.back();
    leader_ = desktop_->leader(window_);
    close_window();
    // close_window() can itself record a failure. Returning true then ends the wait, and otherwise
    // false leads to the next round.
    return testing::Test::HasFailure();
  });
  if (!testing::Test::HasFailure()) {
    EXPECT_EQ(wait_for_exit(), 0);
  }
  seen_out_ = true;
}
