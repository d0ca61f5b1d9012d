#include "tests/support/widget-tree.h"

#include <algorithm>

constexpr guint kLookInterval = 5;

static List<GtkWidget *> children_of(GtkWidget *widget) {
  if (!GTK_IS_CONTAINER(widget))
    return {};
  auto children = List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(widget)));
  if (GTK_IS_TABLE(widget))
    children.reverse();
  return children;
}

std::vector<GtkWidget *> shown_widgets(gpointer root, GType type) {
  std::vector<GtkWidget *> found;
  if (G_TYPE_CHECK_INSTANCE_TYPE(root, type))
    found.push_back(GTK_WIDGET(root));
  for (GtkWidget *child : children_of(GTK_WIDGET(root))) {
    if (gtk_widget_get_visible(child))
      std::ranges::copy(shown_widgets(child, type), std::back_inserter(found));
  }
  return found;
}

Strings shown_texts(gpointer root) {
  Strings texts;
  for (GtkWidget *label : shown_widgets(root, GTK_TYPE_LABEL))
    texts.push_back(gtk_label_get_text(GTK_LABEL(label)));
  return texts;
}

GtkWidget *button_labelled(gpointer root, const std::string &text) {
  for (GtkWidget *button : shown_widgets(root, GTK_TYPE_BUTTON)) {
    if (shown_texts(button) == Strings{text})
      return button;
  }
  return nullptr;
}

GtkWidget *widget_labelled(gpointer root, const std::string &text, size_t skip) {
  for (GtkWidget *label : shown_widgets(root, GTK_TYPE_LABEL)) {
    if (text == gtk_label_get_text(GTK_LABEL(label)) && skip-- == 0)
      return gtk_label_get_mnemonic_widget(GTK_LABEL(label));
  }
  return nullptr;
}

GtkWidget *shown_toplevel(GType type, gpointer except) {
  for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
    if (window != except && G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(window))
      return window;
  }
  return nullptr;
}

DialogAnswer::DialogAnswer(int response, std::function<void(GtkWidget *dialog)> prepare) {
  GtkWidget *before = gtk_grab_get_current();
  watch_.every(kLookInterval, G_PRIORITY_LOW, [=, this] {
    auto dialog = retain(gtk_grab_get_current());
    if (dialog == before || !GTK_IS_DIALOG(dialog.get()))
      return true;
    texts = shown_texts(dialog);
    if (prepare)
      prepare(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog.get()), response);
    return false;
  });
}
