// All that an extension sees of a file. Signals: "changed", "renamed".
#pragma once

#include "util/kit.h"
#include "vfs/lorvan-vfs-info.h"

ZOV_DECLARE_INTERFACE(LorvanxFileInfo, lorvanx_file_info, LORVANX, FILE_INFO)

// An implementation fills all eight operations. Texts and the record are handed over to the caller.
struct LorvanxFileInfoIface {
  GTypeInterface parent;

  char *(*get_name)(LorvanxFileInfo *file_info);
  char *(*get_uri)(LorvanxFileInfo *file_info);
  char *(*get_parent_uri)(LorvanxFileInfo *file_info);
  char *(*get_uri_scheme)(LorvanxFileInfo *file_info);
  char *(*get_mime_type)(LorvanxFileInfo *file_info);
  gboolean (*has_mime_type)(LorvanxFileInfo *file_info, const char *mime_type);
  gboolean (*is_directory)(LorvanxFileInfo *file_info);
  LorvanVfsInfo *(*get_vfs_info)(LorvanxFileInfo *file_info);
  gpointer reserved_operations[7];

  void (*changed)(LorvanxFileInfo *file_info);
  void (*renamed)(LorvanxFileInfo *file_info);
  gpointer reserved_signals[3];
};

// The base name in the file system's encoding, not the display name.
std::string lorvanx_file_info_get_name(LorvanxFileInfo *file_info);
std::string lorvanx_file_info_get_uri(LorvanxFileInfo *file_info);
std::optional<std::string> lorvanx_file_info_get_parent_uri(LorvanxFileInfo *file_info);
std::string lorvanx_file_info_get_uri_scheme(LorvanxFileInfo *file_info);
std::optional<std::string> lorvanx_file_info_get_mime_type(LorvanxFileInfo *file_info);

// Also true for a parent of the file's type.
bool lorvanx_file_info_has_mime_type(LorvanxFileInfo *file_info, const char *mime_type);
bool lorvanx_file_info_is_directory(LorvanxFileInfo *file_info);
Ref<LorvanVfsInfo> lorvanx_file_info_get_vfs_info(LorvanxFileInfo *file_info);

void lorvanx_file_info_changed(LorvanxFileInfo *file_info);
void lorvanx_file_info_renamed(LorvanxFileInfo *file_info);

// "LorvanxFileInfoList": a GList of objects, with a reference to each, as one boxed value.
GType lorvanx_file_info_list_get_type();
GList *lorvanx_file_info_list_copy(GList *file_infos);
void lorvanx_file_info_list_free(GList *file_infos);
