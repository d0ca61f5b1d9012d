// What the renamers do to a name, apart from their widgets. All texts are UTF-8, and positions count
// characters. Settings that do not fit a text leave it as it is.
#pragma once

#include <regex.h>

#include <ctime>

#include "plugins/bulk-renamers/lorvan-sbr-enum-types.h"

struct LorvanSbrPosition {
  guint offset = 0;
  LorvanSbrOffsetMode mode = LORVAN_SBR_OFFSET_MODE_LEFT;
};

std::string lorvan_sbr_change_case(const std::string &text, LorvanSbrCaseRenamerMode mode);

std::string lorvan_sbr_insert(const std::string &text, const std::string &addition,
                              LorvanSbrPosition position,
                              LorvanSbrInsertMode mode = LORVAN_SBR_INSERT_MODE_INSERT);

// The character at `end` stays.
std::string lorvan_sbr_remove(const std::string &text, LorvanSbrPosition start, LorvanSbrPosition end);

// Whether the start lies before the end in a text that is long enough.
bool lorvan_sbr_range_is_valid(LorvanSbrPosition start, LorvanSbrPosition end);

// The number or letter of the file at `index`; nothing when `start` does not suit the mode.
std::optional<std::string> lorvan_sbr_format_number(LorvanSbrNumberMode mode, const std::string &start,
                                                    guint index);
std::string lorvan_sbr_combine(LorvanSbrTextMode mode, const std::string &old_name, const std::string &text,
                               const std::string &number);

// strftime() for the local time; empty when that gives nothing.
std::string lorvan_sbr_format_date(const std::string &format, time_t time);

// From the EXIF data of a JPEG file; 0 when there is none.
time_t lorvan_sbr_picture_date(const char *filename);

// Every occurrence.
std::string lorvan_sbr_replace_text(const std::string &text, const std::string &pattern,
                                    const std::string &replacement, bool case_sensitive);

// A POSIX extended regular expression.
class LorvanSbrExpression {
 public:
  LorvanSbrExpression(const std::string &pattern, bool case_sensitive);
  LorvanSbrExpression(const LorvanSbrExpression &) = delete;
  ~LorvanSbrExpression();

  // Why it did not compile.
  const std::optional<std::string> &failure() const { return failure_; }

  // The first match only. In the replacement, "\" or "$" introduces a group's number, or one of + & ` '.
  std::string replace(const std::string &text, const std::string &replacement) const;

 private:
  regex_t compiled_;
  std::optional<std::string> failure_;
};
