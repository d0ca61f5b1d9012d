/*
 * Types into the location entry with real keys and checks its text, the file that the text stands
 * for, the inline suggestion and the list that drops down. SetUp() finds the path entry inside the
 * location entry and starts in the home folder, against which relative names are resolved. text()
 * puts the selection in brackets, so a suggestion reads as "al[p]", and offers() finds the list by
 * looking through the toplevel windows. Listing happens in the background, so the tests poll for
 * the number of rows, while the inline suggestion is expected as soon as the keys are through.
 */
#include "app/core/lorvan-location-bar.h"
#include "app/core/lorvan-shortcuts-model.h"
#include "app/location/lorvan-location-dialog.h"
#include "app/location/lorvan-location-entry.h"
#include "app/location/lorvan-path-entry.h"
#include "tests/app/navigator-fixture.h"
#include "tests/app/test-volume.h"
#include "tests/support/widget-tree.h"

class PathEntry : public NavigatorFixture {
 protected:
  void SetUp() override {
    NavigatorFixture::SetUp();
    show(lorvan_location_entry_get_type(), 600, 36);
    entry = widgets_within(widget, lorvan_path_entry_get_type()).at(0);
    go_to("");
  }

  // The selection is shown in brackets.
  std::string text() const {
    GtkEditable *editable = GTK_EDITABLE(entry);
    auto part = [&](int from, int to) { return take_string(gtk_editable_get_chars(editable, from, to)); };
    int start, end;
    if (!gtk_editable_get_selection_bounds(editable, &start, &end))
      return part(0, -1);
    // With "alp" and a selection from 2 to 3 this gives "al[p]". The bounds are counted in
    // characters, and -1 stands for the end of the text.
    return part(0, start) + "[" + part(start, end) + "]" + part(end, -1);
  }

  void start_with(const std::string &text) {
    lorvan_location_bar_accept_focus(LORVAN_LOCATION_BAR(widget), text.c_str());
  }
  std::string current() const {
    return name_of(lorvan_path_entry_get_current_file(LORVAN_PATH_ENTRY(entry)));
  }
  GtkEntryCompletion *completion() const { return gtk_entry_get_completion(GTK_ENTRY(entry)); }

  // The list that drops down; null while it is not shown.
  static GtkTreeModel *offers() {
    for (GtkWidget *toplevel : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
      // The list lives in a popup window of its own and not inside the entry, so each toplevel is
      // searched for a tree view that is shown.
      if (auto lists = shown_widgets(toplevel, GTK_TYPE_TREE_VIEW); !lists.empty())
        return gtk_tree_view_get_model(GTK_TREE_VIEW(lists[0]));
    }
    return nullptr;
  }

  // A closed list counts as 0, which a poll cannot tell from a list that is open but empty.
  static int count_offers() { return offers() ? gtk_tree_model_iter_n_children(offers(), nullptr) : 0; }

  GtkWidget *entry;
};

TEST_F(PathEntry, ResolvesEveryFormOfLocation) {
  write_file("docs/a b");
  std::string home = home_path();
  // Folders may be written with or without the final slash, and "%20" is decoded in a URI. The
  // name "docs/a" must not pass for "docs/a b", of which it is only the beginning.
  std::pair<std::string, std::string> cases[] = {
      {"/", "/"},
      {"~", home},
      {"~/docs/", "docs"},
      {"docs/a b", "docs/a b"},
      {"docs/../docs", "docs"},
      {home + "/docs/a b", "docs/a b"},
      {"file://" + home + "/docs/a%20b", "docs/a b"},
      {"docs/a", "<none>"},
      {"~no-such-user/docs", "<none>"},
      {"sftp://host/", "<none>"},
  };
  for (auto &[typed, expected] : cases) {
    start_with(typed);
    EXPECT_EQ(current(), expected) << typed;
  }
}

