#include "util/vusk-rc.h"

#include "util/vusk-rc-private.h"

static const char *group_name(const char *group) {
  return group ? group : kDefaultGroup;
}

Owned<VuskRc> vusk_rc_open_file(const char *filename, bool readonly) {
  g_return_val_if_fail(filename != NULL, nullptr);
  auto rc = std::make_unique<VuskRcSimple>(filename, readonly);
  bool usable = g_file_test(filename, G_FILE_TEST_IS_REGULAR) ? rc->parse() : !readonly;
  return Owned<VuskRc>(usable ? rc.release() : nullptr);
}

Owned<VuskRc> vusk_rc_open_text(std::string_view contents) {
  auto rc = std::make_unique<VuskRcSimple>("", true);
  rc->parse_text(contents);
  return Owned<VuskRc>(rc.release());
}

Owned<VuskRc> vusk_rc_open_config(VuskResourceType type, const char *resource, bool readonly) {
  return _vusk_rc_config_new(type, resource, readonly);
}

void vusk_rc_close(VuskRc *rc) {
  g_return_if_fail(rc != NULL);
  rc->flush();
  delete rc;
}

void vusk_rc_flush(VuskRc *rc) {
  g_return_if_fail(rc != NULL);
  rc->flush();
}

bool vusk_rc_save(VuskRc *rc, GError **error) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->save(error);
}

void vusk_rc_rollback(VuskRc *rc) {
  g_return_if_fail(rc != NULL);
  rc->rollback();
}

bool vusk_rc_is_dirty(const VuskRc *rc) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->is_dirty();
}

bool vusk_rc_is_readonly(const VuskRc *rc) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->is_readonly();
}

const char *vusk_rc_get_locale(const VuskRc *rc) {
  g_return_val_if_fail(rc != NULL, nullptr);
  return rc->locale ? rc->locale->c_str() : "C";
}

Strings vusk_rc_get_groups(const VuskRc *rc) {
  g_return_val_if_fail(rc != NULL, Strings());
  return rc->get_groups();
}

std::optional<Strings> vusk_rc_get_entries(const VuskRc *rc, const char *group) {
  g_return_val_if_fail(rc != NULL, std::nullopt);
  return rc->get_entries(group_name(group));
}

void vusk_rc_delete_group(VuskRc *rc, const char *group, bool) {
  g_return_if_fail(rc != NULL);
  rc->delete_group(group_name(group));
}

const char *vusk_rc_get_group(const VuskRc *rc) {
  g_return_val_if_fail(rc != NULL, nullptr);
  return g_str_equal(rc->get_group(), kDefaultGroup) ? nullptr : rc->get_group();
}

bool vusk_rc_has_group(const VuskRc *rc, const char *group) {
  g_return_val_if_fail(rc != NULL, false);
  return rc->has_group(group_name(group));
}

void vusk_rc_set_group(VuskRc *rc, const char *group) {
  g_return_if_fail(rc != NULL);
  rc->set_group(group_name(group));
}

void vusk_rc_delete_entry(VuskRc *rc, const char *key, bool) {
  g_return_if_fail(rc != NULL);
  g_return_if_fail(key != NULL);
  rc->delete_entry(key);
}

bool vusk_rc_has_entry(const VuskRc *rc, const char *key) {
  g_return_val_if_fail(rc != NULL, false);
  g_return_val_if_fail(key != NULL, false);
  return rc->read_entry(key, false) != nullptr;
}

const char *vusk_rc_read_entry(const VuskRc *rc, const char *key, const char *fallback) {
  g_return_val_if_fail(rc != NULL, fallback);
  g_return_val_if_fail(key != NULL, fallback);
  const char *value = rc->read_entry(key, true);
  return value ? value : fallback;
}

const char *vusk_rc_read_entry_untranslated(const VuskRc *rc, const char *key, const char *fallback) {
  g_return_val_if_fail(rc != NULL, fallback);
  g_return_val_if_fail(key != NULL, fallback);
  const char *value = rc->read_entry(key, false);
  return value ? value : fallback;
}

bool vusk_rc_read_bool_entry(const VuskRc *rc, const char *key, bool fallback) {
  const char *value = vusk_rc_read_entry(rc, key);
  if (!value)
    return fallback;
  auto is = [value](const char *word) { return g_ascii_strcasecmp(value, word) == 0; };
  return is("on") || is("true") || is("yes");
}

int vusk_rc_read_int_entry(const VuskRc *rc, const char *key, int fallback) {
  const char *value = vusk_rc_read_entry(rc, key);
  if (!value)
    return fallback;
  long long number = strtoll(value, nullptr, 10);
  return std::in_range<int>(number) ? number : fallback;
}

std::optional<Strings> vusk_rc_read_list_entry(const VuskRc *rc, const char *key, const char *separator) {
  const char *value = vusk_rc_read_entry(rc, key);
  if (!value)
    return std::nullopt;
  return split(value, separator ? separator : ",");
}

void vusk_rc_write_entry(VuskRc *rc, const char *key, const char *value) {
  g_return_if_fail(rc != NULL);
  g_return_if_fail(key != NULL);
  g_return_if_fail(value != NULL);
  rc->write_entry(key, value);
}

void vusk_rc_write_bool_entry(VuskRc *rc, const char *key, bool value) {
  vusk_rc_write_entry(rc, key, value ? "true" : "false");
}

void vusk_rc_write_int_entry(VuskRc *rc, const char *key, int value) {
  vusk_rc_write_entry(rc, key, std::to_string(value).c_str());
}

void vusk_rc_write_list_entry(VuskRc *rc, const char *key, const Strings &value, const char *separator) {
  vusk_rc_write_entry(rc, key, join(value, separator ? separator : ",").c_str());
}
