/*
 * Reads and rewrites association lists as text, by byte offset. lorvan_vfs_mime_associations_lines
 * finds the lines that count and notes where each one and its list stand; parsing makes a map of
 * them, and editing copies whatever lies between the changed places. Setting a type edits its line
 * if there is one and inserts a line otherwise. Loading and saving the text is left to the caller.
 */
#include "vfs/mime/lorvan-vfs-mime-associations.h"

#include <algorithm>

#include "util/zov-string.h"

constexpr std::string_view kDefaultsGroup = "[Default Applications]";

// Control characters include the line break and a carriage return before it, so the "\r" of
// "x.desktop\r\n" stays out of the list and survives an edit.
static bool ends_value(char character) {
  return character == ' ' || g_ascii_iscntrl(character);
}

// A key such as "foo" is no type, and stands for none: another program may mean something by it.
static bool is_type(std::string_view key) {
  // Wants one slash with text on both sides: "text/plain" passes, while "/plain", "text/" and
  // "a/b/c" do not.
  size_t slash = key.find('/');
  return slash != 0 && slash != key.npos && slash + 1 < key.size() && key.find('/', slash + 1) == key.npos;
}

// Each line of the text, with its line break.
static std::vector<std::pair<size_t, size_t>> line_spans(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    // The last line may lack a break, and then ends with the text.
    end = end == text.npos ? text.size() : end + 1;
    spans.emplace_back(begin, end);
    begin = end;
  }
  return spans;
}

std::vector<LorvanVfsMimeAssociationLine> lorvan_vfs_mime_associations_lines(std::string_view text) {
  std::vector<LorvanVfsMimeAssociationLine> lines;
  for (auto [begin, end] : line_spans(text)) {
    std::string_view line = text.substr(begin, end - begin);
    size_t key = line.size() - zov_str_trim_start(line).size();
    size_t equals = line.find('=', key);
    // The order matters: on a blank line `key` may equal the line's length, where no "=" is found
    // and line[key] must not be read. The lower-case test leaves out comments and group headers.
    if (equals == line.npos || !g_ascii_islower(line[key]))
      continue;

    size_t value_begin = equals + 1;
    size_t value_end = std::find_if(line.begin() + value_begin, line.end(), ends_value) - line.begin();
    Strings ids = split(line.substr(value_begin, value_end - value_begin), ";");
    std::erase(ids, "");
    std::string type(line.substr(key, equals - key));
    // For "a/b=x;y\n" at the start of the text, the line spans 0 to 8 and its list 4 to 7. A line
    // with an empty list is left out, so it can be neither parsed nor edited.
    if (!ids.empty() && is_type(type))
      lines.push_back({type, std::move(ids), begin, end, begin + value_begin, begin + value_end});
  }
  return lines;
}

LorvanVfsMimeAssociations lorvan_vfs_mime_associations_parse(
    std::string_view text, const std::function<std::string(const std::string &)> &canonical_type) {
  LorvanVfsMimeAssociations associations;
  for (LorvanVfsMimeAssociationLine &line : lorvan_vfs_mime_associations_lines(text))
    associations[canonical_type ? canonical_type(line.type) : line.type] = std::move(line.ids);
  return associations;
}

std::string lorvan_vfs_mime_associations_edit(std::string_view text,
                                              const LorvanVfsMimeAssociationChange &change) {
  std::string edited;
  // How far the old text has been dealt with. Lines come in the order of the text, so this only
  // grows.
  size_t copied = 0;
  for (const LorvanVfsMimeAssociationLine &line : lorvan_vfs_mime_associations_lines(text)) {
    auto ids = change(line);
    if (!ids)
      continue;
    bool goes = ids->empty();
    // With "a/b=x;y\n" and the new list "z", bytes 0 to 4 are copied, "z" is added and copying
    // resumes at 7. For a line that goes, it stops at the line's start and resumes after its
    // break.
    edited += text.substr(copied, (goes ? line.begin : line.value_begin) - copied);
    edited += join(*ids, ";");
    copied = goes ? line.end : line.value_end;
  }
  return edited += text.substr(copied);
}

// Where a new line of the group goes: after its last line that is not blank.
static std::optional<size_t> end_of_defaults_group(std::string_view text) {
  std::optional<size_t> end;
  for (auto [begin, line_end] : line_spans(text)) {
    std::string_view line = zov_str_trim_start(text.substr(begin, line_end - begin));
    if (line.starts_with('[')) {
      if (end)
        break;
      // The header itself is the first possible end, so a group without lines still has a place.
      if (line.starts_with(kDefaultsGroup))
        end = line_end;
    } else if (end && !line.empty()) {
      end = line_end;
    }
  }
  return end;
}

std::string lorvan_vfs_mime_associations_set(
    std::string_view text, const std::string &type, const Strings &ids,
    const std::function<std::string(const std::string &)> &canonical_type) {
  // The last line for the type is the one that counts.
  std::optional<size_t> place;
  for (const LorvanVfsMimeAssociationLine &line : lorvan_vfs_mime_associations_lines(text)) {
    if ((canonical_type ? canonical_type(line.type) : line.type) == type)
      place = line.value_begin;
  }
  if (place) {
    // The edit finds the lines anew in the same text, so offsets agree, and value_begin picks out
    // a single line even when several name the type.
    return lorvan_vfs_mime_associations_edit(text, [&](const LorvanVfsMimeAssociationLine &line) {
      return line.value_begin == *place ? std::optional(ids) : std::nullopt;
    });
  }

  std::string new_line = type + "=" + join(ids, ";") + "\n";
  auto end = end_of_defaults_group(text);
  if (!end)
    new_line = std::string(kDefaultsGroup) + "\n" + new_line;
  size_t at = end.value_or(text.size());
  std::string before(text.substr(0, at));
  // Otherwise the new text would be joined to an unfinished last line.
  if (!before.empty() && !before.ends_with('\n'))
    before += '\n';
  return before + new_line + std::string(text.substr(at));
}

// True means that the updater, looked up on PATH, could be run; its exit status is not collected.
bool lorvan_vfs_mime_associations_refresh(const std::string &folder, GError **error) {
  Strings command = {kDesktopDatabaseUpdater, folder};
  return g_spawn_sync(nullptr, c_strings(command).data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                      nullptr, nullptr, nullptr, error);
}
