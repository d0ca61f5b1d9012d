/*
 * Decides which actions suit a selection of files, and turns an action's command into a line for
 * the shell. Matching starts from the actions that can take that number of files, then strikes
 * out, file by file, those whose kinds or patterns do not fit. Expansion walks the command one
 * character at a time, passing ordinary characters on as shell syntax and file values as data.
 * Both halves treat the capital codes as standing for the whole selection.
 */
#include "plugins/custom-actions/lorvan-uca-command.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "extension/lorvanx-file-info.h"
#include "util/zov-filename.h"
#include "util/zov-shell-line.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

// A name that ends with "/" stands for all of its subtypes.
constexpr std::pair<std::string_view, LorvanUcaTypes> kKindsOfMimeTypes[] = {
    {"inode/directory", LORVAN_UCA_TYPE_DIRECTORIES},
    {"audio/", LORVAN_UCA_TYPE_AUDIO_FILES},
    {"image/", LORVAN_UCA_TYPE_IMAGE_FILES},
    {"text/", LORVAN_UCA_TYPE_TEXT_FILES},
    {"video/", LORVAN_UCA_TYPE_VIDEO_FILES},
    {"application/javascript", LORVAN_UCA_TYPE_TEXT_FILES},
    {"application/x-awk", LORVAN_UCA_TYPE_TEXT_FILES},
    {"application/x-csh", LORVAN_UCA_TYPE_TEXT_FILES},
    {"application/xhtml+xml", LORVAN_UCA_TYPE_TEXT_FILES},
    {"application/xml", LORVAN_UCA_TYPE_TEXT_FILES},
    {"application/ogg", LORVAN_UCA_TYPE_AUDIO_FILES},
};

// The first entry that fits decides: text/x-csrc is a text file through its prefix, while
// application/xml needs its own full entry. An empty result means that the table does not know the
// type.
static LorvanUcaTypes own_kind_of(const LorvanVfsMimeInfo *mime_info) {
  std::string_view type = lorvan_vfs_mime_info_get_name(mime_info);
  for (auto [name, kind] : kKindsOfMimeTypes) {
    if (name.ends_with('/') ? type.starts_with(name) : type == name)
      return kind;
  }
  return {};
}

// The types that the database gives are asked only when the type itself is not in the table. Their
// kinds add up, so one file may count as two kinds.
static LorvanUcaTypes kinds_of(LorvanVfsMimeInfo *mime_info) {
  LorvanUcaTypes kinds = own_kind_of(mime_info);
  if (kinds)
    return kinds;
  auto database = lorvan_vfs_mime_database_get_default();
  for (LorvanVfsMimeInfo *parent : lorvan_vfs_mime_database_get_infos_for_info(database, mime_info))
    kinds |= own_kind_of(parent);
  return kinds ? kinds : LORVAN_UCA_TYPE_OTHER_FILES;
}

static bool takes_several_files(const LorvanUcaModelItem &action) {
  return std::ranges::any_of(std::array{"%F", "%D", "%N", "%U"}, [&](const char *code) {
    return action.command.find(code) != std::string::npos;
  });
}

// One shared kind and one fitting pattern are enough. An action with no kind set, or with no
// patterns, fits no file.
static bool applies_to(const LorvanUcaModelItem &action, LorvanUcaTypes kinds, const std::string &name) {
  return (action.types & kinds) && std::ranges::any_of(action.patterns, [&](const std::string &pattern) {
           return g_pattern_match_simple(pattern.c_str(), name.c_str());
         });
}

std::vector<int> lorvan_uca_match_actions(const std::vector<LorvanUcaModelItem> &actions, GList *files) {
  std::vector<int> matches;
  for (size_t position = 0; position < actions.size(); ++position) {
    // No file or a single one suits any command at this point; two or more need a capital code.
    if (!files || !files->next || takes_several_files(actions[position]))
      matches.push_back(position);
  }

  for (LorvanxFileInfo *file : items<LorvanxFileInfo>(files)) {
    // A selection may be huge, and asking for a file's record may read the file.
    if (matches.empty())
      break;
    auto info = lorvanx_file_info_get_vfs_info(file);
    if (lorvan_vfs_path_is_trash(info->path))
      return {};
    LorvanUcaTypes kinds = kinds_of(info->mime_info);
    std::string name = lorvan_vfs_path_dup_display_name(info->path);
    std::erase_if(matches, [&](int position) { return !applies_to(actions[position], kinds, name); });
  }
  return matches;
}

static std::optional<std::string> value_of(char kind, LorvanxFileInfo *file, GError **error) {
  if (kind == 'n')
    return lorvanx_file_info_get_name(file);
  std::string uri = lorvanx_file_info_get_uri(file);
  if (kind == 'u')
    return uri;
  // A URI that does not name a local file fails here, so f and d can fail where n and u cannot.
  auto filename = own(g_filename_from_uri(uri.c_str(), nullptr, error));
  if (!filename)
    return std::nullopt;
  return kind == 'd' ? zov_filename_folder(filename.get()) : filename.get();
}

// A capital code stands for all files, a small one for the first.
static bool expand_code(ZovShellLine &line, char code, GList *files, GError **error) {
  Strings values;
  for (LorvanxFileInfo *file : items<LorvanxFileInfo>(files)) {
    auto value = value_of(g_ascii_tolower(code), file, error);
    if (!value)
      return false;
    values.push_back(*value);
    if (g_ascii_islower(code))
      break;
  }
  line.append_values(values);
  return true;
}

std::optional<std::string> lorvan_uca_expand_command(std::string_view command, GList *files, GError **error) {
  ZovShellLine line(ZovShellLine::kShell);
  for (size_t i = 0; i < command.size(); ++i) {
    // Of %% one sign is kept as plain syntax, a lone % at the very end stays as it is, and an
    // unknown code such as %x vanishes.
    bool escaped = command[i] == '%' && i + 1 < command.size();
    if (escaped)
      ++i;
    if (!escaped || command[i] == '%')
      line.append_syntax(command.substr(i, 1));
    else if (strchr("fFdDnNuU", command[i]) && !expand_code(line, command[i], files, error))
      return std::nullopt;
  }
  return line.text();
}
