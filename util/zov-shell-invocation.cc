#include "util/zov-shell-invocation.h"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace {

std::string_view program_name(std::string_view word) {
  return word.substr(word.rfind('/') + 1);
}

bool is_option(std::string_view word) {
  return word.size() >= 2 && word.front() == '-';
}

bool is_assignment(std::string_view word) {
  size_t equals = word.find('=');
  auto is_name_character = [](char character) { return g_ascii_isalnum(character) || character == '_'; };
  return equals != word.npos && equals > 0 && !g_ascii_isdigit(word.front()) &&
         std::all_of(word.begin(), word.begin() + equals, is_name_character);
}

// Whether `word` is one of the space-separated `words`.
bool is_among(std::string_view word, std::string_view words) {
  size_t at = 0;
  while (at < words.size()) {
    size_t end = std::min(words.find(' ', at), words.size());
    if (words.substr(at, end - at) == word)
      return true;
    at = end + 1;
  }
  return false;
}

constexpr std::string_view kShells = "sh ash bash dash ksh mksh zsh $SHELL ${SHELL}";
constexpr std::string_view kTerminalNameParts[] = {"term", "rxvt", "konsole"};
constexpr std::string_view kReservedWords = "! { } if then else elif fi do done while until time";
constexpr std::string_view kDeclarations = "declare typeset local export readonly";
constexpr std::string_view kComparisons = "-eq -ne -lt -le -gt -ge";
// Names under which a script file is the standard input.
constexpr std::string_view kStandardInput = "/dev/stdin /dev/fd/0 /proc/self/fd/0";

// NAME[ in an assignment, whose subscript bash evaluates.
bool opens_subscript(std::string_view word) {
  size_t bracket = word.find('[');
  auto is_name_character = [](char character) { return g_ascii_isalnum(character) || character == '_'; };
  return bracket != word.npos && bracket > 0 && !g_ascii_isdigit(word.front()) &&
         std::all_of(word.begin(), word.begin() + bracket, is_name_character) &&
         word.find(']', bracket) == word.npos;
}

}  // namespace

// The options of programs that run another command, in their own syntax.
struct ZovShellStarter {
  enum Command {
    kProgram,  // the first other word is a program, the rest its arguments: sudo, env, nice
    kJoined,   // the other words are joined into a script for a shell: ssh, sg, watch
    kNone,     // the other words are names; its options stand anywhere: su user, script file
  };

  std::string_view name;
  std::string_view short_arguments;  // letters of the options that take an argument
  std::string_view long_arguments;   // the same for long options
  Command command = kProgram;
  int operands = 0;               // words before the command: timeout DURATION, ssh HOST, flock FILE
  std::string_view scripts = "";  // letters of the options whose argument is a script: su -c
  std::string_view long_scripts = "";
  bool takes_assignments = false;  // env NAME=VALUE command
  // Letters of the options that put what it reads into its command's words, which may be a script: xargs -I.
  std::string_view replacing = "";
  std::string_view long_replacing = "";
};

namespace {

constexpr std::string_view kSuArguments = "--shell --group --supp-group --whitelist-environment";
constexpr std::string_view kSuScripts = "--command --session-command";

constexpr ZovShellStarter kStarters[] = {
    {"sudo", "CDgpRrtTUu",
     "--close-from --chdir --group --prompt --chroot --role --type --command-timeout --other-user --user "
     "--host"},
    {"env", "uCS", "--unset --chdir --split-string", ZovShellStarter::kProgram, 0, "", "", true},
    {"nice", "n", "--adjustment"},
    {"nohup", "", ""},
    {"exec", "a", ""},
    {"command", "", ""},
    {"builtin", "", ""},
    {"timeout", "ks", "--kill-after --signal", ZovShellStarter::kProgram, 1},
    {"flock", "wE", "--timeout --conflict-exit-code", ZovShellStarter::kProgram, 1, "c", "--command"},
    {"ssh", "BbcDEeFIiJLlmOopQRSWw", "", ZovShellStarter::kJoined, 1},
    {"sg", "", "", ZovShellStarter::kJoined, 1},
    {"watch", "nq", "--interval --equexit", ZovShellStarter::kJoined},
    {"su", "sgGw", kSuArguments, ZovShellStarter::kNone, 0, "c", kSuScripts},
    {"runuser", "sgGwu", kSuArguments, ZovShellStarter::kNone, 0, "c", kSuScripts},
    {"script", "EIOBTm", "--echo --log-in --log-out --log-io --log-timing --logging-format",
     ZovShellStarter::kNone, 0, "c", "--command"},
    {"xargs", "adEILnPs",
     "--arg-file --delimiter --eof --max-lines --max-args --max-procs --max-chars --process-slot-var",
     ZovShellStarter::kProgram, 0, "", "", false, "Ii", "--replace"},
};

}  // namespace

