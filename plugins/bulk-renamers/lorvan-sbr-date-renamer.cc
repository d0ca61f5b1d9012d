/*
 * Builds a date text for a file and inserts it into the file's name at a chosen position.
 * process() is the entry point: it picks a time through time_for(), turns it into text with the
 * strftime format and hands both name and text to lorvan_sbr_insert(). The mode, format, offset
 * and offset mode sit in the private struct and are exposed as properties. The widgets refer to
 * those properties by name, so the strings in class_init, the row builders and the setters have to
 * agree.
 */
#include "plugins/bulk-renamers/lorvan-sbr-date-renamer.h"

#include "plugins/bulk-renamers/lorvan-sbr-settings.h"

struct LorvanSbrDateRenamerPrivate {
  LorvanSbrDateMode mode = LORVAN_SBR_DATE_MODE_NOW;
  // Empty until the property's construction default "%Y%m%d" arrives. process() treats an empty
  // value as an empty format, which yields no date and leaves the name unchanged.
  std::optional<std::string> format;
  LorvanSbrPosition position;
};

LORVANX_DEFINE_TYPE(LorvanSbrDateRenamer, lorvan_sbr_date_renamer, lorvanx_renamer_get_type())

static time_t file_time(LorvanxFileInfo *file, LorvanVfsFileTime LorvanVfsInfo::*kind) {
  auto info = lorvanx_file_info_get_vfs_info(file);
  // An info flagged as quick is replaced by one made anew for the same path, and the time is read
  // from that one.
  if (info && (info->flags & LORVAN_VFS_FILE_FLAGS_QUICK))
    info = _lorvan_vfs_info_new_for_path(info->path, nullptr);
  // `kind` is a pointer to member, so one function serves both atime and mtime. Without an info
  // the result is 0, which process() takes as "no time".
  return info ? info.get()->*kind : 0;
}

// g_filename_from_uri() gives null for a URI that is not a local file, so such files have no
// picture date.
static time_t time_taken(LorvanxFileInfo *file) {
  auto filename = own(g_filename_from_uri(lorvanx_file_info_get_uri(file).c_str(), nullptr, nullptr));
  return filename ? lorvan_sbr_picture_date(filename.get()) : 0;
}

// 0 when the file has no such time.
static time_t time_for(LorvanxFileInfo *file, LorvanSbrDateMode mode) {
  switch (mode) {
    case LORVAN_SBR_DATE_MODE_ATIME:
      return file_time(file, &LorvanVfsInfo::atime);
    case LORVAN_SBR_DATE_MODE_MTIME:
      return file_time(file, &LorvanVfsInfo::mtime);
    case LORVAN_SBR_DATE_MODE_TAKEN:
      return time_taken(file);
    default:
      // The clock is read for each file, so a format with %S can give different texts within one
      // run.
      return time(nullptr);
  }
}

static char *process(LorvanSbrDateRenamer *self, LorvanxFileInfo *file, const char *text) {
  auto &renamer = priv(self);
  time_t time = time_for(file, renamer.mode);
  // Time 0 becomes an empty date, and inserting an empty text returns the name as it was. With
  // "%Y%m%d", offset 0 from the left and a time on 17 May 2024, "photo" becomes "20240517photo".
  std::string date = time == 0 ? "" : lorvan_sbr_format_date(renamer.format.value_or(""), time);
  // The copy is needed because the std::string behind c_str() dies at the end of this statement.
  return g_strdup(lorvan_sbr_insert(text, date, renamer.position).c_str());
}

// The controls are made before their labels, which take them as an argument, while the packing
// order still puts the label first.
static GtkWidget *build_time_row(LorvanSbrDateRenamer *self) {
  GtkWidget *row = zov_hbox_new(kColumnSpacing);
  GtkWidget *mode = zov_enum_combo_new(self, "mode");
  zov_box_add(row, lorvan_sbr_label_new(_("Insert _time:"), mode));
  zov_box_add(row, mode);

  // xgettext:no-c-format
  const char *tooltip =
      _("The format describes the date and time parts to insert into the file name. For example, "
        "%Y will be substituted with the year, %m with the month and %d with the day. See the "
        "documentation of the date utility for additional information.");
  GtkWidget *format = lorvan_sbr_entry_new(self, "format", tooltip);
  zov_box_add(row, lorvan_sbr_label_new(_("_Format:"), format));
  zov_box_add_expanding(row, format);
  return row;
}

