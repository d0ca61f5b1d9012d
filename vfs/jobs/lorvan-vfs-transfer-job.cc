#include "vfs/jobs/lorvan-vfs-transfer-job.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "vfs/jobs/lorvan-vfs-job-private.h"
#include "vfs/jobs/lorvan-vfs-ops.h"
#include "vfs/jobs/lorvan-vfs-trash.h"
#include "vfs/lorvan-vfs-util.h"

// Where a source's tree overlaps its target's, a target may be the source of another file, which must have
// been read by the time it is replaced. Siblings take their turns in this order.
enum class LorvanVfsTransferTurn { kIntoItself, kElsewhere, kIntoAncestor };

// A source, with what was in it when the job began.
struct LorvanVfsTransferNode {
  Ref<LorvanVfsPath> path;
  bool is_folder = false;
  LorvanVfsTransferTurn turn = LorvanVfsTransferTurn::kElsewhere;
  std::vector<LorvanVfsTransferNode> children;
};

struct LorvanVfsTransferPair {
  LorvanVfsTransferNode source;
  Ref<LorvanVfsPath> target;
};

struct LorvanVfsTransferJobPrivate {
  bool move = false;
  std::vector<LorvanVfsTransferPair> pairs;
  guint64 total_size = 0;
  guint64 completed_size = 0;
  std::unordered_set<Ref<LorvanVfsPath>, LorvanVfsPathHash, LorvanVfsPathEqual> skipped;  // sources
  size_t skipped_count = 0;  // also counts a source that is skipped again
  LorvanVfsPathList new_files;
  Owned<GError> first_error;
};

ZOV_DEFINE_TYPE(LorvanVfsTransferJob, lorvan_vfs_transfer_job, lorvan_vfs_interactive_job_get_type())

using Node = LorvanVfsTransferNode;
using Turn = LorvanVfsTransferTurn;

namespace {

// What became of a node: the path that it got, or an error, or neither when it was left where it is.
struct Outcome {
  Ref<LorvanVfsPath> made;
  Owned<GError> error;
};

}  // namespace

static Outcome transfer_node(LorvanVfsJob *job, Node &node, LorvanVfsPath *target, bool move);

static LorvanVfsTransferJobPrivate &transfer_of(LorvanVfsJob *job) {
  return priv(LORVAN_VFS_TRANSFER_JOB(job));
}

static bool check_not_cancelled(LorvanVfsJob *job, GError **error) {
  bool cancelled = lorvan_vfs_job_cancelled(job);
  if (cancelled)
    lorvan_vfs_set_error_from_errno(error, EINTR);
  return !cancelled;
}

static void keep_first_error(LorvanVfsJob *job, Owned<GError> error) {
  if (!transfer_of(job).first_error)
    transfer_of(job).first_error = std::move(error);
}

static bool collect_tree(LorvanVfsJob *job, Node &node, GError **error) {
  LorvanVfsFileSize size;
  LorvanVfsFileType type;
  if (!check_not_cancelled(job, error) || !_lorvan_vfs_ops_get_size_and_type(node.path, &size, &type, error))
    return false;
  transfer_of(job).total_size += size;
  node.is_folder = type == LORVAN_VFS_FILE_TYPE_DIRECTORY;
  if (!node.is_folder)
    return true;

  auto entries = _lorvan_vfs_ops_scan(node.path, nullptr, LORVAN_VFS_SCAN_NONE, error);
  if (!entries) {
    _lorvan_vfs_ops_explain_listing(node.path, error);
    return false;
  }
  node.children.reserve(entries->size());
  while (!entries->empty()) {
    node.children.push_back({entries->pop_back()});
    if (!collect_tree(job, node.children.back(), error))
      return false;
  }
  return true;
}

static Ref<LorvanVfsPath> target_in(LorvanVfsPath *folder, const Node &node) {
  return _lorvan_vfs_path_child(folder, lorvan_vfs_path_get_name(node.path));
}

