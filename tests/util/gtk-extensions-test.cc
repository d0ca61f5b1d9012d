#include <gdk/gdkkeysyms.h>

#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"

// Last, since its macros clash with the test framework's names.
#include <gdk/gdkx.h>

// Asks about a window that does not exist, as the toolkit's search for the window under the pointer does
// when one vanishes in the middle of it.
static void ask_about_a_vanished_window() {
  XWindowAttributes attributes;
  XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), None, &attributes);
}

TEST(Drags, OutliveAWindowThatVanishesUnderThem) {
  open_display();
  zov_gtk_trap_errors_during_drags();
  GtkWidget *button = gtk_button_new_with_label("Drag me");
  GtkTargetEntry target{const_cast<char *>("text/plain"), 0, 0};
  gtk_drag_source_set(button, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  int ended = 0;
  connect_for_life(button, "drag-begin", [] { ask_about_a_vanished_window(); });
  connect_for_life(button, "drag-end", [&] { ++ended; });
  TestWindow window(button);

  point_at(button, 5, 5);
  xdotool({"mousedown", "1"});
  point_at(button, 60, 40);
  point_at(button, 90, 60);
  xdotool({"key", "Escape", "mouseup", "1"});
  ASSERT_EVENTUALLY(ended == 1);

  // After the drag an error reaches whoever traps it, and only that one.
  gdk_error_trap_push();
  ask_about_a_vanished_window();
  gdk_flush();
  EXPECT_EQ(gdk_error_trap_pop(), BadWindow);
  gdk_error_trap_push();
  gdk_flush();
  EXPECT_EQ(gdk_error_trap_pop(), 0);
}

static int cursor_of(GtkWidget *label) {
  return get_property<int>(label, "cursor-position");
}

// On the first half of the last character, which puts the cursor before it.
static void double_click_the_last_character(GtkWidget *label) {
  const char *text = gtk_label_get_text(GTK_LABEL(label));
  PangoRectangle where;
  pango_layout_index_to_pos(gtk_label_get_layout(GTK_LABEL(label)),
                            g_utf8_prev_char(text + strlen(text)) - text, &where);
  int x, y;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
  GtkAllocation allocation;
  gtk_widget_get_allocation(label, &allocation);
  point_at(label, x - allocation.x + PANGO_PIXELS(where.x + where.width / 4),
           y - allocation.y + PANGO_PIXELS(where.y + where.height / 2));
  xdotool({"click", "--repeat", "2", "--delay", "10", "1"});
}

// No word end follows the cursor before the last character of any of these. Moving to the next one, or
// selecting the word there, the toolkit put the cursor past the text, and the next arrow key handed that
// to Pango, which refused it with a critical message, and may then have crashed the toolkit. The labels are
// the toolkit's own, made selectable as any dialog of the toolkit makes them.
TEST(SelectableLabels, KeepTheCursorInTheirTextWhereNoWordEndFollows) {
  open_display();
  gtk_settings_set_long_property(gtk_settings_get_default(), "gtk-double-click-time", 20000, "test");
  for (const char *text :
       {"Permission denied.", "Failed to open \"a b\"", "Not found (2)", "blank at the end ",
        "caf\u00e9 \u00abx\u00bb", "Could not read the contents of secret (old)"}) {
    SCOPED_TRACE(text);
    GtkWidget *label = gtk_label_new(text);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    TestWindow window(label);
    int length = g_utf8_strlen(text, -1);
    gtk_widget_grab_focus(label);
    xdotool({"key", "End", "Left", "ctrl+Right"});
    EXPECT_EQ(cursor_of(label), length);
    xdotool({"key", "Left"});
    EXPECT_EQ(cursor_of(label), length - 1);
    xdotool({"key", "Right"});
    EXPECT_EQ(cursor_of(label), length);

    double_click_the_last_character(label);
    int start = -1, end = -1;
    EXPECT_TRUE(gtk_label_get_selection_bounds(GTK_LABEL(label), &start, &end));
    EXPECT_EQ(end, length);
    EXPECT_LE(cursor_of(label), length);
    EXPECT_LE(get_property<int>(label, "selection-bound"), length);
    xdotool({"key", "Left"});
    EXPECT_EQ(cursor_of(label), start);
  }
}

// What an entry draws, as pixels: row after row.
static std::string drawn(GtkWidget *entry) {
  settle();
  GtkAllocation area;
  gtk_widget_get_allocation(entry, &area);
  // An entry has a window of its own.
  auto picture = adopt(gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(entry), nullptr, 0, 0, 0,
                                                    0, area.width, area.height));
  std::string pixels;
  for (int y = 0; y < area.height; ++y)
    pixels.append(reinterpret_cast<const char *>(gdk_pixbuf_get_pixels(picture)) +
                      y * gdk_pixbuf_get_rowstride(picture),
                  area.width * gdk_pixbuf_get_n_channels(picture));
  return pixels;
}

