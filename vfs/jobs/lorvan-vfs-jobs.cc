/*
 * Turns each file operation into a launched job. Most operations hand a body function and its
 * parameters, as pairs of type and value, to a simple job; copying, moving and deep counting have
 * job types of their own. The forms for a single path mostly wrap it in a list and go through the
 * list form, so that both behave alike. A refused operation gives null with the error set, while a
 * broken precondition gives null and leaves the error alone.
 */
#include "vfs/jobs/lorvan-vfs-jobs.h"

#include "vfs/jobs/lorvan-vfs-job-bodies.h"
#include "vfs/jobs/lorvan-vfs-transfer-job.h"
#include "vfs/lorvan-vfs-util.h"

// Stands in for the id that is not to change, as -1 does for chown.
constexpr int kKeepId = -1;

// Callers use the list as a temporary that dies at the end of their statement, while the job runs
// on in its thread. Whatever the job needs from it must be taken before the launching call
// returns.
static LorvanVfsPathList only(LorvanVfsPath *path) {
  return LorvanVfsPathList::of(retain(path));
}

static Ref<LorvanVfsJob> launch(Ref<LorvanVfsJob> job) {
  // A null job means that its constructor refused and has dealt with the error, so null is passed
  // on. The launch gives back a plain pointer, and `retain` adds the reference that the caller
  // gets.
  return job ? retain(lorvan_vfs_job_launch(job)) : nullptr;
}

// Launches a body whose first parameter is a list of paths; the others follow as types and values.
template <typename... Rest>
static Ref<LorvanVfsJob> launch_on(GList *path_list, LorvanVfsSimpleJobFunc body, Rest... rest) {
  // The count is of parameters, not of arguments: the list is one, and each further one takes two
  // arguments. For a change of mode, 10 further arguments make 1 + 10 / 2 = 6 parameters. An
  // argument without its partner would shift all that follow.
  return lorvan_vfs_simple_job_launch(body, 1 + sizeof...(rest) / 2, lorvan_vfs_path_list_get_type(),
                                      path_list, rest...);
}

Ref<LorvanVfsJob> lorvan_vfs_listdir(LorvanVfsPath *path) {
  g_return_val_if_fail(path != NULL, nullptr);
  // The body takes a single path and not a list, so this goes around launch_on.
  return lorvan_vfs_simple_job_launch(_lorvan_vfs_job_listdir, 1, lorvan_vfs_path_get_type(), path);
}

Ref<LorvanVfsJob> lorvan_vfs_create_files(GList *path_list, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // Checked before the launch, so a refusal comes back through `error` at once and no signal has
  // to be awaited. It holds for the whole list: no file is created if the check fails.
  if (!lorvan_vfs_check_only_local(path_list, error))
    return nullptr;
  return launch_on(path_list, _lorvan_vfs_job_create_files);
}

