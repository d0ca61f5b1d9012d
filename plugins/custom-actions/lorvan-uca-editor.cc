/*
 * Builds the two pages of the dialog and moves one action between a row of the model and the
 * fields. The pages are built while the dialog is initialised, so loading and saving can count on
 * all the widgets being there. Loading fills the fields and remembers each text; saving reads them
 * back and replaces the row as a whole. The icon has no entry of its own: its name hangs on the
 * icon button, and lorvan_uca_editor_set_icon_name keeps that name and the drawn picture in step.
 */
#include "plugins/custom-actions/lorvan-uca-editor.h"

#include <map>

#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "util/zov-pixbuf.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-icon-chooser-dialog.h"
#include "widgets/zov-program-chooser.h"

// Both the size asked of the theme and the decoder, and the limit to which a larger picture is
// scaled down.
constexpr int kIconSize = 48;
constexpr int kNotebookBorder = 6;
constexpr int kGapHeight = 12;
constexpr int kIndent = 18;
constexpr int kKindsPerColumn = 3;
// Under this key the icon button owns a copy of the icon's name. It is the only record of the
// chosen icon, and what is saved.
constexpr char kIconNameKey[] = "lorvan-uca-icon-name";

// Column by column.
constexpr std::pair<LorvanUcaTypes, const char *> kKinds[] = {
    {LORVAN_UCA_TYPE_DIRECTORIES, N_("_Directories")}, {LORVAN_UCA_TYPE_AUDIO_FILES, N_("_Audio Files")},
    {LORVAN_UCA_TYPE_IMAGE_FILES, N_("_Image Files")}, {LORVAN_UCA_TYPE_TEXT_FILES, N_("_Text Files")},
    {LORVAN_UCA_TYPE_VIDEO_FILES, N_("_Video Files")}, {LORVAN_UCA_TYPE_OTHER_FILES, N_("_Other Files")},
};

constexpr std::pair<const char *, const char *> kLegend[] = {
    {"%f", N_("the path to the first selected file")},
    {"%F", N_("the paths to all selected files")},
    {"%d", N_("directory containing the file that is passed in %f")},
    {"%D", N_("directories containing the files that are passed in %F")},
    {"%n", N_("the first selected filename (without path)")},
    {"%N", N_("the selected filenames (without paths)")},
};

// The widgets belong to the dialog, and these pointers only borrow them. They are set while the
// pages are built.
struct LorvanUcaEditorPrivate {
  GtkEntry *name_entry;
  GtkEntry *description_entry;
  GtkEntry *command_entry;
  GtkEntry *patterns_entry;
  GtkWidget *icon_button;
  Connection icons_decoded;  // while the image file of the icon is being decoded
  // In the order of kKinds. While the grid is built, the number of buttons so far gives the place
  // of the next one.
  std::vector<std::pair<LorvanUcaTypes, GtkToggleButton *>> kind_buttons;

  // Each loaded text, and what its entry then held: less than the text when that is too long for an entry.
  std::map<GtkEntry *, std::pair<std::string, std::string>> loaded;
};

LORVANX_DEFINE_TYPE(LorvanUcaEditor, lorvan_uca_editor, GTK_TYPE_DIALOG)

// Drawn for an image file until it is decoded.
constexpr char kImageFileStandIn[] = "image-x-generic";

