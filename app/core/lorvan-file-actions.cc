// What can be done with a file: dropping on it, running it, and opening it with an application.
#include <algorithm>
#include <unordered_set>

#include "app/core/lorvan-file.h"
#include "util/zov-gtk-accessors.h"

constexpr GdkDragAction kNoAction = GdkDragAction(0);

// This many of the dropped files are examined to choose between copying and moving.
constexpr int kMaxExaminedPaths = 100;

// This many files of a list may be opened to tell their type; the rest of a large one go by their names.
constexpr int kMaxOpenedFiles = 100;

// A folder can't take in a path it lies under (/a dropped on /a/b), nor one already directly
// inside it, nor can trash go into trash. A path may have no parent, hence the null check.
static bool directory_refuses(const LorvanVfsPath *directory, const LorvanVfsPath *path) {
  LorvanVfsPath *parent = lorvan_vfs_path_get_parent(path);
  return lorvan_vfs_path_lies_within(directory, path) ||
         (parent && lorvan_vfs_path_equal(parent, directory)) ||
         (lorvan_vfs_path_is_trash(path) && lorvan_vfs_path_is_trash(directory));
}

static GdkDragAction allowed_actions(LorvanFile *file, GList *paths) {
  auto dropped = items<LorvanVfsPath>(paths);
  auto any_path = [&](auto test) {
    return std::any_of(dropped.begin(), dropped.end(),
                       [&](LorvanVfsPath *path) { return test(lorvan_file_get_path(file), path); });
  };

  if (lorvan_file_is_directory(file) && lorvan_file_is_writable(file)) {
    // One refused path refuses the whole drop.
    if (any_path(directory_refuses))
      return kNoAction;
    GdkDragAction actions = GDK_ACTION_MOVE | GDK_ACTION_ASK;
    // What goes into a trashed folder can't be copied or linked there.
    return lorvan_file_is_trashed(file) ? actions : actions | GDK_ACTION_COPY | GDK_ACTION_LINK;
  }
  if (lorvan_file_is_executable(file) && !any_path(lorvan_vfs_path_equal))
    return GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_PRIVATE;
  return kNoAction;
}

// The user's own files are moved within a file system, and anything is moved out of the trash.
static bool prefers_moving(LorvanFile *directory, GList *paths) {
  LorvanVfsFileDevice device = lorvan_file_get_status(directory)->device;
  int examined = 0;
  for (LorvanVfsPath *path : items<LorvanVfsPath>(paths)) {
    // A trashed path ends the search in favour of moving, as does the 101st path if the first 100
    // passed. What comes later in the list is not looked at.
    if (lorvan_vfs_path_is_trash(path) || ++examined > kMaxExaminedPaths)
      break;
    LorvanFile *source = lorvan_file_cache_lookup(path);
    LorvanVfsInfo *info = source ? lorvan_file_get_status(source) : nullptr;
    // A path with no cached file counts against moving, like one on another device or of another
    // owner.
    if (!info || info->device != device || info->uid != geteuid())
      return false;
  }
  return true;
}

// The proposal wins if it is allowed, else the first match in the order of the list: with MOVE
// proposed but only COPY and LINK allowed, the choice is COPY. The last line relies on allowed not
// being empty, which the caller has checked.
static GdkDragAction choose_action(GdkDragAction allowed, GdkDragAction proposed) {
  for (GdkDragAction action : {proposed, GDK_ACTION_ASK, GDK_ACTION_COPY, GDK_ACTION_LINK, GDK_ACTION_MOVE}) {
    if (allowed & action)
      return action;
  }
  return GDK_ACTION_PRIVATE;
}

// The result holds the actions that the source offers and the file allows. If there are none,
// *suggested_action is left untouched.
GdkDragAction lorvan_file_accepts_actions(LorvanFile *file, GList *paths, GdkDragAction offered,
                                          GdkDragAction proposed, GdkDragAction *suggested_action) {
  GdkDragAction allowed = paths ? offered & allowed_actions(file, paths) : kNoAction;
  if (!allowed || !suggested_action)
    return allowed;
  // Only a proposed copy is turned into a move. If moving is not allowed, choose_action goes down
  // its own order, so copy alone still gives copy.
  if (proposed == GDK_ACTION_COPY && (allowed & (GDK_ACTION_COPY | GDK_ACTION_MOVE)) &&
      lorvan_file_is_directory_fast(file) && prefers_moving(file, paths))
    proposed = GDK_ACTION_MOVE;
  *suggested_action = choose_action(allowed, proposed);
  return allowed;
}

GdkDragAction lorvan_file_accepts_drop(LorvanFile *file, GList *paths, GdkDragContext *context,
                                       GdkDragAction *suggested_action) {
  return lorvan_file_accepts_actions(file, paths, zov_drag_context_get_actions(context),
                                     zov_drag_context_get_suggested_action(context), suggested_action);
}

bool lorvan_file_execute(LorvanFile *file, GdkScreen *screen, GList *paths, GError **error) {
  return lorvan_vfs_info_execute(lorvan_file_get_info(file), screen, paths, nullptr, error);
}

List<Ref<LorvanVfsMimeApplication>> lorvan_file_list_get_applications(GList *files) {
  auto database = lorvan_vfs_mime_database_get_default();
  std::unordered_set<LorvanVfsMimeInfo *> seen;
  List<Ref<LorvanVfsMimeApplication>> common;

  // Counts stale files only, since the increment is not reached for the others.
  int opened = 0;
  for (LorvanFile *file : items<LorvanFile>(files)) {
    if (lorvan_file_is_stale(file) && opened++ < kMaxOpenedFiles)
      lorvan_file_ensure_info(file);
    LorvanVfsMimeInfo *type = lorvan_file_get_mime_info_fast(file);
    if (!seen.insert(type).second)
      continue;
    auto applications = lorvan_vfs_mime_database_get_applications(database, type);
    // The first type supplies the list and later ones only take from it: A, B, C followed by C, A
    // leaves A, C.
    if (seen.size() == 1) {
      common = std::move(applications);
    } else {
      for (LorvanVfsMimeApplication *application : std::exchange(common, {})) {
        // This compares addresses, so an application stays only if the database gives the same
        // object for both types.
        if (g_list_find(applications, application))
          common.push_back(retain(application));
      }
    }
    // An empty list can't grow again, so the remaining files need no look.
    if (common.empty())
      break;
  }
  return common;
}
