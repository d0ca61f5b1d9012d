/*
 * Turns file times into text relative to today, reads ISO times, recognises URI schemes and finds
 * the screen and window for a dialog, all without keeping state between calls.
 */
#include "app/core/lorvan-util.h"

#include <cstring>

#include "util/zov-gtk-accessors.h"
#include "util/zov-string.h"

constexpr int kDaysPerWeek = 7;

// Of the calendar, so that a minute before midnight is yesterday a minute after it.
static int days_until_today(const tm &date) {
  auto day_number = [](const tm &moment) {
    // Both dates are taken as midnight UTC, where each day has 86400 seconds, so a change to or
    // from summer time cannot spoil the division.
    tm midnight{.tm_mday = moment.tm_mday, .tm_mon = moment.tm_mon, .tm_year = moment.tm_year};
    return timegm(&midnight) / (G_TIME_SPAN_DAY / G_TIME_SPAN_SECOND);
  };
  time_t now = time(nullptr);
  tm today;
  localtime_r(&now, &today);
  return day_number(today) - day_number(date);
}

static const char *date_format(const tm &date, LorvanDateStyle style) {
  if (style == LORVAN_DATE_STYLE_LONG)
    return "%c";
  if (style != LORVAN_DATE_STYLE_SIMPLE && style != LORVAN_DATE_STYLE_SHORT)
    return "%Y-%m-%d %H:%M:%S";

  bool simple = style == LORVAN_DATE_STYLE_SIMPLE;
  int days = days_until_today(date);
  if (days == 0)
    return simple ? _("Today") : _("Today at %X");
  if (days == 1)
    return simple ? _("Yesterday") : _("Yesterday at %X");
  // Weekday names serve for 2 to 6 days ago; at 7 the name would be today's own. Future dates give
  // negative days and get the full date.
  if (days > 1 && days < kDaysPerWeek)
    return simple ? "%A" : _("%A at %X");
  return simple ? "%x" : _("%x at %X");
}

std::string lorvan_util_format_file_time(time_t file_time, LorvanDateStyle style) {
  tm date;
  if (file_time == 0 || !localtime_r(&file_time, &date))
    return _("Unknown");
  return zov_strdup_strftime(date_format(date, style), &date).value_or(_("Unknown"));
}

time_t lorvan_util_time_from_iso(const char *text) {
  // With -1 mktime() works out itself whether summer time applied.
  tm date{.tm_isdst = -1};
  return strptime(text, "%FT%T", &date) ? mktime(&date) : 0;
}

bool lorvan_util_has_uri_scheme(const char *text) {
  return g_ascii_isalpha(text[0]) && text[strspn(text, G_CSET_A_2_Z G_CSET_a_2_z G_CSET_DIGITS "+-.")] == ':';
}

GdkScreen *lorvan_util_parse_parent(gpointer parent, GtkWindow **toplevel) {
  if (toplevel)
    *toplevel = nullptr;
  if (!parent)
    return gdk_screen_get_default();
  if (GDK_IS_SCREEN(parent))
    return GDK_SCREEN(parent);

  GdkScreen *screen = gtk_widget_get_screen(GTK_WIDGET(parent));
  GtkWidget *window = gtk_widget_get_toplevel(GTK_WIDGET(parent));
  // gtk_widget_get_toplevel() gives the topmost ancestor even when that is no window, so it is
  // tested.
  if (zov_widget_is_toplevel(window) && GTK_IS_WINDOW(window)) {
    // A dialog can only be placed over a window that is on the screen.
    gtk_widget_show_now(window);
    if (toplevel)
      *toplevel = GTK_WINDOW(window);
  }
  return screen;
}
