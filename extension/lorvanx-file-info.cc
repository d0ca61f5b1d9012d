/*
 * Defines the interface through which extensions see a file, with its two signals and a C++
 * wrapper for each operation. A wrapper checks the object, calls the slot in the interface table
 * of the object's class and, for a text or a record, takes over what the slot returns. An object
 * that fails the check gets a logged message and an empty, null or false result. The last
 * functions let a list of such objects travel as one boxed value.
 */
#include "extension/lorvanx-file-info.h"

static guint changed_signal;
static guint renamed_signal;

ZOV_DEFINE_INTERFACE(LorvanxFileInfo, lorvanx_file_info, G_TYPE_OBJECT)

static void lorvanx_file_info_default_init(LorvanxFileInfoIface *iface) {
  // GObject runs this once, before the first implementing class is ready, so the signal ids are
  // set by the time an object passes the type check of the emitters. With G_SIGNAL_RUN_FIRST, the
  // implementation's own slot runs before the handlers connected to the signal.
  changed_signal =
      define_signal(iface, "changed", {}, {G_SIGNAL_RUN_FIRST, offsetof(LorvanxFileInfoIface, changed)});
  renamed_signal =
      define_signal(iface, "renamed", {}, {G_SIGNAL_RUN_FIRST, offsetof(LorvanxFileInfoIface, renamed)});
}

std::string lorvanx_file_info_get_name(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), "");
  return take_string(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_name(file_info));
}

std::string lorvanx_file_info_get_uri(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), "");
  return take_string(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_uri(file_info));
}

std::optional<std::string> lorvanx_file_info_get_parent_uri(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), std::nullopt);
  return take_optional(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_parent_uri(file_info));
}

std::string lorvanx_file_info_get_uri_scheme(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), "");
  return take_string(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_uri_scheme(file_info));
}

std::optional<std::string> lorvanx_file_info_get_mime_type(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), std::nullopt);
  return take_optional(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_mime_type(file_info));
}

Ref<LorvanVfsInfo> lorvanx_file_info_get_vfs_info(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), nullptr);
  // The operation hands over a reference, which is adopted here without adding another.
  return adopt(LORVANX_FILE_INFO_GET_IFACE(file_info)->get_vfs_info(file_info));
}

bool lorvanx_file_info_has_mime_type(LorvanxFileInfo *file_info, const char *mime_type) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), false);
  g_return_val_if_fail(mime_type != NULL, false);
  return LORVANX_FILE_INFO_GET_IFACE(file_info)->has_mime_type(file_info, mime_type);
}

bool lorvanx_file_info_is_directory(LorvanxFileInfo *file_info) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file_info), false);
  return LORVANX_FILE_INFO_GET_IFACE(file_info)->is_directory(file_info);
}

void lorvanx_file_info_changed(LorvanxFileInfo *file_info) {
  g_return_if_fail(LORVANX_IS_FILE_INFO(file_info));
  g_signal_emit(file_info, changed_signal, 0);
}

void lorvanx_file_info_renamed(LorvanxFileInfo *file_info) {
  g_return_if_fail(LORVANX_IS_FILE_INFO(file_info));
  g_signal_emit(file_info, renamed_signal, 0);
}

using LorvanxFileInfoList = GList;
// The alias gives the macro a name to register the type under, while copy and free work on a plain
// GList.
G_DEFINE_BOXED_TYPE(LorvanxFileInfoList, lorvanx_file_info_list, lorvanx_file_info_list_copy,
                    lorvanx_file_info_list_free)

GList *lorvanx_file_info_list_copy(GList *file_infos) {
  return List<Ref<GObject>>::copy(file_infos).release();
}

// Drops one reference per object and frees the nodes; null is simply the empty list.
void lorvanx_file_info_list_free(GList *file_infos) {
  g_list_free_full(file_infos, g_object_unref);
}