namespace {

// What an option word of a starter says. A word still being read is open at its end: what comes next is
// attached to its last option.
struct OptionMeaning {
  enum What { kNothing, kArgumentFollows, kScriptFollows, kScriptAttached } what = kNothing;
  size_t script_at = 0;  // where an attached script begins
};

OptionMeaning option_meaning(const ZovShellStarter &starter, std::string_view word, bool complete) {
  if (word.starts_with("--")) {
    size_t equals = word.find('=');
    std::string_view name = word.substr(0, equals);
    bool attached = equals != word.npos;
    if (is_among(name, starter.long_scripts))
      return attached   ? OptionMeaning{OptionMeaning::kScriptAttached, equals + 1}
             : complete ? OptionMeaning{OptionMeaning::kScriptFollows}
                        : OptionMeaning{};
    if (complete && !attached && is_among(name, starter.long_arguments))
      return {OptionMeaning::kArgumentFollows};
    return {};
  }
  if (g_ascii_isdigit(word[1]))  // nice -5 is a number, not options
    return {};
  // A group of short options, -lc or -ufred: the first that takes an argument takes the rest of the group,
  // or else the next word.
  for (size_t at = 1; at < word.size(); ++at) {
    bool attached = !complete || at + 1 < word.size();
    if (zov_shell_is_one_of(starter.scripts, word[at]))
      return attached ? OptionMeaning{OptionMeaning::kScriptAttached, at + 1}
                      : OptionMeaning{OptionMeaning::kScriptFollows};
    if (zov_shell_is_one_of(starter.short_arguments, word[at]))
      return attached ? OptionMeaning{} : OptionMeaning{OptionMeaning::kArgumentFollows};
  }
  return {};
}

}  // namespace

void ZovShellInvocation::take(const std::string &word) {
  switch (state_) {
    case kProgram:
      // function NAME { ...; }
      if (std::exchange(names_function_, false))
        return;
      names_function_ = takes_assignments_ && word == "function";
      if (names_function_ || is_among(word, kReservedWords) || (takes_assignments_ && is_assignment(word)))
        return;
      return begin_program(word);
    case kShell:
      return take_shell_word(word);
    case kStarter:
      return take_starter_word(word);
    case kTerminal:
      return take_terminal_word(word);
    case kEval:
      eval_words_ += word + ' ';
      return;
    case kDeclaration:
      if (word.starts_with('-') && word.find('i') != word.npos)
        state_ = kArithmetic;  // declare -i NAME=VALUE
      return;
    case kCondition:
      last_word_ = word;
      if (word == "]]")
        state_ = kDone;
      return;
    case kOther:
      // A program of which nothing is known may still hand the command that its words make to a shell
      // (pkexec sh -c, xargs sh -c, chroot / sh -c): taking one for a script costs quotes, never a command.
      if (runs_commands(word))
        begin_program(word);
      return;
    case kArithmetic:
    case kDone:
      return;
  }
}

// Whether the word names a program that reads a script or runs a command.
bool ZovShellInvocation::runs_commands(std::string_view word) const {
  std::string_view name = program_name(word);
  auto is_terminal = [&](std::string_view part) { return name.find(part) != name.npos; };
  // Among arguments, only the variables that hold a shell are taken for one: cp $HOME/a %f is no script.
  bool names_shell =
      is_among(name, kShells) || word.starts_with("${SHELL") || word.starts_with("${BASH") || word == "$BASH";
  return names_shell || std::ranges::find(kStarters, name, &ZovShellStarter::name) != std::end(kStarters) ||
         std::ranges::any_of(kTerminalNameParts, is_terminal);
}

