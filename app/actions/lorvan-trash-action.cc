/*
 * Keeps the icon of a trash action in step with the trash, which it watches from its construction
 * until its private data is destroyed.
 */
#include "app/actions/lorvan-trash-action.h"

#include "app/core/lorvan-file.h"

struct LorvanTrashActionPrivate {
  ~LorvanTrashActionPrivate() {
    // Balances the watch taken in init, which is likewise skipped when there is no trash file.
    if (trash)
      lorvan_file_unwatch(trash);
  }

  Ref<LorvanFile> trash;
  Connection trash_changed;
};

ZOV_DEFINE_TYPE(LorvanTrashAction, lorvan_trash_action, GTK_TYPE_ACTION)

// The size of the trash is the number of its items.
static void update_icon(LorvanTrashAction *self) {
  // Without a trash file, the full icon is shown.
  bool empty = priv(self).trash && lorvan_file_get_size(priv(self).trash) <= 0;
  gtk_action_set_stock_id(GTK_ACTION(self), empty ? "lorvan-trash-empty" : "lorvan-trash-full");
}

static void lorvan_trash_action_class_init(LorvanTrashActionClass *) {}

static void lorvan_trash_action_init(LorvanTrashAction *self) {
  auto &action = priv(self);
  action.trash = lorvan_file_get_for_path(lorvan_vfs_path_get_for_trash().get(), nullptr);
  if (action.trash) {
    lorvan_file_watch(action.trash);
    action.trash_changed = connect(action.trash, "changed", [self] { update_icon(self); });
  }
  // The signal tells only of later changes, so the first icon is set here.
  update_icon(self);
}

Ref<GtkAction> lorvan_trash_action_new() {
  return make_object<GtkAction>(lorvan_trash_action_get_type(), "name", "open-trash", "label", _("T_rash"),
                                "tooltip", _("Display the contents of the trash can"));
}
