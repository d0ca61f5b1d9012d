// The operations on a file that need the application, a dialog or the clipboard.
#include "app/actions/lorvan-application.h"
#include "app/actions/lorvan-show-chooser.h"
#include "app/core/lorvan-file.h"
#include "app/core/lorvan-util.h"
#include "vfs/lorvan-vfs-launch.h"

bool lorvan_file_launch(LorvanFile *file, gpointer parent, GError **error) {
  GdkScreen *screen = lorvan_util_parse_parent(parent);
  if (lorvan_file_is_directory(file)) {
    lorvan_application_open_folder_window(lorvan_application_get().get(), file, screen);
    return true;
  }

  // Without a complete record the layer reads its own, and says why that fails.
  LorvanVfsInfo *info = lorvan_file_get_info(file);
  if (info->flags & LORVAN_VFS_FILE_FLAGS_QUICK)
    info = nullptr;
  auto result = lorvan_vfs_mime_handler_default_exec(lorvan_file_get_uri(file).c_str(), info, screen, error);
  if (result == LorvanVfsOpenResult::kNoApplication)
    lorvan_show_chooser_dialog(parent, file, true);
  return result != LorvanVfsOpenResult::kFailed;
}