// Drags all of an entry's text and gives the texts that the drag's icon shows, if it is made of labels.
static Strings drag_icon_texts(GtkWidget *entry) {
  gtk_widget_grab_focus(entry);
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  settle();
  int ended = 0;
  connect_for_life(entry, "drag-end", [&ended] { ++ended; });
  point_at(entry, 12, 10);
  xdotool({"mousedown", "1"});
  point_at(entry, 40, 30);
  point_at(entry, 80, 60);
  settle();
  point_at(entry, 90, 70);
  settle();
  Strings texts;
  for (GtkWindow *window : List<GtkWindow *>::adopt(gtk_window_list_toplevels())) {
    GtkWidget *child = gtk_bin_get_child(GTK_BIN(window));
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && GTK_IS_LABEL(child))
      texts.push_back(gtk_label_get_text(GTK_LABEL(child)));
  }
  xdotool({"key", "Escape", "mouseup", "1"});
  EXPECT_TRUE(wait_until([&ended] { return ended == 1; }));
  g_signal_handlers_disconnect_matched(entry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr);
  return texts;
}

// An entry made by the toolkit, also for its own dialogs, keeps a name as it is for editing, and draws it in
// the order in which it is stored, with a mark where a control stands: "Invoice" U+202E "fdp.txt" is not
// drawn as "Invoicetxt.pdf".
TEST(Entries, DrawANameInItsOwnOrderAndKeepItForEditing) {
  open_display();
  GtkWidget *box = gtk_vbox_new(FALSE, 6);
  auto entry_of = [box](const char *text) {
    GtkWidget *entry = gtk_entry_new();
    gtk_widget_set_can_focus(entry, FALSE);  // so that no cursor blinks
    gtk_entry_set_text(GTK_ENTRY(entry), text);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
    return entry;
  };
  GtkWidget *hidden = entry_of("Invoice\u202efdp.txt"), *marked = entry_of("Invoice\ufffdfdp.txt"),
            *reversed = entry_of("Invoice\u202etxt.pdf"), *plain = entry_of("Invoicetxt.pdf");
  GtkWidget *hebrew = entry_of("\u05d3\u05d5\u05d7 \u05e9\u05e0\u05ea\u05d9.pdf");
  gtk_widget_show_all(box);
  TestWindow window(box);
  EXPECT_TRUE(drawn(hidden) == drawn(marked));
  EXPECT_TRUE(drawn(hidden) != drawn(reversed));
  EXPECT_TRUE(drawn(reversed) != drawn(plain));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(hidden)), "Invoice\u202efdp.txt");
  EXPECT_STREQ(pango_layout_get_text(gtk_entry_get_layout(GTK_ENTRY(hebrew))),
               "\u05d3\u05d5\u05d7 \u05e9\u05e0\u05ea\u05d9.pdf");

  // Typed, edited and copied, the text is the name itself, wherever the cursor is drawn.
  gtk_widget_set_can_focus(hidden, TRUE);
  gtk_widget_grab_focus(hidden);
  xdotool({"key", "End", "Left", "Left", "Left", "Left", "BackSpace", "x", "Home", "Right", "Delete"});
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(hidden)), "Ivoice\u202efdx.txt");
  xdotool({"key", "ctrl+a", "ctrl+c"});
  EXPECT_EQ(take_string(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD))),
            "Ivoice\u202efdx.txt");

  // Dragged, it shows the name in the same order; one that holds nothing hidden keeps the toolkit's icon.
  EXPECT_EQ(drag_icon_texts(hidden), Strings{"Ivoice\\u202Efdx.txt"});
  gtk_widget_set_can_focus(plain, TRUE);
  EXPECT_EQ(drag_icon_texts(plain), Strings{});
}

// The entry scrolls to keep its cursor in view by the text as it draws it, marks and all: at the end of a
// long name of many controls, the cursor is within the entry.
TEST(Entries, ScrollByWhatTheyDraw) {
  open_display();
  std::string name;
  for (int i = 0; i < 40; ++i)
    name += "a\u202e";
  GtkWidget *entry = gtk_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 10);
  GtkWidget *box = gtk_hbox_new(FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  TestWindow window(box);
  gtk_widget_grab_focus(entry);
  for (const char *keys : {"End", "Home", "End"}) {
    gtk_entry_set_text(GTK_ENTRY(entry), name.c_str());
    xdotool({"key", keys});
    settle();
    PangoRectangle cursor;
    PangoLayout *layout = gtk_entry_get_layout(GTK_ENTRY(entry));
    int at = g_utf8_offset_to_pointer(pango_layout_get_text(layout),
                                      gtk_editable_get_position(GTK_EDITABLE(entry))) -
             pango_layout_get_text(layout);
    pango_layout_get_cursor_pos(layout, at, &cursor, nullptr);
    int x = PANGO_PIXELS(cursor.x) - get_property<int>(entry, "scroll-offset");
    GtkAllocation area;
    gtk_widget_get_allocation(entry, &area);
    EXPECT_GE(x, 0) << keys;
    EXPECT_LE(x, area.width) << keys;
  }
}