// An image file is decoded apart; until it is, and while it may yet be, the stand-in is drawn.
static Ref<GdkPixbuf> load_icon(LorvanUcaEditor *self, const char *name, bool &awaited) {
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_window_get_screen(GTK_WINDOW(self)));
  // Tells the caller whether to try again after the next decoding. It stays false for a picture
  // that is ready and for one that will not come.
  awaited = false;
  Ref<GdkPixbuf> icon;
  if (!g_path_is_absolute(name)) {
    // A theme icon that the user's own icon folders give is decoded apart too.
    icon = zov_icon_theme_load_icon(theme, name, kIconSize, GTK_ICON_LOOKUP_USE_BUILTIN, &awaited);
    if (!icon && awaited)
      icon = zov_icon_theme_load_icon(theme, kImageFileStandIn, kIconSize);
  } else if (zov_icon_decoder_may_decode(name)) {
    icon = zov_icon_decoder_lookup(name, kIconSize, kIconSize);
    if (!icon && !zov_icon_decoder_is_refused(name)) {
      awaited = true;
      icon = zov_icon_theme_load_icon(theme, kImageFileStandIn, kIconSize);
    }
  }
  return icon ? zov_gdk_pixbuf_scale_down(icon, true, kIconSize, kIconSize) : nullptr;
}

// Null while no icon is chosen. The string belongs to the button and lasts until the next name is
// set.
static const char *icon_name_of(LorvanUcaEditor *self) {
  return attached<char>(priv(self).icon_button, kIconNameKey);
}

// Stores the name, draws the picture and, if the picture is still to come, arranges to be called
// again. A null name gives the label instead of a picture, and so does a name for which nothing
// can be drawn; in both cases null is stored, and the action is then saved without an icon.
static void lorvan_uca_editor_set_icon_name(LorvanUcaEditor *self, const char *name) {
  auto &editor = priv(self);
  GtkWidget *button = editor.icon_button;
  bool awaited = false;
  auto icon = name ? load_icon(self, name, awaited) : nullptr;
  g_object_set_data_full(G_OBJECT(button), kIconNameKey, icon ? g_strdup(name) : nullptr, g_free);
  // The handler is not told which file is ready, so it simply sets the stored name again. If that
  // picture is still missing, the new call waits once more; if it has arrived or was refused, an
  // empty connection takes the place of this one.
  editor.icons_decoded = awaited ? connect(zov_icon_decoder(), "decoded",
                                           [self] {
                                             // A copy, since setting the name frees the string
                                             // that the button holds.
                                             std::string awaited_name = icon_name_of(self);
                                             lorvan_uca_editor_set_icon_name(self, awaited_name.c_str());
                                           })
                                 : Connection();

  // A button holds a single child, so the old picture or label has to go before the new one is
  // added.
  if (GtkWidget *old_content = gtk_bin_get_child(GTK_BIN(button)))
    gtk_widget_destroy(old_content);
  gtk_container_add(GTK_CONTAINER(button),
                    icon ? gtk_image_new_from_pixbuf(icon) : gtk_label_new(_("No icon")));
  gtk_widget_show_all(button);
}

// The action's name serves as the title of the chooser, and the present icon as its starting
// point. Without a choice the icon stays as it was.
static void lorvan_uca_editor_icon_clicked(LorvanUcaEditor *self) {
  const char *name = gtk_entry_get_text(priv(self).name_entry);
  if (auto icon =
          zov_icon_chooser_dialog_run(GTK_WINDOW(self), *name ? name : _("Unknown"), icon_name_of(self)))
    lorvan_uca_editor_set_icon_name(self, icon->c_str());
}

// The chosen program replaces the whole command, arguments included. Choosing /usr/bin/gedit gives
// "/usr/bin/gedit %f", which takes one file, so the action is not offered for two or more until
// the user writes a capital code.
static void lorvan_uca_editor_command_clicked(LorvanUcaEditor *self) {
  GtkEntry *entry = priv(self).command_entry;
  if (auto program = zov_program_chooser_run(GTK_WINDOW(self), gtk_entry_get_text(entry)))
    gtk_entry_set_text(entry, (*program + " %f").c_str());
}

// Sets the field as well as returning the widget, so that an entry can be made within the call
// that puts it in the form. Enter in an entry answers the dialog with its default response, which
// is OK.
static GtkWidget *new_entry(GtkEntry *&field, const char *tooltip) {
  field =
      GTK_ENTRY(gtk_widget_new(GTK_TYPE_ENTRY, "activates-default", TRUE, "tooltip-text", tooltip, nullptr));
  return GTK_WIDGET(field);
}

