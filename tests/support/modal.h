// Looking into widgets, and answering the dialogs that run a main loop of their own.
#pragma once

#include <deque>

#include "util/kit.h"

// `widget` and everything inside it that is of that type, in the order of packing.
std::vector<GtkWidget *> widgets_within(gpointer widget, GType type);

// The texts of the visible labels, without mnemonics; those of buttons and menu items too.
Strings texts_within(gpointer widget);

// Meets each modal dialog that appears with the next step. A dialog too many or too few fails the test.
class ModalScript {
 public:
  // Must end the dialog, as gtk_dialog_response() does.
  using Step = std::function<void(GtkDialog *dialog)>;

  ModalScript(std::initializer_list<Step> steps = {});
  ~ModalScript();

  bool done() const { return steps_.empty(); }

 private:
  void look();

  std::deque<Step> steps_;
  Source poll_;
};

// Expects a dialog that shows each of the texts, and presses its button of that label.
ModalScript::Step press(const std::string &button, const Strings &texts = {});
