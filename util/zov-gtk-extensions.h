// Small operations that the toolkit lacks.
#pragma once

#include "util/kit.h"

// Takes a reference, claiming the floating one if there is one.
gpointer zov_gtk_object_ref_sink(gpointer object);

// Destroys a toolkit object as soon as the main loop runs again.
void zov_zov_object_destroy_later(gpointer object);

// Activates the member of the action's group with that value; deactivates all when there is none.
void zov_gtk_radio_action_set_current_value(GtkRadioAction *action, int current_value);

// Once, after the display is open; more calls do nothing. Whatever made them, the program or the toolkit's
// own dialogs: errors during drags are trapped (zov_gtk_trap_errors_during_drags); every label and every
// entry shows its text with its hidden characters written out (zov_str_write_out_hidden), a label in its
// text, an entry as it draws it, keeping the text itself for editing; and the cursor and selection of every
// selectable label stay within its text, where the toolkit would put them past it.
void zov_gtk_set_up_widgets();

// While a drag is under way, an X error that nobody traps ends nothing. The toolkit's search for the window
// under the pointer asks about every window on the screen, and ends the program when one of them, of this
// program or another, vanishes between two of its requests. Once, after the display is open; more calls do
// nothing.
void zov_gtk_trap_errors_during_drags();

// Gives a widget that is being realized a child window over its allocation, and attaches its style.
GdkWindow *zov_widget_realize_own_window(GtkWidget *widget, int event_mask);

// A hand, or the window's default cursor.
void zov_window_show_hand_cursor(GdkWindow *window, bool hand);

// A watch, or the default cursor, over a widget that is realized.
void zov_widget_show_busy_cursor(GtkWidget *widget, bool busy);

// By the same amount on every side; a negative one shrinks it.
GdkRectangle zov_rectangle_grow(const GdkRectangle &rectangle, int amount);

// Between the rows of a list model and their paths. The empty path gives -1.
Owned<GtkTreePath> zov_tree_path_new_for_row(int row);
int zov_tree_path_get_row(GtkTreePath *path);

// Gives the new filter, which is still empty.
GtkFileFilter *zov_file_chooser_add_filter(GtkFileChooser *chooser, const char *name);

// Shows the item too, and gives it back.
GtkWidget *zov_menu_append(GtkWidget *menu, GtkWidget *item);

// Binds Control+w to the dialog's "close", and makes that do what the window manager's close button does.
void zov_dialog_class_bind_close(GtkDialogClass *klass);

// Pairs of text and response id, up to a null text.
void zov_dialog_add_buttons_valist(GtkDialog *dialog, const char *first_button_text, va_list buttons);

// Lets the texts break inside a word, or a long file name would push the buttons off the screen, and lets the
// user select and copy them.
void zov_message_dialog_set_up_texts(GtkWidget *dialog);

// The widest that a text of a menu, a button or a dialog's value may be drawn on the screen: a share of its
// narrowest monitor, which leaves room for the icon, the frame and whatever stands beside the text.
int zov_screen_get_room_for_text(GdkScreen *screen);

// The shown form of a text (zov_str_cap_shown), cut where it would be drawn wider than `width` pixels in
// the font of `widget`, or of the default style without one, and ending in "…" there.
std::string zov_str_fit_width(std::string_view text, GtkWidget *widget, int width);

// The shown form of a text as wide as the widget's screen has room for, or the default screen's.
std::string zov_str_fit_screen(std::string_view text, GtkWidget *widget = nullptr);

// A text cell for file names, in which a line break is shown as a mark, and which shows its text as
// zov_str_cap_shown does, however it is set.
GtkCellRenderer *zov_cell_renderer_name_new();