// The entry is made before the row because the mnemonic of its label needs a widget to point to.
// What the tooltip says of capital letters is carried out by lorvan_uca_match_actions.
static void add_command_row(LorvanUcaEditor *self, GtkWidget *form) {
  GtkWidget *entry = new_entry(
      priv(self).command_entry,
      _("The command (including the necessary parameters) to perform the action. See the command parameter "
        "legend below for a list of supported parameter variables, which will be substituted when launching "
        "the command. When upper-case letters (e.g. %F, %D, %N) are used, the action will be applicable even "
        "if more than one item is selected. Else the action will only be applicable if exactly one item is "
        "selected."));
  GtkWidget *browse = gtk_widget_new(
      GTK_TYPE_BUTTON, "child", gtk_image_new_from_stock(GTK_STOCK_OPEN, GTK_ICON_SIZE_MENU), "tooltip-text",
      _("Browse the file system to select an application to use for this action."), nullptr);
  connect_for_life(browse, "clicked", [self] { lorvan_uca_editor_command_clicked(self); });

  GtkWidget *cell = zov_hbox_new(kRowSpacing);
  zov_box_add_expanding(cell, entry);
  zov_box_add(cell, browse);
  zov_form_add_cells(form, zov_mnemonic_label_new(_("_Command:"), entry), cell);
}

static void add_icon_row(LorvanUcaEditor *self, GtkWidget *form) {
  GtkWidget *cell = zov_hbox_new(0);
  GtkWidget *button = priv(self).icon_button = zov_box_add(cell, gtk_button_new());
  gtk_widget_set_tooltip_text(button,
                              _("Click this button to select an icon file that will be displayed in the "
                                "context menu in addition to the action name chosen above."));
  connect_for_life(button, "clicked", [self] { lorvan_uca_editor_icon_clicked(self); });
  // Gives the new button its "No icon" label. The field must be set by then, because the call
  // finds the button through it.
  lorvan_uca_editor_set_icon_name(self, nullptr);
  zov_form_add_cells(form, zov_mnemonic_label_new(_("_Icon:"), button), cell);
}

// Ends a page with a hint, and gives the box that holds its text.
static GtkWidget *add_hint(GtkWidget *form, const char *text) {
  zov_form_add_spacer(form, kGapHeight);
  GtkWidget *row = zov_form_add_wide(form, zov_hbox_new(kRowSpacing));
  GtkWidget *image = zov_box_add(row, gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND));
  // Keeps the picture level with the first line of a text that runs over several lines.
  gtk_misc_set_alignment(GTK_MISC(image), kAlignCenter, kAlignStart);
  GtkWidget *box = zov_box_add_expanding(row, zov_vbox_new(kRowSpacing));
  zov_box_add(box, zov_label_new(text));
  return box;
}

static GtkWidget *new_small_label(const char *text, PangoWeight weight) {
  // The list takes over each attribute inserted into it, so only the list itself has to be
  // released.
  auto attributes = adopt(pango_attr_list_new());
  pango_attr_list_insert(attributes, pango_attr_scale_new(PANGO_SCALE_SMALL));
  pango_attr_list_insert(attributes, pango_attr_weight_new(weight));
  return zov_label_new(text, kAlignStart, attributes);
}

static GtkWidget *build_legend() {
  GtkWidget *legend = zov_form_new(0, 0);
  for (auto [code, meaning] : kLegend)
    zov_form_add_cells(legend, new_small_label(code, PANGO_WEIGHT_BOLD),
                       new_small_label(_(meaning), PANGO_WEIGHT_NORMAL));
  return legend;
}

