/*
 * Builds a notebook of four pages whose controls are bound in both directions to properties of the
 * LorvanPreferences object, so the dialog keeps no copy of a setting and needs no step to apply
 * one. The init function calls one build function for each page, and these make their controls
 * with combo_new and check_new or bind them by hand. A combo box knows only row numbers, so its
 * binding goes through value_to_index and index_to_value, which translate between a row and a
 * preference by the name of the value. The constructor measures and places the finished dialog
 * while it is still hidden.
 */
#include "app/dialogs/lorvan-preferences-dialog.h"

#include <algorithm>

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/core/lorvan-preferences.h"
#include "app/core/lorvan-util.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-names.h"
#include "widgets/zov-dialog-layout.h"

// The slider runs from 0 to this value in steps of kDelayStep, which gives 2000 / 100 = 20 steps.
constexpr double kLongestDelay = 2000;
constexpr double kDelayStep = 100;
constexpr int kDelayIndent = 18;
constexpr int kDelayMarkSpacing = 9;

namespace {

// An entry of a combo box, and the value of the preference that it stands for, by name.
struct Choice {
  // Owned, because date_choices makes its labels at run time. The value beside it is a bare
  // pointer and must point at something that outlives the combo box, such as a literal.
  std::string label;
  const char *value;
};

// The position of an entry is also its row in the combo box, so entries must be appended in this
// order and not change afterwards.
struct Choices {
  std::vector<Choice> entries;
  int otherwise = -1;  // the entry shown for any other value
};

}  // namespace

// The first string is the name of a preference and must match its property exactly. N_ only marks
// the label for translation, because a constant table cannot call gettext; build_behavior_page
// translates it with _ when it makes the check box.
constexpr std::pair<const char *, const char *> kBehaviorChecks[] = {
    {"always-new-window", N_("Always open in _new window")},
    {"in-new-process", N_("Open each window in a new _process")},
    {"rox-backspace", N_("Backspace behaves as in _ROX for URL bar")},
    {"mouseup-menu", N_("Only releasing right mouse button pops _up context menu")},
    {"sane-wheel-zoom", N_("CTRL+MOUSE WHEEL UP _zooms in rather than CTRL+MOUSE WHEEL DOWN")},
};

// Holds a reference to the preferences for as long as the dialog lives; the page builders borrow
// it.
struct LorvanPreferencesDialogPrivate {
  Ref<LorvanPreferences> preferences = lorvan_preferences_get();
};

ZOV_DEFINE_TYPE(LorvanPreferencesDialog, lorvan_preferences_dialog, vusk_titled_dialog_get_type())

static gboolean value_to_index(const GValue *value, GValue *index, gpointer data) {
  // Going through a string lets one function serve string preferences and enum preferences alike,
  // as long as GObject knows a transform for the type. A date style of LORVAN_DATE_STYLE_LONG
  // becomes that name, which is the third entry of date_choices, so the index is 2.
  const auto &choices = *static_cast<Choices *>(data);
  Value name(G_TYPE_STRING);
  g_value_transform(value, name.get());
  auto found = std::ranges::find(choices.entries, value_get<std::string>(name.get()), &Choice::value);
  // A name that is not listed gives `otherwise`. Its default of -1 is what GTK takes as "no active
  // row", so the combo box then shows nothing selected.
  g_value_set_int(index,
                  found != choices.entries.end() ? found - choices.entries.begin() : choices.otherwise);
  return TRUE;
}

// The way back: row 1 of date_choices gives the name LORVAN_DATE_STYLE_SHORT, which is then
// transformed to the type of the preference. The result is FALSE when GObject has no such
// transform.
static gboolean index_to_value(const GValue *index, GValue *value, gpointer data) {
  // A combo box without a selection reports -1. That must not be used as an index, and there is no
  // value to write for it.
  if (g_value_get_int(index) < 0)
    return FALSE;
  Value name(G_TYPE_STRING);
  value_set(name.get(), static_cast<Choices *>(data)->entries[g_value_get_int(index)].value);
  return g_value_transform(name.get(), value);
}

// Makes a combo box with one row for each entry and binds its active row to the preference.
static GtkWidget *combo_new(LorvanPreferences *preferences, const char *preference, Choices choices) {
  GtkWidget *combo = gtk_combo_box_text_new();
  // The rows go in before the binding is made, so that an index set by the binding has a row to
  // select. The loop must also come before `choices` is moved from below.
  for (const Choice &choice : choices.entries)
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), choice.label.c_str());
  // Both converters read the list for as long as the binding exists, which is longer than this
  // call. It therefore moves to the heap, and the callback deletes it when the binding lets go of
  // it.
  zov_mutual_binding_new_full(
      preferences, preference, combo, "active", value_to_index, index_to_value,
      [](gpointer data) { delete static_cast<Choices *>(data); }, new Choices(std::move(choices)));
  return combo;
}

