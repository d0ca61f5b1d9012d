// Builds a command line from text that is syntax and values that are data, such as file names. A value
// keeps every byte and gains no meaning, whatever the text around it has opened: quotes, substitutions,
// here-documents, and scripts that the line hands to another shell (sh -c 'cat VALUE', su -c, eval), at any
// depth.
#pragma once

#include "util/kit.h"

class ZovShellLine {
 public:
  enum Reader {
    kShell,         // /bin/sh, with its substitutions
    kWordSplitter,  // g_shell_parse_argv(), which knows only quotes, backslashes and comments
  };

  explicit ZovShellLine(Reader reader) : reader_(reader) {}

  void append_syntax(std::string_view text) { text_ += text; }

  // Outside quotes each value is a word of its own; inside, they are joined by spaces.
  void append_values(const Strings &values);
  void append_value(const std::string &value) { append_values({value}); }

  const std::string &text() const { return text_; }

 private:
  Reader reader_;
  std::string text_;
};
