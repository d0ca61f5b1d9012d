/*
 * Offers two sources of icons, a grid of themed ones and a file chooser, and shows one at a time.
 * The active row of the combo box is the state that decides between them: it picks the visible
 * source, filters the grid by context, and tells zov_icon_chooser_dialog_get_icon where to look. A
 * new source, a new selection and a newly decoded image all lead to update_buttons, which enables
 * the affirmative buttons if that getter has something to give. zov_icon_chooser_dialog_run goes
 * through the whole cycle: create, preselect, wait, read, destroy.
 */
#include "widgets/zov-icon-chooser-dialog.h"

#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-setup.h"
#include "widgets/icon-view/zov-icon-view.h"
#include "widgets/zov-cell-renderer-ellipsized-text.h"
#include "widgets/zov-cell-renderer-icon.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-icon-chooser-model.h"
#include "widgets/zov-thumbnail-preview.h"

constexpr int kDefaultWidth = 780;
constexpr int kDefaultHeight = 560;
constexpr int kNameWidth = 104;

// The combo box lists the contexts, then two more choices, each behind a separator.
constexpr int kApplicationIconsRow = 2;
// The contexts take rows 0 to kIconContextCount - 1 and a separator follows them. Were there ten
// contexts, the separator would be row 10, all icons row 11, the second separator row 12 and image
// files row 13. build_source_row has to append in this order.
constexpr int kAllIconsRow = kIconContextCount + 1;
constexpr int kImageFilesRow = kAllIconsRow + 2;
constexpr char kSeparator[] = "#";

// Handlers reach the widgets through these references. The connections are kept together because
// their handlers capture the bare dialog pointer and must all be cut in dispose.
struct ZovIconChooserDialogPrivate {
  Ref<GtkComboBox> combo;
  Ref<ZovIconView> grid;
  Ref<GtkFileChooser> file_chooser;
  Connections signals;
};

ZOV_DEFINE_TYPE(ZovIconChooserDialog, zov_icon_chooser_dialog, GTK_TYPE_DIALOG)

static bool shows_files(ZovIconChooserDialog *self) {
  // With no active row the combo box reports -1, which counts as the grid.
  return gtk_combo_box_get_active(priv(self).combo) > kAllIconsRow;
}

// Null until use_theme_of_screen has given the grid its first model, which that function relies on
// to tell the first call from later ones.
static GtkTreeModelFilter *filter_of(ZovIconChooserDialog *self) {
  return GTK_TREE_MODEL_FILTER(zov_icon_view_get_model(priv(self).grid));
}

// The path counts rows of the filter, not of the model beneath it, so it must be resolved against
// filter_of. It is null when nothing is selected.
static Owned<GtkTreePath> selected_path(ZovIconChooserDialog *self) {
  auto paths = zov_icon_view_get_selected_items(priv(self).grid);
  return paths.empty() ? nullptr : paths.pop_front();
}

static void update_buttons(ZovIconChooserDialog *self) {
  bool picked = zov_icon_chooser_dialog_get_icon(self).has_value();
  // The caller chooses the buttons, so each affirmative response is covered; setting one that has
  // no button does nothing.
  for (int response : {GTK_RESPONSE_ACCEPT, GTK_RESPONSE_APPLY, GTK_RESPONSE_OK, GTK_RESPONSE_YES})
    gtk_dialog_set_response_sensitive(GTK_DIALOG(self), response, picked);
}

static void show_chosen_source(ZovIconChooserDialog *self) {
  auto &dialog = priv(self);
  gtk_widget_set_visible(GTK_WIDGET(dialog.file_chooser.get()), shows_files(self));
  gtk_widget_set_visible(GTK_WIDGET(dialog.grid.get()), !shows_files(self));
  if (!shows_files(self)) {
    // The filter cannot notice that the combo box has moved, so it is told to test its rows again.
    // That comes before the selected path is read, because the path depends on which rows are let
    // through.
    gtk_tree_model_filter_refilter(filter_of(self));
    if (auto path = selected_path(self))
      zov_icon_view_scroll_to_path(dialog.grid, path.get(), false, 0, 0);
  }
  update_buttons(self);
}