// Without a tooltip the null pointer goes on to GTK, which takes it as "no tooltip".
static GtkWidget *check_new(LorvanPreferences *preferences, const char *preference, const char *label,
                            const char *tooltip = nullptr) {
  GtkWidget *check = gtk_check_button_new_with_mnemonic(label);
  gtk_widget_set_tooltip_text(check, tooltip);
  zov_mutual_binding_new(preferences, preference, check, "active");
  return check;
}

static GtkWidget *page_new() {
  return zov_vbox_new(kDialogBorder, kDialogBorder);
}

// "void" stands in the list as a choice of its own and is also the fallback, so a stored view that
// is not among the first three shows up as "Last Active View".
static Choices view_choices() {
  // The position of the "void" entry below; it has to follow when entries are added before it or
  // reordered.
  constexpr int kLastActive = 3;
  return {{{_("Icon View"), "LorvanIconView"},
           {_("Detailed List View"), "LorvanDetailsView"},
           {_("Compact List View"), "LorvanCompactView"},
           {_("Last Active View"), "void"}},
          kLastActive};
}

// Each label is a sample: the current time written in the style that the entry selects. The
// samples are made once, when the page is built, and do not advance while the dialog is open.
static Choices date_choices() {
  auto now = [](LorvanDateStyle style) { return lorvan_util_format_file_time(time(nullptr), style); };
  return {{{now(LORVAN_DATE_STYLE_SIMPLE), "LORVAN_DATE_STYLE_SIMPLE"},
           {now(LORVAN_DATE_STYLE_SHORT), "LORVAN_DATE_STYLE_SHORT"},
           {now(LORVAN_DATE_STYLE_LONG), "LORVAN_DATE_STYLE_LONG"},
           {now(LORVAN_DATE_STYLE_ISO), "LORVAN_DATE_STYLE_ISO"}}};
}

// Used for two combo boxes. Each call returns a fresh list, because combo_new takes over the one
// it is given.
static Choices icon_size_choices() {
  return {{{_("Very Small"), "LORVAN_ICON_SIZE_SMALLEST"},
           {_("Smaller"), "LORVAN_ICON_SIZE_SMALLER"},
           {_("Small"), "LORVAN_ICON_SIZE_SMALL"},
           {_("Normal"), "LORVAN_ICON_SIZE_NORMAL"},
           {_("Large"), "LORVAN_ICON_SIZE_LARGE"},
           {_("Larger"), "LORVAN_ICON_SIZE_LARGER"},
           {_("Very Large"), "LORVAN_ICON_SIZE_LARGEST"}}};
}

static Choices recursion_choices() {
  return {{{_("Ask everytime"), "LORVAN_RECURSIVE_PERMISSIONS_ASK"},
           {_("Apply to Folder Only"), "LORVAN_RECURSIVE_PERMISSIONS_NEVER"},
           {_("Apply to Folder and Contents"), "LORVAN_RECURSIVE_PERMISSIONS_ALWAYS"}}};
}

static GtkWidget *build_display_page(LorvanPreferences *preferences) {
  GtkWidget *page = page_new();

  GtkWidget *form = zov_box_add_section(page, _("Default View"));
  zov_form_add_control(form, _("View _new folders using:"),
                       combo_new(preferences, "default-view", view_choices()));
  zov_form_add_wide(form,
                    check_new(preferences, "misc-folders-first", _("Sort _folders before files"),
                              _("Select this option to list folders before files when you sort a folder.")));

  form = zov_box_add_section(page, _("Icon View"));
  zov_form_add_wide(form, check_new(preferences, "misc-text-beside-icons", _("_Text beside icons"),
                                    _("Select this option to place the icon captions for items beside the "
                                      "icon rather than below the icon.")));

  form = zov_box_add_section(page, _("Date"));
  zov_form_add_control(form, _("_Format:"), combo_new(preferences, "misc-date-style", date_choices()));
  return page;
}

