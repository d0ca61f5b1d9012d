#include "app/views/lorvan-column-editor.h"

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-preferences.h"
#include "app/views/lorvan-column-model.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "widgets/zov-dialog-layout.h"

struct LorvanColumnEditorPrivate {
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
  Ref<LorvanColumnModel> columns = lorvan_column_model_get_default();
  Connections connections;

  GtkTreeSelection *selection;
  GtkWidget *up_button;
  GtkWidget *down_button;
  GtkWidget *show_button;
  GtkWidget *hide_button;
};

ZOV_DEFINE_TYPE(LorvanColumnEditor, lorvan_column_editor, lorvan_abstract_dialog_get_type())

static GtkTreeModel *model_of(LorvanColumnEditor *self) {
  return GTK_TREE_MODEL(priv(self).columns.get());
}

static std::optional<int> selected_position(LorvanColumnEditor *self) {
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(priv(self).selection, nullptr, &iter))
    return std::nullopt;
  return zov_tree_path_get_row(own(gtk_tree_model_get_path(model_of(self), &iter)).get());
}

static void update_buttons(LorvanColumnEditor *self) {
  auto &editor = priv(self);
  auto position = selected_position(self);
  LorvanColumn column =
      position ? lorvan_column_model_get_column_order(editor.columns)[*position] : LORVAN_COLUMN_NAME;
  bool visible = lorvan_column_model_get_column_visible(editor.columns, column);
  gtk_widget_set_sensitive(editor.up_button, position && *position > 0);
  gtk_widget_set_sensitive(editor.down_button, position && *position + 1 < kShowableColumns);
  gtk_widget_set_sensitive(editor.show_button, !visible);
  gtk_widget_set_sensitive(editor.hide_button, visible && column != LORVAN_COLUMN_NAME);
}

static void move_selected(LorvanColumnEditor *self, int step) {
  auto position = selected_position(self);
  GtkTreeIter from, to;
  if (position && gtk_tree_model_iter_nth_child(model_of(self), &from, nullptr, *position) &&
      *position + step >= 0 && gtk_tree_model_iter_nth_child(model_of(self), &to, nullptr, *position + step))
    lorvan_column_model_exchange(priv(self).columns, &from, &to);
}

static void toggle(LorvanColumnEditor *self, GtkTreeIter *iter) {
  LorvanColumnModel *columns = priv(self).columns;
  LorvanColumn column = lorvan_column_model_get_column_for_iter(columns, iter);
  lorvan_column_model_set_column_visible(columns, column,
                                         !lorvan_column_model_get_column_visible(columns, column));
}

static void toggle_selected(LorvanColumnEditor *self) {
  if (GtkTreeIter iter; gtk_tree_selection_get_selected(priv(self).selection, nullptr, &iter))
    toggle(self, &iter);
}

static void use_defaults(LorvanColumnEditor *self) {
  lorvan_column_model_reset(priv(self).columns);
  gtk_tree_selection_unselect_all(priv(self).selection);
}

static GtkWidget *build_list(LorvanColumnEditor *self) {
  GtkTreeView *list = GTK_TREE_VIEW(gtk_tree_view_new_with_model(model_of(self)));
  gtk_tree_view_set_headers_visible(list, FALSE);
  priv(self).selection = gtk_tree_view_get_selection(list);

  GtkCellRenderer *check = gtk_cell_renderer_toggle_new();
  gtk_tree_view_insert_column_with_attributes(list, -1, nullptr, check, "active",
                                              LORVAN_COLUMN_MODEL_COLUMN_VISIBLE, "activatable",
                                              LORVAN_COLUMN_MODEL_COLUMN_MUTABLE, nullptr);
  gtk_tree_view_insert_column_with_attributes(list, -1, nullptr, gtk_cell_renderer_text_new(), "text",
                                              LORVAN_COLUMN_MODEL_COLUMN_NAME, nullptr);
  connect_for_life(check, "toggled", [self](const char *path) {
    if (GtkTreeIter iter; gtk_tree_model_get_iter_from_string(model_of(self), &iter, path))
      toggle(self, &iter);
  });

  return gtk_widget_new(GTK_TYPE_SCROLLED_WINDOW, "hscrollbar-policy", GTK_POLICY_AUTOMATIC,
                        "vscrollbar-policy", GTK_POLICY_AUTOMATIC, "shadow-type", GTK_SHADOW_IN, "child",
                        list, nullptr);
}