// A context's row in the combo box equals its index in kIconContexts, which is also what the model
// stores, so row 2 lets through the icons of context 2. From kAllIconsRow on, everything passes.
// So it does with no active row, since -1 turns into the largest guint.
static gboolean in_chosen_context(GtkTreeModel *model, GtkTreeIter *iter, gpointer combo) {
  guint row = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
  return row >= kAllIconsRow || row == get_cell<guint>(model, iter, ZOV_ICON_CHOOSER_COLUMN_CONTEXT);
}

// Runs at the end of construction and again when the style or the screen changes. Models are
// shared by theme, so the same pointer means the same theme; returning then keeps the current
// filter in place instead of resetting the grid. The grid and the combo box must exist by now.
static void use_theme_of_screen(ZovIconChooserDialog *self) {
  auto &dialog = priv(self);
  auto icons = zov_icon_chooser_model_get_for_widget(GTK_WIDGET(self));
  GtkTreeModel *model = GTK_TREE_MODEL(icons.get());
  if (filter_of(self) && gtk_tree_model_filter_get_model(filter_of(self)) == model)
    return;
  auto filter = adopt(gtk_tree_model_filter_new(model, nullptr));
  gtk_tree_model_filter_set_visible_func(GTK_TREE_MODEL_FILTER(filter.get()), in_chosen_context, dialog.combo,
                                         nullptr);
  zov_icon_view_set_model(dialog.grid, filter);
  zov_icon_view_set_search_column(dialog.grid, ZOV_ICON_CHOOSER_COLUMN_DISPLAY_NAME);
}

static gboolean is_separator(GtkTreeModel *model, GtkTreeIter *iter, gpointer) {
  return get_cell<std::string>(model, iter, 0) == kSeparator;
}

static GtkWidget *build_source_row(ZovIconChooserDialog *self) {
  GtkWidget *combo = gtk_combo_box_text_new();
  for (const ZovIconContext &context : kIconContexts)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), _(context.title));
  for (const char *text : {_("All Icons"), _("Image Files")}) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), kSeparator);
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), text);
  }
  gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), is_separator, nullptr, nullptr);
  // The first row is chosen before "changed" is connected, because the handler uses the grid and
  // the file chooser, and neither has been built yet.
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), kApplicationIconsRow);
  priv(self).combo = retain(GTK_COMBO_BOX(combo));
  priv(self).signals.add(combo, "changed", [self] { show_chosen_source(self); });

  GtkWidget *row = zov_hbox_new(kColumnSpacing);
  zov_box_add(row, zov_mnemonic_label_new(_("Select _icon from:"), combo));
  zov_box_add_expanding(row, combo);
  return row;
}

// Both sources report "selection-changed" and differ only in the name of the signal for activating
// an item. Activation stands for the window's default button, so the caller should set a default
// response, as zov_icon_chooser_dialog_run does.
static void watch_source(ZovIconChooserDialog *self, GtkWidget *source, const char *activated_signal) {
  priv(self).signals.add(source, activated_signal, [self] { gtk_window_activate_default(GTK_WINDOW(self)); });
  priv(self).signals.add(source, "selection-changed", [self] { update_buttons(self); });
}

static GtkWidget *build_grid(ZovIconChooserDialog *self) {
  GtkWidget *grid = zov_icon_view_new();
  priv(self).grid = retain(ZOV_ICON_VIEW(grid));
  watch_source(self, grid, "item-activated");

  GtkCellRenderer *icon = zov_cell_renderer_icon_new();
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), icon, TRUE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(grid), icon, "icon", ZOV_ICON_CHOOSER_COLUMN_ICON_NAME);

  GtkCellRenderer *name = zov_cell_renderer_ellipsized_text_new();
  g_object_set(name, "follow-state", TRUE, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", kNameWidth,
               "xalign", 0.5, "yalign", 0.0, nullptr);
  gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(grid), name, FALSE);
  gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(grid), name, "text", ZOV_ICON_CHOOSER_COLUMN_DISPLAY_NAME);

  GtkWidget *scroller = zov_scroller_new(grid, GTK_SHADOW_ETCHED_IN);
  // show_chosen_source hides only the grid; through this the frame and scrollbars around it go as
  // well.
  zov_widget_show_with(scroller, grid);
  return scroller;
}

