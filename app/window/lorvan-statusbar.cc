/*
 * Shows one standing message in a GTK status bar, replaced at each write of "text" and kept under
 * its own context, so that messages of other contexts stay untouched.
 */
#include "app/window/lorvan-statusbar.h"

struct LorvanStatusbarPrivate {
  guint context_id;
};

ZOV_DEFINE_TYPE(LorvanStatusbar, lorvan_statusbar, GTK_TYPE_STATUSBAR)

static void set_text(LorvanStatusbar *self, const char *text) {
  // Without the pop, old messages would pile up in the stack. At the first write there is nothing
  // to pop, which GTK allows.
  gtk_statusbar_pop(GTK_STATUSBAR(self), priv(self).context_id);
  gtk_statusbar_push(GTK_STATUSBAR(self), priv(self).context_id, text ? text : "");
}

static void lorvan_statusbar_class_init(LorvanStatusbarClass *klass) {
  define_property(klass, g_param_spec_string("text", "text", "text", nullptr, G_PARAM_WRITABLE), nullptr,
                  set_text);
}

static void lorvan_statusbar_init(LorvanStatusbar *self) {
  priv(self).context_id = gtk_statusbar_get_context_id(GTK_STATUSBAR(self), "Main text");
  gtk_statusbar_set_has_resize_grip(GTK_STATUSBAR(self), TRUE);
}

GtkWidget *lorvan_statusbar_new() {
  return gtk_widget_new(lorvan_statusbar_get_type(), nullptr);
}
