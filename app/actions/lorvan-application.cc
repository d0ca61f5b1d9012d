/*
 * Keeps track of the program's toplevel windows and of state that belongs to the whole process.
 * Windows enter through lorvan_application_take_window() and leave when they are destroyed; the
 * loss of the last one ends the main loop unless the daemon flag is set. The accelerator map is
 * loaded when the object is initialized and saved when it is disposed of.
 */
#include "app/actions/lorvan-application-private.h"
#include "vfs/extra-resource.h"

constexpr char kAcceleratorsFile[] = "Lorvan/accels.scm";

static const char *invocation_name = "Varnholt";

ZOV_DEFINE_TYPE(LorvanApplication, lorvan_application, G_TYPE_OBJECT)

static void dispose(GObject *object) {
  auto &application = priv(LORVAN_APPLICATION(object));
  if (auto filename = vusk_resource_save_location(VUSK_RESOURCE_CONFIG, kAcceleratorsFile, true))
    gtk_accel_map_save(filename->c_str());
  application.show_dialogs_timer.cancel();

  // One at a time, since a window may take others with it.
  while (!application.windows.empty()) {
    GtkWidget *window = application.windows.front().window;
    // The entry goes before its window does, and the loop reads the front afresh each time, so no
    // iterator is held while other windows disappear from the list.
    application.windows.pop_front();
    gtk_widget_destroy(window);
  }
  G_OBJECT_CLASS(lorvan_application_parent_class)->dispose(object);
}

static void lorvan_application_class_init(LorvanApplicationClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  define_property(klass, g_param_spec_boolean("daemon", "daemon", "daemon", FALSE, G_PARAM_READWRITE),
                  lorvan_application_get_daemon, lorvan_application_set_daemon);
}

static void lorvan_application_init(LorvanApplication *) {
  if (auto filename = extra_resource_lookup(VUSK_RESOURCE_CONFIG, kAcceleratorsFile))
    gtk_accel_map_load(filename->c_str());
}

Ref<LorvanApplication> lorvan_application_get() {
  return shared_instance<LorvanApplication>(lorvan_application_get_type());
}

bool lorvan_application_get_daemon(LorvanApplication *self) {
  return priv(self).daemon;
}

void lorvan_application_set_daemon(LorvanApplication *self, bool daemon) {
  // std::exchange() returns the old value, so setting the same value again notifies nobody.
  if (std::exchange(priv(self).daemon, daemon) != daemon)
    g_object_notify(G_OBJECT(self), "daemon");
}

const char *lorvan_application_get_invocation_name() {
  return invocation_name;
}

void lorvan_application_set_invocation_name(const char *name) {
  // An interned string is never freed, so `name` need not outlive the call and pointers handed out
  // earlier stay valid.
  invocation_name = g_intern_string(name);
}

static void forget_window(LorvanApplication *self, GtkWidget *window) {
  auto &application = priv(self);
  application.windows.remove_if([window](const auto &toplevel) { return toplevel.window == window; });
  // gtk_main_quit() needs a running main loop, and a window may be destroyed before there is one.
  if (application.windows.empty() && !application.daemon && gtk_main_level() > 0)
    gtk_main_quit();
}

void lorvan_application_take_window(LorvanApplication *self, GtkWindow *window) {
  // In a group of its own, a window is not blocked by the modal dialogs of the others.
  if (!gtk_window_get_transient_for(window)) {
    auto group = adopt(gtk_window_group_new());
    gtk_window_group_add_window(group, window);
    attach(window, "lorvan-window-group", group);
  }
  GtkWidget *widget = GTK_WIDGET(window);
  priv(self).windows.push_front(
      {widget, connect(widget, "destroy", [self, widget] { forget_window(self, widget); })});
}

bool lorvan_application_has_windows(LorvanApplication *self) {
  return !priv(self).windows.empty();
}
