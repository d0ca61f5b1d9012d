// The rc handle's back ends.
#pragma once

#include <list>
#include <map>
#include <memory>

#include "util/vusk-rc.h"
#include "util/zov-replace-file.h"

// Groups are named here in full: the default group is kDefaultGroup, never null.
constexpr const char *kDefaultGroup = "[NULL]";

class VuskRc {
 public:
  virtual ~VuskRc() = default;

  virtual void flush() = 0;
  virtual bool save(GError **error) = 0;
  virtual void rollback() = 0;
  virtual bool is_dirty() const = 0;
  virtual bool is_readonly() const = 0;

  virtual Strings get_groups() const = 0;
  virtual std::optional<Strings> get_entries(const char *group) const = 0;
  virtual void delete_group(const char *group) = 0;
  virtual const char *get_group() const = 0;
  virtual bool has_group(const char *group) const = 0;
  virtual void set_group(const char *group) = 0;

  virtual void delete_entry(const char *key) = 0;
  virtual const char *read_entry(const char *key, bool translated) const = 0;
  virtual void write_entry(const char *key, const char *value) = 0;

  std::optional<std::string> locale;
};

// Values point into the handle's pool, where a replaced one lives on for those who have read it.
struct VuskRcEntry {
  std::string key;
  const char *value;
  std::map<std::string, const char *> translations;
};

struct VuskRcGroup {
  std::string name;
  std::vector<VuskRcEntry> entries;
};

// One file.
class VuskRcSimple final : public VuskRc {
 public:
  VuskRcSimple(std::string filename, bool readonly);

  // False only when the file cannot be read.
  bool parse();
  void parse_text(std::string_view contents);
  const std::string &filename() const { return filename_; }

  void flush() override;
  bool save(GError **error) override;
  void rollback() override { dirty_ = false; }
  bool is_dirty() const override { return dirty_ && !readonly_; }
  bool is_readonly() const override { return readonly_; }

  Strings get_groups() const override;
  std::optional<Strings> get_entries(const char *group) const override;
  void delete_group(const char *group) override;
  const char *get_group() const override { return current_->name.c_str(); }
  bool has_group(const char *group) const override;
  void set_group(const char *group) override;

  void delete_entry(const char *key) override;
  const char *read_entry(const char *key, bool translated) const override;
  void write_entry(const char *key, const char *value) override;

 private:
  void parse_line(std::string_view line);
  void set_value(std::string_view key, std::string_view value);
  void set_translation(std::string_view key, const std::string &for_locale, std::string_view raw_value);
  VuskRcEntry *find_entry(std::string_view key) const;
  const char *pooled(std::string_view text);
  std::string to_text() const;

  std::string filename_;
  bool readonly_;
  bool dirty_ = false;
  Owned<GStringChunk> pool_;
  std::list<VuskRcGroup> groups_;
  VuskRcGroup *current_;
};

Owned<VuskRc> _vusk_rc_config_new(VuskResourceType type, const char *resource, bool readonly);
