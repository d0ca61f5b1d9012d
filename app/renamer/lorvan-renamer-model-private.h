// The renamer model's rows (lorvan-renamer-model.cc) and their new names (lorvan-renamer-model-names.cc).
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "app/core/lorvan-file-monitor.h"
#include "app/renamer/lorvan-renamer-model.h"

struct LorvanRenamerModelItem;

// A name within a folder.
struct LorvanRenamerPlace {
  bool operator==(const LorvanRenamerPlace &other) const {
    return name == other.name && lorvan_vfs_path_equal(folder.get(), other.folder.get());
  }

  struct Hash {
    size_t operator()(const LorvanRenamerPlace &place) const {
      return std::hash<std::string>()(place.name) ^ LorvanVfsPathHash()(place.folder);
    }
  };

  Ref<LorvanVfsPath> folder;
  std::string name;
};

// The rows that would end up in one place. Those that merely stay there do not collide.
struct LorvanRenamerClaims {
  bool in_conflict() const { return items.size() > 1 && newcomers > 0; }

  std::unordered_set<LorvanRenamerModelItem *> items;
  size_t newcomers = 0;
};

using LorvanRenamerPlaces =
    std::unordered_map<LorvanRenamerPlace, LorvanRenamerClaims, LorvanRenamerPlace::Hash>;

struct LorvanRenamerModelItem {
  Ref<LorvanFile> file;
  Ref<LorvanVfsInfo> info;  // a copy, since a rename changes the file's own record in place
  std::optional<std::string> new_name;
  GSequenceIter *row = nullptr;
  LorvanRenamerPlaces::value_type *place = nullptr;  // none while the row is dirty
  bool changed = false;                              // to be shown anew even if its new name stays
  bool conflict = false;
};

struct LorvanRenamerModelPrivate {
  LorvanRenamerMode mode = LORVAN_RENAMER_MODE_NAME;
  bool frozen = false;
  int stamp = int(g_random_int());
  Ref<LorvanxRenamer> renamer;
  Ref<LorvanFileMonitor> file_monitor;

  std::unordered_map<LorvanFile *, LorvanRenamerModelItem> items;
  Owned<GSequence> rows = own(g_sequence_new(nullptr));  // of the items, in their order

  // Dirty are all rows from `first_dirty` on, and those before it that are listed.
  int first_dirty = 0;
  std::unordered_set<LorvanRenamerModelItem *> dirty_items;

  // These know only the rows that are not dirty.
  LorvanRenamerPlaces places;
  size_t conflict_count = 0;
  size_t new_name_count = 0;

  Connection renamer_changed;
  Connections monitor_connections;
  Source update_idle;
};

inline LorvanRenamerModelItem &_lorvan_renamer_model_item(GSequenceIter *row) {
  return *static_cast<LorvanRenamerModelItem *>(g_sequence_get(row));
}

void _lorvan_renamer_model_row_changed(LorvanRenamerModel *self, LorvanRenamerModelItem &item);

// The second is for that row and all after it, and comes before rows are added, moved or removed there.
void _lorvan_renamer_model_mark_dirty(LorvanRenamerModel *self, LorvanRenamerModelItem &item);
void _lorvan_renamer_model_mark_dirty_from(LorvanRenamerModel *self, int index);

// Has the dirty rows computed, unless the model is frozen.
void _lorvan_renamer_model_schedule_update(LorvanRenamerModel *self);
