/*
 * Shows one job's progress by listening to its signals. Setting the "job" property drops the
 * connections to the previous job and makes those to the new one; from then on the job drives the
 * labels, the bar and the question dialogs. The job's end sets a flag and then answers the dialog,
 * and that flag keeps a later response or disposal from cancelling a job that is done.
 */
#include "app/actions/lorvan-progress-dialog.h"

#include "app/actions/lorvan-job-dialogs.h"
#include "app/core/lorvan-pango-extensions.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"

constexpr int kDefaultWidth = 350;
constexpr gint64 kEstimateMilliseconds = 400;  // a text that changed more often could not be read
constexpr gulong kMinute = 60;
constexpr gulong kHour = 60 * kMinute;

static gint64 now_in_milliseconds() {
  return g_get_monotonic_time() / G_TIME_SPAN_MILLISECOND;
}

struct LorvanProgressDialogPrivate {
  Ref<LorvanVfsJob> job;
  Connections job_signals;
  // Set by the job's "finished" signal and reset for each new job; cancel_job() does nothing while
  // it is true.
  bool finished = false;
  gint64 start_time = now_in_milliseconds();
  // Zero normally lies far behind the monotonic clock, so the first percentage shows its estimate
  // at once.
  gint64 last_update = 0;
  GtkLabel *info_label;
  GtkProgressBar *bar;
};

ZOV_DEFINE_TYPE(LorvanProgressDialog, lorvan_progress_dialog, GTK_TYPE_DIALOG)

std::string lorvan_progress_describe_remaining(gint64 elapsed_milliseconds, double percent) {
  // Nothing can be projected from no progress, and zero would be a divisor below.
  if (percent <= 0)
    return " ";
  // Assumes a steady pace, so the whole job takes elapsed * 100 / percent. After 30000 ms at 25
  // percent that is 120000 ms, which leaves 90 seconds and reads as "1 minute", since the units
  // are rounded down.
  double estimate = (elapsed_milliseconds * 100 / percent - elapsed_milliseconds) / 1000;
  // More than 100 percent gives a negative estimate, which becomes 0 and so a blank. The upper
  // bound keeps a huge estimate from a tiny percentage within what a 32-bit gulong can hold.
  gulong seconds = std::clamp<double>(estimate, 0, G_MAXUINT32);
  // The comparisons are strict: exactly 3600 seconds reads as 60 minutes, and exactly 60 as 60
  // seconds.
  if (seconds > kHour)
    return strprintf(ngettext("(%lu hour remaining)", "(%lu hours remaining)", seconds / kHour),
                     seconds / kHour);
  if (seconds > kMinute)
    return strprintf(ngettext("(%lu minute remaining)", "(%lu minutes remaining)", seconds / kMinute),
                     seconds / kMinute);
  if (seconds > 0)
    return strprintf(ngettext("(%lu second remaining)", "(%lu seconds remaining)", seconds), seconds);
  return " ";
}

static void show_percent(LorvanProgressDialog *self, double percent) {
  auto &dialog = priv(self);
  gtk_progress_bar_set_fraction(dialog.bar, percent / 100);

  gint64 now = now_in_milliseconds();
  // Only the text is held back; the bar above has already moved.
  if (now - dialog.last_update <= kEstimateMilliseconds)
    return;
  dialog.last_update = now;
  gtk_progress_bar_set_text(dialog.bar,
                            lorvan_progress_describe_remaining(now - dialog.start_time, percent).c_str());
}

// A question shows its parent first. The dialog may be gone by the time that it is answered.
static void follow_job(LorvanProgressDialog *self, LorvanVfsJob *job) {
  // The handlers hold a bare pointer to the dialog, so they must be disconnected before it goes.
  // Disposal does that by setting a null job.
  Connections &signals = priv(self).job_signals;
  signals.add(job, "ask", [self](const char *message, LorvanVfsJobResponse choices) {
    return lorvan_dialogs_show_job_ask(self, message, choices);
  });
  signals.add(job, "ask-replace", [self](LorvanVfsInfo *source, LorvanVfsInfo *target) {
    return lorvan_dialogs_show_job_ask_replace(self, source, target);
  });
  signals.add(job, "error", [self](const GError *error) { lorvan_dialogs_show_job_error(self, error); });
  signals.add(job, "info-message",
              [self](const char *text) { gtk_label_set_text(priv(self).info_label, text); });
  signals.add(job, "percent", [self](double percent) { show_percent(self, percent); });
  signals.add(job, "finished", [self] {
    // The flag must be set before the response goes out, since a handler of the response may
    // destroy the dialog, and disposal would then cancel the finished job.
    priv(self).finished = true;
    gtk_dialog_response(GTK_DIALOG(self), GTK_RESPONSE_ACCEPT);
  });
}

