// Builds a command line from text that is syntax and values that are data, such as file names. A value is
// written exactly only where the builder knows every reader down to the program that gets it; wherever it
// cannot be sure, the value takes the one form that no reader turns into syntax, and may arrive changed.
//
// Exact, byte for byte:
// - a whole word of any program (gimp VALUE, cp VALUE FOLDER/), since a program gets its words as they are;
// - any word of the programs that only take names and texts and hand none on (cp, cat, echo, printf, and
//   those that show a message: notify-send, zenity, kdialog, xmessage), wherever its quotes stand;
// - in a script for a shell, at any depth: sh -c, su -c, eval, trap, an alias, ssh's words, a terminal's -e,
//   the starters of the table (sudo, env, nice, flock, gksu, kdesu, tmux...), a substitution, a backquoted
//   command, a here-document, and a shell behind any of them or inside a compound command that reads its
//   script from its standard input (ssh host sh <<EOF, (sh) <<EOF, sudo -s <<EOF);
// - in a variable or an argument of a script (f=VALUE, env F=VALUE, set --, for, sh -c SCRIPT sh VALUE, a
//   function's arguments) only while the line has no reader of code that it could reach and no arithmetic
//   that names it: the sure way is sh -c '... "$1"' sh VALUE, whose script runs no other script;
// - in what a program prints or writes (echo, printf, cat, tee, cp, a here-document) only while no command
//   of the line reads code of its own: eval, a shell that reads its input or a file (sh, sh FILE, . FILE,
//   bash <FILE), xargs, an interpreter, a program that is an expansion.
// A line split into words, as a desktop entry's is, is read as a shell reads the same words, quoted.
// Written so that nothing of it is syntax, with each byte but letters, digits, bytes beyond ASCII, "/._+,:@"
// and a '-' after the first made '_', and, in a line that holds code of another language (awk, sed, perl,
// python3...), where those bytes are operators, each byte but letters, digits and bytes beyond ASCII:
// - after a program word that is an expansion ($SUDO sh -c ..., "$(command -v x)" ..., env -S'sh -c' ...),
//   even in a whole word, unless the words after it name a program that only takes texts ($RUNNER printf);
// - in a word that also holds blanks, as a command line does, given to a program of which nothing is known,
//   since it may hand the word to a shell (runner "cmd VALUE");
// - in the code of an interpreter and what it reads from its input;
// - in an option whose reader is not known (env -S), in output that a shell or an interpreter reads as
//   code (echo VALUE | sh), and in the variables, arguments and printed text above where readers are;
// - after sudo -s or -i, which backslash each byte but letters, digits, '_', '-' and '$' and hand the words
//   to a shell, where the value holds a '$' or a line break.
// Where bash computes (subscripts, let, [[ -eq ]], the names that read, unset and printf -v take), only a
// number is written, and anything else makes the command fail. Where a program reads options, a value that
// begins with '-' is named ./-NAME, and one that begins with '+' also where the program is not known, since
// vim and less run +COMMAND. In a quoted here-document that a program reads as data, a line of the value
// that would end the document gains a leading space.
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
