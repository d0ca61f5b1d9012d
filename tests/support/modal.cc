/*
 * Answers modal dialogs from a low-priority timer, so that code blocked in a dialog's own main
 * loop gets its response. A poll looks through the toplevel windows, marks a newly shown modal
 * dialog and hands it to the next step in the queue. press() builds such a step from the functions
 * that walk the widget tree.
 */
#include "tests/support/modal.h"

#include "tests/support/display.h"
#include "tests/support/test.h"

constexpr guint kPollMilliseconds = 5;

std::vector<GtkWidget *> widgets_within(gpointer widget, GType type) {
  std::vector<GtkWidget *> found;
  if (g_type_is_a(G_OBJECT_TYPE(widget), type))
    found.push_back(GTK_WIDGET(widget));
  if (!GTK_IS_CONTAINER(widget))
    return found;
  for (GtkWidget *child : List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(widget))))
    std::ranges::copy(widgets_within(child, type), std::back_inserter(found));
  return found;
}

Strings texts_within(gpointer widget) {
  Strings texts;
  for (GtkWidget *label : widgets_within(widget, GTK_TYPE_LABEL)) {
    if (gtk_widget_get_visible(label))
      texts.push_back(gtk_label_get_text(GTK_LABEL(label)));
  }
  return texts;
}

ModalScript::ModalScript(std::initializer_list<Step> steps) : steps_(steps) {
  poll_.every(kPollMilliseconds, G_PRIORITY_LOW, [this] {
    look();
    return true;
  });
}

ModalScript::~ModalScript() {
  EXPECT_EQ(steps_.size(), 0u) << "dialogs never appeared";
}

void ModalScript::look() {
  constexpr char kMet[] = "met-by-script";
  for (GtkWindow *window : List<GtkWindow *>::adopt(gtk_window_list_toplevels())) {
    if (!GTK_IS_DIALOG(window) || !gtk_window_get_modal(window) ||
        !gtk_widget_get_visible(GTK_WIDGET(window)) || g_object_get_data(G_OBJECT(window), kMet))
      continue;
    // A dialog can stay visible after its response until its owner hides it; the mark keeps a
    // later poll from spending another step on it.
    g_object_set_data(G_OBJECT(window), kMet, window);
    if (steps_.empty()) {
      ADD_FAILURE() << "Unexpected dialog: " << join(texts_within(window), " | ");
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
      return;
    }
    // Off the queue before it runs, so done() is already true within the last step. The step may
    // destroy windows, and the list holds no references to them, hence the return right after it.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(GTK_DIALOG(window));
    return;
  }
}

ModalScript::Step press(const std::string &button, const Strings &texts) {
  return [=](GtkDialog *dialog) {
    EXPECT_THAT(texts_within(dialog), testing::IsSupersetOf(texts));
    for (GtkWidget *candidate : widgets_within(dialog, GTK_TYPE_BUTTON)) {
      if (texts_within(candidate) == Strings{button})
        return gtk_button_clicked(GTK_BUTTON(candidate));
    }
    ADD_FAILURE() << "No button " << button << " in: " << join(texts_within(dialog), " | ");
    gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  };
}
