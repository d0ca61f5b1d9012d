/*
 * Shows the emblems of a file as check buttons and writes the user's choice back to it. The
 * buttons are built from the icon theme when the widget is realized, and again when the theme
 * changes or awaited icons have been decoded; every rebuild ends by checking the buttons that
 * match the file. Data runs both ways between the file and the buttons, so a flag marks the time
 * in which the file is being shown and keeps those toggles from being stored.
 */
#include "app/dialogs/lorvan-emblem-chooser.h"

#include <algorithm>

#include "app/core/lorvan-file.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-icon-names.h"
#include "widgets/zov-dialog-layout.h"
#include "widgets/zov-wrap-table.h"

constexpr int kEmblemSize = 48;
constexpr int kLabelSpacing = 2;
// Each button carries the name of its emblem under this key, since its label may show a translated
// or shortened one.
constexpr const char *kEmblemKey = "lorvan-emblem";
constexpr std::string_view kEmblemPrefix = "emblem-";

// The program puts these on a file by itself.
constexpr std::string_view kAutomaticEmblems[] = {"emblem-symbolic-link", "emblem-noread", "emblem-nowrite",
                                                  "emblem-desktop"};

struct LorvanEmblemChooserPrivate {
  Ref<LorvanFile> file;
  Connection file_changed;
  bool showing_file = false;  // so the buttons are not being toggled by the user

  Ref<GtkIconTheme> theme;  // while realized
  Connection theme_changed;
  Connection icons_decoded;  // while the files of some emblems are being decoded

  Ref<GtkSizeGroup> size_group = adopt(gtk_size_group_new(GTK_SIZE_GROUP_BOTH));
  GtkWidget *table;
};

ZOV_DEFINE_TYPE(LorvanEmblemChooser, lorvan_emblem_chooser, GTK_TYPE_SCROLLED_WINDOW)

static List<GtkToggleButton *> buttons_of(LorvanEmblemChooser *self) {
  return List<GtkToggleButton *>::adopt(gtk_container_get_children(GTK_CONTAINER(priv(self).table)));
}

static const char *emblem_of(GtkToggleButton *button) {
  return attached<char>(button, kEmblemKey);
}

// Setting a button emits "toggled" if its state changes, which leads to store_emblems(). Without
// the flag, a half-updated row of buttons would be written to the file.
static void show_file(LorvanEmblemChooser *self) {
  auto &chooser = priv(self);
  if (!chooser.file)
    return;
  Strings emblems = lorvan_file_get_emblem_names(chooser.file);
  chooser.showing_file = true;
  for (GtkToggleButton *button : buttons_of(self))
    gtk_toggle_button_set_active(button, std::ranges::count(emblems, emblem_of(button)) > 0);
  chooser.showing_file = false;
}

// Starts from the names the file has and updates those that have a button. With the names a and x,
// buttons for a and b, and only b checked, the result is x and b.
static void store_emblems(LorvanEmblemChooser *self) {
  auto &chooser = priv(self);
  if (!chooser.file || chooser.showing_file)
    return;
  // Those without a button, which another theme has, are kept.
  Strings emblems = lorvan_file_get_emblem_names(chooser.file);
  for (GtkToggleButton *button : buttons_of(self)) {
    // Erased even if the button is checked, so that appending it below cannot make a duplicate.
    std::erase(emblems, emblem_of(button));
    if (gtk_toggle_button_get_active(button))
      emblems.push_back(emblem_of(button));
  }
  lorvan_file_set_emblem_names(chooser.file, emblems);
}

static void build_buttons(LorvanEmblemChooser *self);

// Adds a button only if the icon is at hand. If it is still being decoded, the rebuild on
// "decoded" calls this again.
static void add_button(LorvanEmblemChooser *self, const std::string &emblem) {
  auto &chooser = priv(self);
  auto info =
      own(gtk_icon_theme_lookup_icon(chooser.theme, emblem.c_str(), kEmblemSize, GtkIconLookupFlags(0)));
  // An emblem that the user's own icon folders add is decoded apart; its button comes once it is.
  bool awaited = false;
  auto icon = info ? zov_icon_info_load_icon(info.get(), kEmblemSize, kEmblemSize, &awaited) : nullptr;
  // One connection serves all awaited emblems, since the handler rebuilds every button.
  if (awaited && !chooser.icons_decoded)
    chooser.icons_decoded = connect(zov_icon_decoder(), "decoded", [self] { build_buttons(self); });
  if (!icon)
    return;
  // Without a display name the label is the icon name less its prefix: "emblem-important" gives
  // "important". A name without the prefix is used whole.
  const char *name = gtk_icon_info_get_display_name(info.get());
  if (!name)
    name = emblem.c_str() + (emblem.starts_with(kEmblemPrefix) ? kEmblemPrefix.size() : 0);

  GtkWidget *face = zov_vbox_new(kLabelSpacing);
  zov_box_add_expanding(face, gtk_image_new_from_pixbuf(icon));
  zov_box_add(face, gtk_label_new(name));
  // Gives all faces the same width and height, so that the buttons line up in the table.
  gtk_size_group_add_widget(chooser.size_group, face);

  GtkWidget *button = gtk_widget_new(GTK_TYPE_CHECK_BUTTON, "can-focus", FALSE, "child", face, nullptr);
  // The button owns this copy of the name and frees it when it goes.
  g_object_set_data_full(G_OBJECT(button), kEmblemKey, g_strdup(emblem.c_str()), g_free);
  connect_for_life(button, "toggled", [self] { store_emblems(self); });
  gtk_widget_show_all(button);
  gtk_container_add(GTK_CONTAINER(chooser.table), button);
}