Ref<LorvanVfsJob> lorvan_vfs_create_file(LorvanVfsPath *path, GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return lorvan_vfs_create_files(only(path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_make_directories(GList *path_list, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  if (!lorvan_vfs_check_only_local(path_list, error))
    return nullptr;
  return launch_on(path_list, _lorvan_vfs_job_make_directories);
}

Ref<LorvanVfsJob> lorvan_vfs_make_directory(LorvanVfsPath *path, GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return lorvan_vfs_make_directories(only(path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_copy_files(GList *source_path_list, GList *target_path_list, GError **error) {
  // The flag tells a copy from a move, which passes true. All checks are left to the constructor,
  // which also gets the error.
  return launch(lorvan_vfs_transfer_job_new(source_path_list, target_path_list, false, error));
}

Ref<LorvanVfsJob> lorvan_vfs_copy_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error) {
  g_return_val_if_fail(source_path != NULL, nullptr);
  g_return_val_if_fail(target_path != NULL, nullptr);
  return lorvan_vfs_copy_files(only(source_path).get(), only(target_path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_link_files(GList *source_path_list, GList *target_path_list, GError **error) {
  // Sources and targets are paired by position. Apart from these preconditions nothing is refused
  // up front, so `error` is never set here.
  g_return_val_if_fail(g_list_length(source_path_list) == g_list_length(target_path_list), nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  return launch_on(source_path_list, _lorvan_vfs_job_link, lorvan_vfs_path_list_get_type(), target_path_list);
}

Ref<LorvanVfsJob> lorvan_vfs_link_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error) {
  // A root is refused here, as source or as target, before the list form is reached.
  g_return_val_if_fail(!lorvan_vfs_path_is_root(source_path), nullptr);
  g_return_val_if_fail(!lorvan_vfs_path_is_root(target_path), nullptr);
  return lorvan_vfs_link_files(only(source_path).get(), only(target_path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_move_files(GList *source_path_list, GList *target_path_list, GError **error) {
  return launch(lorvan_vfs_transfer_job_new(source_path_list, target_path_list, true, error));
}

Ref<LorvanVfsJob> lorvan_vfs_move_file(LorvanVfsPath *source_path, LorvanVfsPath *target_path,
                                       GError **error) {
  g_return_val_if_fail(source_path != NULL, nullptr);
  g_return_val_if_fail(target_path != NULL, nullptr);
  return lorvan_vfs_move_files(only(source_path).get(), only(target_path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_unlink_files(GList *path_list, GError **error) {
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // There is no check for local paths, unlike in the creating operations, because deleting must
  // also work in the trash.
  return launch_on(path_list, _lorvan_vfs_job_unlink);
}

Ref<LorvanVfsJob> lorvan_vfs_unlink_file(LorvanVfsPath *path, GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  return lorvan_vfs_unlink_files(only(path).get(), error);
}

Ref<LorvanVfsJob> lorvan_vfs_change_mode(LorvanVfsPath *path, LorvanVfsFileMode dir_mask,
                                         LorvanVfsFileMode dir_mode, LorvanVfsFileMode file_mask,
                                         LorvanVfsFileMode file_mode, bool recursive, GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  if (!lorvan_vfs_check_only_local(only(path).get(), error))
    return nullptr;
  GType mode = lorvan_vfs_file_mode_get_type();
  // The body receives the values in this order, each behind its type, so a change here needs the
  // same change there. As an example of mask and mode, a file mask of 0077 with a file mode of
  // 0050 turns 0644 into 0650.
  return launch_on(only(path).get(), _lorvan_vfs_job_change_mode, mode, dir_mask, mode, dir_mode, mode,
                   file_mask, mode, file_mode, G_TYPE_BOOLEAN, recursive);
}

// Serves both the change of group and the change of owner. Each passes one real id and kKeepId for
// the other, so that one body can do both.
static Ref<LorvanVfsJob> change_ownership(LorvanVfsPath *path, int uid, int gid, bool recursive,
                                          GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  if (!lorvan_vfs_check_only_local(only(path).get(), error))
    return nullptr;
  return launch_on(only(path).get(), _lorvan_vfs_job_change_owner, G_TYPE_INT, uid, G_TYPE_INT, gid,
                   G_TYPE_BOOLEAN, recursive);
}

Ref<LorvanVfsJob> lorvan_vfs_change_group(LorvanVfsPath *path, gid_t gid, bool recursive, GError **error) {
  return change_ownership(path, kKeepId, gid, recursive, error);
}

Ref<LorvanVfsJob> lorvan_vfs_change_owner(LorvanVfsPath *path, uid_t uid, bool recursive, GError **error) {
  return change_ownership(path, uid, kKeepId, recursive, error);
}

Ref<LorvanVfsJob> lorvan_vfs_deep_count(LorvanVfsPath *path, LorvanVfsDeepCountFlags flags, GError **error) {
  g_return_val_if_fail(path != NULL, nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);
  // Counting changes nothing and is not limited to local paths. The constructor gets no error to
  // set, so `error` stays as it was.
  return launch(lorvan_vfs_deep_count_job_new(path, flags));
}
