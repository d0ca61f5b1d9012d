/*
 * Registers a handler type that adds no state of its own, and makes its objects by passing the
 * four values on as properties at construction.
 */
#include "vfs/mime/lorvan-vfs-mime-action.h"

struct LorvanVfsMimeActionPrivate {};

ZOV_DEFINE_TYPE(LorvanVfsMimeAction, lorvan_vfs_mime_action, lorvan_vfs_mime_handler_get_type())

static void lorvan_vfs_mime_action_class_init(LorvanVfsMimeActionClass *) {}

static void lorvan_vfs_mime_action_init(LorvanVfsMimeAction *) {}

Ref<LorvanVfsMimeAction> _lorvan_vfs_mime_action_new(const char *command, const char *name, const char *icon,
                                                     LorvanVfsMimeHandlerFlags flags) {
  // Neither the name nor the command may be null; the icon goes unchecked.
  g_return_val_if_fail(g_utf8_validate(name, -1, NULL), nullptr);
  g_return_val_if_fail(command != NULL, nullptr);
  return make_object<LorvanVfsMimeAction>(lorvan_vfs_mime_action_get_type(), "command", command, "name", name,
                                          "icon", icon, "flags", flags);
}