TEST_F(PathEntry, ShowsAFileAsTextThatLeadsBackToIt) {
  make_folder("bad\xff");
  write_file("plain");
  std::pair<std::string, std::string> cases[] = {
      {"", home_path() + "/"},
      {"plain", home_path("plain")},
      {"bad\xff", "file://" + home_path("bad%FF")},
      {"trash:///", "trash:///"},
  };
  for (auto &[name, expected] : cases) {
    auto shown = file(name);
    g_object_set(entry, "current-file", shown.get(), nullptr);
    EXPECT_EQ(text(), expected);
    // The very same object is expected, not just an equal path. The reference in "shown" keeps it
    // alive for the comparison. The name with the byte 0xff is not valid UTF-8 and can only be
    // shown as a URI.
    EXPECT_EQ(lorvan_path_entry_get_current_file(LORVAN_PATH_ENTRY(entry)), shown.get()) << expected;
  }
}

TEST_F(PathEntry, SuggestsWhatAllMatchingNamesShare) {
  for (const char *name :
       {"alpha", "alpine", "x/proj/proj.c", "x/proj.txt", "summer/a", "café", "cafè", "Invoice\u202efdp.sh"})
    write_file(name);
  struct {
    const char *start, *keys, *expected;
  } cases[] = {
      {"a", "l", "al[p]"},
      {"s", "u", "su[mmer/]"},
      {"summer", "slash", "summer/"},
      {"c", "a", "ca[f]"},       // not half of the accented letter
      {"x/pro", "j", "x/proj"},  // not from the children of proj
      {"x/proj", "period", "x/proj.[txt]"},
      {"sux", "BackSpace Tab", "summer/"},
      {"a", "l Tab Tab", "alp"},
      {"I", "n", "In[voice\u202efdp.sh]"},  // the name itself, though the views write its control out
  };
  for (auto [start, keys, expected] : cases) {
    start_with(start);
    for (const std::string &key : split(keys, " "))
      xdotool({"key", key});
    EXPECT_EQ(text(), expected);
    EXPECT_TRUE(gtk_widget_is_focus(entry));
  }
}

TEST_F(PathEntry, EnterOpensTheSuggestionAndEscapeRestoresTheFolder) {
  make_folder("summer");
  start_with("nothing");
  // This name does not exist, so Return must not lead to a request; the list below holds "summer"
  // alone.
  xdotool({"key", "Return"});
  start_with("s");
  xdotool({"key", "u", "Return"});
  EXPECT_EQ(requests, Strings{"summer"});
  EXPECT_EQ(text(), home_path("summer/"));

  // Escape discards what was typed and brings back the path of the current folder, fully selected.
  xdotool({"key", "x", "Escape"});
  EXPECT_EQ(text(), "[" + home_path("summer/") + "]");
}

TEST_F(PathEntry, ListsNamesOnlyWhileItIsEdited) {
  make_folder("top/zoo");
  write_file("top/.hidden");
  write_file("top/zero");
  go_to("top");
  // With no text given the path is only focused, and focus alone must not start a listing.
  lorvan_location_bar_accept_focus(LORVAN_LOCATION_BAR(widget), nullptr);
  EXPECT_EQ(gtk_entry_completion_get_model(completion()), nullptr);

  start_with("top");
  xdotool({"key", "slash"});
  // The three are "zoo", "zero" and ".hidden", so hidden names are offered too. After "z" two are
  // left.
  ASSERT_EVENTUALLY(count_offers() == 3);
  snapshot("path-entry-offers");
  xdotool({"key", "z"});
  ASSERT_EVENTUALLY(count_offers() == 2);
  // The first row is the folder, ahead of the file that precedes it in the alphabet. This Return
  // only puts the name into the entry; the next one opens it and drops the model.
  xdotool({"key", "Down", "Return"});
  EXPECT_EQ(text(), "top/zoo/");

  xdotool({"key", "Return"});
  EXPECT_EQ(requests, Strings{"top/zoo"});
  EXPECT_EQ(gtk_entry_completion_get_model(completion()), nullptr);
}