static GtkWidget *build_file_chooser(ZovIconChooserDialog *self) {
  GtkWidget *widget = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooser *chooser = GTK_FILE_CHOOSER(widget);
  priv(self).file_chooser = retain(chooser);
  // The choice is handed out as a file name, which a remote file may not have.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, "/usr/share/pixmaps");
  zov_gtk_file_chooser_add_thumbnail_preview(chooser);

  GtkFileFilter *images = zov_file_chooser_add_filter(chooser, _("Image Files"));
  gtk_file_filter_add_pixbuf_formats(images);
  gtk_file_chooser_set_filter(chooser, images);
  watch_source(self, widget, "file-activated");
  return widget;
}

static void style_set(ZovIconChooserDialog *self, GtkStyle *previous) {
  GTK_WIDGET_CLASS(zov_icon_chooser_dialog_parent_class)->style_set(GTK_WIDGET(self), previous);
  use_theme_of_screen(self);
}

// The handlers hold a bare pointer to the dialog, and the decoder does not belong to it. They are
// cut before the parent class takes the children apart, so that no late signal reaches a dialog
// that is partly gone.
static void dispose(ZovIconChooserDialog *self) {
  priv(self).signals.clear();
  G_OBJECT_CLASS(zov_icon_chooser_dialog_parent_class)->dispose(G_OBJECT(self));
}

static void zov_icon_chooser_dialog_class_init(ZovIconChooserDialogClass *klass) {
  _zov_i18n_init();
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->style_set = slot<style_set>;
  GTK_WIDGET_CLASS(klass)->screen_changed = slot<use_theme_of_screen>;
  zov_dialog_class_bind_close(GTK_DIALOG_CLASS(klass));
}

static void zov_icon_chooser_dialog_init(ZovIconChooserDialog *self) {
  gtk_window_set_default_size(GTK_WINDOW(self), kDefaultWidth, kDefaultHeight);

  gtk_widget_push_composite_child();
  GtkWidget *box = zov_vbox_new(kRowSpacing, kRowSpacing);
  zov_box_add(box, build_source_row(self));
  zov_box_add_expanding(box, build_grid(self));
  // The file chooser is added after this call and so starts hidden, which agrees with the combo
  // box starting on a row of themed icons. show_chosen_source shows it later.
  gtk_widget_show_all(box);
  zov_box_add_expanding(box, build_file_chooser(self));
  zov_box_add_expanding(zov_dialog_get_vbox(GTK_DIALOG(self)), box);
  gtk_widget_pop_composite_child();
  // Needs the combo box and the grid, so it follows the building of both.
  use_theme_of_screen(self);
  // An image file is offered once it has been decoded.
  priv(self).signals.add(zov_icon_decoder(), "decoded", [self] { update_buttons(self); });
}

GtkWidget *zov_icon_chooser_dialog_new(const char *title, GtkWindow *parent, const char *first_button_text,
                                       ...) {
  g_return_val_if_fail(parent == NULL || GTK_IS_WINDOW(parent), nullptr);
  GtkWidget *dialog =
      gtk_widget_new(zov_icon_chooser_dialog_get_type(), "has-separator", FALSE, "title", title, nullptr);
  // The dialog is modal if its parent is. A modal parent holds the input grab, and a dialog above
  // it that was not modal would get no input.
  if (parent)
    g_object_set(dialog, "destroy-with-parent", TRUE, "modal", gtk_window_get_modal(parent), "transient-for",
                 parent, nullptr);

  va_list buttons;
  va_start(buttons, first_button_text);
  zov_dialog_add_buttons_valist(GTK_DIALOG(dialog), first_button_text, buttons);
  va_end(buttons);
  // Sensitivity can be set only on buttons that exist, so the update made when the dialog was
  // constructed could not reach these.
  update_buttons(ZOV_ICON_CHOOSER_DIALOG(dialog));
  return dialog;
}

std::optional<std::string> zov_icon_chooser_dialog_run(GtkWindow *parent, const char *subject,
                                                       const char *current) {
  std::string title = strprintf(_("Select an Icon for \"%s\""), subject);
  // The reference keeps the dialog valid if the parent is destroyed while it runs. gtk_dialog_run
  // then returns a response other than accept, and the result stays empty.
  auto window =
      retain(zov_icon_chooser_dialog_new(title.c_str(), parent, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
                                         GTK_STOCK_OK, GTK_RESPONSE_ACCEPT, nullptr));
  GtkDialog *dialog = GTK_DIALOG(window.get());
  gtk_dialog_set_alternative_button_order(dialog, GTK_RESPONSE_ACCEPT, GTK_RESPONSE_CANCEL, -1);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_ACCEPT);
  if (current && *current)
    zov_icon_chooser_dialog_set_icon(ZOV_ICON_CHOOSER_DIALOG(dialog), current);

  std::optional<std::string> icon;
  // Read before the dialog is destroyed, since the answer comes from its widgets.
  if (gtk_dialog_run(dialog) == GTK_RESPONSE_ACCEPT)
    icon = zov_icon_chooser_dialog_get_icon(ZOV_ICON_CHOOSER_DIALOG(dialog));
  gtk_widget_destroy(window);
  return icon;
}

