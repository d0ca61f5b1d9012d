/*
 * Keeps the file that a property page shows and passes that file's "changed" on as the page's own
 * "file-changed". Setting a file moves the connection to it, emits "file-changed" at once and then
 * notifies the "file" property, so a subclass can fill its controls from that one class handler.
 * Disposing the page clears the file through the same setter.
 */
#include "plugins/advanced-properties/lorvan-apr-abstract-page.h"

#include "widgets/zov-dialog-layout.h"

struct LorvanAprAbstractPagePrivate {
  Ref<LorvanxFileInfo> file;
  Connection file_changed;
};

LORVANX_DEFINE_ABSTRACT_TYPE(LorvanAprAbstractPage, lorvan_apr_abstract_page,
                             lorvanx_property_page_get_type())

static void emit_file_changed(LorvanAprAbstractPage *self) {
  g_signal_emit_by_name(self, "file-changed", priv(self).file.get());
}

static void dispose(LorvanAprAbstractPage *self) {
  // The "changed" handler holds a bare pointer to the page, so it must be disconnected before the
  // page is gone. A second dispose finds the file already null, and the setter returns early.
  lorvan_apr_abstract_page_set_file(self, nullptr);
  G_OBJECT_CLASS(lorvan_apr_abstract_page_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_apr_abstract_page_class_init(LorvanAprAbstractPageClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvanx_file_info_get_type(), G_PARAM_READWRITE),
      lorvan_apr_abstract_page_get_file, lorvan_apr_abstract_page_set_file);
  define_signal(klass, "file-changed", {lorvanx_file_info_get_type()},
                {.slot = offsetof(LorvanAprAbstractPageClass, file_changed)});
}

static void lorvan_apr_abstract_page_init(LorvanAprAbstractPage *) {}

LorvanxFileInfo *lorvan_apr_abstract_page_get_file(LorvanAprAbstractPage *abstract_page) {
  g_return_val_if_fail(LORVAN_APR_IS_ABSTRACT_PAGE(abstract_page), nullptr);
  return priv(abstract_page).file;
}

void lorvan_apr_abstract_page_set_file(LorvanAprAbstractPage *abstract_page, LorvanxFileInfo *file) {
  g_return_if_fail(LORVAN_APR_IS_ABSTRACT_PAGE(abstract_page));
  g_return_if_fail(file == NULL || LORVANX_IS_FILE_INFO(file));
  auto &page = priv(abstract_page);
  // Setting the same file again neither emits nor notifies.
  if (page.file == file)
    return;
  page.file_changed.disconnect();
  page.file = retain(file);
  // Clearing the file emits no "file-changed", so handlers run from here have a file to read.
  if (file) {
    page.file_changed = connect(file, "changed", [abstract_page] { emit_file_changed(abstract_page); });
    emit_file_changed(abstract_page);
  }
  g_object_notify(G_OBJECT(abstract_page), "file");
}

std::optional<std::string> lorvan_apr_abstract_page_get_filename(LorvanAprAbstractPage *abstract_page) {
  LorvanxFileInfo *file = priv(abstract_page).file;
  if (!file)
    return std::nullopt;
  // g_filename_from_uri() returns null for a URI that is not a file URI, which becomes an empty
  // optional.
  return take_optional(g_filename_from_uri(lorvanx_file_info_get_uri(file).c_str(), nullptr, nullptr));
}

GtkWidget *lorvan_apr_abstract_page_add_form(LorvanAprAbstractPage *abstract_page) {
  GtkWidget *form = zov_form_new(0, 0);
  g_object_set(abstract_page, "border-width", kDialogBorder, "child", form, nullptr);
  return form;
}