// The list shows each name as the views do, with its controls written out; the entry takes the name itself
// (SuggestsWhatAllMatchingNamesShare) and draws it in the order in which it is stored, with a mark for the
// control, where "Docs" U+202E "fdp.xyz" was drawn ".../Docs/zyx.pdf".
TEST_F(PathEntry, ShowsASuggestedNameInItsOwnOrder) {
  write_file("top/Invoice\u202efdp.sh");
  write_file("top/Invoice.txt");
  start_with("top/");
  xdotool({"key", "I"});
  ASSERT_EVENTUALLY(count_offers() == 2);
  GtkWidget *list = nullptr;
  for (GtkWidget *toplevel : List<GtkWidget *>::adopt(gtk_window_list_toplevels())) {
    if (auto lists = shown_widgets(toplevel, GTK_TYPE_TREE_VIEW); !lists.empty())
      list = lists[0];
  }
  GtkTreeViewColumn *column = gtk_tree_view_get_column(GTK_TREE_VIEW(list), 0);
  Strings shown;
  GtkTreeIter iter;
  for (bool more = gtk_tree_model_get_iter_first(offers(), &iter); more;
       more = gtk_tree_model_iter_next(offers(), &iter)) {
    // A renderer holds the values of one row at a time, so each row is loaded into the cells
    // before their text is read.
    gtk_tree_view_column_cell_set_cell_data(column, offers(), &iter, FALSE, FALSE);
    for (GtkCellRenderer *cell :
         List<GtkCellRenderer *>::adopt(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(column)))) {
      if (GTK_IS_CELL_RENDERER_TEXT(cell))
        shown.push_back(get_property<std::string>(cell, "text"));
    }
  }
  EXPECT_THAT(shown, testing::UnorderedElementsAre("Invoice\\u202Efdp.sh", "Invoice.txt"));
  snapshot("path-entry-offers-written-out");

  // This folder has a single entry, so the whole name is suggested. In "top/" the two names differ
  // after "Invoice", and the control would not be part of the suggestion.
  write_file("one/Invoice\u202efdp.sh");
  start_with("one/");
  xdotool({"key", "I"});
  EXPECT_EQ(text(), "one/I[nvoice\u202efdp.sh]");
  settle();
  // The mark U+FFFD takes three bytes in UTF-8, just as U+202E does, so offsets into the layout
  // still fit the text of the entry.
  EXPECT_STREQ(pango_layout_get_text(gtk_entry_get_layout(GTK_ENTRY(entry))), "one/Invoice\ufffdfdp.sh");
}

TEST_F(PathEntry, ASuggestedFolderIsNotOfferedItsSiblings) {
  make_folder("top/zoo");
  make_folder("top/zero");
  start_with("top/");
  xdotool({"key", "z"});
  ASSERT_EVENTUALLY(count_offers() == 2);
  xdotool({"key", "o"});
  EXPECT_EQ(text(), "top/zo[o/]");
  // Only "zoo" still matches and it is already written out in full, so the list closes.
  ASSERT_EVENTUALLY(!offers());
}

TEST_F(PathEntry, TheListStopsAtAThousandNames) {
  for (int number = 0; number < 1100; ++number)
    write_file(strprintf("many/%d", number));
  start_with("many");
  xdotool({"key", "slash"});
  ASSERT_EVENTUALLY(count_offers() == 1000);
  xdotool({"type", "109"});
  // The matches are 109 and 1090 to 1099. All 11 must be found although the list was cut at 1000,
  // so filtering has to reach names that were not shown.
  ASSERT_EVENTUALLY(count_offers() == 11);
}

TEST_F(PathEntry, FollowsARenameButNotUnderTheUsersHands) {
  make_folder("old");
  go_to("old");
  ASSERT_TRUE(lorvan_file_rename(file("old").get(), "new", nullptr));
  EXPECT_EQ(text(), home_path("new/"));

  start_with("~/new");
  // The change is announced for the folder on show, but the text has been typed since and must
  // stay as it is.
  lorvan_file_changed(file("new").get());
  EXPECT_EQ(text(), "~/new");
}