// Every label shows its text written out, set however it is: a name in a message reaches the user through
// a label, in the program's dialogs and in the toolkit's.
TEST(Labels, ShowEveryTextWithItsHiddenCharactersWrittenOut) {
  open_display();
  auto held = sink(gtk_label_new("Invoice\u202efdp.txt"));
  GtkWidget *label = held;
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Invoice\\u202Efdp.txt");
  gtk_label_set_markup_with_mnemonic(GTK_LABEL(label), "<b>_Open</b> \u200f\u05d3\u05d5\u05d7");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Open \\u200F\u05d3\u05d5\u05d7");
  EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), guint(GDK_KEY_o));
  g_object_set(label, "label", "a\u2066b", nullptr);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "a\\u2066b");
  gtk_label_set_markup(GTK_LABEL(label), "<i>a</i>&#x202E;b&#8206;");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "a\\u202Eb\\u200E");
  gtk_label_set_text(GTK_LABEL(label), "a&#x202E;b");
  gtk_label_set_use_markup(GTK_LABEL(label), TRUE);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "a\\u202Eb");
  gtk_label_set_text(GTK_LABEL(label), "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645");
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645");

  auto dialog =
      retain(gtk_message_dialog_new(nullptr, GtkDialogFlags(0), GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                    "Failed to open \"%s\"", "Docs\u202efdp.xyz"));
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog.get()), "%s", "x\u200by");
  Strings texts;
  gtk_container_foreach(
      GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog.get()))),
      [](GtkWidget *text, gpointer texts) {
        static_cast<Strings *>(texts)->push_back(gtk_label_get_text(GTK_LABEL(text)));
      },
      &texts);
  EXPECT_EQ(texts, (Strings{"Failed to open \"Docs\\u202Efdp.xyz\"", "x\\u200By"}));
  gtk_widget_destroy(dialog);
}

// What an edit of a text cell starts from, and the text that it gives when it is done unchanged.
using Edit = std::pair<std::string, std::string>;

static Edit edit(GtkCellRenderer *cell) {
  g_object_set(cell, "editable", TRUE, nullptr);
  auto widget = sink(gtk_label_new(""));
  GdkRectangle area = {0, 0, 100, 20};
  std::string edited;
  connect_for_life(cell, "edited", [&edited](const char *, const char *text) { edited = text; });
  auto editable = sink(GTK_WIDGET(
      gtk_cell_renderer_start_editing(cell, nullptr, widget, "0", &area, &area, GtkCellRendererState(0))));
  std::string start = gtk_entry_get_text(GTK_ENTRY(editable.get()));
  gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(editable.get()));
  g_signal_handlers_disconnect_matched(cell, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr);
  gtk_widget_destroy(editable);
  return {start, edited};
}

// The window manager draws a window's title, and a list's cells draw their texts, in the toolkit's own file
// dialogs too; an edit of a cell starts from its real text, and gives it back unchanged.
TEST(Titles, AndTextCellsAreWrittenOut) {
  open_display();
  auto window = sink(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(GTK_WINDOW(window.get()), "Docs\u202efdp.xyz - Properties");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window.get())), "Docs\\u202Efdp.xyz - Properties");
  gtk_widget_destroy(window);
  auto cell = sink(gtk_cell_renderer_text_new());
  g_object_set(cell.get(), "text", "a\u2067b", nullptr);
  EXPECT_EQ(get_property<std::string>(cell, "text"), "a\\u2067b");
  EXPECT_EQ(edit(cell), Edit("a\u2067b", "a\u2067b"));
  g_object_set(cell.get(), "markup", "<b>a</b>&#x202E;b", nullptr);
  EXPECT_EQ(get_property<std::string>(cell, "text"), "a\\u202Eb");
  EXPECT_EQ(edit(cell).first, "a\u202Eb");
  // A text given anew is the real one, also one that looks like what another was shown as.
  for (const char *text : {"caf\u00e9", "a\\u202Eb", "\u0915\u094d\u200d\u0937"}) {
    g_object_set(cell.get(), "text", "a\u202eb", nullptr);
    g_object_set(cell.get(), "text", text, nullptr);
    EXPECT_EQ(get_property<std::string>(cell, "text"), text);
    EXPECT_EQ(edit(cell), Edit(text, text));
  }
}

TEST(NameCells, ShowANameWrittenOut) {
  open_display();
  auto held = sink(zov_cell_renderer_name_new());
  GtkCellRenderer *cell = held;
  g_object_set(cell, "text", "Docs/\u202efdp.xyz", nullptr);
  EXPECT_EQ(get_property<std::string>(cell, "text"), "Docs/\\u202Efdp.xyz");
  EXPECT_EQ(edit(cell).first, "Docs/\u202efdp.xyz");
  for (const std::string &vast : {std::string(5000, 'x'), "\u200e" + std::string(5000, 'x')}) {
    g_object_set(cell, "text", vast.c_str(), nullptr);
    EXPECT_EQ(get_property<std::string>(cell, "text"), zov_str_cap_shown(vast));
    EXPECT_EQ(edit(cell).first, vast);
  }
  g_object_set(cell, "text", "caf\u00e9", nullptr);
  EXPECT_EQ(get_property<std::string>(cell, "text"), "caf\u00e9");
  EXPECT_EQ(edit(cell).first, "caf\u00e9");
}
