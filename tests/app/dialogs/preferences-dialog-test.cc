/*
 * Drives the preferences dialog through its own widgets and compares what it shows with what the
 * preferences object holds. The checks run both ways: a choice in the dialog must reach the
 * preferences at once, and a value set from outside must show in the dialog without being
 * overwritten. The last test looks at placement and closing instead.
 */
#include "app/dialogs/lorvan-preferences-dialog.h"
#include "tests/app/dialogs/dialog-fixture.h"

class PreferencesDialog : public DialogFixture {
 protected:
  GtkWidget *open(GtkWindow *parent = nullptr) {
    GtkWidget *dialog = lorvan_preferences_dialog_new(parent);
    show_and_focus(dialog);
    return dialog;
  }

  int number(const char *name) { return get_property<int>(preferences, name); }
};

TEST_F(PreferencesDialog, EachEntryStoresWhatItSays) {
  GtkWidget *dialog = open();
  for (int page = 0; page < 4; ++page)
    show_page(dialog, page, strprintf("preferences-%d", page));
  auto combos = shown_widgets(dialog, GTK_TYPE_COMBO_BOX);
  // The combos are addressed by position below, so any other count must stop the test before an
  // index picks the wrong one.
  ASSERT_EQ(combos.size(), 5u);

  // Combo 4 appears three times so that each of its policies is stored in turn, ending with the
  // one that asks.
  for (auto [combo, entry, name, value] :
       std::initializer_list<std::tuple<int, const char *, const char *, int>>{
           {2, "Very Large", "shortcuts-icon-size", 128},
           {3, "Small", "tree-icon-size", 36},
           {4, "Apply to Folder Only", "misc-recursive-permissions", LORVAN_RECURSIVE_PERMISSIONS_NEVER},
           {4, "Apply to Folder and Contents", "misc-recursive-permissions",
            LORVAN_RECURSIVE_PERMISSIONS_ALWAYS},
           {4, "Ask everytime", "misc-recursive-permissions", LORVAN_RECURSIVE_PERMISSIONS_ASK}}) {
    choose(combos[combo], entry);
    EXPECT_EQ(number(name), value) << entry;
  }
  for (auto [entry, value] :
       {std::pair{"Compact List View", "LorvanCompactView"}, {"Last Active View", "void"}}) {
    choose(combos[0], entry);
    EXPECT_EQ(get_property<std::string>(preferences, "default-view"), value);
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(combos[1]), 3);
  EXPECT_EQ(number("misc-date-style"), LORVAN_DATE_STYLE_ISO);
}

TEST_F(PreferencesDialog, ShowsButKeepsValuesThatItDoesNotOffer) {
  // These two values are in place before the dialog is built, while the icon size below changes
  // under an open dialog. A view that is not offered shows as another entry, and a size that is
  // not offered leaves no entry active; neither display may be written back.
  g_object_set(preferences, "default-view", "OldView", "misc-volume-management", TRUE, nullptr);
  GtkWidget *dialog = open();
  g_object_set(preferences, "tree-icon-size", LORVAN_ICON_SIZE_WAV, nullptr);
  EXPECT_EQ(chosen(widget_labelled(dialog, "View new folders using:")), "Last Active View");
  EXPECT_EQ(chosen(widget_labelled(dialog, "Icon Size:", 1)), "");
  EXPECT_EQ(get_property<std::string>(preferences, "default-view"), "OldView");
  EXPECT_EQ(number("tree-icon-size"), LORVAN_ICON_SIZE_WAV);
  EXPECT_FALSE(number("misc-volume-management"));
}

TEST_F(PreferencesDialog, TheDelayGoesWithSingleClicks) {
  GtkWidget *dialog = open();
  GtkWidget *slider = shown_widgets(dialog, GTK_TYPE_SCALE).front();
  GtkWidget *twice = button_labelled(dialog, "Double click to activate items");
  EXPECT_TRUE(is_active(twice));
  EXPECT_FALSE(gtk_widget_is_sensitive(slider));

  click(button_labelled(dialog, "Single click to activate items"));
  gtk_range_set_value(GTK_RANGE(slider), 0);
  EXPECT_TRUE(number("misc-single-click"));
  EXPECT_EQ(number("misc-single-click-timeout"), 0);
  EXPECT_TRUE(gtk_widget_is_sensitive(slider));

  // The change comes from outside, so the radio button has to follow it. Reading the preference
  // again shows that the button's own toggle did not store the old value.
  g_object_set(preferences, "misc-single-click", FALSE, nullptr);
  EXPECT_TRUE(is_active(twice));
  EXPECT_FALSE(number("misc-single-click"));
}

TEST_F(PreferencesDialog, StaysOnTheMonitorOfItsParent) {
  TestWindow parent(gtk_label_new(""), 100, 100);
  // The parent is 100 wide and starts 110 from the right edge, which leaves 10 pixels beside it. A
  // wider dialog centred on it would cross the edge, so it is expected to end at the edge instead.
  gtk_window_move(parent.get(), gdk_screen_width() - 110, 0);
  int x, y, width, height;
  // The window manager moves the window in its own time; the comma expression fetches the position
  // anew before each comparison.
  ASSERT_EVENTUALLY((gtk_window_get_position(parent.get(), &x, &y), x == gdk_screen_width() - 110));
  Weak<GtkWidget> dialog = open(parent.get());
  gtk_window_get_position(GTK_WINDOW(dialog.get()), &x, &y);
  gtk_window_get_size(GTK_WINDOW(dialog.get()), &width, &height);
  EXPECT_NEAR(x + width, gdk_screen_width(), 4);
  EXPECT_EQ(y, 0);
  click(button_labelled(dialog, "Close"));
  EXPECT_FALSE(dialog);
}
