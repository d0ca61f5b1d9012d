#include "plugins/custom-actions/lorvan-uca-chooser.h"

#include "plugins/custom-actions/lorvan-uca-editor.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-manual.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-launch.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-error-dialog.h"

constexpr int kSpacing = 3;
constexpr int kBorder = 6;
constexpr int kIconPadding = 2;
constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 350;

struct LorvanUcaChooserPrivate {
  Ref<LorvanUcaModel> model = lorvan_uca_model_get_default();
  GtkTreeSelection *selection;
  GtkWidget *edit_button;
  GtkWidget *delete_button;
  GtkWidget *up_button;
  GtkWidget *down_button;
  Connections connections;
};

LORVANX_DEFINE_TYPE(LorvanUcaChooser, lorvan_uca_chooser, GTK_TYPE_DIALOG)

static GtkTreeModel *rows_of(LorvanUcaChooser *self) {
  return GTK_TREE_MODEL(priv(self).model.get());
}

static Owned<GtkTreePath> selected_path(LorvanUcaChooser *self) {
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(priv(self).selection, nullptr, &iter))
    return nullptr;
  return own(gtk_tree_model_get_path(rows_of(self), &iter));
}

// Another window's chooser may move or delete the row while this one waits for an answer.
static Owned<GtkTreeRowReference> selected_row(LorvanUcaChooser *self) {
  auto path = selected_path(self);
  return own(path ? gtk_tree_row_reference_new(rows_of(self), path.get()) : nullptr);
}

// The row `offset` rows below the selected one, if there is such a row.
static std::optional<GtkTreeIter> row_near_selection(LorvanUcaChooser *self, int offset) {
  auto path = selected_path(self);
  int position = path ? zov_tree_path_get_row(path.get()) + offset : -1;
  GtkTreeIter iter;
  if (position < 0 || !gtk_tree_model_iter_nth_child(rows_of(self), &iter, nullptr, position))
    return std::nullopt;
  return iter;
}

static void lorvan_uca_chooser_selection_changed(LorvanUcaChooser *self) {
  auto &chooser = priv(self);
  for (auto [button, offset] : {std::pair{chooser.edit_button, 0},
                                {chooser.delete_button, 0},
                                {chooser.up_button, -1},
                                {chooser.down_button, 1}})
    gtk_widget_set_sensitive(button, row_near_selection(self, offset).has_value());
}

static void lorvan_uca_chooser_save(LorvanUcaChooser *self) {
  Owned<GError> error;
  if (!lorvan_uca_model_save(priv(self).model, out(error)))
    zov_error_dialog_run(GTK_WINDOW(self), _("Failed to save actions to disk."), error.get());
}

static void lorvan_uca_chooser_exchange(LorvanUcaChooser *self, int offset) {
  auto selected = row_near_selection(self, 0);
  auto neighbour = row_near_selection(self, offset);
  if (!selected || !neighbour)
    return;
  lorvan_uca_model_exchange(priv(self).model, &*selected, &*neighbour);
  lorvan_uca_chooser_save(self);
}

static void lorvan_uca_chooser_up_clicked(LorvanUcaChooser *self) {
  lorvan_uca_chooser_exchange(self, -1);
}

static void lorvan_uca_chooser_down_clicked(LorvanUcaChooser *self) {
  lorvan_uca_chooser_exchange(self, 1);
}

static bool confirm_deletion(LorvanUcaChooser *self, const std::string &name) {
  auto question = retain(gtk_message_dialog_new(
      GTK_WINDOW(self), GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, _("Are you sure that you want to delete\naction \"%s\"?"),
      zov_str_cap_shown(name).c_str()));
  g_object_set(question, "secondary-text", _("If you delete a custom action, it is permanently lost."),
               nullptr);
  zov_message_dialog_set_up_texts(question);
  GtkDialog *dialog = GTK_DIALOG(question.get());
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_DELETE, GTK_RESPONSE_YES,
                         nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_YES);
  bool confirmed = gtk_dialog_run(dialog) == GTK_RESPONSE_YES;
  gtk_widget_destroy(question);
  return confirmed;
}