static GtkWidget *build_basic_page(LorvanUcaEditor *self) {
  auto &editor = priv(self);
  GtkWidget *form = zov_form_new(kDialogBorder, kRowSpacing);
  zov_form_add_control(
      form, _("_Name:"),
      new_entry(editor.name_entry, _("The name of the action that will be displayed in the context menu.")));
  zov_form_add_control(form, _("_Description:"),
                       new_entry(editor.description_entry,
                                 _("The description of the action that will be displayed as tooltip in "
                                   "the statusbar when selecting the item from the context menu.")));
  add_command_row(self, form);
  add_icon_row(self, form);
  GtkWidget *hint =
      add_hint(form, _("The following command parameters will be\nsubstituted when launching the action:"));
  zov_box_add(hint, build_legend());
  return form;
}

// Makes a check button for each kind and records it beside its flag, which is how loading and
// saving go over the kinds without naming them.
static GtkWidget *build_kind_buttons(LorvanUcaEditor *self) {
  GtkWidget *grid =
      gtk_widget_new(GTK_TYPE_TABLE, "homogeneous", TRUE, "column-spacing", kColumnSpacing, nullptr);
  auto &buttons = priv(self).kind_buttons;
  for (auto [kind, label] : kKinds) {
    // The quotient is the column and the remainder the row. With three to a column, the button at
    // index 4 lands in column 1, row 1, and the six kinds fill two columns.
    auto [column, row] = div(int(buttons.size()), kKindsPerColumn);
    GtkWidget *button = gtk_check_button_new_with_mnemonic(_(label));
    // A new action starts out for text files alone. Loading a row sets each button anew, so this
    // default does not leak into an existing action.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), kind == LORVAN_UCA_TYPE_TEXT_FILES);
    gtk_table_attach_defaults(GTK_TABLE(grid), button, column, column + 1, row, row + 1);
    buttons.emplace_back(kind, GTK_TOGGLE_BUTTON(button));
  }
  return gtk_widget_new(GTK_TYPE_ALIGNMENT, "left-padding", kIndent, "child", grid, nullptr);
}

static GtkWidget *build_conditions_page(LorvanUcaEditor *self) {
  GtkWidget *form = zov_form_new(kDialogBorder, kRowSpacing);
  zov_form_add_control(
      form, _("_File Pattern:"),
      new_entry(
          priv(self).patterns_entry,
          _("Enter a list of patterns that will be used to determine whether this action should be "
            "displayed for a selected file. If you specify more than one pattern here, the list items must "
            "be separated with semicolons (e.g. *.txt;*.doc).")));
  // The pattern for a new action, which fits any name. The parser of patterns gives the same for
  // an empty entry, so clearing the field does not hide the action.
  gtk_entry_set_text(priv(self).patterns_entry, "*");
  zov_form_add_spacer(form, 0);
  zov_form_add_wide(form, zov_label_new(_("Appears if selection contains:")));
  zov_form_add_wide(form, build_kind_buttons(self));
  add_hint(form, _("This page lists the conditions under which the\n"
                   "action will appear in the file managers context\n"
                   "menus. The file patterns are specified as a list\n"
                   "of simple file patterns separated by semicolons\n"
                   "(e.g. *.txt;*.doc). For an action to appear in the\n"
                   "context menu of a file or folder, atleast one of\n"
                   "these patterns must match the name of the file\n"
                   "or folder. Additionally, you can specify that the\n"
                   "action should only appear for certain kinds of\n"
                   "files."));
  return form;
}

static void lorvan_uca_editor_class_init(LorvanUcaEditorClass *) {}

