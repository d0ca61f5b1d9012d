// Rc files: groups of keys and values, where a value may have variants for locales.
// A handle is used by one thread at a time.
#pragma once

#include "util/kit.h"
#include "util/vusk-resource.h"

class VuskRc;

// Saves what is unsaved, then frees the handle. Its Owned does this.
void vusk_rc_close(VuskRc *rc);
ZOV_FREED_BY(VuskRc, vusk_rc_close)

// One file. Null when it cannot be read; a writable handle of a missing file starts empty.
Owned<VuskRc> vusk_rc_open_file(const char *filename, bool readonly);

// What a file held, read already, as from a descriptor that is kept open. The handle is read-only.
Owned<VuskRc> vusk_rc_open_text(std::string_view contents);

// The user's file of that relative name, laid key by key over the system's. Writes go to the user's.
Owned<VuskRc> vusk_rc_open_config(VuskResourceType type, const char *resource, bool readonly);

// A save that fails logs a critical message, keeps the old file and leaves the handle dirty.
void vusk_rc_flush(VuskRc *rc);

// The same for a caller that reports the failure itself: nothing is logged.
bool vusk_rc_save(VuskRc *rc, GError **error);

// Forgets that there is something to save; the changes stay in memory.
void vusk_rc_rollback(VuskRc *rc);
bool vusk_rc_is_dirty(const VuskRc *rc);
bool vusk_rc_is_readonly(const VuskRc *rc);
const char *vusk_rc_get_locale(const VuskRc *rc);

// A null group is the default group, which holds the entries before the first header and is listed as
// "[NULL]". The `global` flags have no effect.
Strings vusk_rc_get_groups(const VuskRc *rc);
std::optional<Strings> vusk_rc_get_entries(const VuskRc *rc, const char *group);
void vusk_rc_delete_group(VuskRc *rc, const char *group, bool global = false);
const char *vusk_rc_get_group(const VuskRc *rc);
bool vusk_rc_has_group(const VuskRc *rc, const char *group);
void vusk_rc_set_group(VuskRc *rc, const char *group);

// The rest works on the current group. A text that is read stays valid until the handle is closed.
void vusk_rc_delete_entry(VuskRc *rc, const char *key, bool global = false);
bool vusk_rc_has_entry(const VuskRc *rc, const char *key);

const char *vusk_rc_read_entry(const VuskRc *rc, const char *key, const char *fallback = nullptr);
const char *vusk_rc_read_entry_untranslated(const VuskRc *rc, const char *key,
                                            const char *fallback = nullptr);
bool vusk_rc_read_bool_entry(const VuskRc *rc, const char *key, bool fallback);
int vusk_rc_read_int_entry(const VuskRc *rc, const char *key, int fallback);
std::optional<Strings> vusk_rc_read_list_entry(const VuskRc *rc, const char *key,
                                               const char *separator = nullptr);

// A read-only handle ignores these. A null separator is ",".
void vusk_rc_write_entry(VuskRc *rc, const char *key, const char *value);
void vusk_rc_write_bool_entry(VuskRc *rc, const char *key, bool value);
void vusk_rc_write_int_entry(VuskRc *rc, const char *key, int value);
void vusk_rc_write_list_entry(VuskRc *rc, const char *key, const Strings &value,
                              const char *separator = nullptr);

// A value as it stands in a file.
std::string vusk_rc_escape_value(std::string_view value);
