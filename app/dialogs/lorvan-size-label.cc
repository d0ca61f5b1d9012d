/*
 * Shows a file's size as text, or a running total for a folder. A new or changed file goes through
 * show_file, which ends any count still running and then either prints the known size or starts a
 * background job. The job's signals update the label, and stop_counting ends the count whether it
 * finished, was clicked away or lost its file. The handlers hold a bare pointer to the widget, so
 * dispose drops them by way of set_file.
 */
#include "app/dialogs/lorvan-size-label.h"

#include <climits>
#include <clocale>

#include "app/core/lorvan-file.h"
#include "app/dialogs/lorvan-throbber.h"
#include "vfs/jobs/lorvan-vfs-jobs.h"
#include "vfs/lorvan-vfs-util.h"
#include "widgets/zov-dialog-layout.h"

constexpr guint kThrobberDelay = 1000;
constexpr gint64 kLargestPlainSize = 1024;

struct LorvanSizeLabelPrivate {
  Ref<LorvanFile> file;
  Connection file_changed;

  // Null unless a count is running; stop_counting empties it on completion as well.
  Ref<LorvanVfsJob> job;
  Connections job_signals;
  Source throbber_timer;

  GtkWidget *label;
  GtkWidget *throbber;
};

ZOV_DEFINE_TYPE(LorvanSizeLabel, lorvan_size_label, GTK_TYPE_HBOX)

std::string lorvan_size_label_group_digits(guint64 number, const char *grouping, const char *separator) {
  std::string text = std::to_string(number);
  int ungrouped = int(text.size());
  // Separators go in from the right, so ungrouped is both the number of digits left and the next
  // insert position. With groups of 3 and a comma, 1234567 becomes 1234,567 and then 1,234,567. A
  // group size of zero or CHAR_MAX ends the grouping.
  while (*grouping > 0 && *grouping != CHAR_MAX && *grouping < ungrouped) {
    ungrouped -= *grouping;
    text.insert(ungrouped, separator);
    // The last group size repeats for the remaining digits: 3 followed by 2 gives 12,34,567.
    if (grouping[1])
      ++grouping;
  }
  return text;
}

static std::string describe_size(gint64 size) {
  const lconv *locale = localeconv();
  std::string separator = take_string(g_locale_to_utf8(locale->thousands_sep, -1, nullptr, nullptr, nullptr));
  std::string digits = lorvan_size_label_group_digits(size, locale->grouping, separator.c_str());
  std::string bytes = strprintf(_("%s Bytes"), digits.c_str());
  // 1024 is still given in bytes alone; from 1025 on the exact number follows in brackets.
  if (size <= kLargestPlainSize)
    return bytes;
  return strprintf("%s (%s)", lorvan_vfs_humanize_size(size).c_str(), bytes.c_str());
}

static void show_text(LorvanSizeLabel *self, const std::string &text) {
  gtk_label_set_text(GTK_LABEL(priv(self).label), text.c_str());
}

static void show_throbber(LorvanSizeLabel *self, bool shown) {
  lorvan_throbber_set_animated(LORVAN_THROBBER(priv(self).throbber), shown);
  gtk_widget_set_visible(priv(self).throbber, shown);
}

static void stop_counting(LorvanSizeLabel *self) {
  auto &size = priv(self);
  size.throbber_timer.cancel();
  // The handlers go before the job is cancelled, so that nothing it emits while ending can reach
  // the label.
  size.job_signals.clear();
  if (auto job = std::exchange(size.job, nullptr))
    lorvan_vfs_job_cancel(job);
  show_throbber(self, false);
}

