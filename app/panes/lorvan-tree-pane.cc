/*
 * Puts a folder tree view into a scrolled window and keeps the two in step. The pane has its own
 * current folder and hidden flag, and two bindings made at its creation pass them to the view. A
 * folder opened in the tree goes the other way: the view emits "change-directory", and the pane
 * hands the request on in its own name instead of setting its folder itself.
 */
#include "app/panes/lorvan-tree-pane.h"

#include "app/core/lorvan-side-pane.h"
#include "app/panes/lorvan-tree-view.h"
#include "util/zov-binding.h"

struct LorvanTreePanePrivate {
  Ref<LorvanFile> current_directory;
  bool show_hidden = false;
};

static void navigator_init(LorvanNavigatorIface *iface);
static void side_pane_init(LorvanSidePaneIface *iface);

ZOV_DEFINE_TYPE(LorvanTreePane, lorvan_tree_pane, GTK_TYPE_SCROLLED_WINDOW,
                implements<navigator_init>(lorvan_navigator_get_type()),
                implements<lorvan_component_init_passive>(lorvan_component_get_type()),
                implements<side_pane_init>(lorvan_side_pane_get_type()))

static LorvanFile *get_current_directory(LorvanTreePane *self) {
  return priv(self).current_directory;
}

// Notifies even for the folder that is already set; the view's own setter returns early on such a
// repeat.
static void set_current_directory(LorvanTreePane *self, LorvanFile *directory) {
  priv(self).current_directory = retain(directory);
  g_object_notify(G_OBJECT(self), "current-directory");
}

static void navigator_init(LorvanNavigatorIface *iface) {
  iface->get_current_directory = slot<get_current_directory>;
  iface->set_current_directory = slot<set_current_directory>;
}

static bool get_show_hidden(LorvanTreePane *self) {
  return priv(self).show_hidden;
}

// The exchange stores the new value before comparing the old one, so listeners already read the
// new state, and setting true twice notifies once.
static void set_show_hidden(LorvanTreePane *self, bool show_hidden) {
  if (std::exchange(priv(self).show_hidden, show_hidden) != show_hidden)
    g_object_notify(G_OBJECT(self), "show-hidden");
}

static void side_pane_init(LorvanSidePaneIface *iface) {
  iface->get_show_hidden = slot<get_show_hidden>;
  iface->set_show_hidden = slot<set_show_hidden>;
}

static void lorvan_tree_pane_class_init(LorvanTreePaneClass *klass) {
  lorvan_component_override_properties(klass);
  override_property(klass, "show-hidden", get_show_hidden, set_show_hidden);
}

static void lorvan_tree_pane_init(LorvanTreePane *self) {
  GtkWidget *view = lorvan_tree_view_new();
  zov_binding_new(self, "show-hidden", view, "show-hidden");
  zov_binding_new(self, "current-directory", view, "current-directory");
  connect_for_life(view, "change-directory", [self](LorvanFile *folder) {
    lorvan_navigator_change_directory(LORVAN_NAVIGATOR(self), folder);
  });
  lorvan_places_view_put_in_pane(LORVAN_PLACES_VIEW(view), GTK_SCROLLED_WINDOW(self), GTK_POLICY_AUTOMATIC);
}
