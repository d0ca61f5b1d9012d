#include <algorithm>
#include <clocale>

#include "util/vusk-i18n.h"
#include "util/vusk-rc-private.h"
#include "util/zov-string.h"

constexpr size_t kPoolBlockSize = 4096;
constexpr auto npos = std::string_view::npos;

static bool is_blank(char c) {
  return kWhitespace.find(c) != npos;
}

// An escaped blank belongs to the value.
static std::string_view trim_value_end(std::string_view value) {
  while (!value.empty() && is_blank(value.back())) {
    bool escaped = value.size() > 1 && value[value.size() - 2] == '\\';
    if (escaped && value.back() != '\r')
      break;
    value.remove_suffix(1);
  }
  return value;
}

// The characters that are escaped, and the letters that stand for them after a backslash.
constexpr std::string_view kEscaped = " \\\n\r\t";
constexpr std::string_view kEscapeLetters = " \\nrt";

static std::string unescape_value(std::string_view raw) {
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    size_t escape = raw[i] == '\\' && i + 1 < raw.size() ? kEscapeLetters.find(raw[i + 1]) : npos;
    if (escape == npos) {
      value += raw[i];
    } else {
      value += kEscaped[escape];
      ++i;
    }
  }
  return value;
}

std::string vusk_rc_escape_value(std::string_view value) {
  size_t inner_start = value.find_first_not_of(' ');
  size_t inner_end = zov_str_trim_end(value).size();
  std::string raw;
  for (size_t i = 0; i < value.size(); ++i) {
    size_t escape = kEscaped.find(value[i]);
    bool inner_space = value[i] == ' ' && i >= inner_start && i < inner_end;
    if (escape == npos || inner_space)
      raw += value[i];
    else
      raw += {'\\', kEscapeLetters[escape]};
  }
  return raw;
}

VuskRcSimple::VuskRcSimple(std::string filename, bool readonly)
    : filename_(std::move(filename)),
      readonly_(readonly),
      pool_(g_string_chunk_new(kPoolBlockSize)),
      groups_{{kDefaultGroup}},
      current_(&groups_.front()) {
  locale = optional_string(setlocale(LC_MESSAGES, nullptr));
  if (locale == "C" || locale == "POSIX")
    locale.reset();
}

bool VuskRcSimple::parse() {
  Owned<char> contents;
  gsize length = 0;
  if (!g_file_get_contents(filename_.c_str(), out(contents), &length, nullptr))
    return false;
  parse_text(std::string_view(contents.get(), length));
  return true;
}

void VuskRcSimple::parse_text(std::string_view contents) {
  for (std::string_view rest = contents; !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    parse_line(zov_str_trim_start(line.substr(0, line.find('\0'))));
  }
  current_ = &groups_.front();
}

void VuskRcSimple::parse_line(std::string_view line) {
  if (line.empty() || line.front() == '#')
    return;
  if (line.front() == '[') {
    if (size_t end = line.find(']'); end != npos)
      set_group(std::string(line.substr(1, end - 1)).c_str());
    return;
  }

  size_t equals = line.find('=', 1);
  if (equals == npos)
    return;
  std::string_view key = zov_str_trim_end(line.substr(0, equals));
  std::string_view raw_value = trim_value_end(zov_str_trim_start(line.substr(equals + 1)));
  if (!key.ends_with(']'))
    return set_value(key, unescape_value(raw_value));

  key.remove_suffix(1);
  if (size_t bracket = key.rfind('['); bracket != npos && bracket + 1 < key.size())
    set_translation(key.substr(0, bracket), std::string(key.substr(bracket + 1)), raw_value);
}

void VuskRcSimple::set_value(std::string_view key, std::string_view value) {
  if (VuskRcEntry *entry = find_entry(key))
    entry->value = pooled(value);
  else
    current_->entries.push_back({std::string(key), pooled(value)});
}

void VuskRcSimple::set_translation(std::string_view key, const std::string &for_locale,
                                   std::string_view raw_value) {
  // A writable handle keeps every language, to write them all back.
  if (readonly_ && (!locale || vusk_locale_match(locale->c_str(), for_locale.c_str()) == 0))
    return;
  if (VuskRcEntry *entry = find_entry(key))
    entry->translations[for_locale] = pooled(unescape_value(raw_value));
}

