/*
 * Measures text through a cache keyed by the text with zeros for its digits, so that "a1" and "a7"
 * cost one layout. A text without digits, or with digits that may differ in width beside a
 * neighbour, is laid out afresh each time. Of the two copies of the model layout, one keeps the
 * wrapping and gives the sizes, the other never wraps and compares digit widths.
 */
#include "app/icons/lorvan-text-sizes.h"

#include <algorithm>

constexpr std::string_view kDigits = G_CSET_DIGITS;
constexpr size_t kMaxShapes = 8192;

TextSizes::TextSizes(PangoLayout *model)
    : layout_(adopt(pango_layout_copy(model))), unwrapped_(adopt(pango_layout_copy(model))) {
  pango_layout_set_width(unwrapped_, -1);
}

GtkRequisition TextSizes::measure(const std::string &text) {
  auto shape = shape_of(text);
  if (!shape)
    return lay_out(text);
  if (size_of_shape_.size() >= kMaxShapes)
    size_of_shape_.clear();
  auto [entry, is_new] = size_of_shape_.try_emplace(std::move(*shape));
  if (is_new)
    entry->second = lay_out(text);
  return entry->second;
}

GtkRequisition TextSizes::lay_out(const std::string &text) {
  GtkRequisition size;
  pango_layout_set_text(layout_, text.data(), text.size());
  pango_layout_get_pixel_size(layout_, &size.width, &size.height);
  return size;
}

int TextSizes::line_width(const std::string &text) {
  int width;
  pango_layout_set_text(unwrapped_, text.data(), text.size());
  // In Pango units, since rounding to pixels could hide a small difference between digits.
  pango_layout_get_size(unwrapped_, &width, nullptr);
  return width;
}

// A font may move one digit closer to a certain character than the others, as in "7." or "11".
bool TextSizes::digits_are_alike_beside(gunichar neighbour) {
  auto [entry, is_new] = alike_beside_.try_emplace(neighbour);
  if (is_new) {
    char encoded[8];
    std::string side(encoded, g_unichar_to_utf8(neighbour, encoded));
    int width = line_width(side + '0' + side);
    entry->second =
        std::ranges::all_of(kDigits, [&](char digit) { return line_width(side + digit + side) == width; });
  }
  return entry->second;
}

// The text with zeros for its digits; nothing if it has none, or if that might change its size.
std::optional<std::string> TextSizes::shape_of(std::string text) {
  bool has_digits = false;
  gunichar previous = 0;
  for (char *place = text.data(); *place; place = g_utf8_next_char(place)) {
    gunichar character = g_utf8_get_char(place);
    bool follows_digit = previous >= '0' && previous <= '9';
    // In "a_12.b" this tests '2' and '.', and the branch below tests '_' and '1', so both sides of
    // each digit are covered.
    if (follows_digit && !digits_are_alike_beside(character))
      return std::nullopt;
    if (g_ascii_isdigit(*place)) {
      // A digit that opens the text has no left neighbour and is tested beside itself.
      if (!digits_are_alike_beside(previous ? previous : character))
        return std::nullopt;
      has_digits = true;
      *place = '0';
    }
    previous = character;
  }
  return has_digits ? std::optional(std::move(text)) : std::nullopt;
}
