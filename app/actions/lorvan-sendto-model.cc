/*
 * Keeps a cached table of "Send To" handlers and filters it for a selection of files. A query
 * loads the table if it is marked stale; loading also sets up the folder watches the first time. A
 * change in a watched folder only marks the table stale, so several changes in a row cost one
 * reload, at the next query.
 */
#include "app/actions/lorvan-sendto-model.h"

#include <algorithm>
#include <map>

#include "app/core/lorvan-file.h"
#include "extension/lorvanx-file-info.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"

constexpr std::string_view kFolder = "Lorvan/sendto/";
constexpr char kMailId[] = "varnholt-sendto-email.desktop";
constexpr char kSupersededMailId[] = "lorvan-sendto-email.desktop";

struct LorvanSendtoModelPrivate {
  std::vector<Watch> watches;
  // Sorted by id, which gives the query its order; handlers with equal ids are kept side by side.
  std::multimap<std::string, Ref<LorvanVfsMimeApplication>> handlers;  // by desktop id
  bool loaded = false;
};

ZOV_DEFINE_TYPE(LorvanSendtoModel, lorvan_sendto_model, G_TYPE_OBJECT)

static void lorvan_sendto_model_class_init(LorvanSendtoModelClass *) {}

static void lorvan_sendto_model_init(LorvanSendtoModel *) {}

static void watch_folders(LorvanSendtoModel *self) {
  for (const std::string &directory : extra_resource_dirs(VUSK_RESOURCE_DATA)) {
    if (auto path = lorvan_vfs_path_new(join_path(directory, std::string(kFolder)).c_str(), nullptr))
      priv(self).watches.push_back(Watch::directory(
          path, [self](LorvanVfsMonitorEvent, LorvanVfsPath *) { priv(self).loaded = false; }));
  }
}

static void load(LorvanSendtoModel *self) {
  auto &model = priv(self);
  if (model.watches.empty())
    watch_folders(self);
  // Set before the folders are read, so that a change reported during the read marks the table
  // stale again instead of being overwritten.
  model.loaded = true;
  model.handlers.clear();

  LorvanVfsVirtualDesktopFile mail = {_("Mail Recipient"), "internet-mail", "varnholt-sendto-email %F"};
  if (auto handler = lorvan_vfs_mime_application_new_from_file_virtual(nullptr, kMailId, &mail))
    model.handlers.emplace(kMailId, handler);

  std::string pattern = std::string(kFolder) + "*.desktop";
  for (const std::string &name : extra_resource_match(VUSK_RESOURCE_DATA, pattern.c_str(), true)) {
    // The id is what follows the folder: "Lorvan/sendto/disk.desktop" becomes "disk.desktop".
    std::string id = name.substr(kFolder.size());
    auto filename = extra_resource_lookup(VUSK_RESOURCE_DATA, name.c_str());
    // A file with the superseded mail id is left out; the mail handler is the built-in one added
    // above.
    if (!filename || id == kSupersededMailId)
      continue;
    if (auto handler = lorvan_vfs_mime_application_new_from_file(filename->c_str(), id.c_str()))
      model.handlers.emplace(id, handler);
  }
}

static bool has_one_of(LorvanFile *file, const char *const *mime_types) {
  // The array ends with a null pointer.
  for (; *mime_types; mime_types++) {
    if (lorvanx_file_info_has_mime_type(LORVANX_FILE_INFO(file), *mime_types))
      return true;
  }
  return false;
}

static bool accepts(LorvanVfsMimeApplication *handler, GList *files) {
  auto flags = lorvan_vfs_mime_handler_get_flags(LORVAN_VFS_MIME_HANDLER(handler));
  // The list must not be empty here, which the query sees to. A next element means at least two
  // files.
  if (files->next && !(flags & LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI))
    return false;
  const char *const *mime_types = lorvan_vfs_mime_application_get_mime_types(handler);
  return std::ranges::all_of(items<LorvanFile>(files), [&](LorvanFile *file) {
    // Trashed files go only to handlers that take URIs. One such file in the selection is enough
    // to rule out a handler that does not.
    if (lorvan_file_is_trashed(file) && !(flags & LORVAN_VFS_MIME_HANDLER_SUPPORTS_URIS))
      return false;
    // A handler that lists no MIME types takes every type; otherwise each file must match at least
    // one of them.
    return !mime_types || has_one_of(file, mime_types);
  });
}

Ref<LorvanSendtoModel> lorvan_sendto_model_get_default() {
  return shared_instance<LorvanSendtoModel>(lorvan_sendto_model_get_type());
}

List<Ref<LorvanVfsMimeApplication>> lorvan_sendto_model_get_matching(LorvanSendtoModel *self, GList *files) {
  List<Ref<LorvanVfsMimeApplication>> matching;
  if (!files)
    return matching;
  if (!priv(self).loaded)
    load(self);
  for (const auto &[id, handler] : priv(self).handlers) {
    if (accepts(handler, files))
      matching.push_back(handler);
  }
  return matching;
}