static GtkWidget *build_buttons(LorvanColumnEditor *self) {
  GtkWidget *box = zov_vbox_new(kRowSpacing);
  auto add_button = [box](const char *label, const char *stock_id, auto clicked) {
    GtkWidget *button = zov_box_add(box, gtk_button_new_with_mnemonic(label));
    if (stock_id)
      gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(stock_id, GTK_ICON_SIZE_BUTTON));
    connect_for_life(button, "clicked", clicked);
    return button;
  };

  auto &editor = priv(self);
  editor.up_button = add_button(_("Move _Up"), GTK_STOCK_GO_UP, [self] { move_selected(self, -1); });
  editor.down_button = add_button(_("Move Dow_n"), GTK_STOCK_GO_DOWN, [self] { move_selected(self, 1); });
  editor.show_button = add_button(_("_Show"), nullptr, [self] { toggle_selected(self); });
  editor.hide_button = add_button(_("Hi_de"), nullptr, [self] { toggle_selected(self); });
  zov_box_add(box, gtk_hseparator_new());
  add_button(_("Use De_fault"), nullptr, [self] { use_defaults(self); });
  return box;
}

static void build_visible_columns(LorvanColumnEditor *self, GtkWidget *box) {
  GtkWidget *form = zov_box_add_section(box, _("Visible Columns"));
  zov_form_add_wide(
      form, zov_label_new(_("Choose the order of information to appear in the\ndetailed list view.")));
  GtkWidget *row = zov_form_add_wide(form, zov_hbox_new(kRowSpacing));
  zov_box_add_expanding(row, build_list(self));
  zov_box_add(row, build_buttons(self));
}

static void build_column_sizing(LorvanColumnEditor *self, GtkWidget *box) {
  GtkWidget *form = zov_box_add_section(box, _("Column Sizing"));
  GtkWidget *label =
      zov_form_add_wide(form, zov_label_new(_("By default columns will be automatically expanded if\n"
                                              "needed to ensure the text is fully visible. If you dis-\n"
                                              "able this behavior below the file manager will always\n"
                                              "use the user defined column widths.")));
  GtkWidget *check = zov_form_add_wide(
      form, gtk_check_button_new_with_mnemonic(_("Automatically _expand columns as needed")));
  zov_mutual_binding_new_negated(priv(self).preferences, "last-details-view-fixed-columns", check, "active");
  zov_label_describe(label, check);
}

// Help is no response, which would end the dialog's run.
static void build_action_area(LorvanColumnEditor *self) {
  GtkDialog *dialog = GTK_DIALOG(self);
  gtk_dialog_add_button(dialog, GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_CLOSE);

  GtkWidget *area = zov_dialog_get_action_area(dialog);
  GtkWidget *help = zov_box_add(area, gtk_button_new_from_stock(GTK_STOCK_HELP));
  gtk_button_box_set_child_secondary(GTK_BUTTON_BOX(area), help, TRUE);
  gtk_widget_show(help);
  connect_for_life(help, "clicked", [self] {
    lorvan_dialogs_show_help(self, "the-file-manager-window", "visible-columns-in-the-detailed-list-view");
  });
}

static void dispose(LorvanColumnEditor *self) {
  priv(self).connections.clear();
  G_OBJECT_CLASS(lorvan_column_editor_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_column_editor_class_init(LorvanColumnEditorClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
}

static void lorvan_column_editor_init(LorvanColumnEditor *self) {
  g_object_set(self, "title", _("Configure Columns in the Detailed List View"), "resizable", FALSE,
               "has-separator", FALSE, nullptr);
  build_action_area(self);
  GtkWidget *box =
      zov_box_add_expanding(zov_dialog_get_vbox(GTK_DIALOG(self)), zov_vbox_new(kRowSpacing, kRowSpacing));
  build_visible_columns(self, box);
  build_column_sizing(self, box);
  gtk_widget_show_all(box);

  auto &editor = priv(self);
  auto update = [self] { update_buttons(self); };
  editor.connections.add(editor.selection, "changed", update);
  editor.connections.add_after(editor.columns, "row-changed", update);
  editor.connections.add_after(editor.columns, "rows-reordered", update);
  gtk_tree_selection_select_path(editor.selection, own(gtk_tree_path_new_first()).get());
  gtk_widget_grab_focus(GTK_WIDGET(gtk_tree_selection_get_tree_view(editor.selection)));
}

void lorvan_show_column_editor(gpointer parent) {
  lorvan_dialogs_run_once(parent, gtk_widget_new(lorvan_column_editor_get_type(), nullptr));
}