static void lorvan_uca_chooser_delete_clicked(LorvanUcaChooser *self) {
  auto row = selected_row(self);
  auto iter = lorvan_uca_model_find_row(row.get());
  if (!iter ||
      !confirm_deletion(self, get_cell<std::string>(rows_of(self), &*iter, LORVAN_UCA_MODEL_COLUMN_NAME)))
    return;
  if (auto still_there = lorvan_uca_model_find_row(row.get())) {
    lorvan_uca_model_remove(priv(self).model, &*still_there);
    lorvan_uca_chooser_save(self);
  }
}

static void lorvan_uca_chooser_open_editor(LorvanUcaChooser *self, bool edit) {
  LorvanUcaModel *model = priv(self).model;
  auto window = retain(lorvan_uca_editor_new(GTK_WINDOW(self), edit ? _("Edit Action") : _("Create Action")));
  LorvanUcaEditor *editor = LORVAN_UCA_EDITOR(window);
  auto row = edit ? selected_row(self) : nullptr;
  if (auto iter = lorvan_uca_model_find_row(row.get()))
    lorvan_uca_editor_load(editor, model, &*iter);

  if (gtk_dialog_run(GTK_DIALOG(editor)) == GTK_RESPONSE_OK) {
    // An action that was deleted meanwhile comes back: the user has just said that it is wanted.
    auto iter = lorvan_uca_model_find_row(row.get());
    if (!iter)
      lorvan_uca_model_append(model, &iter.emplace());
    lorvan_uca_editor_save(editor, model, &*iter);
    gtk_widget_hide(window);
    lorvan_uca_chooser_save(self);
  }
  gtk_widget_destroy(window);
}

static void lorvan_uca_chooser_add_clicked(LorvanUcaChooser *self) {
  lorvan_uca_chooser_open_editor(self, false);
}

static void lorvan_uca_chooser_edit_clicked(LorvanUcaChooser *self) {
  lorvan_uca_chooser_open_editor(self, true);
}

static GtkWidget *build_header() {
  GtkWidget *row = zov_hbox_new(kSpacing, kBorder);
  zov_box_add(row, gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND));
  zov_box_add_expanding(row, zov_label_new(_("You can configure custom actions that will appear in the\n"
                                             "file managers context menus for certain kinds of files.")));
  return row;
}

static GtkTreeViewColumn *build_column() {
  GtkTreeViewColumn *column = gtk_tree_view_column_new();
  gtk_tree_view_column_set_expand(column, TRUE);

  GtkCellRenderer *icon = gtk_cell_renderer_pixbuf_new();
  g_object_set(icon, "stock-size", GTK_ICON_SIZE_DND, "xpad", kIconPadding, "ypad", kIconPadding, nullptr);
  gtk_tree_view_column_pack_start(column, icon, FALSE);
  gtk_tree_view_column_add_attribute(column, icon, "stock-id", LORVAN_UCA_MODEL_COLUMN_STOCK_ID);

  GtkCellRenderer *text = gtk_cell_renderer_text_new();
  gtk_tree_view_column_pack_start(column, text, TRUE);
  gtk_tree_view_column_add_attribute(column, text, "markup", LORVAN_UCA_MODEL_COLUMN_ABSTRACT);
  return column;
}

static GtkWidget *build_list(LorvanUcaChooser *self) {
  GtkWidget *view = gtk_widget_new(GTK_TYPE_TREE_VIEW, "model", rows_of(self), "headers-visible", FALSE,
                                   "rules-hint", TRUE, nullptr);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), build_column());
  connect_for_life(view, "row-activated", [self] { lorvan_uca_chooser_edit_clicked(self); });
  priv(self).selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  return zov_scroller_new(view);
}

