// Builds a command line from text that is syntax and values that are data, such as file names. A value
// gains no meaning, whatever the text around it has opened: quotes, substitutions, here-documents, scripts
// that the line hands to another shell (sh -c 'cat VALUE', su -c, eval, trap, a terminal's -e), at any depth,
// and the scripts that a program's output becomes (echo VALUE | sh). It keeps every byte, except where a
// program that the builder cannot know hands its text on to be read as a script: there it may arrive changed.
#pragma once

#include "util/kit.h"

class ZovShellLine {
 public:
  enum Reader {
    kShell,         // /bin/sh, with its substitutions
    kWordSplitter,  // g_shell_parse_argv(), which knows only quotes, backslashes and comments
  };

  explicit ZovShellLine(Reader reader) : reader_(reader) {}

  void append_syntax(std::string_view text);

  // Outside quotes each value is a word of its own; inside, they are joined by spaces.
  void append_values(const Strings &values);
  void append_value(const std::string &value) { append_values({value}); }

  // The line, written once the whole of it is known, since what follows a value may decide who reads it.
  std::string text() const;

 private:
  struct Piece {
    std::string syntax;
    Strings values;  // after the syntax
  };

  Reader reader_;
  std::vector<Piece> pieces_{1};
};
