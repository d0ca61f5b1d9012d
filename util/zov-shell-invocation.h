// What a program that a command line runs makes of its words: chiefly, whether the word being read is a
// script for a shell (sh -c SCRIPT, su -c SCRIPT, xterm -e 'SCRIPT', eval WORDS). Programs that start another
// one (su, sudo, env, nice, nohup, ssh, terminals...) are read with the syntax of their own options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ZovShellStarter;

// The words of one simple command, as far as they have been read.
class ZovShellInvocation {
 public:
  // A shell's command, unlike a split desktop-entry line, may begin with NAME=VALUE words and may be eval.
  explicit ZovShellInvocation(bool takes_assignments) : takes_assignments_(takes_assignments) {}

  void take(const std::string &word);

  // The script for a shell that the word being read, `word` so far, holds or ends: the script of sh -c, or
  // what eval and ssh make of their words. None when the word is no script.
  std::optional<std::string> script_up_to(const std::string &word) const;

  bool awaits_program() const { return state_ == kProgram; }
  // Whether its program reads a script from its standard input: sh, su with no -c.
  bool reads_script_from_input() const;

 private:
  std::optional<size_t> script_in(std::string_view word) const;

  enum State {
    kProgram,
    kShell,
    kStarter,
    kTerminal,
    kEval,
    kOther,  // a program of which nothing is known
    kDone,
  };

  bool runs_commands(std::string_view word) const;
  void take_shell_word(const std::string &word);
  void take_short_options(std::string_view word);
  void take_starter_word(const std::string &word);
  void take_terminal_word(const std::string &word);
  void begin_program(const std::string &word);

  bool takes_assignments_;
  State state_ = kProgram;
  const ZovShellStarter *starter_ = nullptr;
  bool options_ended_ = false;
  bool argument_follows_ = false;  // the next word belongs to the option before it
  bool script_follows_ = false;    // the next word is the script: sh -c, su -c, xterm -e
  bool script_given_ = false;      // a script was named, so input is no script
  bool user_given_ = false;        // su's
  bool names_function_ = false;    // the word after "function"
  int operands_ = 0;               // still to come before a starter's command
  std::string eval_words_;         // the words after eval, each followed by a space
};
