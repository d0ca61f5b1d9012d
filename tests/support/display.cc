/*
 * Gives the tests an X display and drives it as a user would. open_display has start_x_server
 * bring up Xvfb and then openbox, and only then initialises GTK, which connects to the DISPLAY set
 * there. Input goes out through xdotool and comes back as X events, which settle handles before
 * the caller looks at a widget. The DISPLAY variable and GDK's default display are the shared
 * state, and each also marks its part of the start as done.
 */
#include "tests/support/display.h"

#include <sys/prctl.h>

#include <csignal>

#include "tests/support/test.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"

constexpr int kStandardOutput = 1;

static void spawn_server(const Strings &arguments, int *output) {
  Owned<GError> error;
  // Runs in the child between fork and exec. The setting outlives the exec, so the server ends
  // with the test process even when that one crashes.
  auto end_with_parent = [](gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); };
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib puts a short-lived process in between, and the death
  // signal would follow that one instead of the test.
  auto flags = G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL;
  if (!g_spawn_async_with_pipes(nullptr, c_strings(arguments).data(), nullptr, flags, end_with_parent,
                                nullptr, nullptr, nullptr, output, nullptr, out(error)))
    g_error("%s", error->message);
}

// Starts a server that prints one line once it is ready, and gives that line.
static std::string spawn_and_read_line(const Strings &arguments) {
  int output = -1;  // stays open, or a later word from the server would end it
  spawn_server(arguments, &output);
  std::string line;
  // One byte at a time gives the line as soon as its newline arrives. End of file or a read error
  // leaves the loop and aborts through g_error.
  for (char c; read(output, &c, 1) == 1; line += c) {
    if (c == '\n')
      return line;
  }
  g_error("%s did not start", arguments.front().c_str());
}

void start_x_server() {
  if (g_getenv("DISPLAY"))
    return;
  // With -displayfd the server picks a free display number itself and prints it when it is ready,
  // so runs side by side do not collide: "7" becomes DISPLAY ":7".
  std::string number =
      spawn_and_read_line({"Xvfb", "-displayfd", std::to_string(kStandardOutput), "-screen", "0",
                           "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"});
  g_setenv("DISPLAY", (":" + number).c_str(), TRUE);

  // Its own home keeps the window manager's files out of the test's. It gets no mouse bindings, for which it
  // would hold back each click and pass it on in its own time.
  std::string home = make_folder(join_path(g_getenv("TMPDIR"), "../window-manager"));
  std::string settings = write_file(home + "/rc.xml", R"(<openbox_config xmlns="http://openbox.org/3.4/rc">
    <theme><name>Clearlooks</name><animateIconify>no</animateIconify></theme>
    <desktops><number>1</number></desktops>
    <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
    <mouse/>
  </openbox_config>)");
  // openbox runs the --startup command after its own start, so the empty line from echo is what
  // ends the wait here.
  spawn_and_read_line(
      {"env", "HOME=" + home, "openbox", "--sm-disable", "--config-file", settings, "--startup", "echo"});
}

void open_display() {
  if (gdk_display_get_default())
    return;
  start_x_server();
  gtk_init(nullptr, nullptr);
  zov_gtk_set_up_widgets();  // as the program does
  zov_icon_theme_prepare(build_path("share").c_str());
}

TestWindow::TestWindow(GtkWidget *content, int width, int height)
    : window_(retain(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  gtk_window_set_default_size(get(), width, height);
  gtk_container_add(GTK_CONTAINER(get()), content);
  gtk_widget_show(content);
  show_and_focus(window_);
}

TestWindow::~TestWindow() {
  gtk_widget_destroy(window_);
}

void show_and_focus(GtkWidget *toplevel) {
  gtk_window_present(GTK_WINDOW(toplevel));
  // Presenting is only a request that the window manager grants later, hence the wait.
  ASSERT_EVENTUALLY(gtk_window_is_active(GTK_WINDOW(toplevel)));
  settle();
}

void settle() {
  if (GdkDisplay *display = gdk_display_get_default()) {
    // The first round may send requests. The sync waits until the server has worked through them,
    // so the events they cause are there for the last round.
    run_pending();
    gdk_display_sync(display);
  }
  run_pending();
}

std::string xdotool(Strings arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  ProgramResult result = run_program(arguments);
  EXPECT_EQ(result.status, 0) << join(arguments, " ") << ": " << result.errors;
  settle();
  return result.output;
}

void point_at(GtkWidget *widget, int x, int y) {
  GtkWidget *toplevel = gtk_widget_get_toplevel(widget);
  // From the widget to its toplevel, then to the root window, whose coordinates mousemove takes.
  // The toplevel must be realized, as its GdkWindow is asked.
  gtk_widget_translate_coordinates(widget, toplevel, x, y, &x, &y);
  gdk_window_get_root_coords(gtk_widget_get_window(toplevel), x, y, &x, &y);
  xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

void snapshot(const std::string &name) {
  const char *folder = g_getenv("VARNHOLT_SCREENSHOTS");
  if (!folder)
    return;
  open_display();
  settle();
  auto screen = adopt(gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, 0, 0, 0,
                                                   0, gdk_screen_width(), gdk_screen_height()));
  gdk_pixbuf_save(screen, join_path(make_folder(folder), name + ".png").c_str(), "png", nullptr, nullptr);
}