std::optional<std::string> zov_icon_chooser_dialog_get_icon(ZovIconChooserDialog *icon_chooser_dialog) {
  g_return_val_if_fail(ZOV_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), std::nullopt);
  if (shows_files(icon_chooser_dialog)) {
    auto path = take_optional(gtk_file_chooser_get_filename(priv(icon_chooser_dialog).file_chooser));
    // An image that could not be shown as an icon is not offered as one; it is offered once the decoder,
    // which this asks, has drawn it.
    constexpr int kTriedSize = 48;
    // The order matters: with no file selected `path` is empty, and the test in front keeps it
    // from being dereferenced.
    bool shown = path && zov_icon_decoder_may_decode(path->c_str()) &&
                 zov_icon_decoder_lookup(path->c_str(), kTriedSize, kTriedSize);
    return shown ? path : std::nullopt;
  }
  GtkTreeModel *model = GTK_TREE_MODEL(filter_of(icon_chooser_dialog));
  GtkTreeIter iter;
  if (auto path = selected_path(icon_chooser_dialog);
      path && gtk_tree_model_get_iter(model, &iter, path.get()))
    return get_cell<std::string>(model, &iter, ZOV_ICON_CHOOSER_COLUMN_ICON_NAME);
  return std::nullopt;
}

// Looks the name up in the whole model, makes sure that the filter lets its row through, and only
// then turns the row into a path of the grid. Gives false for a name that the theme lacks.
static bool select_themed_icon(ZovIconChooserDialog *self, const char *name) {
  auto &dialog = priv(self);
  GtkTreeModel *icons = gtk_tree_model_filter_get_model(filter_of(self));
  auto iter = zov_icon_chooser_model_find(ZOV_ICON_CHOOSER_MODEL(icons), name);
  if (!iter)
    return false;
  // The combo box stays put if the icon is visible already, as it is under its own context or all
  // icons. Otherwise, say for an icon of context 5 while 2 is shown, row 5 becomes active;
  // "changed" runs show_chosen_source at once, so the filter is up to date before the conversion
  // below.
  if (shows_files(self) || !in_chosen_context(icons, &*iter, dialog.combo))
    gtk_combo_box_set_active(dialog.combo, get_cell<int>(icons, &*iter, ZOV_ICON_CHOOSER_COLUMN_CONTEXT));

  // The two models number their rows differently: row 40 of all icons may be row 3 among those let
  // through. The conversion gives null for a row that the filter hides.
  auto unfiltered = own(gtk_tree_model_get_path(icons, &*iter));
  auto path = own(gtk_tree_model_filter_convert_child_path_to_path(filter_of(self), unfiltered.get()));
  if (!path)
    return false;
  zov_icon_view_select_path(dialog.grid, path.get());
  zov_icon_view_set_cursor(dialog.grid, path.get(), nullptr, false);
  return true;
}

// An absolute path goes to the file chooser, and anything else is taken as the name of a themed
// icon.
bool zov_icon_chooser_dialog_set_icon(ZovIconChooserDialog *icon_chooser_dialog, const char *icon) {
  g_return_val_if_fail(ZOV_IS_ICON_CHOOSER_DIALOG(icon_chooser_dialog), false);
  g_return_val_if_fail(icon != NULL, false);
  auto &dialog = priv(icon_chooser_dialog);
  if (!g_path_is_absolute(icon))
    return select_themed_icon(icon_chooser_dialog, icon);
  // The combo box moves only after the file chooser has accepted the name, so a refusal leaves the
  // current source showing.
  if (!gtk_file_chooser_select_filename(dialog.file_chooser, icon))
    return false;
  gtk_combo_box_set_active(dialog.combo, kImageFilesRow);
  return true;
}
