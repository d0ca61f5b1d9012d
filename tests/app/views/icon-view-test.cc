/*
 * Name matching is checked directly on a search object; the other tests put a real view in a
 * window and work it with xdotool or through its actions. They fill the folder, show a view, act
 * on it, and read back the used actions, the selection or the rows. The list of used actions only
 * grows by itself, so the loops swap it for an empty one after each case.
 */
#include "app/views/lorvan-name-search.h"
#include "tests/app/views/view-fixture.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"
#include "util/zov-gtk-accessors.h"

using IconView = ViewFixture;

// A key without capitals ignores case and accents, so "e" finds "Été", while a capital makes case
// count. The name may go on after the match: "*.txt" fits "a.txt.old", but "re" does not fit
// "more". Case folding turns ß into ss.
TEST(NameSearch, MatchesTheStartAndMindsCaseOnlyForCapitals) {
  LorvanNameSearch search;
  for (auto [key, name, expected] : {std::tuple{"Re", "Report", true},
                                     {"Re", "readme", false},
                                     {"re", "Report", true},
                                     {"re", "more", false},
                                     {"*.txt", "a.txt.old", true},
                                     {"?b", "ab", true},
                                     {"e", "Été", true},
                                     {"É", "été", false},
                                     {"strasse", "Straße", true}})
    EXPECT_EQ(search.matches(key, name), expected) << key << " " << name;
}

TEST_F(IconView, TypingSelects) {
  fill({"readme", "Report"});
  show(lorvan_compact_view_get_type());
  xdotool({"type", "Re"});
  EXPECT_EQ(selection(), Strings{"Report"});
}

TEST_F(IconView, ChoosesTheWindowByButtonControlAndPreference) {
  fill({"sub/", "text"});
  show(lorvan_icon_view_get_type());
  // For a folder, control, the middle button and the preference each flip the choice between the
  // same and a new window, so button 2 with control comes back to the same one. A file gives plain
  // "open".
  const struct {
    bool always_new;
    const char *name;
    int button;
    const char *held;
    const char *action;
  } cases[] = {
      {false, "sub", 1, "", "open-in-same-window"},
      {false, "sub", 1, "ctrl", "open-in-new-window"},
      {false, "sub", 2, "", "open-in-new-window"},
      {false, "sub", 2, "ctrl", "open-in-same-window"},
      {true, "sub", 1, "", "open-in-new-window"},
      {true, "sub", 2, "", "open-in-same-window"},
      {true, "text", 1, "", "open"},
      {false, "text", 2, "", "open"},
  };
  for (const auto &[always_new, name, button, held, expected] : cases) {
    g_object_set(preferences, "always-new-window", always_new, nullptr);
    click(centre_of(name), button, held, button == 1 ? 2 : 1);
    EXPECT_EQ(std::exchange(used_actions, {}), Strings{expected}) << always_new << name << button << held;
    EXPECT_EQ(selection(), Strings{name});
  }

  // The last row left the preference off, so Return stays in this window. After ctrl+a the
  // selection mixes a folder and a file, and a single "open" serves both.
  select({"sub"});
  xdotool({"key", "Return", "ctrl+Return", "ctrl+a", "Return"});
  EXPECT_EQ(used_actions, (Strings{"open-in-same-window", "open-in-new-window", "open"}));
}

TEST_F(IconView, MiddleButtonGestures) {
  show(lorvan_icon_view_get_type());
  // A pull has to pass 40 pixels: 41 to the right goes forward, 40 does nothing. One direction
  // must also prevail, so 60 by 60 is no gesture, while 41 left with 39 down still means back.
  const std::tuple<int, int, Strings> cases[] = {
      {10, -50, {"open-parent-in-same-window"}},
      {-41, 39, {"back"}},
      {41, 0, {"forward"}},
      {0, 41, {"reload"}},
      {40, 0, {}},
      {60, 60, {}},
  };
  g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 0, nullptr);
  for (const auto &[right, down, expected] : cases) {
    point_at(child(), 200, 200);
    xdotool({"mousedown", "2"});
    point_at(child(), 200 + right, 200 + down);
    snapshot("gesture" + join(expected, ""));
    xdotool({"mouseup", "2"});
    EXPECT_EQ(std::exchange(used_actions, {}), expected) << right << " " << down;
  }
}

TEST_F(IconView, SortingIsChosenInTheMenuAndRemembered) {
  // Each file holds its own name, so the sizes are 8, 1 and 13 bytes. Sorted by size downwards
  // this gives an order that sorting by name cannot give in either direction.
  fill({"a-medium", "b", "c-the-longest"});
  show(lorvan_icon_view_get_type());
  activate("sort-by-size");
  activate("sort-descending");
  EXPECT_EQ(rows(), (Strings{"c-the-longest", "a-medium", "b"}));

  show(lorvan_compact_view_get_type());
  EXPECT_EQ(rows(), (Strings{"c-the-longest", "a-medium", "b"}));
  EXPECT_TRUE(get_property<bool>(action("sort-by-size"), "active"));
  activate("sort-by-natural-order");
  // The natural order depends on the file system, so only the number of rows is certain.
  EXPECT_EQ(rows().size(), 3u);

  // The menu has no item for this column, and must not put one of its own in its place.
  g_object_set(preferences, "last-sort-column", LORVAN_COLUMN_OWNER, nullptr);
  show(lorvan_icon_view_get_type());
  // The three files share one owner, so the name decides, still descending as chosen above.
  EXPECT_EQ(rows(), (Strings{"c-the-longest", "b", "a-medium"}));
  EXPECT_EQ(get_property<int>(preferences, "last-sort-column"), LORVAN_COLUMN_OWNER);
}

TEST_P(EachView, ZoomingKeepsTheMiddleInView) {
  for (int i = 0; i < 400; ++i)
    fill({std::to_string(i)});
  show();
  lorvan_view_scroll_to_file(LORVAN_VIEW(view), file("folder/200").get(), false, true, 0.5, 0.5);
  settle();
  lorvan_view_set_zoom_level(LORVAN_VIEW(view), LORVAN_ZOOM_LEVEL_LARGE);
  settle();
  // The window is 440 high, so its middle is at 220; the tolerance allows for large rows.
  EXPECT_NEAR(centre_of("200").y, 220, 130);
}

TEST_P(EachView, ALauncherIsDrawnWithItsIconFile) {
  constexpr guint32 kGreen = 0x00ff00ff;
  write_file("green.png", encode_image(plain_picture(64, 64, kGreen).get(), "png"));
  write_desktop_entry("folder/tool.desktop",
                      "Type=Application\nName=Tool\nExec=true\nIcon=" + home_path("green.png"));
  show();
  auto green_pixels = [&] {
    settle();
    GdkWindow *drawn = zov_widget_get_window(GTK_WIDGET(window->get()));
    int width = 0, height = 0;
    gdk_drawable_get_size(drawn, &width, &height);
    auto picture = adopt(gdk_pixbuf_get_from_drawable(nullptr, drawn, nullptr, 0, 0, 0, 0, width, height));
    int count = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        count += pixel_at(picture, x, y) == kGreen;
    }
    return count;
  };
  // Only pure green counts, and 144 pixels are enough because a view may draw the 64 by 64 picture
  // much smaller.
  ASSERT_EVENTUALLY(green_pixels() >= 12 * 12);
  snapshot("view-launcher-icon-file");
}