static GtkWidget *build_side_pane_page(LorvanPreferences *preferences) {
  GtkWidget *page = page_new();

  GtkWidget *form = zov_box_add_section(page, _("Shortcuts Pane"));
  zov_form_add_control(form, _("_Icon Size:"),
                       combo_new(preferences, "shortcuts-icon-size", icon_size_choices()));
  zov_form_add_wide(form,
                    check_new(preferences, "shortcuts-icon-emblems", _("Show Icon _Emblems"),
                              _("Select this option to display icon emblems in the shortcuts pane for all "
                                "folders for which emblems have been defined in the folders properties "
                                "dialog.")));

  form = zov_box_add_section(page, _("Tree Pane"));
  zov_form_add_control(form, _("Icon _Size:"), combo_new(preferences, "tree-icon-size", icon_size_choices()));
  zov_form_add_wide(form, check_new(preferences, "tree-icon-emblems", _("Show Icon E_mblems"),
                                    _("Select this option to display icon emblems in the tree pane for all "
                                      "folders for which emblems have been defined in the folders properties "
                                      "dialog.")));
  return page;
}

// The box is homogeneous, so the three labels get equal widths. With their alignments, "Disabled"
// begins at the left end of the slider, "Medium" sits at its middle, near 1000, and "Long" ends at
// its right end, at 2000.
static GtkWidget *build_delay_marks() {
  GtkWidget *marks = gtk_hbox_new(TRUE, kDelayMarkSpacing);
  for (auto [text, xalign] :
       {std::pair{_("Disabled"), kAlignStart}, {_("Medium"), kAlignCenter}, {_("Long"), kAlignEnd}})
    zov_box_add_expanding(marks, zov_label_new(text, xalign, lorvan_pango_attr_list_small_italic()));
  return marks;
}

static GtkWidget *build_delay_slider(LorvanPreferences *preferences) {
  GtkWidget *scale = gtk_hscale_new_with_range(0, kLongestDelay, kDelayStep);
  // The number is not drawn; the labels from build_delay_marks stand below the slider instead.
  gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
  gtk_widget_set_tooltip_text(
      scale,
      _("When single-click activation is enabled, pausing the mouse pointer over an item will "
        "automatically select that item after the chosen delay. You can disable this behavior by moving "
        "the slider to the left-most position. This behavior may be useful when single clicks activate "
        "items, and you want only to select the item without activating it."));
  // The binding goes to the adjustment, since "value" is a property of GtkAdjustment and not of
  // the range widget itself.
  zov_mutual_binding_new(preferences, "misc-single-click-timeout", gtk_range_get_adjustment(GTK_RANGE(scale)),
                         "value");

  GtkWidget *label = zov_mnemonic_label_new(
      _("Specify the d_elay before an item gets selected\nwhen the mouse pointer is paused over it:"), scale);

  GtkWidget *box = zov_vbox_new(0);
  zov_box_add(box, label);
  // An empty alignment serves as a gap here. The box has no spacing of its own, so that the marks
  // stay close under the slider.
  zov_box_add(box, gtk_widget_new(GTK_TYPE_ALIGNMENT, "height-request", kRowSpacing, nullptr));
  zov_box_add(box, scale);
  zov_box_add(box, build_delay_marks());
  return gtk_widget_new(GTK_TYPE_ALIGNMENT, "left-padding", kDelayIndent, "bottom-padding", kRowSpacing,
                        "child", box, nullptr);
}

static GtkWidget *build_behavior_page(LorvanPreferences *preferences) {
  GtkWidget *page = page_new();
  GtkWidget *form = zov_box_add_section(page, _("Navigation"));

  // This button has to exist first, because the second one joins its radio group. The slider is
  // added between them, which puts it directly under the option it belongs to.
  GtkWidget *single = zov_form_add_wide(
      form, gtk_radio_button_new_with_mnemonic(nullptr, _("_Single click to activate items")));
  GtkWidget *delay = zov_form_add_wide(form, build_delay_slider(preferences));
  GtkWidget *twice =
      zov_form_add_wide(form, gtk_radio_button_new_with_mnemonic_from_widget(
                                  GTK_RADIO_BUTTON(single), _("_Double click to activate items")));
  // One boolean drives both buttons: TRUE activates "Single click" and FALSE, through the negated
  // binding, "Double click". The last binding goes one way only and makes the slider sensitive
  // just while single click is active.
  zov_mutual_binding_new(preferences, "misc-single-click", single, "active");
  zov_mutual_binding_new_negated(preferences, "misc-single-click", twice, "active");
  zov_binding_new(single, "active", delay, "sensitive");

  for (auto [preference, label] : kBehaviorChecks) {
    zov_form_add_wide(form, check_new(preferences, preference, _(label)));
    g_object_notify(G_OBJECT(preferences), preference);
  }
  return page;
}

