#include "util/zov-shell-invocation.h"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace {

bool contains(std::string_view set, char character) {
  return character != '\0' && set.find(character) != set.npos;
}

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
    {"timeout", "ks", "--kill-after --signal", ZovShellStarter::kProgram, 1},
    {"flock", "wE", "--timeout --conflict-exit-code", ZovShellStarter::kProgram, 1, "c", "--command"},
    {"ssh", "BbcDEeFIiJLlmOopQRSWw", "", ZovShellStarter::kJoined, 1},
    {"sg", "", "", ZovShellStarter::kJoined, 1},
    {"watch", "nq", "--interval --equexit", ZovShellStarter::kJoined},
    {"su", "sgGw", kSuArguments, ZovShellStarter::kNone, 0, "c", kSuScripts},
    {"runuser", "sgGwu", kSuArguments, ZovShellStarter::kNone, 0, "c", kSuScripts},
    {"script", "EIOBTm", "--echo --log-in --log-out --log-io --log-timing --logging-format",
     ZovShellStarter::kNone, 0, "c", "--command"},
};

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
    case kOther:
      // A program of which nothing is known may still hand the command that its words make to a shell
      // (pkexec sh -c, xargs sh -c, chroot / sh -c): taking one for a script costs quotes, never a command.
      if (runs_commands(word))
        begin_program(word);
      return;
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
  options_ended_ = argument_follows_ = script_follows_ = script_given_ = user_given_ = false;
  operands_ = 0;
  if (takes_assignments_ && word == "eval") {
    state_ = kEval;
  } else if (word.starts_with('$') || is_among(name, kShells)) {
    state_ = kShell;  // "$SHELL", "${SHELL:-sh}": what it expands to may well be one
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

// sh [-abc...] [-o name] [+o name] [--rcfile file] [--] [script [name [arguments]]]: with -c, the first word
// after the options is a script, whatever follows it.
void ZovShellInvocation::take_shell_word(const std::string &word) {
  if (std::exchange(argument_follows_, false))
    return;
  bool is_shell_option = !options_ended_ && word.size() >= 2 && contains("-+", word.front());
  if (!options_ended_ && word == "--") {
    options_ended_ = true;
  } else if (is_shell_option && word.starts_with("--")) {
    argument_follows_ = word == "--rcfile" || word == "--init-file";
  } else if (is_shell_option) {
    script_follows_ |= word.front() == '-' && word.find('c') != word.npos;
    argument_follows_ = word.ends_with('o') || word.ends_with('O');
  } else {
    script_given_ = true;
    state_ = kDone;  // the script, or the file that holds it
  }
}

// A group of short options, -lc or -ufred: the first that takes an argument takes the rest of the group, or
// else the next word.
void ZovShellInvocation::take_short_options(std::string_view word) {
  for (size_t at = 1; at < word.size(); ++at) {
    bool attached = at + 1 < word.size();
    if (contains(starter_->scripts, word[at])) {
      (attached ? script_given_ : script_follows_) = true;
      return;
    }
    if (contains(starter_->short_arguments, word[at])) {
      argument_follows_ = !attached;
      return;
    }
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
      take_shell_word(word);
    }
    return;
  }
  if (!options_ended_ && word == "--") {
    options_ended_ = true;
  } else if (!options_ended_ && word.starts_with("--")) {
    std::string_view name = std::string_view(word).substr(0, word.find('='));
    bool attached = name.size() < word.size();
    if (is_among(name, starter.long_scripts))
      (attached ? script_given_ : script_follows_) = true;
    else
      argument_follows_ = !attached && is_among(name, starter.long_arguments);
  } else if (!options_ended_ && is_option(word)) {
    if (!g_ascii_isdigit(word[1]))  // nice -5 is a number, not options
      take_short_options(word);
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

std::optional<size_t> ZovShellInvocation::script_in(std::string_view word) const {
  switch (state_) {
    case kShell:
      if (script_follows_ && !argument_follows_ &&
          (options_ended_ || !(word.size() >= 2 && contains("-+", word[0]))))
        return 0;
      return std::nullopt;
    case kStarter:
      if (script_follows_)
        return 0;
      if (options_ended_ || argument_follows_ || !is_option(word))
        return std::nullopt;
      if (word.starts_with("--")) {
        size_t equals = word.find('=');
        if (equals != word.npos && is_among(word.substr(0, equals), starter_->long_scripts))
          return equals + 1;
        return std::nullopt;
      }
      for (size_t at = 1; at < word.size(); ++at) {
        if (contains(starter_->scripts, word[at]))
          return at + 1;
        if (contains(starter_->short_arguments, word[at]))
          break;
      }
      return std::nullopt;
    case kTerminal:
      if (script_follows_ && word.find(' ') != word.npos)
        return 0;
      if (word.starts_with("--command=") && word.find(' ') != word.npos)
        return sizeof "--command=" - 1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ZovShellInvocation::script_up_to(const std::string &word) const {
  if (state_ == kEval)
    return eval_words_ + word;
  // The first word of the command that ssh joins.
  if (state_ == kStarter && starter_->command == ZovShellStarter::kJoined && operands_ == 0 &&
      !argument_follows_ && !script_follows_ && !is_option(word))
    return word;
  if (auto offset = script_in(word))
    return word.substr(*offset);
  return std::nullopt;
}

bool ZovShellInvocation::reads_script_from_input() const {
  if (state_ == kStarter && starter_->command == ZovShellStarter::kJoined)
    return operands_ == 0;  // ssh HOST with no command runs the shell there
  bool reads_input = state_ == kShell || (state_ == kStarter && starter_->command == ZovShellStarter::kNone);
  return reads_input && !script_follows_ && !script_given_;
}
