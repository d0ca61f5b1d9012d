#include "app/renamer/lorvan-renamer-model-private.h"

using Item = LorvanRenamerModelItem;

// How long one idle call may go on with rows that turn out to be as they were.
constexpr gint64 kTimeSlice = 10 * G_TIME_SPAN_MILLISECOND;

// Proposing

// Where the suffix begins. A dot at either end of the name does not make one.
static std::optional<size_t> find_suffix(const std::string &name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
    return std::nullopt;
  return dot + 1;
}

static std::optional<std::string> propose_name(LorvanRenamerModel *self, Item &item, guint index) {
  auto &model = priv(self);
  std::string name = item.info->display_name;
  auto suffix = find_suffix(name);
  if (!model.renamer || (model.mode == LORVAN_RENAMER_MODE_SUFFIX && !suffix))
    return std::nullopt;

  size_t start = model.mode == LORVAN_RENAMER_MODE_SUFFIX ? *suffix : 0;
  size_t end = model.mode == LORVAN_RENAMER_MODE_NAME && suffix ? *suffix - 1 : name.size();
  auto part = lorvanx_renamer_process(model.renamer, LORVANX_FILE_INFO(item.file),
                                      name.substr(start, end - start).c_str(), index);
  if (!part)
    return std::nullopt;

  std::string proposal = name.substr(0, start) + *part + name.substr(end);
  if (proposal == name || proposal.empty() || !g_utf8_validate(proposal.c_str(), -1, nullptr))
    return std::nullopt;
  return proposal;
}

// Conflicts

static void flag_rivals(LorvanRenamerModel *self, const LorvanRenamerClaims &claims) {
  for (Item *rival : claims.items) {
    if (!std::exchange(rival->conflict, true))
      _lorvan_renamer_model_row_changed(self, *rival);
  }
}

static void claim_place(LorvanRenamerModel *self, Item &item) {
  auto &model = priv(self);
  LorvanVfsPath *path = item.info->path;
  LorvanVfsPath *folder = lorvan_vfs_path_is_root(path) ? path : lorvan_vfs_path_get_parent(path);
  item.place =
      &*model.places.try_emplace({retain(folder), item.new_name.value_or(item.info->display_name)}).first;
  LorvanRenamerClaims &claims = item.place->second;
  bool known = claims.in_conflict();
  claims.items.insert(&item);
  claims.newcomers += item.new_name.has_value();
  model.new_name_count += item.new_name.has_value();

  item.conflict = claims.in_conflict();
  if (item.conflict && !known) {
    ++model.conflict_count;
    flag_rivals(self, claims);
  }
}

// Gives the rows whose conflict ends with this.
static std::vector<Item *> give_up_place(LorvanRenamerModel *self, Item &item) {
  auto &model = priv(self);
  if (!item.place)
    return {};
  auto &[place, claims] = *std::exchange(item.place, nullptr);
  bool was_in_conflict = claims.in_conflict();
  claims.items.erase(&item);
  claims.newcomers -= item.new_name.has_value();
  model.new_name_count -= item.new_name.has_value();

  if (claims.items.empty()) {
    model.places.erase(model.places.find(place));
  } else if (was_in_conflict && !claims.in_conflict()) {
    --model.conflict_count;
    return {claims.items.begin(), claims.items.end()};
  }
  return {};
}

// Dirty rows

static void withdraw(LorvanRenamerModel *self, Item &item) {
  for (Item *rival : give_up_place(self, item))
    _lorvan_renamer_model_mark_dirty(self, *rival);
}

void _lorvan_renamer_model_mark_dirty(LorvanRenamerModel *self, Item &item) {
  if (g_sequence_iter_get_position(item.row) < priv(self).first_dirty)
    priv(self).dirty_items.insert(&item);
  withdraw(self, item);
}

// This visits only rows that were computed since it last came by, so it is cheap to repeat.
void _lorvan_renamer_model_mark_dirty_from(LorvanRenamerModel *self, int index) {
  auto &model = priv(self);
  int end = std::exchange(model.first_dirty, std::min(model.first_dirty, index));
  GSequenceIter *row = g_sequence_get_iter_at_pos(model.rows.get(), index);
  for (; index < end; ++index, row = g_sequence_iter_next(row)) {
    model.dirty_items.erase(&_lorvan_renamer_model_item(row));
    withdraw(self, _lorvan_renamer_model_item(row));
  }
}

static Item *take_dirty_item(LorvanRenamerModel *self) {
  auto &model = priv(self);
  if (!model.dirty_items.empty())
    return model.dirty_items.extract(model.dirty_items.begin()).value();
  if (size_t(model.first_dirty) < model.items.size())
    return &_lorvan_renamer_model_item(g_sequence_get_iter_at_pos(model.rows.get(), model.first_dirty++));
  return nullptr;
}

// True when the row looks different now.
static bool update_item(LorvanRenamerModel *self, Item &item) {
  auto former_name =
      std::exchange(item.new_name, propose_name(self, item, g_sequence_iter_get_position(item.row)));
  bool former_conflict = item.conflict;
  claim_place(self, item);
  bool changed =
      std::exchange(item.changed, false) || item.new_name != former_name || item.conflict != former_conflict;
  if (changed)
    _lorvan_renamer_model_row_changed(self, item);
  return changed;
}

static bool lorvan_renamer_model_update_idle(LorvanRenamerModel *self) {
  gint64 deadline = g_get_monotonic_time() + kTimeSlice;
  while (Item *item = take_dirty_item(self)) {
    if (update_item(self, *item) || g_get_monotonic_time() > deadline)
      return true;
  }
  priv(self).update_idle.cancel();
  g_object_notify(G_OBJECT(self), "can-rename");
  return false;
}

void _lorvan_renamer_model_schedule_update(LorvanRenamerModel *self) {
  auto &model = priv(self);
  if (model.frozen || model.update_idle)
    return;
  model.update_idle.while_idle(G_PRIORITY_LOW, [self] { return lorvan_renamer_model_update_idle(self); });
  g_object_notify(G_OBJECT(self), "can-rename");
}
