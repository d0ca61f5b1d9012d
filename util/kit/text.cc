#include "util/kit/text.h"

#include "util/kit/owned.h"

std::string take_string(char *text) {
  return take_optional(text).value_or("");
}

std::optional<std::string> take_optional(char *text) {
  return optional_string(own(text).get());
}

Strings take_strings(char **vector) {
  return copy_strings(own(vector).get());
}

std::optional<std::string> optional_string(const char *text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

Strings copy_strings(const char *const *vector) {
  Strings strings;
  for (; vector && *vector; ++vector)
    strings.emplace_back(*vector);
  return strings;
}

const char *c_str(const std::optional<std::string> &text) {
  return text ? text->c_str() : nullptr;
}

std::vector<char *> c_strings(const Strings &strings) {
  std::vector<char *> vector;
  vector.reserve(strings.size() + 1);
  for (const std::string &text : strings)
    vector.push_back(const_cast<char *>(text.c_str()));
  vector.push_back(nullptr);
  return vector;
}

std::string strprintf(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vstrprintf(format, arguments);
  va_end(arguments);
  return text;
}

std::string vstrprintf(const char *format, va_list arguments) {
  return take_string(g_strdup_vprintf(format, arguments));
}

Strings split(std::string_view text, std::string_view separator) {
  Strings pieces;
  if (text.empty())
    return pieces;
  for (size_t end; !separator.empty() && (end = text.find(separator)) != text.npos;) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string join(const Strings &pieces, std::string_view separator) {
  std::string text;
  for (const std::string &piece : pieces) {
    if (&piece != &pieces.front())
      text += separator;
    text += piece;
  }
  return text;
}

std::string join_path(const std::string &folder, const std::string &name) {
  return take_string(g_build_filename(folder.c_str(), name.c_str(), nullptr));
}