// Puts the whole dialog together except for its title and parent, which lorvan_uca_editor_new
// gives as properties.
static void lorvan_uca_editor_init(LorvanUcaEditor *self) {
  GtkDialog *dialog = GTK_DIALOG(self);
  g_object_set(self, "has-separator", FALSE, "destroy-with-parent", TRUE, "resizable", FALSE, nullptr);
  gtk_dialog_add_buttons(dialog, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK, GTK_RESPONSE_OK,
                         nullptr);
  // Used on desktops that want the buttons the other way round, with OK first.
  gtk_dialog_set_alternative_button_order(dialog, GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, -1);
  gtk_dialog_set_default_response(dialog, GTK_RESPONSE_OK);

  GtkWidget *notebook = gtk_widget_new(GTK_TYPE_NOTEBOOK, "border-width", kNotebookBorder, nullptr);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), build_basic_page(self), gtk_label_new(_("Basic")));
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), build_conditions_page(self),
                           gtk_label_new(_("Appearance Conditions")));
  // Shows the contents only. The dialog itself stays hidden until its user runs or shows it.
  gtk_widget_show_all(zov_box_add_expanding(zov_dialog_get_vbox(dialog), notebook));
  // Works only after the basic page is built, as that is what sets the entry.
  gtk_widget_grab_focus(GTK_WIDGET(priv(self).name_entry));
}

GtkWidget *lorvan_uca_editor_new(GtkWindow *parent, const char *title) {
  return gtk_widget_new(lorvan_uca_editor_get_type(), "transient-for", parent, "title", title, nullptr);
}

// The iter must be a valid row of the model. Everything shown before is overwritten, the defaults
// of a new action included.
void lorvan_uca_editor_load(LorvanUcaEditor *uca_editor, LorvanUcaModel *uca_model, GtkTreeIter *iter) {
  auto &editor = priv(uca_editor);
  GtkTreeModel *model = GTK_TREE_MODEL(uca_model);
  auto types = get_cell<LorvanUcaTypes>(model, iter, LORVAN_UCA_MODEL_COLUMN_TYPES);
  // The kinds are stored as flags in one number, and each button shows its own bit.
  for (auto [kind, button] : editor.kind_buttons)
    gtk_toggle_button_set_active(button, (types & kind) != 0);

  // The model leaves the value of an empty icon unset, which arrives here as no name at all and so
  // draws the label.
  auto icon = get_cell<std::optional<std::string>>(model, iter, LORVAN_UCA_MODEL_COLUMN_ICON);
  lorvan_uca_editor_set_icon_name(uca_editor, c_str(icon));
  for (auto [entry, column] : {std::pair{editor.description_entry, LORVAN_UCA_MODEL_COLUMN_DESCRIPTION},
                               {editor.patterns_entry, LORVAN_UCA_MODEL_COLUMN_PATTERNS},
                               {editor.command_entry, LORVAN_UCA_MODEL_COLUMN_COMMAND},
                               {editor.name_entry, LORVAN_UCA_MODEL_COLUMN_NAME}}) {
    std::string text = get_cell<std::string>(model, iter, column);
    gtk_entry_set_text(entry, text.c_str());
    // Read back at once, because the entry may have kept only the beginning of the text. The pair
    // lets text_of tell a text that was cut from one that was edited.
    editor.loaded[entry] = {text, gtk_entry_get_text(entry)};
  }
}

// What an entry cut off a text is no edit.
static const char *text_of(LorvanUcaEditor *self, GtkEntry *entry) {
  const char *text = gtk_entry_get_text(entry);
  auto loaded = priv(self).loaded.find(entry);
  return loaded != priv(self).loaded.end() && loaded->second.second == text ? loaded->second.first.c_str()
                                                                            : text;
}

void lorvan_uca_editor_save(LorvanUcaEditor *uca_editor, LorvanUcaModel *uca_model, GtkTreeIter *iter) {
  auto &editor = priv(uca_editor);
  // Built up from nothing, so a kind that was unticked is dropped. With no button ticked the
  // action fits no file.
  LorvanUcaTypes types{};
  for (auto [kind, button] : editor.kind_buttons) {
    if (gtk_toggle_button_get_active(button))
      types |= kind;
  }
  // The model makes its own strings from these borrowed texts, and splits the patterns at the
  // semicolons.
  lorvan_uca_model_update(uca_model, iter, text_of(uca_editor, editor.name_entry),
                          text_of(uca_editor, editor.description_entry), icon_name_of(uca_editor),
                          text_of(uca_editor, editor.command_entry),
                          text_of(uca_editor, editor.patterns_entry), types);
}