static void assign_turns(Node &node, LorvanVfsPath *target) {
  if (!node.is_folder)
    return;
  if (_lorvan_vfs_ops_holds(node.path, target))
    node.turn = Turn::kIntoItself;
  else if (_lorvan_vfs_ops_holds(target, node.path))
    node.turn = Turn::kIntoAncestor;
  else
    return;

  for (Node &child : node.children)
    assign_turns(child, target_in(target, child).get());
  std::ranges::stable_sort(node.children, {}, &Node::turn);
}

static bool report_progress(LorvanVfsJob *job, guint64 bytes) {
  auto &transfer = transfer_of(job);
  transfer.completed_size += bytes;
  if (transfer.total_size > 0)
    _lorvan_vfs_job_percent(job, transfer.completed_size * 100.0 / transfer.total_size);
  return !lorvan_vfs_job_cancelled(job);
}

static Ref<LorvanVfsPath> copy_entry(LorvanVfsJob *job, const Node &node, LorvanVfsPath *target,
                                     GError **error) {
  return _lorvan_vfs_ops_copy(
      node.path, target, [job](guint64 bytes) { return report_progress(job, bytes); }, error);
}

static bool transfer_children(LorvanVfsJob *job, Node &node, LorvanVfsPath *folder, bool move,
                              GError **error) {
  for (Node &child : node.children) {
    if (!check_not_cancelled(job, error))
      return false;
    auto target = target_in(folder, child);
    if (Outcome outcome = transfer_node(job, child, target, move); outcome.error)
      return pass_on(outcome.error, error);
  }
  return true;
}

// Removing what was moved

// A folder stays behind, without complaint, around what was skipped in it.
static bool is_folder_with_leftovers(const Node &node, const Owned<GError> &error) {
  auto filename = _lorvan_vfs_ops_locate(node.path, nullptr);
  bool could_be_not_empty =
      is_file_error(error, G_FILE_ERROR_FAILED) || is_file_error(error, G_FILE_ERROR_EXIST);
  return node.is_folder && could_be_not_empty && filename && _lorvan_vfs_local_has_entries(*filename);
}

static void remove_source(LorvanVfsJob *job, const Node &node) {
  _lorvan_vfs_job_try_or_skip(job, [&](GError **error) {
    Owned<GError> failure;
    if (_lorvan_vfs_ops_remove(node.path, LORVAN_VFS_OPS_IGNORE_ENOENT, out(failure)))
      return true;
    return is_folder_with_leftovers(node, failure) || pass_on(failure, error);
  });
}

static void remove_source_tree(LorvanVfsJob *job, const Node &node) {
  for (const Node &child : node.children)
    remove_source_tree(job, child);
  remove_source(job, node);
}

// Transferring one node

// Whoever answered "to all" did not mean the job's own sources, of which a skipped one has no copy.
static bool check_not_skipped(LorvanVfsJob *job, LorvanVfsPath *target, GError **error) {
  LorvanVfsPath *skipped = target;
  while (skipped && !transfer_of(job).skipped.contains(skipped))
    skipped = lorvan_vfs_path_get_parent(skipped);
  if (!skipped || !priv(job).answers.overwrite_all)
    return true;
  g_set_error(error, G_FILE_ERROR, G_FILE_ERROR_FAILED,
              _("\"%s\" was not replaced, because it was skipped before"),
              _lorvan_vfs_ops_display_path(target).c_str());
  return false;
}

// A folder that takes the place of a file is complete only with all its contents. Since it may yet be
// discarded, its sources stay until it is in place.
static bool replace_target(LorvanVfsJob *job, Node &node, LorvanVfsPath *target, bool move, GError **error) {
  auto copy_whole = [&](LorvanVfsPath *stand_in, GError **failure) {
    size_t skipped_before = transfer_of(job).skipped_count;
    if (!copy_entry(job, node, stand_in, failure) || !transfer_children(job, node, stand_in, false, failure))
      return false;
    if (transfer_of(job).skipped_count == skipped_before)
      return true;
    g_set_error(failure, G_FILE_ERROR, G_FILE_ERROR_FAILED,
                _("\"%s\" was not replaced, because some files could not be copied"),
                lorvan_vfs_path_dup_display_name(target).c_str());
    return false;
  };
  if (!check_not_skipped(job, target, error) ||
      !_lorvan_vfs_ops_replace(node.path, target, copy_whole, error))
    return false;
  if (move)
    remove_source_tree(job, node);
  return true;
}

