// What a program that a command line runs makes of its words: chiefly, whether the word being read is a
// script for a shell (sh -c SCRIPT, su -c SCRIPT, xterm -e 'SCRIPT', eval WORDS, trap SCRIPT, alias
// r=SCRIPT), whether it reads one from its standard input, and whether the builder knows the program at all.
// Programs that start another one (su, sudo, env, nice, nohup, ssh, terminals...) are read with the syntax of
// their own options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ZovShellStarter;

// Whether `character`, which is never NUL, is one of `set`.
inline bool zov_shell_is_one_of(std::string_view set, char character) {
  return character != '\0' && set.find(character) != set.npos;
}

// Whether a program of that name reads code of a language other than the shell's: awk, sed, perl, python3...
bool zov_shell_names_interpreter(std::string_view name);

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
  // The script that the command was given, whole: whether it reads its standard input decides who reads
  // a here-document or a pipe that the command gets (su -c sh <<EOF).
  const std::optional<std::string> &given_script() const { return given_script_; }

  bool awaits_program() const { return state_ == kProgram; }
  // Whether the word being read is a terminal's sole word after -e, which it may also run as a program of
  // that name: xterm does before it hands the word to a shell, and urxvt and others only do that.
  bool may_run_word() const { return state_ == kTerminal && script_follows_; }
  // Inside [[ ... ]], where "&&", "||", parentheses, '<' and '>' are words of the condition.
  bool in_condition() const { return state_ == kCondition; }
  // Whether its program reads a script from its standard input: sh, sh -s, sh /dev/stdin, . /dev/stdin, su
  // with no -c, sudo -s, ssh HOST sh, at, or may make one of it: xargs -I.
  bool reads_script_from_input() const;
  // Whether what it reads from its standard input goes to a reader that the builder does not know: the code
  // of an interpreter (python3 <<EOF), or a program whose name is an expansion.
  bool input_is_unsure() const;
  // The same for a here-document or a here-string, which also a program of which nothing is known may read
  // as a script of its own (make -f - <<EOF, crontab - <<EOF): only shells and the programs that only take
  // texts are known.
  bool document_is_unsure() const { return input_is_unsure() || state_ == kOther; }
  // The variables that read and mapfile set from the input: read -r line <<EOF.
  const std::vector<std::string> &names_taken() const { return names_taken_; }
  // The files that its program writes what it reads or prints to, besides its redirections: tee FILE.
  const std::vector<std::string> &written_files() const { return written_files_; }
  // Whether it is exec with no program yet, whose redirections are the shell's own from then on.
  bool redirects_shell() const;
  // Whether what it reads becomes arguments of the command that it runs: xargs.
  bool reads_into_arguments() const { return reads_into_arguments_; }
  // Whether the word being read is an argument of the script that a shell was given: sh -c SCRIPT sh WORD.
  bool takes_arguments_of_script() const { return state_ == kDone && given_script_.has_value(); }
  // Whether a word that begins with "-" would be taken for options of its program, one whose options are
  // read here: su takes them even after its user.
  bool reads_options() const;
  // Whether a word that begins with "+" may be taken for a command of its program, as vim and less take
  // +COMMAND: where options are read, and by programs of which nothing is known.
  bool may_read_plus_options() const;
  // Whether the program reads a text of its own as code, besides a script named among its words: eval, a
  // shell that reads its standard input or a file (sh, sh FILE, . FILE), xargs, an interpreter, a program
  // that is an expansion, sudo -s. Whatever the line prints, writes or keeps in a variable may reach it.
  bool reads_code() const;
  // Whether its program is an expansion: $SUDO, "$(command -v x)".
  bool runs_unknown() const { return state_ == kUnknown; }
  // Whether its program may print or write what it is given without reading it as code: cp, echo, printf,
  // tee, and a program of which nothing is known.
  bool may_print() const {
    return state_ == kData || state_ == kOther || (state_ == kNames && names_of_ == "printf");
  }
  // Whether the program backslashes every byte of its command's words but letters, digits, '_', '-' and
  // '$' before a shell reads them: sudo -s COMMAND, sudo -i COMMAND. So '$' stays live, and a line break
  // is lost.
  bool escapes_for_shell() const { return escapes_for_shell_; }
  // Whether bash evaluates the word being read, `word` so far, as arithmetic: let, declare -i, the operands
  // of [[ A -eq B ]] (`next` is the word after it, if any), an array's subscript in NAME[SUBSCRIPT]= and in
  // a=([SUBSCRIPT]=...), and the names that read, unset, printf -v, test -v, [[ -v ]] and declare take,
  // whose subscripts bash evaluates.
  bool evaluates(const std::string &word, const std::optional<std::string> &next) const;
  // Whether a value in the word being read goes where the builder cannot know every reader: `before` and
  // `after` are the word's text around it, and `values` how many values the word holds. So it is in an
  // interpreter's code, in any but a whole word after a program that is an expansion, in an argument of an
  // option whose reader is not known (env -S), and in a word that also holds blanks, as a command line
  // does, given to a program of which nothing is known.
  bool hands_on_unsure(std::string_view before, std::string_view after, size_t values) const;
  // The variable that the word being read assigns: NAME=VALUE, declare NAME=VALUE, for NAME in WORDS, and
  // "@" for the positional parameters that set -- WORDS gives.
  std::optional<std::string> assigned_name(const std::string &word) const;
  // The file that a shell reads its script from (sh FILE, . FILE), or the program that it runs.
  const std::optional<std::string> &runs_file() const { return runs_file_; }
  // In the words of a=( ... ), where [SUBSCRIPT]= is arithmetic and every other word is data.
  void begin_array_list() { state_ = kArrayList; }

 private:
  std::optional<size_t> script_in(std::string_view word, bool words_follow) const;

  enum State {
    kProgram,
    kShell,
    kStarter,
    kTerminal,
    kEval,
    kArithmetic,   // let, declare -i
    kDeclaration,  // declare and its kin, whose words are NAME or NAME=VALUE
    kCondition,    // [[ ... ]]
    kNames,        // read, unset, printf, test: builtins that take variables' names
    kAlias,        // alias NAME=SCRIPT
    kFor,          // for NAME in WORDS
    kSet,          // set -- WORDS, which become $1, $2...
    kArrayList,    // a=( ... )
    kInterpreter,  // awk, sed, perl, python3...: their words hold code of another language
    kData,         // programs that only take names and texts, and hand none of them on: cp, echo, notify-send
    kUnknown,      // a program whose name is an expansion: $SUDO, "$(command -v x)"
    kOther,        // a program of which nothing is known
    kDone,
  };

  bool runs_commands(std::string_view word) const;
  void take_shell_word(const std::string &word);
  void take_starter_word(const std::string &word);
  void take_terminal_word(const std::string &word);
  void take_name_word(const std::string &word);
  void begin_program(const std::string &word);
  bool begin_builtin(const std::string &word);
  void begin_expansion(const std::string &word);
  bool at_name() const;

  bool takes_assignments_;
  State state_ = kProgram;
  const ZovShellStarter *starter_ = nullptr;
  bool options_ended_ = false;
  bool argument_follows_ = false;      // the next word belongs to the option before it
  bool name_follows_ = false;          // the next word is a variable's name: printf -v, read -a, test -v
  bool script_follows_ = false;        // the next word is the script: sh -c, su -c, xterm -e
  bool script_given_ = false;          // a script was named, so input is no script
  bool reads_stdin_script_ = false;    // a shell, or ., which reads a script unless told otherwise
  bool reads_input_ = false;           // sh -s
  bool reads_into_command_ = false;    // xargs -I, whose input becomes words of the command it runs
  bool reads_into_arguments_ = false;  // xargs, whose input becomes arguments of the command it runs
  bool runs_shell_ = false;            // sudo -s and pkexec, which run a shell when given no command
  bool runs_program_ = false;          // watch -x, which runs its words as they are
  bool opaque_follows_ = false;        // the next word goes to a reader that is not known: env -S
  bool user_given_ = false;            // su's
  bool names_function_ = false;        // the word after "function"
  bool nameref_ = false;               // declare -n, whose values are names
  bool for_in_ = false;                // for NAME in: the words are its values
  bool escapes_for_shell_ = false;     // sudo -s COMMAND
  int unknown_words_ = 0;              // taken after a program that is an expansion
  bool unknown_runs_data_ = false;     // and the first of them names a program that only takes texts
  int operands_ = 0;                   // still to come before a starter's command
  std::string eval_words_;             // the words after eval, each followed by a space
  std::string last_word_;              // in [[ ... ]]
  std::string names_of_;               // the builtin of kNames
  std::optional<std::string> given_script_;
  std::optional<std::string> runs_file_;
  std::vector<std::string> names_taken_;
  std::vector<std::string> written_files_;
};
