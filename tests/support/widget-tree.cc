/*
 * Finds widgets as a user would see them, by type or by label, and answers dialogs and menus from
 * timers while other code runs their main loops. The searches rest on shown_widgets(), which goes
 * down the tree through visible children. DialogAnswer and MenuAnswer poll until their target
 * appears, record its texts, answer it once and then stop.
 */
#include "tests/support/widget-tree.h"

#include <algorithm>

#include "tests/support/test.h"

constexpr guint kLookInterval = 5;

static List<GtkWidget *> children_of(GtkWidget *widget) {
  if (!GTK_IS_CONTAINER(widget))
    return {};
  auto children = List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(widget)));
  // GtkTable puts a new child at the front of its list, so the order is turned round to match that
  // of packing.
  if (GTK_IS_TABLE(widget))
    children.reverse();
  return children;
}

// A hidden child hides all that is inside it, even widgets that are themselves marked visible. The
// root is taken whether it is visible or not.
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
    // The button's shown labels must be exactly this one text: "Save" does not find "Save as", nor
    // a button with a second label.
    if (shown_texts(button) == Strings{text})
      return button;
  }
  return nullptr;
}

GtkWidget *widget_labelled(gpointer root, const std::string &text, size_t skip) {
  for (GtkWidget *label : shown_widgets(root, GTK_TYPE_LABEL)) {
    // skip is counted down only at labels whose text matches, as && stops before it otherwise.
    // With skip 1, the first match lowers it to 0 and the second is used. The result is null if
    // that label has no mnemonic widget.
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

static std::vector<GtkWidget *> modal_dialogs() {
  std::vector<GtkWidget *> dialogs;
  for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
    if (GTK_IS_DIALOG(window) && gtk_widget_get_visible(window) && gtk_window_get_modal(GTK_WINDOW(window)))
      dialogs.push_back(window);
  }
  return dialogs;
}

DialogAnswer::DialogAnswer(int response, std::function<void(GtkWidget *dialog)> prepare) {
  // The capture runs modal_dialogs() in the constructor, so dialogs already open at that time are
  // left alone, and only one that appears later is answered.
  watch_.every(kLookInterval, G_PRIORITY_LOW, [=, this, before = modal_dialogs()] {
    auto dialogs = modal_dialogs();
    std::erase_if(dialogs, [&](GtkWidget *dialog) { return std::ranges::count(before, dialog) > 0; });
    if (dialogs.empty())
      return true;
    // The reference keeps the dialog valid should prepare() destroy it. The texts are read first,
    // so they show the dialog as it appeared, before prepare() changes anything.
    auto dialog = retain(dialogs.front());
    texts = shown_texts(dialog);
    if (prepare)
      prepare(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog.get()), response);
    return false;
  });
}

void choose_program(GtkWidget *chooser, const std::string &filename) {
  GtkFileFilterInfo script{.contains = GTK_FILE_FILTER_MIME_TYPE, .mime_type = "text/x-python"};
  // The filter is given nothing but a MIME type, so this checks that the chooser offers Python
  // scripts by type, whatever their names.
  EXPECT_TRUE(gtk_file_filter_filter(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)), &script));
  gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), filename.c_str());
  // The chooser loads folders in the background and reports the new name only later. If it never
  // does, the assertion returns from this function at once.
  ASSERT_EVENTUALLY(take_string(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) == filename);
  // The toolkit's path bar uses itself after it is freed if it goes while it is fetching its icons.
  for (GtkWidget *path_bar : shown_widgets(chooser, g_type_from_name("GtkPathBar")))
    g_object_ref(path_bar);
}

static GtkWidget *shown_menu() {
  for (GtkWidget *window : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
    // GTK shows a popup menu inside a toplevel window of its own, as that window's only child. An
    // empty window gives null here, which GTK_IS_MENU() rejects.
    GtkWidget *child = gtk_bin_get_child(GTK_BIN(window));
    if (GTK_IS_MENU(child) && gtk_widget_get_visible(window))
      return child;
  }
  return nullptr;
}

MenuAnswer::MenuAnswer(std::string choice) {
  watch_.every(kLookInterval, G_PRIORITY_LOW, [=, this] {
    auto menu = retain(GTK_MENU_SHELL(shown_menu()));
    if (!menu)
      return true;
    texts = shown_texts(menu);
    auto items = shown_widgets(menu, GTK_TYPE_MENU_ITEM);
    auto item = std::ranges::find(items, Strings{choice}, shown_texts);
    // If the choice is missing or greyed out, the menu is closed without a selection, so that code
    // waiting for it to close can go on. The texts are recorded either way.
    if (item != items.end() && gtk_widget_is_sensitive(*item))
      gtk_menu_shell_activate_item(menu, *item, TRUE);
    else
      gtk_menu_shell_deactivate(menu);
    return false;
  });
}

testing::AssertionResult is_cut_to_fit_screen(const std::string &shown, std::string_view text) {
  constexpr std::string_view kEllipsis = "…";
  // A cut that leaves less than this was cut too far.
  constexpr size_t kFewestLettersKept = 10;
  if (!shown.ends_with(kEllipsis))
    return testing::AssertionFailure() << "\"" << shown.substr(0, 20) << "\" does not end in an ellipsis";
  std::string_view kept = std::string_view(shown).substr(0, shown.size() - kEllipsis.size());
  // Sizes are in bytes, not letters. For "Some long nam…" the ellipsis takes three bytes and
  // leaves 13, which must be the start of the full text.
  if (kept.size() < kFewestLettersKept || !text.starts_with(kept))
    return testing::AssertionFailure() << "\"" << shown.substr(0, 20) << "\" is not the text's beginning";
  GdkScreen *screen = gdk_screen_get_default();
  // Starts from the width of the whole screen, which spans all monitors, and shrinks to that of
  // the narrowest one, as the text may be shown on any of them.
  int narrowest = gdk_screen_get_width(screen);
  for (int monitor = 0; monitor < gdk_screen_get_n_monitors(screen); ++monitor) {
    GdkRectangle area;
    gdk_screen_get_monitor_geometry(screen, monitor, &area);
    narrowest = std::min(narrowest, area.width);
  }
  auto context = adopt(gdk_pango_context_get_for_screen(screen));
  auto layout = adopt(pango_layout_new(context));
  pango_layout_set_font_description(layout, gtk_widget_get_default_style()->font_desc);
  pango_layout_set_text(layout, shown.c_str(), -1);
  int width;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  // With monitors 1920 and 1280 px wide the limit is 1280 * 2 / 3 = 853 px. The width is measured
  // in the default style's font, so a widget with a font of its own may differ.
  if (width > narrowest * 2 / 3)
    return testing::AssertionFailure() << "drawn " << width << " px wide on a monitor of " << narrowest;
  return testing::AssertionSuccess();
}
