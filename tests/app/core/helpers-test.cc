/*
 * Checks how settings text, icon sizes and times are turned into other forms, and the loop that
 * runs a popup menu. No application is started; a test sets the time zone or opens the display
 * itself where it needs to.
 */
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-util.h"
#include "tests/support/display.h"
#include "tests/support/test.h"

template <typename T>
static T from_text(GType type, const char *text) {
  // g_value_transform() fails where no conversion is registered, and GLib has none from text to
  // numbers, so they must be registered before this is called.
  Value source(G_TYPE_STRING), result(type);
  value_set(source.get(), text);
  EXPECT_TRUE(g_value_transform(source.get(), result.get()));
  return value_get<T>(result.get());
}

TEST(EnumTypes, SettingsAreReadFromText) {
  lorvan_value_transforms_register();
  // Just the exact text FALSE is false; another spelling or an empty text counts as true.
  for (auto [text, value] : {std::pair{"FALSE", false}, {"false", true}, {"TRUE", true}, {"", true}})
    EXPECT_EQ(from_text<bool>(G_TYPE_BOOLEAN, text), value) << text;
  EXPECT_EQ(from_text<int>(G_TYPE_INT, "-12px"), -12);
  EXPECT_EQ(from_text<guint>(G_TYPE_UINT, "4294967295"), G_MAXUINT);
  EXPECT_EQ(from_text<int>(lorvan_column_get_type(), "LORVAN_COLUMN_METAINFO"), 12);
  EXPECT_EQ(from_text<int>(lorvan_icon_size_get_type(), "large"), LORVAN_ICON_SIZE_SMALLEST);
}

TEST(EnumTypes, ZoomLevelsAndIconSizesMapBothWays) {
  // Sizes between two levels go up, 17 becoming level 1, and sizes outside the range are clamped
  // to 0 or 10.
  for (auto [size, level] : {std::pair{-1, 0}, {16, 0}, {17, 1}, {48, 3}, {1000, 10}, {5000, 10}})
    EXPECT_EQ(lorvan_icon_size_to_zoom_level(size), level) << size;

  Value level(lorvan_zoom_level_get_type()), size(lorvan_icon_size_get_type());
  value_set(level.get(), LORVAN_ZOOM_LEVEL_WAV2);
  ASSERT_TRUE(g_value_transform(level.get(), size.get()));
  EXPECT_EQ(value_get<int>(size.get()), 384);
}

TEST(FileTime, IsNamedByTheDaysOfTheCalendar) {
  // A zone in which it is about noon, so that the day cannot end during the test.
  setenv("TZ", strprintf("NOON%+d", int(time(nullptr) / 3600 % 24) - 12).c_str(), 1);
  // The sign in TZ counts west of UTC: at 20:30 UTC the offset is 20 - 12 = +8, and local time is
  // 12:30.
  tzset();
  for (auto [days_ago, simple, with_time] : {std::tuple{0, "Today", "Today at %X"},
                                             {1, "Yesterday", "Yesterday at %X"},
                                             {6, "%A", "%A at %X"},
                                             {7, "%x", "%x at %X"},
                                             {-1, "%x", "%x at %X"}}) {
    // Ten hours past noon is late evening: yesterday's moment lies just 14 hours back, so counting
    // spans of 24 hours instead of calendar days would call it today.
    time_t moment = time(nullptr) - days_ago * 86400 + 10 * 3600;
    for (auto [style, format] :
         {std::pair{LORVAN_DATE_STYLE_SIMPLE, simple}, {LORVAN_DATE_STYLE_SHORT, with_time}}) {
      char expected[100];
      strftime(expected, sizeof expected, format, localtime(&moment));
      EXPECT_EQ(lorvan_util_format_file_time(moment, style), expected);
    }
  }
  EXPECT_EQ(lorvan_util_format_file_time(0, LORVAN_DATE_STYLE_ISO), "Unknown");
  EXPECT_EQ(lorvan_util_format_file_time(G_MAXINT64, LORVAN_DATE_STYLE_SIMPLE), "Unknown");
}

TEST(FileTime, IsoTextIsLocalTimeAlsoInSummer) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  // July is summer time. Read as standard time, the text would come back as 04:04:05.
  EXPECT_EQ(
      lorvan_util_format_file_time(lorvan_util_time_from_iso("2020-07-02T03:04:05"), LORVAN_DATE_STYLE_ISO),
      "2020-07-02 03:04:05");
  EXPECT_EQ(lorvan_util_time_from_iso("yesterday"), 0);
}

TEST(Util, TellsUriSchemes) {
  for (const char *text : {"file:///tmp", "trash:", "svn+ssh.2-x:y"})
    EXPECT_TRUE(lorvan_util_has_uri_scheme(text)) << text;
  for (const char *text : {"/tmp", "1abc:", "a b:", "plain", ""})
    EXPECT_FALSE(lorvan_util_has_uri_scheme(text)) << text;
}

TEST(Util, RunningAMenuWaitsForItAndEndsIt) {
  open_display();
  Weak<GtkWidget> menu = gtk_menu_new();
  gtk_menu_shell_append(GTK_MENU_SHELL(menu.get()), gtk_menu_item_new_with_label("Item"));
  gtk_widget_show_all(menu);

  Source closer;
  // Running the menu blocks, so its end is scheduled beforehand. An empty closer afterwards shows
  // that the loop ran it, an empty menu that the widget was freed.
  closer.when_idle(G_PRIORITY_LOW, [&] { gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu.get())); });
  lorvan_gtk_menu_run(GTK_MENU(menu.get()), gdk_screen_get_default(), nullptr, nullptr, 0, GDK_CURRENT_TIME);
  EXPECT_FALSE(closer);
  EXPECT_FALSE(menu);
}