// What a copy or move of a folder finds at its target was there before, and is not the job's to remove:
// a folder that it merges into, or a link to one.
static bool is_folder_there(const Node &node, LorvanVfsPath *target) {
  return node.is_folder && !_lorvan_vfs_trash_is_item(target) &&
         _lorvan_vfs_ops_get_size_and_type(target, nullptr, nullptr, nullptr);
}

// A folder that the job made, and that has nothing in it because none of its contents could be brought,
// would look like a copy of a folder that was empty. One that cannot be read may hold anything.
static bool discard_if_left_empty(LorvanVfsPath *made) {
  auto filename = _lorvan_vfs_ops_locate(made, nullptr);
  struct stat status;
  if (!filename || lstat(filename->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return false;
  auto folder = own(g_dir_open(filename->c_str(), 0, nullptr));
  return folder && !g_dir_read_name(folder.get()) &&
         _lorvan_vfs_ops_remove(made, LORVAN_VFS_OPS_IGNORE_ENOENT, nullptr);
}

// With the node's own entry made, its contents follow, and then its source may go.
static Outcome finish_node(LorvanVfsJob *job, Node &node, Ref<LorvanVfsPath> made, bool merged, bool move) {
  Owned<GError> error;
  size_t skipped_before = transfer_of(job).skipped_count;
  bool whole = transfer_children(job, node, made, move, out(error));
  bool lost_contents = !whole || transfer_of(job).skipped_count != skipped_before;
  if (lost_contents && !node.children.empty() && !merged && discard_if_left_empty(made))
    return {nullptr, std::move(error)};
  if (!whole)
    return {nullptr, std::move(error)};
  if (move)
    remove_source(job, node);
  return {std::move(made)};
}

// A new item of the trash takes any free name, so there the target's name means nothing.
static bool is_conflict(LorvanVfsPath *target, const Owned<GError> &error) {
  return is_file_error(error, G_FILE_ERROR_EXIST) && !_lorvan_vfs_trash_is_item(target);
}

static Outcome attempt_node(LorvanVfsJob *job, Node &node, LorvanVfsPath *target, bool move) {
  Owned<GError> error;
  if (move && _lorvan_vfs_ops_same_entry(node.path, target))
    return {};
  if (move && node.is_folder && !_lorvan_vfs_ops_check_move(node.path, target, out(error)))
    return {nullptr, std::move(error)};

  while (check_not_cancelled(job, out(error))) {
    bool was_there = is_folder_there(node, target);
    if (auto made = copy_entry(job, node, target, out(error))) {
      bool merged = was_there && lorvan_vfs_path_equal(made, target);
      return finish_node(job, node, std::move(made), merged, move);
    }
    if (!is_conflict(target, error))
      break;

    LorvanVfsJobResponse response = _lorvan_vfs_job_ask_replace(job, node.path, target);
    if (response == LORVAN_VFS_JOB_RESPONSE_NO)
      return {};
    if (response == LORVAN_VFS_JOB_RESPONSE_YES) {
      bool replaced = replace_target(job, node, target, move, out(error));
      return {replaced ? retain(target) : nullptr, std::move(error)};
    }
  }
  return {nullptr, std::move(error)};
}

// Gives an error only for a full disk. About anything else the user is asked.
static Outcome transfer_node(LorvanVfsJob *job, Node &node, LorvanVfsPath *target, bool move) {
  LorvanVfsPath *shown = lorvan_vfs_path_is_trash(target) ? node.path.get() : target;
  _lorvan_vfs_job_info_message(job, lorvan_vfs_path_dup_display_name(shown).c_str());

  for (;;) {
    Outcome outcome = attempt_node(job, node, target, move);
    if (outcome.made || is_file_error(outcome.error, G_FILE_ERROR_NOSPC))
      return outcome;
    if (!outcome.error ||
        _lorvan_vfs_job_ask_skip(job, "%s", outcome.error->message) != LORVAN_VFS_JOB_RESPONSE_RETRY)
      break;
  }
  transfer_of(job).skipped.insert(node.path);
  ++transfer_of(job).skipped_count;
  return {};
}

// The whole job

// True when that settles the pair: it was renamed, is in place already, or must be refused.
static bool move_by_renaming(LorvanVfsJob *job, const LorvanVfsTransferPair &pair) {
  if (_lorvan_vfs_ops_same_entry(pair.source.path, pair.target))
    return true;
  Owned<GError> refusal;
  if (!_lorvan_vfs_ops_check_move(pair.source.path, pair.target, out(refusal))) {
    keep_first_error(job, std::move(refusal));
    return true;
  }
  auto made = _lorvan_vfs_ops_move(pair.source.path, pair.target, nullptr);
  if (made)
    transfer_of(job).new_files.push_front(made);
  return bool(made);
}

// The pairs that are left to be copied; none after a failure.
static std::vector<LorvanVfsTransferPair> rename_or_collect(LorvanVfsJob *job) {
  std::vector<LorvanVfsTransferPair> remaining;
  for (auto &pair : std::exchange(transfer_of(job).pairs, {})) {
    if (lorvan_vfs_job_cancelled(job))
      return {};
    if (transfer_of(job).move && move_by_renaming(job, pair))
      continue;
    Owned<GError> error;
    if (!collect_tree(job, pair.source, out(error))) {
      _lorvan_vfs_job_error(job, error.get());
      return {};
    }
    assign_turns(pair.source, pair.target);
    remaining.push_back(std::move(pair));
  }
  std::ranges::stable_sort(remaining, {}, [](const auto &pair) { return pair.source.turn; });
  return remaining;
}

static void execute(LorvanVfsJob *job) {
  auto &transfer = transfer_of(job);
  _lorvan_vfs_job_info_message(job, _("Collecting files..."));
  for (auto &pair : rename_or_collect(job)) {
    if (lorvan_vfs_job_cancelled(job))
      break;
    Outcome outcome = transfer_node(job, pair.source, pair.target, transfer.move);
    if (outcome.made)
      transfer.new_files.push_front(std::move(outcome.made));
    keep_first_error(job, std::move(outcome.error));
  }

  if (transfer.first_error)
    _lorvan_vfs_job_error(job, transfer.first_error.get());
  if (!lorvan_vfs_job_cancelled(job))
    _lorvan_vfs_job_new_files(job, transfer.new_files);
  transfer.new_files.clear();
}

static void lorvan_vfs_transfer_job_class_init(LorvanVfsTransferJobClass *klass) {
  LORVAN_VFS_JOB_CLASS(klass)->execute = execute;
}

static void lorvan_vfs_transfer_job_init(LorvanVfsTransferJob *) {}

Ref<LorvanVfsJob> lorvan_vfs_transfer_job_new(GList *source_path_list, GList *target_path_list, bool move,
                                              GError **error) {
  g_return_val_if_fail(g_list_length(source_path_list) == g_list_length(target_path_list), nullptr);
  g_return_val_if_fail(error == NULL || *error == NULL, nullptr);

  auto job = make_object<LorvanVfsJob>(lorvan_vfs_transfer_job_get_type());
  transfer_of(job).move = move;
  auto targets = items<LorvanVfsPath>(target_path_list).begin();
  for (LorvanVfsPath *source : items<LorvanVfsPath>(source_path_list)) {
    LorvanVfsPath *target = *targets++;
    if (lorvan_vfs_path_is_root(source) || lorvan_vfs_path_is_root(target)) {
      lorvan_vfs_set_error_not_supported(error);
      return nullptr;
    }
    if (!move || !lorvan_vfs_path_equal(source, target))
      transfer_of(job).pairs.push_back({{retain(source)}, retain(target)});
  }
  return job;
}