// GTK hands out a new list of the children, so destroying them during the walk does not disturb
// it.
static void remove_buttons(LorvanEmblemChooser *self) {
  for (GtkToggleButton *button : buttons_of(self))
    gtk_widget_destroy(GTK_WIDGET(button));
}

static void build_buttons(LorvanEmblemChooser *self) {
  remove_buttons(self);
  // Cleared before the loop, because add_button() connects only when there is no connection yet
  // and may need one again.
  priv(self).icons_decoded = {};
  for (const std::string &emblem : zov_icon_theme_list_icons(priv(self).theme, "Emblems")) {
    if (std::ranges::count(kAutomaticEmblems, emblem) == 0)
      add_button(self, emblem);
  }
  // New buttons start unchecked, so the emblems of the file have to be shown again.
  show_file(self);
}

// The theme belongs to the screen, which is why the buttons wait until the widget is realized. The
// parent is called first here, and last in unrealize().
static void realize(LorvanEmblemChooser *self) {
  GTK_WIDGET_CLASS(lorvan_emblem_chooser_parent_class)->realize(GTK_WIDGET(self));
  auto &chooser = priv(self);
  chooser.theme = retain(gtk_icon_theme_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(self))));
  build_buttons(self);
  chooser.theme_changed = connect(chooser.theme, "changed", [self] { build_buttons(self); });
}

static void unrealize(LorvanEmblemChooser *self) {
  remove_buttons(self);
  priv(self).theme_changed.disconnect();
  priv(self).theme = nullptr;
  GTK_WIDGET_CLASS(lorvan_emblem_chooser_parent_class)->unrealize(GTK_WIDGET(self));
}

// The early return makes it harmless to set the same file twice. With null the buttons keep their
// state, but store_emblems() then has nothing to write to.
static void set_file(LorvanEmblemChooser *self, LorvanFile *file) {
  auto &chooser = priv(self);
  if (chooser.file == file)
    return;
  chooser.file = retain(file);
  chooser.file_changed = file ? connect(file, "changed", [self] { show_file(self); }) : Connection();
  show_file(self);
}

// May run more than once, as GObject allows; the second time the file is already null and
// set_file() returns at once.
static void dispose(LorvanEmblemChooser *self) {
  set_file(self, nullptr);
  G_OBJECT_CLASS(lorvan_emblem_chooser_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_emblem_chooser_class_init(LorvanEmblemChooserClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  GTK_WIDGET_CLASS(klass)->realize = slot<realize>;
  GTK_WIDGET_CLASS(klass)->unrealize = slot<unrealize>;
  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanEmblemChooser *self) { return priv(self).file; }, set_file);
}

static void lorvan_emblem_chooser_init(LorvanEmblemChooser *self) {
  GtkScrolledWindow *scroller = GTK_SCROLLED_WINDOW(self);
  // Null makes the scrolled window create adjustments of its own.
  gtk_scrolled_window_set_hadjustment(scroller, nullptr);
  gtk_scrolled_window_set_vadjustment(scroller, nullptr);
  // There is no horizontal scrolling, so the table has to fit its buttons into the width and only
  // grows downwards.
  gtk_scrolled_window_set_policy(scroller, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);

  GtkWidget *table = priv(self).table = zov_wrap_table_new(true);
  gtk_container_set_border_width(GTK_CONTAINER(table), kRowSpacing);
  GtkWidget *viewport =
      gtk_widget_new(GTK_TYPE_VIEWPORT, "shadow-type", GTK_SHADOW_NONE, "child", table, nullptr);
  gtk_container_add(GTK_CONTAINER(self), viewport);
  gtk_widget_show_all(viewport);
}

GtkWidget *lorvan_emblem_chooser_new() {
  return gtk_widget_new(lorvan_emblem_chooser_get_type(), nullptr);
}