static GtkWidget *build_advanced_page(LorvanPreferences *preferences) {
  GtkWidget *page = page_new();

  GtkWidget *form = zov_box_add_section(page, _("Folder Permissions"));
  GtkWidget *label =
      zov_form_add_wide(form, zov_label_new(_("When changing the permissions of a folder, you\n"
                                              "can also apply the changes to the contents of the\n"
                                              "folder. Select the default behavior below:")));
  GtkWidget *combo = combo_new(preferences, "misc-recursive-permissions", recursion_choices());
  zov_label_describe(label, zov_form_add_wide(form, combo));

  form = zov_box_add_section(page, _("Volume Management"));
  zov_form_add_cells(form, gtk_image_new_from_stock(GTK_STOCK_DIALOG_INFO, GTK_ICON_SIZE_DND),
                     zov_label_new(_("Build varnholt-vfs with HAL support to use\n"
                                     "the volume management support in Varnholt.")));
  // Building the page is enough to switch this preference off; the page offers no control for it,
  // only the note above.
  g_object_set(preferences, "misc-volume-management", FALSE, nullptr);
  return page;
}

// Any response except help destroys the dialog. That includes GTK_RESPONSE_DELETE_EVENT, which GTK
// sends when the window manager closes the window.
static void respond(GtkWidget *dialog, int response) {
  if (response == GTK_RESPONSE_HELP)
    lorvan_dialogs_show_help(dialog, "preferences", nullptr);
  else
    gtk_widget_destroy(dialog);
}

static void lorvan_preferences_dialog_class_init(LorvanPreferencesDialogClass *klass) {
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;
  // The class is set up before the init of its first instance, so whatever is registered here is
  // in place when the combo boxes call g_value_transform.
  lorvan_value_transforms_register();
}

static void lorvan_preferences_dialog_init(LorvanPreferencesDialog *self) {
  g_object_set(self, "has-separator", FALSE, "resizable", FALSE, "title", _("File Manager Preferences"),
               nullptr);
  zov_window_set_icon_name(GTK_WINDOW(self), "vusk-filemanager");
  gtk_dialog_add_buttons(GTK_DIALOG(self), GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE, GTK_STOCK_HELP,
                         GTK_RESPONSE_HELP, nullptr);

  GtkWidget *notebook = gtk_widget_new(GTK_TYPE_NOTEBOOK, "border-width", kRowSpacing, nullptr);
  // The order of the pairs is the order of the tabs. The first pair is spelled out so that the
  // type of the list can be deduced; the others convert to it.
  for (auto [title, build] : {std::pair{_("Display"), &build_display_page},
                              {_("Side Pane"), build_side_pane_page},
                              {_("Behavior"), build_behavior_page},
                              {_("Advanced"), build_advanced_page}})
    gtk_notebook_append_page(GTK_NOTEBOOK(notebook), build(priv(self).preferences), gtk_label_new(title));
  zov_box_add_expanding(zov_dialog_get_vbox(GTK_DIALOG(self)), notebook);
  // Only the notebook is shown. The dialog itself stays hidden, so that it can be placed before it
  // appears.
  gtk_widget_show_all(notebook);
}

// The size comes without the frame that the window manager draws around the window.
static GdkRectangle area_of(GtkWindow *window) {
  GdkRectangle area;
  gtk_window_get_position(window, &area.x, &area.y);
  gtk_window_get_size(window, &area.width, &area.height);
  return area;
}

static void center_over(GtkWindow *window, GtkWindow *parent) {
  GdkScreen *screen = gtk_window_get_screen(parent);
  // The screen is set before the window is realized, because realizing creates its GDK window on
  // that screen. Realizing also allows the size to be read before the dialog is shown.
  gtk_window_set_screen(window, screen);
  gtk_widget_realize(GTK_WIDGET(window));

  GdkRectangle own = area_of(window), over = area_of(parent), monitor;
  // The monitor is the one that holds the top left corner of the parent, even if most of the
  // parent lies on another.
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, over.x, over.y), &monitor);
  // Half of the difference in size centres the dialog: a parent at 100 that is 800 wide puts a
  // dialog 400 wide at 100 + (800 - 400) / 2 = 300. With a parent at 0 that is only 200 wide the
  // sum is -100, which is raised to the edge of the monitor.
  int x = std::max(over.x + (over.width - own.width) / 2, monitor.x);
  int y = std::max(over.y + (over.height - own.height) / 2, monitor.y);
  // The right and bottom limits are applied last, so they win over the left and top ones when the
  // dialog is larger than the monitor.
  gtk_window_move(window, std::min(x, monitor.x + monitor.width - own.width),
                  std::min(y, monitor.y + monitor.height - own.height));
}

GtkWidget *lorvan_preferences_dialog_new(GtkWindow *parent) {
  GtkWidget *dialog = gtk_widget_new(lorvan_preferences_dialog_get_type(), nullptr);
  // Without a parent no position is set, and the placement is left to the window manager.
  if (parent)
    center_over(GTK_WINDOW(dialog), parent);
  return dialog;
}