TEST_F(PathEntry, DeleteKeysWorkOnCharactersAndComponents) {
  struct {
    const char *before;
    int cursor;
    const char *key;
    bool by_component;
    const char *after;
  } cases[] = {
      {"ä/bö/", -1, "ctrl+w", false, "ä/"},      {"ä/bö//", -1, "ctrl+w", false, "ä/"},
      {"ä/böc", 4, "ctrl+w", false, "ä/c"},      {"/", -1, "ctrl+w", false, ""},
      {"ä/bö/", -1, "BackSpace", false, "ä/bö"}, {"ä/bö/", -1, "BackSpace", true, "ä/"},
      {"ä/bö", -1, "BackSpace", true, "ä/b"},    {"ä/b", 0, "BackSpace", true, "ä/b"},
      {"ä/bö/c", 3, "ctrl+u", false, "ö/c"},
  };
  auto preferences = lorvan_preferences_get();
  for (auto [before, cursor, key, by_component, after] : cases) {
    // The preference is set for every case, so none depends on the one before it.
    lorvan_preferences_set("rox-backspace", gboolean(by_component));
    start_with(before);
    gtk_editable_set_position(GTK_EDITABLE(entry), cursor);
    xdotool({"key", key});
    EXPECT_EQ(text(), after) << key << " in " << before;
  }
}

TEST_F(PathEntry, ControlClickOpensAComponentAndTheIconHasTheFolderMenu) {
  make_folder("äääääääääääääääääääää/b/c");
  start_with("äääääääääääääääääääää/b/c");
  // The first component is long enough for x = 80 to fall inside it, so the click asks for that
  // folder and not for the whole path.
  point_at(entry, 80, 12);
  xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  EXPECT_EQ(requests, Strings{"äääääääääääääääääääää"});

  // On the icon, the first folder of the path.
  start_with(home_path("äääääääääääääääääääää/b/c"));
  point_at(entry, 6, 12);
  xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  // The search starts at 1 to pass over the leading slash, so a home of "/tmp/x" would give
  // "/tmp".
  std::string top = home_path().substr(0, home_path().find('/', 1));
  EXPECT_EQ(requests, (Strings{"äääääääääääääääääääää", top}));

  int menus = 0;
  connect_for_life(widget, "popup-folder-menu", [&] { ++menus; });
  point_at(entry, 12, 12);
  xdotool({"click", "3"});
  EXPECT_EQ(menus, 1);
}

TEST_F(PathEntry, TheArrowOffersTheShortcutsAndMountsAVolume) {
  TestVolume stick("Stick");
  auto shortcuts = lorvan_shortcuts_model_get_default();
  make_folder("music");
  lorvan_shortcuts_model_append(shortcuts, file("music").get());
  auto open = [&] { gtk_button_clicked(GTK_BUTTON(widgets_within(widget, GTK_TYPE_TOGGLE_BUTTON).at(0))); };
  auto press_arrow = [&] {
    // The entry is 600 pixels wide, so x = 585 hits the arrow at its right end.
    point_at(widget, 585, 18);
    xdotool({"click", "1"});
  };
  EXPECT_EQ(use_menu(press_arrow, "music"), "home|Trash|File System|Stick|-|music");

  stick.broken = true;
  // The script must be in place before the menu is used, because the failed mount reports itself
  // in a modal dialog. That attempt makes no request, so "Stick" is listed once.
  ModalScript error{press("Close", {"Failed to mount \"Stick\"."})};
  use_menu(open, "Stick");
  stick.broken = false;
  use_menu(open, "Stick");
  EXPECT_EQ(requests, (Strings{"music", "Stick"}));
}

TEST_F(PathEntry, TheDialogOpensOnlyWhatExists) {
  make_folder("summer");
  auto dialog = retain(LORVAN_LOCATION_DIALOG(lorvan_location_dialog_new()));
  int response = 0;
  connect_for_life(dialog, "response", [&](int id) { response = id; });
  lorvan_location_dialog_start_with_text(dialog, "s");
  show_and_focus(GTK_WIDGET(dialog.get()));
  snapshot("location-dialog");
  // The letter "s" names nothing that exists, so the accept button is off. After "u" the
  // suggestion completes "summer", and Return can accept it.
  EXPECT_FALSE(gtk_widget_get_sensitive(
      gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT)));

  xdotool({"key", "u", "Return"});
  EXPECT_EQ(response, GTK_RESPONSE_ACCEPT);
  EXPECT_EQ(name_of(lorvan_location_dialog_get_selected_file(dialog)), "summer");
  // GTK holds a reference to a toplevel window of its own, so dropping ours would not close the
  // dialog; it has to be destroyed.
  gtk_widget_destroy(GTK_WIDGET(dialog.get()));
}