static void show_count(LorvanSizeLabel *self, guint64 total_size, guint count) {
  // The delay runs from the first status report, and stop_counting cancels it, so a short count
  // ends without the throbber flashing up.
  if (!priv(self).throbber_timer)
    priv(self).throbber_timer.after(kThrobberDelay, G_PRIORITY_LOW, [self] { show_throbber(self, true); });
  show_text(self,
            strprintf(dngettext(GETTEXT_PACKAGE, "%u item, totalling %s", "%u items, totalling %s", count),
                      count, lorvan_vfs_humanize_size(total_size).c_str()));
}

static void start_counting(LorvanSizeLabel *self) {
  auto &size = priv(self);
  Owned<GError> error;
  size.job =
      lorvan_vfs_deep_count(lorvan_file_get_path(size.file), LORVAN_VFS_DEEP_COUNT_FLAGS_NONE, out(error));
  show_text(self, size.job ? _("Calculating...") : error->message);
  if (!size.job)
    return;
  size.job_signals.add(size.job, "error", [self](GError *failure) { show_text(self, failure->message); });
  // The text is left alone here, so the last total or error message stays visible.
  size.job_signals.add(size.job, "finished", [self] { stop_counting(self); });
  size.job_signals.add(size.job, "status-ready",
                       [self](guint64 bytes, guint files, guint folders, guint unreadable) {
                         // Unreadable entries count as items too: 3 files, 2 folders and 1
                         // unreadable entry make 6 items.
                         show_count(self, bytes, files + folders + unreadable);
                       });
}

static void show_file(LorvanSizeLabel *self) {
  // This comes first even for a null file, since a job for the previous file would go on writing
  // its totals into the label.
  stop_counting(self);
  LorvanFile *file = priv(self).file;
  if (file && lorvan_file_is_directory(file))
    start_counting(self);
  else if (file)
    show_text(self, describe_size(lorvan_file_get_size(file)));
}

static bool on_throbber_pressed(LorvanSizeLabel *self, GdkEventButton *event) {
  if (event->button != 1)
    return false;
  stop_counting(self);
  show_text(self, _("Calculation aborted"));
  return true;
}

static void set_file(LorvanSizeLabel *self, LorvanFile *file) {
  auto &size = priv(self);
  if (size.file == file)
    return;
  size.file = retain(file);
  size.file_changed = file ? connect(file, "changed", [self] { show_file(self); }) : Connection();
  show_file(self);
  g_object_notify(G_OBJECT(self), "file");
}

static void dispose(LorvanSizeLabel *self) {
  // Releases the file, its signal and any running job while the child widgets still exist. A
  // repeated dispose returns early in set_file.
  set_file(self, nullptr);
  G_OBJECT_CLASS(lorvan_size_label_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_size_label_class_init(LorvanSizeLabelClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanSizeLabel *self) { return priv(self).file; }, set_file);
}

static void lorvan_size_label_init(LorvanSizeLabel *self) {
  auto &size = priv(self);
  gtk_box_set_spacing(GTK_BOX(self), kRowSpacing);
  gtk_widget_push_composite_child();

  size.throbber = lorvan_throbber_new();
  GtkWidget *stop_area = zov_box_add(GTK_WIDGET(self), gtk_event_box_new());
  // The throbber has no window to receive clicks, hence the event box. Without no-show-all, a
  // gtk_widget_show_all on a parent would reveal it with no count running.
  g_object_set(stop_area, "visible-window", FALSE, "no-show-all", TRUE, "child", size.throbber,
               "tooltip-text", _("Click here to stop calculating the total size of the folder."), nullptr);
  zov_widget_show_with(stop_area, size.throbber);
  connect_for_life(stop_area, "button-press-event",
                   [self](GdkEventButton *event) { return on_throbber_pressed(self, event); });

  size.label = zov_box_add_expanding(GTK_WIDGET(self), zov_value_label_new(PANGO_ELLIPSIZE_MIDDLE));
  gtk_widget_show(size.label);
  gtk_widget_pop_composite_child();
}

GtkWidget *lorvan_size_label_new() {
  return gtk_widget_new(lorvan_size_label_get_type(), nullptr);
}