static GtkWidget *build_position_row(LorvanSbrDateRenamer *self) {
  GtkWidget *row = zov_hbox_new(kColumnSpacing);
  GtkWidget *offset = lorvan_sbr_spin_new(self, "offset");
  zov_box_add(row, lorvan_sbr_label_new(_("_At position:"), offset));
  zov_box_add(row, offset);
  zov_box_add(row, zov_enum_combo_new(self, "offset-mode"));
  return row;
}

// GObject runs this before the first instance is initialised, so the properties exist when the row
// builders name them.
static void lorvan_sbr_date_renamer_class_init(LorvanSbrDateRenamerClass *klass) {
  LORVANX_RENAMER_CLASS(klass)->process = slot<process>;
  define_property(klass, lorvan_sbr_enum_setting("mode", lorvan_sbr_date_mode_get_type()),
                  lorvan_sbr_date_renamer_get_mode, lorvan_sbr_date_renamer_set_mode);
  define_property(klass, lorvan_sbr_text_setting("format", "%Y%m%d", kSetAtConstruction),
                  lorvan_sbr_date_renamer_get_format, lorvan_sbr_date_renamer_set_format);
  define_property(klass, lorvan_sbr_offset_setting("offset"), lorvan_sbr_date_renamer_get_offset,
                  lorvan_sbr_date_renamer_set_offset);
  define_property(klass, lorvan_sbr_enum_setting("offset-mode", lorvan_sbr_offset_mode_get_type()),
                  lorvan_sbr_date_renamer_get_offset_mode, lorvan_sbr_date_renamer_set_offset_mode);
}

// Runs before GObject applies the construction properties, so the widgets are built while the
// format is still empty.
static void lorvan_sbr_date_renamer_init(LorvanSbrDateRenamer *self) {
  GtkWidget *column = zov_box_add_expanding(GTK_WIDGET(self), zov_vbox_new(kRowSpacing));
  zov_box_add(column, build_time_row(self));
  zov_box_add(column, build_position_row(self));
  gtk_widget_show_all(column);
}

LorvanSbrDateMode lorvan_sbr_date_renamer_get_mode(LorvanSbrDateRenamer *renamer) {
  return priv(renamer).mode;
}

void lorvan_sbr_date_renamer_set_mode(LorvanSbrDateRenamer *renamer, LorvanSbrDateMode mode) {
  lorvan_sbr_store(renamer, "mode", priv(renamer).mode, mode);
}

const char *lorvan_sbr_date_renamer_get_format(LorvanSbrDateRenamer *renamer) {
  return c_str(priv(renamer).format);
}

void lorvan_sbr_date_renamer_set_format(LorvanSbrDateRenamer *renamer, const char *format) {
  // Text that is not UTF-8 is refused and the old format stays; null is accepted.
  g_return_if_fail(format == NULL || g_utf8_validate(format, -1, NULL));
  lorvan_sbr_store(renamer, "format", priv(renamer).format, optional_string(format));
}

guint lorvan_sbr_date_renamer_get_offset(LorvanSbrDateRenamer *renamer) {
  return priv(renamer).position.offset;
}

void lorvan_sbr_date_renamer_set_offset(LorvanSbrDateRenamer *renamer, guint offset) {
  // There is no upper limit here, since name lengths differ: a name shorter than the offset is
  // left unchanged by lorvan_sbr_insert().
  lorvan_sbr_store(renamer, "offset", priv(renamer).position.offset, offset);
}

LorvanSbrOffsetMode lorvan_sbr_date_renamer_get_offset_mode(LorvanSbrDateRenamer *renamer) {
  return priv(renamer).position.mode;
}

void lorvan_sbr_date_renamer_set_offset_mode(LorvanSbrDateRenamer *renamer, LorvanSbrOffsetMode offset_mode) {
  lorvan_sbr_store(renamer, "offset-mode", priv(renamer).position.mode, offset_mode);
}
