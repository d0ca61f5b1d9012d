// Tidies the application entries that were made from the user's own commands: merges those with the same
// command, deletes those whose program is gone, and prunes defaults.list.

#include <algorithm>

#include "commands/commands.h"
#include "util/vusk-rc.h"
#include "util/zov-replace-file.h"
#include "util/zov-string.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"
#include "vfs/mime/lorvan-vfs-mime-associations.h"

// Matches foo-usercreated.desktop and foo-usercreated-2.desktop. Other entries are not listed, so
// they are neither merged nor deleted.
constexpr const char *kEntryPattern = "^.*-usercreated(-[0-9]+)?\\.desktop$";
constexpr const char *kDefaults = "defaults.list";

namespace {

// What became of the entries, by their file names.
struct Verdicts {
  Strings broken;
  // From a merged entry to the one that took over its types. The latter is not deleted, so ids in
  // defaults.list can be rewritten from key to value.
  std::map<std::string, std::string> merged_into;
};

}  // namespace

G_GNUC_PRINTF(1, 2) static void complain(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  g_printerr("lorvan-vfs-mime-cleaner: %s\n", vstrprintf(format, arguments).c_str());
  va_end(arguments);
}

static std::optional<Strings> list_entries(const std::string &folder) {
  Owned<GError> error;
  // Raw mode matches bytes, since a file name need not be valid UTF-8.
  auto pattern = adopt(g_regex_new(kEntryPattern, G_REGEX_RAW, GRegexMatchFlags(0), out(error)));
  if (!pattern) {
    complain("Failed to compile regular expression: %s", error->message);
    return std::nullopt;
  }
  // Relies on clean() having entered the folder; the parameter serves the message only. The names
  // returned are relative, and the functions that open or delete entries use them so.
  auto directory = own(opendir("."));
  if (!directory) {
    complain("Failed to open directory %s: %s", folder.c_str(), g_strerror(errno));
    return std::nullopt;
  }
  Strings names;
  while (const dirent *entry = readdir(directory.get())) {
    if (g_regex_match(pattern, entry->d_name, GRegexMatchFlags(0), nullptr))
      names.push_back(entry->d_name);
  }
  return names;
}

static Owned<VuskRc> open_entry(const std::string &name, bool readonly) {
  auto rc = vusk_rc_open_file(name.c_str(), readonly);
  if (rc)
    vusk_rc_set_group(rc.get(), "Desktop Entry");
  return rc;
}

// An entry that is already gone counts as deleted.
static bool delete_entry(const std::string &name) {
  if (unlink(name.c_str()) == 0 || errno == ENOENT)
    return true;
  complain("Failed to unlink %s: %s", name.c_str(), g_strerror(errno));
  return false;
}

// False tells merge_entries() that this entry could not take the types, so that the other one is
// kept as well. Having no types to add is a success that writes nothing.
static bool add_types(const std::string &name, const char *more_types) {
  auto rc = open_entry(name, false);
  if (!rc || !_lorvan_vfs_mime_application_read_command(rc.get()))
    return false;
  if (!more_types)
    return true;
  // The separator put between the two lists may double one that is there already, so empty parts
  // are dropped: "a/b;" and "a/b;c/d" join to "a/b;;a/b;c/d" and end as "a/b;c/d".
  Strings types =
      split(vusk_rc_read_entry_untranslated(rc.get(), "MimeType", "") + std::string(";") + more_types, ";");
  std::erase(types, "");
  zov_strings_remove_duplicates(types);
  vusk_rc_write_entry(rc.get(), "MimeType", join(types, ";").c_str());
  bool saved = vusk_rc_save(rc.get(), nullptr);
  vusk_rc_rollback(rc.get());
  return saved;
}

