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
  std::string_view name;
  std::string_view short_arguments;  // letters of the options that take an argument
  std::string_view long_arguments;   // the same for long options
  bool takes_assignments = false;    // env NAME=VALUE command
  int operands = 0;                  // words before the command: timeout DURATION command, ssh HOST command
  bool joins = false;  // hands the command's words, joined by blanks, to a shell, as eval does: ssh
};
namespace {

constexpr ZovShellStarter kStarters[] = {
    {"sudo", "CDgpRrtTUu",
     "--close-from --chdir --group --prompt --chroot --role --type --command-timeout --other-user --user "
     "--host"},
    {"env", "uCS", "--unset --chdir --split-string", true},
    {"nice", "n", "--adjustment"},
    {"nohup", "", ""},
    {"exec", "a", ""},
    {"command", "", ""},
    {"timeout", "ks", "--kill-after --signal", false, 1},
    {"ssh", "BbcDEeFIiJLlmOopQRSWw", "", false, 1, true},
};

// su reads its options wherever they stand, before or after the user's name, up to "--".
constexpr std::string_view kSuShortArguments = "sgGw";
constexpr std::string_view kSuLongArguments = "--shell --group --supp-group --whitelist-environment";
constexpr std::string_view kSuLongScripts = "--command --session-command";

}  // namespace

void ZovShellInvocation::take(const std::string &word) {
  switch (state_) {
    case kProgram:
      if (is_among(word, kReservedWords) || (takes_assignments_ && is_assignment(word)))
        return;
      return begin_program(word);
    case kShell:
      return take_shell_word(word);
    case kSu:
      return take_su_word(word);
    case kStarter:
      return take_starter_word(word);
    case kTerminal:
      return take_terminal_word(word);
    case kEval:
      eval_words_ += word + ' ';
      return;
    case kDone:
      return;
  }
}

void ZovShellInvocation::begin_program(const std::string &word) {
  std::string_view name = program_name(word);
  auto is_terminal = [&](std::string_view part) { return name.find(part) != name.npos; };
  auto starter = std::ranges::find(kStarters, name, &ZovShellStarter::name);
  options_ended_ = argument_follows_ = script_follows_ = script_given_ = false;
  operands_ = 0;
  if (takes_assignments_ && word == "eval") {
    state_ = kEval;
  } else if (is_among(name, kShells)) {
    state_ = kShell;
  } else if (name == "su") {
    state_ = kSu;
  } else if (starter != std::end(kStarters)) {
    state_ = kStarter;
    starter_ = &*starter;
    operands_ = starter->operands;
  } else if (std::ranges::any_of(kTerminalNameParts, is_terminal)) {
    state_ = kTerminal;
  } else {
    state_ = kDone;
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

// su [options] [-] [user [arguments]], with its options anywhere: -c takes the command, and -s, -g, -G and -w
// an argument, attached or in the next word.
void ZovShellInvocation::take_su_word(const std::string &word) {
  if (std::exchange(script_follows_, false)) {
    script_given_ = true;
    return;
  }
  if (std::exchange(argument_follows_, false) || options_ended_ || !is_option(word))
    return;
  if (word == "--") {
    options_ended_ = true;
  } else if (word.starts_with("--")) {
    script_given_ |= word.find('=') != word.npos && is_among(word.substr(0, word.find('=')), kSuLongScripts);
    script_follows_ = is_among(word, kSuLongScripts);
    argument_follows_ = is_among(word, kSuLongArguments);
  } else {
    for (size_t at = 1; at < word.size(); ++at) {
      bool attached = at + 1 < word.size();
      if (word[at] == 'c') {
        (attached ? script_given_ : script_follows_) = true;
        break;
      }
      if (contains(kSuShortArguments, word[at])) {
        argument_follows_ = !attached;
        break;
      }
    }
  }
}

// sudo, env, nice, ssh and the like: their options and operands, then the command that they run.
void ZovShellInvocation::take_starter_word(const std::string &word) {
  if (std::exchange(argument_follows_, false))
    return;
  if (!options_ended_ && word == "--") {
    options_ended_ = true;
  } else if (!options_ended_ && word.starts_with("--")) {
    argument_follows_ = word.find('=') == word.npos && is_among(word, starter_->long_arguments);
  } else if (!options_ended_ && is_option(word)) {
    // nice -5 is a number, not options.
    size_t with_argument = word.find_first_of(starter_->short_arguments, 1);
    argument_follows_ = !g_ascii_isdigit(word[1]) && with_argument == word.size() - 1;
  } else if (operands_ > 0) {
    --operands_;
  } else if (starter_->joins) {
    state_ = kEval;
    take(word);
  } else if (!(starter_->takes_assignments && is_assignment(word))) {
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
    script_follows_ = word == "-e" || word == "--command";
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
    case kSu:
      if (script_follows_)
        return 0;
      if (options_ended_ || argument_follows_ || !is_option(word))
        return std::nullopt;
      for (std::string_view option : {"--command=", "--session-command="}) {
        if (word.starts_with(option))
          return option.size();
      }
      for (size_t at = 1; at < word.size() && word[1] != '-'; ++at) {
        if (word[at] == 'c')
          return at + 1;
        if (contains(kSuShortArguments, word[at]))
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
  if (state_ == kStarter && starter_->joins && operands_ == 0 && !argument_follows_ && !is_option(word))
    return word;
  if (auto offset = script_in(word))
    return word.substr(*offset);
  return std::nullopt;
}

bool ZovShellInvocation::reads_script_from_input() const {
  return (state_ == kShell || state_ == kSu) && !script_follows_ && !script_given_;
}