VuskRcEntry *VuskRcSimple::find_entry(std::string_view key) const {
  auto found = std::ranges::find(current_->entries, key, &VuskRcEntry::key);
  return found == current_->entries.end() ? nullptr : &*found;
}

const char *VuskRcSimple::pooled(std::string_view text) {
  return g_string_chunk_insert_len(pool_.get(), text.data(), text.size());
}

std::string VuskRcSimple::to_text() const {
  std::string text;
  for (const VuskRcGroup &group : groups_) {
    if (group.entries.empty())
      continue;
    if (group.name != kDefaultGroup)
      text += "[" + group.name + "]\n";
    for (const VuskRcEntry &entry : group.entries) {
      text += entry.key + "=" + vusk_rc_escape_value(entry.value) + "\n";
      for (const auto &[for_locale, value] : entry.translations)
        text += entry.key + "[" + for_locale + "]=" + vusk_rc_escape_value(value) + "\n";
    }
    text += "\n";
  }
  return text;
}

void VuskRcSimple::flush() {
  if (!is_dirty())
    return;
  auto failure = zov_try_replace_file(filename_, to_text());
  if (!failure)
    return rollback();

  const char *temporary = failure->temporary.c_str();
  const char *reason = g_strerror(failure->error_number);
  if (failure->step == ZovReplaceFailure::kOpen)
    g_critical("Unable to open file %s for writing: %s", temporary, reason);
  else if (failure->step == ZovReplaceFailure::kWrite)
    g_critical("Unable to write to file %s: Unexpected internal error", temporary);
  else
    g_critical("Unable to rename %s to %s: %s", temporary, filename_.c_str(), reason);
}

bool VuskRcSimple::save(GError **error) {
  if (is_dirty() && !zov_replace_file(filename_, to_text(), error))
    return false;
  dirty_ = false;
  return true;
}

Strings VuskRcSimple::get_groups() const {
  Strings names;
  for (const VuskRcGroup &group : groups_)
    names.push_back(group.name);
  return names;
}

std::optional<Strings> VuskRcSimple::get_entries(const char *group) const {
  auto found = std::ranges::find(groups_, group, &VuskRcGroup::name);
  if (found == groups_.end())
    return std::nullopt;
  Strings keys;
  for (const VuskRcEntry &entry : found->entries)
    keys.push_back(entry.key);
  return keys;
}

void VuskRcSimple::delete_group(const char *group) {
  auto found = std::ranges::find(groups_, group, &VuskRcGroup::name);
  if (found == groups_.end())
    return;
  if (found == groups_.begin() || &*found == current_)
    found->entries.clear();
  else
    groups_.erase(found);
  dirty_ = true;
}

bool VuskRcSimple::has_group(const char *group) const {
  return std::ranges::find(groups_, group, &VuskRcGroup::name) != groups_.end();
}

void VuskRcSimple::set_group(const char *group) {
  auto found = std::ranges::find(groups_, group, &VuskRcGroup::name);
  current_ = found != groups_.end() ? &*found : &groups_.emplace_back(VuskRcGroup{group});
}

void VuskRcSimple::delete_entry(const char *key) {
  if (std::erase_if(current_->entries, [key](const VuskRcEntry &entry) { return entry.key == key; }) > 0)
    dirty_ = true;
}

const char *VuskRcSimple::read_entry(const char *key, bool translated) const {
  const VuskRcEntry *entry = find_entry(key);
  if (!entry)
    return nullptr;
  if (!translated || !locale)
    return entry->value;

  const char *best = entry->value;
  int best_score = 0;
  for (const auto &[for_locale, value] : entry->translations) {
    if (int score = vusk_locale_match(locale->c_str(), for_locale.c_str()); score > best_score) {
      best = value;
      best_score = score;
    }
  }
  return best;
}

void VuskRcSimple::write_entry(const char *key, const char *value) {
  if (readonly_)
    return;
  set_value(key, value);
  dirty_ = true;
}
