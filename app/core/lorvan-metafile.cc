/*
 * Keeps small text settings per path in a TDB file in the cache directory. A fetch builds a key
 * from the path and a scope's suffix, reads the records under it and, when the path has no value
 * of its own, climbs from parent to parent. A store rewrites the records of each chosen scope, and
 * what it puts under a folder's suffixes is what a fetch later finds for the files below. Without
 * a database a fetch yields the default and a store does nothing.
 */
#include "app/core/lorvan-metafile.h"

#include <fcntl.h>
#include <tdb.h>

#include <cstring>

#include "util/vusk-resource.h"

ZOV_FREED_BY(tdb_context, tdb_close)

// A database key is a path and the suffix of a scope. Its value is a row of records: the byte of a
// LorvanMetafileKey, a text, and NULs up to the next multiple of kAlignment.
constexpr size_t kAlignment = 4;
constexpr size_t kMaxPathLength = 4096;

constexpr char kChildrenSuffix[] = "/*/";
constexpr char kDescendantsSuffix[] = "/**/";
constexpr std::pair<LorvanMetafileScope, const char *> kScopeSuffixes[] = {
    {LORVAN_METAFILE_SCOPE_SELF, ""},
    {LORVAN_METAFILE_SCOPE_CHILDREN, kChildrenSuffix},
    {LORVAN_METAFILE_SCOPE_DESCENDANTS, kDescendantsSuffix},
};

namespace {

struct Record {
  guchar id;
  std::string text;
};

}  // namespace

struct LorvanMetafilePrivate {
  Owned<tdb_context> database;  // null when it could not be opened
};

ZOV_DEFINE_TYPE(LorvanMetafile, lorvan_metafile, G_TYPE_OBJECT)

static void lorvan_metafile_class_init(LorvanMetafileClass *) {}

static void lorvan_metafile_init(LorvanMetafile *self) {
  auto filename = vusk_resource_save_location(VUSK_RESOURCE_CACHE, "Lorvan/metafile.tdb", true);
  if (!filename) {
    g_warning("Failed to create the Lorvan cache directory in %s",
              c_str(vusk_resource_save_location(VUSK_RESOURCE_CACHE, "Lorvan/", false)));
    return;
  }
  priv(self).database = own(tdb_open(filename->c_str(), 0, TDB_DEFAULT, O_RDWR | O_CREAT, 0600));
  if (!priv(self).database)
    g_warning("Failed to open metafile database in %s: %s.", filename->c_str(), g_strerror(errno));
}

static TDB_DATA as_data(const std::string &bytes) {
  return {reinterpret_cast<guchar *>(const_cast<char *>(bytes.data())), bytes.size()};
}

// Items in the trash are keyed by URI, others by their plain path. A text of more than 4096 bytes
// gets no key, so nothing is stored or found for it; the suffix does not count.
static std::optional<std::string> database_key(const LorvanVfsPath *path, const char *suffix) {
  std::string text =
      lorvan_vfs_path_is_trash(path) ? lorvan_vfs_path_dup_uri(path) : lorvan_vfs_path_dup_string(path);
  if (text.size() > kMaxPathLength)
    return std::nullopt;
  return text + suffix;
}

// The key byte, the text and at least one NUL, rounded up to a multiple of 4: "32" takes 4 bytes,
// "void" takes 8.
static size_t record_size(const std::string &text) {
  return (1 + text.size() + kAlignment) / kAlignment * kAlignment;
}

// A value of the wrong shape has no records.
static std::vector<Record> read_records(tdb_context *database, const std::string &key) {
  TDB_DATA value = tdb_fetch(database, as_data(key));
  std::unique_ptr<guchar[], decltype(&free)> bytes(value.dptr, free);
  // The NUL at the very end stops the last text inside the value, and the whole multiple of 4
  // makes the offsets below end exactly at its size.
  if (!bytes || value.dsize == 0 || value.dsize % kAlignment != 0 || bytes[value.dsize - 1] != 0)
    return {};

  std::vector<Record> records;
  for (size_t offset = 0; offset < value.dsize; offset += record_size(records.back().text))
    records.push_back({bytes[offset], reinterpret_cast<const char *>(&bytes[offset + 1])});
  return records;
}

static void write_records(tdb_context *database, const std::string &key, const std::vector<Record> &records) {
  std::string value;
  for (const Record &record : records) {
    size_t end = value.size() + record_size(record.text);
    value += char(record.id) + record.text;
    // Growing the string fills the gap with the NULs that end and pad the text.
    value.resize(end);
  }
  if (value.empty())
    tdb_delete(database, as_data(key));
  else
    tdb_store(database, as_data(key), as_data(value), TDB_REPLACE);
}

static std::optional<std::string> look_up(tdb_context *database, const LorvanVfsPath *path,
                                          const char *suffix, LorvanMetafileKey id) {
  if (auto key = database_key(path, suffix)) {
    for (Record &record : read_records(database, *key)) {
      if (record.id == id)
        return std::move(record.text);
    }
  }
  return std::nullopt;
}

Ref<LorvanMetafile> lorvan_metafile_get_default() {
  return shared_instance<LorvanMetafile>(lorvan_metafile_get_type());
}

std::string lorvan_metafile_fetch(LorvanMetafile *metafile, LorvanVfsPath *path, LorvanMetafileKey key,
                                  const char *default_value) {
  tdb_context *database = priv(metafile).database.get();
  if (!database)
    return default_value;

  auto value = look_up(database, path, "", key);
  // For /a/b/c the path itself is asked first, then /a/b with the children's suffix, then /a and
  // those above it with the descendants' suffix. The nearest value wins.
  if (key != LORVAN_METAFILE_KEY_EMBLEMS) {
    const char *suffix = kChildrenSuffix;
    while (!value && (path = lorvan_vfs_path_get_parent(path)))
      value = look_up(database, path, std::exchange(suffix, kDescendantsSuffix), key);
  }
  return value.value_or(default_value);
}

void lorvan_metafile_store(LorvanMetafile *metafile, LorvanVfsPath *path, LorvanMetafileKey key,
                           const char *value, const char *default_value, LorvanMetafileScope scopes) {
  tdb_context *database = priv(metafile).database.get();
  for (auto [scope, suffix] : kScopeSuffixes) {
    auto name = database_key(path, suffix);
    if (!database || !name || !(scopes & scope))
      continue;

    auto records = read_records(database, *name);
    // The old record goes in any case, while those of other keys are kept. If the default is
    // stored, no new one follows, and a fetch may then find an ancestor's value.
    std::erase_if(records, [key](const Record &record) { return record.id == key; });
    if (strcmp(value, default_value) != 0)
      records.insert(records.begin(), {guchar(key), value});
    write_records(database, *name, records);
  }
}
