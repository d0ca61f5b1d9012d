// Measures the texts of one font and one way of wrapping.
//
// Laying out a name is the largest cost of opening a large folder, and such folders are mostly filled with
// numbered names. Where the font gives every digit the same room, names that differ only in their digits
// have the same size, so one of them is measured for all.
#pragma once

#include <unordered_map>

#include "util/kit.h"

class TextSizes {
 public:
  // Takes the font, the attributes and the wrapping that the layout has now.
  explicit TextSizes(PangoLayout *model);

  // In pixels.
  GtkRequisition measure(const std::string &text);

 private:
  GtkRequisition lay_out(const std::string &text);
  int line_width(const std::string &text);
  bool digits_are_alike_beside(gunichar neighbour);
  std::optional<std::string> shape_of(std::string text);

  Ref<PangoLayout> layout_;
  Ref<PangoLayout> unwrapped_;
  std::unordered_map<gunichar, bool> alike_beside_;
  std::unordered_map<std::string, GtkRequisition> size_of_shape_;
};
