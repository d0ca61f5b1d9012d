#include <algorithm>

#include "util/vusk-files.h"
#include "util/vusk-rc-private.h"
#include "util/zov-filename.h"
#include "util/zov-string.h"

namespace {

// The user's file over the system's files of the same name.
class VuskRcConfig final : public VuskRc {
 public:
  VuskRcConfig(VuskResourceType type, const char *resource, bool readonly) {
    files_.emplace_back(*vusk_resource_save_location(type, resource, false), readonly);
    for (const std::string &path : vusk_resource_lookup_all(type, resource)) {
      bool is_users = path == user().filename();
      if ((is_users ? user() : files_.emplace_back(path, true)).parse())
        continue;
      g_critical("Failed to parse file %s, ignoring.", path.c_str());
      if (!is_users)
        files_.pop_back();
    }
  }

  void flush() override {
    if (is_dirty() && !vusk_mkdirhier(user_folder().c_str(), kPrivateMode, nullptr))
      g_critical("Unable to create base directory %s. Saving to file %s is likely to fail.",
                 user_folder().c_str(), user().filename().c_str());
    user().flush();
  }

  bool save(GError **error) override {
    return !is_dirty() || (vusk_mkdirhier(user_folder().c_str(), kPrivateMode, error) && user().save(error));
  }

  Strings get_groups() const override {
    return *merged([](const VuskRcSimple &file) { return std::optional(file.get_groups()); });
  }

  std::optional<Strings> get_entries(const char *group) const override {
    return merged([group](const VuskRcSimple &file) { return file.get_entries(group); });
  }

  bool has_group(const char *group) const override {
    return std::ranges::any_of(files_, [group](const VuskRcSimple &file) { return file.has_group(group); });
  }

  void set_group(const char *group) override {
    for (VuskRcSimple &file : files_)
      file.set_group(group);
  }

  const char *read_entry(const char *key, bool translated) const override {
    for (const VuskRcSimple &file : files_) {
      if (const char *value = file.read_entry(key, translated))
        return value;
    }
    return nullptr;
  }

  void rollback() override { user().rollback(); }
  bool is_dirty() const override { return user().is_dirty(); }
  bool is_readonly() const override { return user().is_readonly(); }
  const char *get_group() const override { return user().get_group(); }
  void delete_group(const char *group) override { user().delete_group(group); }
  void delete_entry(const char *key) override { user().delete_entry(key); }
  void write_entry(const char *key, const char *value) override { user().write_entry(key, value); }

 private:
  static constexpr mode_t kPrivateMode = 0700;

  VuskRcSimple &user() { return files_.front(); }
  const VuskRcSimple &user() const { return files_.front(); }
  std::string user_folder() const { return zov_filename_folder(user().filename()); }

  // The names that the files give, each once; nothing when no file has a list to give.
  std::optional<Strings> merged(
      const std::function<std::optional<Strings>(const VuskRcSimple &)> &list) const {
    Strings all;
    bool any = false;
    for (const VuskRcSimple &file : files_) {
      if (auto names = list(file)) {
        all.insert(all.end(), names->begin(), names->end());
        any = true;
      }
    }
    zov_strings_remove_duplicates(all);
    return any ? std::optional(all) : std::nullopt;
  }

  std::list<VuskRcSimple> files_;
};

}  // namespace

Owned<VuskRc> _vusk_rc_config_new(VuskResourceType type, const char *resource, bool readonly) {
  g_return_val_if_fail(TYPE_VALID(type), nullptr);
  g_return_val_if_fail(resource != NULL, nullptr);
  g_return_val_if_fail(strlen(resource) > 0, nullptr);
  g_return_val_if_fail(resource[strlen(resource) - 1] != '/', nullptr);
  return Owned<VuskRc>(new VuskRcConfig(type, resource, readonly));
}
