// An application, as its desktop entry describes it.
#pragma once

#include "vfs/mime/lorvan-vfs-mime-action.h"

class VuskRc;

ZOV_DECLARE_TYPE(LorvanVfsMimeApplication, lorvan_vfs_mime_application, LORVAN_VFS, MIME_APPLICATION,
                 LorvanVfsMimeHandler)

// Takes the place of a desktop entry file.
struct LorvanVfsVirtualDesktopFile {
  const char *name;
  const char *icon;
  const char *command;
  const char *mime_types;  // separated by ";", or null
};

// Each gives null for an entry that is missing or incomplete, or whose program is not installed.
// They may be called from any thread.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_desktop_id(const char *desktop_id);
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_file(const char *path,
                                                                        const char *desktop_id);
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_new_from_file_virtual(
    const char *path, const char *desktop_id, const LorvanVfsVirtualDesktopFile *mdf);

// For an entry that was only come across: it logs no warning about a program that is not installed.
Ref<LorvanVfsMimeApplication> lorvan_vfs_mime_application_try_file(const char *path, const char *desktop_id);

const char *lorvan_vfs_mime_application_get_desktop_id(const LorvanVfsMimeApplication *mime_application);

// Ends with null; is null itself when the application names no type.
const char *const *lorvan_vfs_mime_application_get_mime_types(
    const LorvanVfsMimeApplication *mime_application);

List<Ref<LorvanVfsMimeAction>> lorvan_vfs_mime_application_get_actions(
    const LorvanVfsMimeApplication *mime_application);

// Whether it was made from a command that the user typed.
bool lorvan_vfs_mime_application_is_usercreated(const LorvanVfsMimeApplication *mime_application);

// Both go by the desktop id.
guint lorvan_vfs_mime_application_hash(gconstpointer mime_application);
gboolean lorvan_vfs_mime_application_equal(gconstpointer a, gconstpointer b);

// The program that a command line starts; none when the line does not parse. The second gives it only if it
// is not installed.
std::optional<std::string> _lorvan_vfs_mime_application_get_program(const char *command);
std::optional<std::string> _lorvan_vfs_mime_application_missing_program(const char *command);

// The command of an entry's current group: the first of the program's own keys and Exec that names
// something to run, since a blank one would leave only the file to run. Null when none does. `own`, which may
// be null, tells whether it came from one of the program's own keys, in which variables are expanded.
const char *_lorvan_vfs_mime_application_read_command(const VuskRc *rc, bool *own = nullptr);

// The file that a desktop id stands for.
std::optional<std::string> _lorvan_vfs_mime_application_find_file(const char *desktop_id);
