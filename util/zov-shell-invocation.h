// What a program that a command line runs makes of its words: chiefly, whether the word being read is a
// script for a shell (sh -c SCRIPT, su -c SCRIPT, xterm -e 'SCRIPT', eval WORDS, trap SCRIPT), and whether it
// reads one from its standard input. Programs that start another one (su, sudo, env, nice, nohup, ssh,
// terminals...) are read with the syntax of their own options.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ZovShellStarter;

// Whether `character`, which is never NUL, is one of `set`.
inline bool zov_shell_is_one_of(std::string_view set, char character) {
  return character != '\0' && set.find(character) != set.npos;
}

// The words of one simple command, as far as they have been read.
class ZovShellInvocation {
 public:
  // A shell's command, unlike a split desktop-entry line, may begin with NAME=VALUE words and may be eval.
  explicit ZovShellInvocation(bool takes_assignments) : takes_assignments_(takes_assignments) {}

  void take(const std::string &word);

  // The script for a shell that the word being read, `word` so far, holds or ends: the script of sh -c, or
  // what eval and ssh make of their words. None when the word is no script. Whether other words follow it
  // decides what a terminal makes of the word after -e.
  std::optional<std::string> script_up_to(const std::string &word, bool words_follow = false) const;

  bool awaits_program() const { return state_ == kProgram; }
  // Whether the word being read is a terminal's sole word after -e, which it may also run as a program of
  // that name: xterm does before it hands the word to a shell, and urxvt and others only do that.
  bool may_run_word() const { return state_ == kTerminal && script_follows_; }
  // Inside [[ ... ]], where "&&", "||", parentheses, '<' and '>' are words of the condition.
  bool in_condition() const { return state_ == kCondition; }
  // Whether its program reads a script from its standard input: sh, sh -s, sh /dev/stdin, . /dev/stdin, su
  // with no -c, or may make one of it: xargs -I.
  bool reads_script_from_input() const;
  // Whether a word that begins with "-" would be taken for options of its program, one whose options are
  // read here: su takes them even after its user.
  bool reads_options() const;
  // Whether bash evaluates the word being read, `word` so far, as arithmetic: let, declare -i, the operands
  // of [[ A -eq B ]] (`next` is the word after it, if any), an array's subscript in NAME[SUBSCRIPT]=.
  bool evaluates(const std::string &word, const std::optional<std::string> &next) const;

 private:
  std::optional<size_t> script_in(std::string_view word, bool words_follow) const;

  enum State {
    kProgram,
    kShell,
    kStarter,
    kTerminal,
    kEval,
    kArithmetic,   // let, declare -i
    kDeclaration,  // declare and its kin, until an option says -i
    kCondition,    // [[ ... ]]
    kOther,        // a program of which nothing is known
    kDone,
  };

  bool runs_commands(std::string_view word) const;
  void take_shell_word(const std::string &word);
  void take_starter_word(const std::string &word);
  void take_terminal_word(const std::string &word);
  void begin_program(const std::string &word);

  bool takes_assignments_;
  State state_ = kProgram;
  const ZovShellStarter *starter_ = nullptr;
  bool options_ended_ = false;
  bool argument_follows_ = false;    // the next word belongs to the option before it
  bool script_follows_ = false;      // the next word is the script: sh -c, su -c, xterm -e
  bool script_given_ = false;        // a script was named, so input is no script
  bool reads_stdin_script_ = false;  // a shell, or ., which reads a script unless told otherwise
  bool reads_input_ = false;         // sh -s
  bool reads_into_command_ = false;  // xargs -I, whose input becomes words of the command it runs
  bool user_given_ = false;          // su's
  bool names_function_ = false;      // the word after "function"
  int operands_ = 0;                 // still to come before a starter's command
  std::string eval_words_;           // the words after eval, each followed by a space
  std::string last_word_;            // in [[ ... ]]
};
