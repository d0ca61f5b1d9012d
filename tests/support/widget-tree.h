// Finding the parts of a dialog as its user does: by what they say.
#pragma once

#include <gtest/gtest.h>

#include "util/kit.h"

// The widgets of a type at or below `root` that are not hidden, in the order in which they were added.
std::vector<GtkWidget *> shown_widgets(gpointer root, GType type);

// The texts of the labels among them, without mnemonics.
Strings shown_texts(gpointer root);

// The button that says `text`; null when none is shown.
GtkWidget *button_labelled(gpointer root, const std::string &text);

// The widget that the label with that text describes; null when none is shown.
GtkWidget *widget_labelled(gpointer root, const std::string &text, size_t skip = 0);

// A shown toplevel of that type, other than `except`; or null.
GtkWidget *shown_toplevel(GType type, gpointer except = nullptr);

// Stands by for the next modal dialog, notes what it says, and answers it.
class DialogAnswer {
 public:
  explicit DialogAnswer(int response, std::function<void(GtkWidget *dialog)> prepare = nullptr);

  Strings texts;

 private:
  Source watch_;
};

// In a file chooser for a program: checks that it lets scripts through, and chooses `filename`.
void choose_program(GtkWidget *chooser, const std::string &filename);

// The same for the next menu. When it has no usable item that says `choice`, it is dismissed.
class MenuAnswer {
 public:
  explicit MenuAnswer(std::string choice);

  Strings texts;

 private:
  Source watch_;
};

// Whether `shown` is `text` cut to what a screen has room for: a beginning of it, ending in "…", and drawn,
// in the toolkit's default font, no wider than two thirds of its narrowest monitor, so that a window that
// shows it fits on the screen with room to spare; and not cut to nothing.
testing::AssertionResult is_cut_to_fit_screen(const std::string &shown, std::string_view text);