void ZovShellInvocation::begin_program(const std::string &word) {
  std::string_view name = program_name(word);
  auto is_terminal = [&](std::string_view part) { return name.find(part) != name.npos; };
  auto starter = std::ranges::find(kStarters, name, &ZovShellStarter::name);
  options_ended_ = argument_follows_ = script_follows_ = script_given_ = reads_input_ = user_given_ = false;
  operands_ = 0;
  reads_stdin_script_ = false;
  if (takes_assignments_ && word == "eval") {
    state_ = kEval;
  } else if (takes_assignments_ && word == "trap") {
    state_ = kShell;  // trap SCRIPT SIGNAL...
    script_follows_ = true;
  } else if (takes_assignments_ && (word == "." || word == "source")) {
    state_ = kShell;  // . FILE: the file is a script
    options_ended_ = reads_stdin_script_ = true;
  } else if (takes_assignments_ && word == "let") {
    state_ = kArithmetic;
  } else if (takes_assignments_ && is_among(word, kDeclarations)) {
    state_ = kDeclaration;
  } else if (takes_assignments_ && word == "[[") {
    state_ = kCondition;
    last_word_.clear();
  } else if (word.starts_with('$') || is_among(name, kShells)) {
    state_ = kShell;  // "$SHELL", "${SHELL:-sh}": what it expands to may well be one
    reads_stdin_script_ = true;
  } else if (starter != std::end(kStarters)) {
    state_ = kStarter;
    starter_ = &*starter;
    operands_ = starter->operands;
  } else if (std::ranges::any_of(kTerminalNameParts, is_terminal)) {
    state_ = kTerminal;
  } else {
    state_ = kOther;
  }
}

// sh [-abcs...] [-o name] [+o name] [--rcfile file] [--|-] [script [name [arguments]]]: with -c, the first
// word after the options is a script, whatever follows it; with -s, or without a script, or with a script
// named /dev/stdin, the script comes from the standard input.
void ZovShellInvocation::take_shell_word(const std::string &word) {
  if (std::exchange(argument_follows_, false))
    return;
  bool is_shell_option = !options_ended_ && word.size() >= 2 && zov_shell_is_one_of("-+", word.front());
  if (!options_ended_ && (word == "--" || word == "-")) {
    options_ended_ = true;
  } else if (is_shell_option && word.starts_with("--")) {
    argument_follows_ = word == "--rcfile" || word == "--init-file";
  } else if (is_shell_option) {
    script_follows_ |= word.front() == '-' && word.find('c') != word.npos;
    reads_input_ |= word.front() == '-' && word.find('s') != word.npos;
    argument_follows_ = word.ends_with('o') || word.ends_with('O');
  } else {
    // The script, or the file that holds it
    script_given_ = script_follows_ || !is_among(word, kStandardInput);
    state_ = kDone;
  }
}

// sudo, env, nice, su, ssh and the like: their options and operands, then the command that they run.
void ZovShellInvocation::take_starter_word(const std::string &word) {
  const ZovShellStarter &starter = *starter_;
  if (std::exchange(script_follows_, false)) {
    script_given_ = true;
    return;
  }
  if (std::exchange(argument_follows_, false))
    return;
  if (options_ended_ && starter.command == ZovShellStarter::kNone) {
    // su -- user arguments: the arguments go to the user's shell, which may read -c SCRIPT among them.
    if (std::exchange(user_given_, true)) {
      state_ = kShell;
      options_ended_ = false;
      reads_stdin_script_ = true;
      take_shell_word(word);
    }
    return;
  }
  if (!options_ended_ && word == "--") {
    options_ended_ = true;
  } else if (!options_ended_ && is_option(word)) {
    OptionMeaning meaning = option_meaning(starter, word, true);
    bool replaces = word.starts_with("--") ? is_among(word.substr(0, word.find('=')), starter.long_replacing)
                                           : zov_shell_is_one_of(starter.replacing, word[1]);
    reads_into_command_ |= replaces;
    script_given_ |= meaning.what == OptionMeaning::kScriptAttached;
    script_follows_ = meaning.what == OptionMeaning::kScriptFollows;
    argument_follows_ = meaning.what == OptionMeaning::kArgumentFollows;
  } else if (starter.command == ZovShellStarter::kNone) {
    user_given_ = true;
  } else if (operands_ > 0) {
    --operands_;
  } else if (starter.command == ZovShellStarter::kJoined) {
    state_ = kEval;
    take(word);
  } else if (!(starter.takes_assignments && is_assignment(word))) {
    state_ = kProgram;
    take(word);
  }
}