static GtkWidget *build_buttons(LorvanUcaChooser *self) {
  GtkWidget *box = zov_vbox_new(kSpacing);
  auto add_button = [&](const char *stock_id, const char *tooltip, void (*clicked)(LorvanUcaChooser *)) {
    GtkWidget *image = gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_BUTTON);
    GtkWidget *button = gtk_widget_new(GTK_TYPE_BUTTON, "child", image, "tooltip-text", tooltip, nullptr);
    connect_for_life(button, "clicked", [self, clicked] { clicked(self); });
    return zov_box_add(box, button);
  };

  auto &chooser = priv(self);
  add_button(GTK_STOCK_ADD, _("Add a new custom action."), lorvan_uca_chooser_add_clicked);
  chooser.edit_button =
      add_button(GTK_STOCK_EDIT, _("Edit the currently selected action."), lorvan_uca_chooser_edit_clicked);
  chooser.delete_button = add_button(GTK_STOCK_DELETE, _("Delete the currently selected action."),
                                     lorvan_uca_chooser_delete_clicked);
  chooser.up_button = add_button(GTK_STOCK_GO_UP, _("Move the currently selected action up by one row."),
                                 lorvan_uca_chooser_up_clicked);
  chooser.down_button =
      add_button(GTK_STOCK_GO_DOWN, _("Move the currently selected action down by one row."),
                 lorvan_uca_chooser_down_clicked);
  return box;
}

static void show_help(LorvanUcaChooser *self) {
  auto uri = zov_manual_page_uri("advanced-topics");
  if (!uri)
    return;
  *uri += "#custom-actions";
  Owned<GError> error;
  if (!lorvan_vfs_mime_open_URI_as(uri->c_str(), gtk_window_get_screen(GTK_WINDOW(self)), "WebBrowser",
                                   out(error)))
    zov_error_dialog_run(GTK_WINDOW(self), _("Failed to open the manual"), error.get());
}

static void respond(LorvanUcaChooser *self, int response) {
  if (response == GTK_RESPONSE_CLOSE)
    gtk_widget_destroy(GTK_WIDGET(self));
  else if (response == GTK_RESPONSE_HELP)
    show_help(self);
}

static void escape_pressed(GtkDialog *dialog) {
  gtk_dialog_response(dialog, GTK_RESPONSE_CLOSE);
}

static void dispose(LorvanUcaChooser *self) {
  priv(self).connections.clear();
  G_OBJECT_CLASS(lorvan_uca_chooser_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_uca_chooser_class_init(LorvanUcaChooserClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;
  GTK_DIALOG_CLASS(klass)->close = escape_pressed;
}

static void lorvan_uca_chooser_init(LorvanUcaChooser *self) {
  GtkDialog *dialog = GTK_DIALOG(self);
  g_object_set(self, "title", _("Custom Actions"), "has-separator", FALSE, "destroy-with-parent", TRUE,
               "default-width", kDefaultWidth, "default-height", kDefaultHeight, nullptr);
  gtk_dialog_add_buttons(dialog, GTK_STOCK_HELP, GTK_RESPONSE_HELP, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE,
                         nullptr);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);

  GtkWidget *content = zov_dialog_get_vbox(dialog);
  zov_box_add(content, build_header());
  GtkWidget *main_row = zov_box_add_expanding(content, zov_hbox_new(kSpacing, kBorder));
  zov_box_add_expanding(main_row, build_list(self));
  zov_box_add(main_row, build_buttons(self));
  gtk_widget_show_all(content);

  // Whether the selected row can move also depends on the rows around it.
  auto &chooser = priv(self);
  auto update_buttons = [self] { lorvan_uca_chooser_selection_changed(self); };
  chooser.connections.add(chooser.selection, "changed", update_buttons);
  for (const char *change : {"row-inserted", "row-deleted", "rows-reordered"})
    chooser.connections.add_after(chooser.model, change, update_buttons);
  update_buttons();
}

GtkWidget *lorvan_uca_chooser_new(GtkWindow *parent) {
  return gtk_widget_new(lorvan_uca_chooser_get_type(), "transient-for", parent, nullptr);
}