// Which entry survives depends on the order of the names. With A, B and C of one command, A is
// kept and gains the types of B and C. If A cannot take those of B, both stay, and C is merged
// into B. An entry that does not open is left alone.
static Verdicts merge_entries(const Strings &names) {
  Verdicts verdicts;
  std::map<std::string, std::string> kept_for_command;
  for (const std::string &name : names) {
    auto rc = open_entry(name, true);
    if (!rc)
      continue;
    const char *command = _lorvan_vfs_mime_application_read_command(rc.get());
    if (!command || _lorvan_vfs_mime_application_missing_program(command)) {
      verdicts.broken.push_back(name);
      continue;
    }
    std::string &kept = kept_for_command[command];
    if (!kept.empty() && add_types(kept, vusk_rc_read_entry_untranslated(rc.get(), "MimeType")))
      verdicts.merged_into[name] = kept;
    else
      kept = name;
  }
  return verdicts;
}

static bool is_installed(const std::string &desktop_id) {
  auto file = _lorvan_vfs_mime_application_find_file(desktop_id.c_str());
  return file &&
         g_key_file_load_from_file(own(g_key_file_new()).get(), file->c_str(), G_KEY_FILE_NONE, nullptr);
}

// A missing defaults.list is a success, but one that exists and cannot be read is a failure, after
// which clean() deletes nothing.
static bool prune_defaults(const Verdicts &verdicts) {
  Owned<char> old_text;
  if (!g_file_get_contents(kDefaults, out(old_text), nullptr, nullptr))
    return !g_file_test(kDefaults, G_FILE_TEST_EXISTS);

  auto pruned = [&](const LorvanVfsMimeAssociationLine &line) -> std::optional<Strings> {
    // Ids are renamed before duplicates go: with B merged into A, "B;A" becomes "A;A" and then
    // "A". An id that finds no loadable entry is dropped last. Returning nothing reports the line
    // as unchanged.
    Strings ids = line.ids;
    for (std::string &id : ids) {
      if (auto merged = verdicts.merged_into.find(id); merged != verdicts.merged_into.end())
        id = merged->second;
    }
    zov_strings_remove_duplicates(ids);
    std::erase_if(ids, std::not_fn(is_installed));
    return ids != line.ids ? std::optional(ids) : std::nullopt;
  };
  std::string text = lorvan_vfs_mime_associations_edit(old_text.get(), pruned);
  // The file is replaced only when its text differs.
  auto failure = text != old_text.get() ? zov_try_replace_file(kDefaults, text) : std::nullopt;
  if (failure)
    complain("Failed to write defaults.list: %s", g_strerror(failure->error_number));
  return !failure;
}

static bool refresh(const std::string &folder) {
  Owned<GError> error;
  if (lorvan_vfs_mime_associations_refresh(folder, out(error)))
    return true;
  complain("Failed to execute %s: %s", kDesktopDatabaseUpdater, error->message);
  return false;
}

static bool clean(const std::string &folder) {
  if (chdir(folder.c_str()) != 0) {
    complain("Failed to enter directory %s: %s", folder.c_str(), g_strerror(errno));
    return false;
  }
  auto names = list_entries(folder);
  if (!names)
    return false;

  // A merged entry stays for as long as defaults.list may still name it.
  Verdicts verdicts = merge_entries(*names);
  if (!prune_defaults(verdicts))
    return false;
  for (const auto &[name, kept] : verdicts.merged_into)
    delete_entry(name);

  if (!std::ranges::all_of(verdicts.broken, delete_entry))
    return false;
  // The refresh runs only if there was an entry to delete, and its failure then becomes the
  // result.
  return (verdicts.broken.empty() && verdicts.merged_into.empty()) || refresh(folder);
}

int lorvan_vfs_mime_cleaner_main(int, char **) {
  auto folder = vusk_resource_save_location(VUSK_RESOURCE_DATA, "applications/", true);
  if (!folder)
    complain("Failed to determine the user's applications directory.");
  return folder && clean(*folder) ? EXIT_SUCCESS : EXIT_FAILURE;
}