// A terminal runs what follows -e: a command line when it holds a space, else a program and its arguments.
void ZovShellInvocation::take_terminal_word(const std::string &word) {
  if (std::exchange(script_follows_, false)) {
    if (word.find(' ') != word.npos) {
      state_ = kDone;
    } else {
      state_ = kProgram;
      take(word);
    }
  } else if (word == "-x" || word == "--") {
    state_ = kProgram;  // the rest is a program and its arguments
  } else {
    script_follows_ = word == "-e" || word == "--command" || word == "--exec";
    if (word.starts_with("--command=") && word.find(' ') != word.npos)
      state_ = kDone;
  }
}

std::optional<size_t> ZovShellInvocation::script_in(std::string_view word, bool words_follow) const {
  switch (state_) {
    case kShell:
      if (script_follows_ && !argument_follows_ &&
          (options_ended_ || !(word.size() >= 2 && zov_shell_is_one_of("-+", word[0]))))
        return 0;
      return std::nullopt;
    case kStarter: {
      if (script_follows_)
        return 0;
      if (options_ended_ || argument_follows_ || !is_option(word))
        return std::nullopt;
      OptionMeaning meaning = option_meaning(*starter_, word, false);
      if (meaning.what == OptionMeaning::kScriptAttached)
        return meaning.script_at;
      return std::nullopt;
    }
    case kTerminal:
      // xterm runs a sole word after -e as a program, and when that fails, whatever the word holds, hands
      // it to a shell; gnome-terminal splits its --command= into words.
      if (script_follows_ && !words_follow)
        return 0;
      if (word.starts_with("--command="))
        return sizeof "--command=" - 1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ZovShellInvocation::script_up_to(const std::string &word,
                                                            bool words_follow) const {
  if (state_ == kEval)
    return eval_words_ + word;
  // The first word of the command that ssh joins.
  if (state_ == kStarter && starter_->command == ZovShellStarter::kJoined && operands_ == 0 &&
      !argument_follows_ && !script_follows_ && !is_option(word))
    return word;
  if (auto offset = script_in(word, words_follow))
    return word.substr(*offset);
  return std::nullopt;
}

bool ZovShellInvocation::reads_script_from_input() const {
  if (reads_into_command_)
    return true;  // xargs -I{} sh -c 'cat {}'
  if (state_ == kStarter && starter_->command == ZovShellStarter::kJoined)
    return operands_ == 0;  // ssh HOST with no command runs the shell there
  if (reads_stdin_script_)
    return !script_follows_ && (reads_input_ || !script_given_);
  return state_ == kStarter && starter_->command == ZovShellStarter::kNone && !script_follows_ &&
         !script_given_;
}

bool ZovShellInvocation::reads_options() const {
  switch (state_) {
    case kStarter:
      return !options_ended_ && !argument_follows_ && !script_follows_;
    case kShell:
      return !options_ended_ && !argument_follows_;
    case kTerminal:
      return !script_follows_;
    default:
      return false;
  }
}

bool ZovShellInvocation::evaluates(const std::string &word, const std::optional<std::string> &next) const {
  switch (state_) {
    case kArithmetic:
      return true;
    case kCondition:
      return is_among(last_word_, kComparisons) || (next && is_among(*next, kComparisons));
    case kProgram:
    case kDeclaration:
      return takes_assignments_ && opens_subscript(word);
    default:
      return false;
  }
}