static void cancel_job(LorvanProgressDialog *self) {
  if (priv(self).job && !priv(self).finished)
    lorvan_vfs_job_cancel(priv(self).job);
}

static void respond(LorvanProgressDialog *self, int response) {
  // These are the answers that give up the job, closing the window among them.
  // GTK_RESPONSE_ACCEPT, sent when the job finishes, is not in the list.
  for (int refusal : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_CLOSE, GTK_RESPONSE_NO, GTK_RESPONSE_REJECT,
                      GTK_RESPONSE_NONE, GTK_RESPONSE_DELETE_EVENT}) {
    if (response == refusal)
      cancel_job(self);
  }
}

static void dispose(GObject *object) {
  // Cancelling comes first because setting a null job drops the pointer that cancel_job() needs.
  // Disposal may run more than once; the second time there is no job and both calls do nothing.
  cancel_job(LORVAN_PROGRESS_DIALOG(object));
  lorvan_progress_dialog_set_job(LORVAN_PROGRESS_DIALOG(object), nullptr);
  G_OBJECT_CLASS(lorvan_progress_dialog_parent_class)->dispose(object);
}

static void lorvan_progress_dialog_class_init(LorvanProgressDialogClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = dispose;
  GTK_DIALOG_CLASS(klass)->response = slot<respond>;
  define_property(klass,
                  g_param_spec_object("job", "job", "job", lorvan_vfs_job_get_type(), G_PARAM_READWRITE),
                  lorvan_progress_dialog_get_job, lorvan_progress_dialog_set_job);
}

static void add_heading(LorvanProgressDialog *self, GtkTable *table) {
  GtkWidget *image = gtk_widget_new(GTK_TYPE_IMAGE, "icon-size", GTK_ICON_SIZE_BUTTON, nullptr);
  gtk_table_attach(table, image, 0, 1, 0, 1, GTK_FILL, GTK_FILL, 0, 6);
  // The heading mirrors the window's own icon name and title, so a caller sets those and need not
  // know of these widgets.
  zov_binding_new(self, "icon-name", image, "icon-name");

  GtkWidget *title =
      gtk_widget_new(GTK_TYPE_LABEL, "attributes", lorvan_pango_attr_list_big(), "xalign", 0.0, nullptr);
  gtk_table_attach(table, title, 1, 2, 0, 1, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  zov_binding_new(self, "title", title, "label");
}

static void lorvan_progress_dialog_init(LorvanProgressDialog *self) {
  gtk_dialog_add_button(GTK_DIALOG(self), GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  g_object_set(self, "has-separator", FALSE, "default-width", kDefaultWidth, "title", "", nullptr);

  GtkWidget *table =
      gtk_widget_new(GTK_TYPE_TABLE, "border-width", 6, "row-spacing", 6, "column-spacing", 5, nullptr);
  // Long texts are cut at the start, so that their end stays visible.
  GtkWidget *info =
      gtk_widget_new(GTK_TYPE_LABEL, "ellipsize", PANGO_ELLIPSIZE_START, "xalign", 0.0, nullptr);
  GtkWidget *bar = gtk_widget_new(GTK_TYPE_PROGRESS_BAR, "text", " ", nullptr);
  add_heading(self, GTK_TABLE(table));
  gtk_table_attach(GTK_TABLE(table), info, 0, 2, 1, 2, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_table_attach(GTK_TABLE(table), bar, 0, 2, 2, 3, GTK_EXPAND | GTK_FILL, GTK_FILL, 0, 0);
  gtk_box_pack_start(GTK_BOX(zov_dialog_get_vbox(GTK_DIALOG(self))), table, FALSE, TRUE, 0);
  gtk_widget_show_all(table);
  priv(self).info_label = GTK_LABEL(info);
  priv(self).bar = GTK_PROGRESS_BAR(bar);
}

GtkWidget *lorvan_progress_dialog_new() {
  return lorvan_progress_dialog_new_with_job(nullptr);
}

GtkWidget *lorvan_progress_dialog_new_with_job(LorvanVfsJob *job) {
  // The property is set after the instance init has run, so the label and the bar exist before any
  // signal of the job can reach them.
  return gtk_widget_new(lorvan_progress_dialog_get_type(), "job", job, nullptr);
}

LorvanVfsJob *lorvan_progress_dialog_get_job(LorvanProgressDialog *self) {
  return priv(self).job;
}

void lorvan_progress_dialog_set_job(LorvanProgressDialog *self, LorvanVfsJob *job) {
  auto &dialog = priv(self);
  // Setting the same job again keeps its connections and its finished flag.
  if (dialog.job == job)
    return;
  // The old job is disconnected while the dialog still holds its reference. It is not cancelled
  // here; whoever wants that must do it before.
  dialog.job_signals.clear();
  dialog.job = retain(job);
  dialog.finished = false;
  if (job)
    follow_job(self, job);
  g_object_notify(G_OBJECT(self), "job");
}
