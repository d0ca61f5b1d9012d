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

bool is_name_character(char character) {
  return g_ascii_isalnum(character) || character == '_';
}

// The NAME of NAME=VALUE or NAME+=VALUE.
std::optional<std::string_view> assignment_name(std::string_view word) {
  size_t equals = word.find('=');
  if (equals == word.npos || equals == 0 || g_ascii_isdigit(word.front()))
    return std::nullopt;
  size_t end = word[equals - 1] == '+' ? equals - 1 : equals;
  if (end == 0 || !std::all_of(word.begin(), word.begin() + end, is_name_character))
    return std::nullopt;
  return word.substr(0, end);
}

bool is_assignment(std::string_view word) {
  return assignment_name(word).has_value();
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

constexpr std::string_view kShells = "sh ash bash dash ksh mksh zsh $SHELL ${SHELL} $BASH ${BASH}";
constexpr std::string_view kTerminalNameParts[] = {"term", "rxvt", "konsole"};
constexpr std::string_view kTerminals = "tilix guake";
constexpr std::string_view kReservedWords = "! { } if then else elif fi do done while until time";
constexpr std::string_view kDeclarations = "declare typeset local export readonly";
constexpr std::string_view kComparisons = "-eq -ne -lt -le -gt -ge";
// Names under which a script file is the standard input.
constexpr std::string_view kStandardInput = "/dev/stdin /dev/fd/0 /proc/self/fd/0";
// Programs whose words hold code of a language of their own, which may run commands or read names in it.
constexpr std::string_view kInterpreters =
    "awk gawk mawk nawk sed perl python python2 python3 pypy pypy3 ruby node nodejs deno php lua luajit "
    "tclsh wish expect jq bc dc m4 gnuplot Rscript octave guile";
// The same with a version after the name: python3.11, perl5.36.
constexpr std::string_view kVersionedInterpreters[] = {"python", "perl", "ruby", "lua",
                                                       "php",    "node", "tclsh"};
// Programs that only take names of files and texts to show or print, and hand none of them on to another
// reader: a word of theirs means itself whatever it holds.
constexpr std::string_view kDataPrograms =
    ": true false echo printf test [ cat cp mv ln rm rmdir mkdir touch chmod chown chgrp ls stat file du df "
    "head tail wc cut tr tee basename dirname realpath readlink md5sum sha1sum sha256sum sha512sum b2sum "
    "cksum cmp diff mktemp truncate shred xdg-open notify-send zenity kdialog xmessage gxmessage";

}  // namespace

bool zov_shell_names_interpreter(std::string_view name) {
  auto versioned = [&](std::string_view stem) {
    return name.starts_with(stem) && name.size() > stem.size() &&
           std::all_of(name.begin() + stem.size(), name.end(),
                       [](char each) { return g_ascii_isdigit(each) || each == '.'; });
  };
  return is_among(name, kInterpreters) || std::ranges::any_of(kVersionedInterpreters, versioned);
}

namespace {

bool is_terminal(std::string_view name) {
  auto has_part = [&](std::string_view part) { return name.find(part) != name.npos; };
  return is_among(name, kTerminals) || std::ranges::any_of(kTerminalNameParts, has_part);
}

// Whether an expansion as a program word holds a shell by what it is: $SHELL, "${BASH}".
bool names_shell_variable(std::string_view word) {
  return is_among(word, kShells) || word.starts_with("${SHELL") || word.starts_with("${BASH");
}

// NAME[ in an assignment, whose subscript bash evaluates.
bool opens_subscript(std::string_view word) {
  size_t bracket = word.find('[');
  return bracket != word.npos && bracket > 0 && !g_ascii_isdigit(word.front()) &&
         std::all_of(word.begin(), word.begin() + bracket, is_name_character) &&
         word.find(']', bracket) == word.npos;
}

// What a group of short options says, as in -lc, -ufred or -0I{}: its letters up to the first that takes
// an argument, which takes the rest of the group or, when nothing of the group follows it, the next word.
// The one reading of option groups, for shells, starters and builtins alike.
struct OptionGroup {
  std::string_view letters;        // the letters read as options, the one that takes an argument last
  std::optional<char> taking;      // the letter that takes an argument
  std::optional<size_t> attached;  // where its argument begins, when it is in the same word
  bool has(char letter) const { return letters.find(letter) != letters.npos; }
  bool argument_follows() const { return taking && !attached; }
};

// `complete` tells whether the word has ended: one still being read is open at its end, so what comes next
// is attached to its last option.
OptionGroup short_options(std::string_view word, std::string_view taking_argument, bool complete = true) {
  OptionGroup group;
  for (size_t at = 1; at < word.size(); ++at) {
    if (!zov_shell_is_one_of(taking_argument, word[at]))
      continue;
    group.letters = word.substr(1, at);
    group.taking = word[at];
    if (!complete || at + 1 < word.size())
      group.attached = at + 1;
    return group;
  }
  group.letters = word.substr(1);
  return group;
}

}  // namespace

// The options of programs that run another command, in their own syntax.
struct ZovShellStarter {
  enum Command {
    kProgram,     // the first other word is a program, the rest its arguments: sudo, env, nice
    kJoined,      // the other words are joined into a script for a shell: ssh, sg, watch, gksu
    kNone,        // the other words are names; its options stand anywhere: su user, script file
    kSoleScript,  // a sole other word is a script for a shell, several are a program and its arguments: tmux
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
  // Letters of the options whose argument goes to a reader of its own, which is not known here: env -S.
  std::string_view opaque = "";
  std::string_view long_opaque = "";
  // Letters of the options that make it run a shell, which reads its script from the standard input when
  // no command follows: sudo -s, doas -s. `bare_shell` does that with no option: pkexec.
  std::string_view shells = "";
  std::string_view long_shells = "";
  bool bare_shell = false;
  // Letters of the options that make it run its other words as a program and its arguments: watch -x.
  std::string_view programs = "";
  std::string_view long_programs = "";
};

namespace {

constexpr std::string_view kSuArguments = "--shell --group --supp-group --whitelist-environment";
constexpr std::string_view kSuScripts = "--command --session-command";
using Starter = ZovShellStarter;

constexpr ZovShellStarter kStarters[] = {
    {.name = "sudo",
     .short_arguments = "CDgpRrtTUuh",
     .long_arguments = "--close-from --chdir --group --prompt --chroot --role --type --command-timeout "
                       "--other-user --user --host",
     .shells = "si",
     .long_shells = "--shell --login"},
    {.name = "doas", .short_arguments = "uC", .shells = "s"},
    {.name = "pkexec", .long_arguments = "--user", .bare_shell = true},
    {.name = "env",
     .short_arguments = "uC",
     .long_arguments = "--unset --chdir",
     .takes_assignments = true,
     .opaque = "S",
     .long_opaque = "--split-string"},
    {.name = "nice", .short_arguments = "n", .long_arguments = "--adjustment"},
    {.name = "nohup"},
    {.name = "exec", .short_arguments = "a"},
    {.name = "command"},
    {.name = "builtin"},
    {.name = "busybox"},
    {.name = "timeout", .short_arguments = "ks", .long_arguments = "--kill-after --signal", .operands = 1},
    {.name = "flock",
     .short_arguments = "wE",
     .long_arguments = "--timeout --conflict-exit-code",
     .operands = 1,
     .scripts = "c",
     .long_scripts = "--command"},
    {.name = "screen", .short_arguments = "cehpsSTt", .opaque = "X"},
    {.name = "ssh", .short_arguments = "BbcDEeFIiJLlmOopQRSWw", .command = Starter::kJoined, .operands = 1},
    {.name = "sg", .command = Starter::kJoined, .operands = 1},
    {.name = "watch",
     .short_arguments = "nq",
     .long_arguments = "--interval --equexit",
     .command = Starter::kJoined,
     .programs = "x",
     .long_programs = "--exec"},
    {.name = "gksu",
     .short_arguments = "umD",
     .long_arguments = "--user --message --description",
     .command = Starter::kJoined},
    {.name = "gksudo",
     .short_arguments = "umD",
     .long_arguments = "--user --message --description",
     .command = Starter::kJoined},
    {.name = "kdesu",
     .short_arguments = "upif",
     .long_arguments = "--attach",
     .command = Starter::kJoined,
     .scripts = "c"},
    {.name = "xdg-su", .short_arguments = "u", .command = Starter::kNone, .scripts = "c"},
    {.name = "su",
     .short_arguments = "sgGw",
     .long_arguments = kSuArguments,
     .command = Starter::kNone,
     .scripts = "c",
     .long_scripts = kSuScripts},
    {.name = "runuser",
     .short_arguments = "sgGwu",
     .long_arguments = kSuArguments,
     .command = Starter::kNone,
     .scripts = "c",
     .long_scripts = kSuScripts},
    {.name = "script",
     .short_arguments = "EIOBTm",
     .long_arguments = "--echo --log-in --log-out --log-io --log-timing --logging-format",
     .command = Starter::kNone,
     .scripts = "c",
     .long_scripts = "--command"},
    {.name = "at", .short_arguments = "fqt", .command = Starter::kNone},
    {.name = "batch", .short_arguments = "fq", .command = Starter::kNone},
    {.name = "tmux", .short_arguments = "cefFlLnNsStTxy", .command = Starter::kSoleScript, .operands = 1},
    {.name = "xargs",
     .short_arguments = "adEILnPs",
     .long_arguments = "--arg-file --delimiter --eof --max-lines --max-args --max-procs --max-chars "
                       "--process-slot-var",
     .replacing = "Ii",
     .long_replacing = "--replace"},
};

const ZovShellStarter *starter_named(std::string_view name) {
  auto starter = std::ranges::find(kStarters, name, &ZovShellStarter::name);
  return starter == std::end(kStarters) ? nullptr : &*starter;
}

// The builtins that take variables' names, whose subscripts bash evaluates: their options that take an
// argument, and of those, the ones whose argument is a name.
struct NameTaker {
  std::string_view name;
  std::string_view arguments;
  std::string_view names;
  bool operands_are_names;
};

constexpr NameTaker kNameTakers[] = {
    {"read", "adinNptu", "a", true},
    {"unset", "", "", true},
    {"printf", "v", "v", false},
    {"mapfile", "dnOsuCc", "", true},
    {"readarray", "dnOsuCc", "", true},
    {"test", "", "", false},
    {"[", "", "", false},
};

const NameTaker *name_taker(std::string_view name) {
  auto taker = std::ranges::find(kNameTakers, name, &NameTaker::name);
  return taker == std::end(kNameTakers) ? nullptr : &*taker;
}

// What an option word of a starter says. A word still being read is open at its end: what comes next is
// attached to its last option.
struct OptionMeaning {
  enum What { kNothing, kArgumentFollows, kScriptFollows, kScriptAttached, kOpaqueFollows, kOpaqueAttached };
  What what = kNothing;
  size_t script_at = 0;  // where an attached script begins
  bool replaces = false;
  bool runs_shell = false;
  bool runs_program = false;
};

OptionMeaning option_meaning(const ZovShellStarter &starter, std::string_view word, bool complete) {
  if (word.starts_with("--")) {
    size_t equals = word.find('=');
    std::string_view name = word.substr(0, equals);
    bool attached = equals != word.npos;
    OptionMeaning meaning{.replaces = is_among(name, starter.long_replacing),
                          .runs_shell = is_among(name, starter.long_shells),
                          .runs_program = is_among(name, starter.long_programs)};
    auto taking = [&](OptionMeaning::What follows, OptionMeaning::What in_word) {
      meaning.what = attached ? in_word : complete ? follows : OptionMeaning::kNothing;
      meaning.script_at = attached ? equals + 1 : 0;
      return meaning;
    };
    if (is_among(name, starter.long_scripts))
      return taking(OptionMeaning::kScriptFollows, OptionMeaning::kScriptAttached);
    if (is_among(name, starter.long_opaque))
      return taking(OptionMeaning::kOpaqueFollows, OptionMeaning::kOpaqueAttached);
    if (complete && !attached && is_among(name, starter.long_arguments))
      meaning.what = OptionMeaning::kArgumentFollows;
    return meaning;
  }
  if (std::all_of(word.begin() + 1, word.end(), [](char each) { return g_ascii_isdigit(each); }))
    return {};  // nice -5 is a number, not options
  std::string taking_argument =
      std::string(starter.short_arguments) + std::string(starter.scripts) + std::string(starter.opaque);
  OptionGroup group = short_options(word, taking_argument, complete);
  OptionMeaning meaning{
      .replaces = std::ranges::any_of(starter.replacing, [&](char each) { return group.has(each); }),
      .runs_shell = std::ranges::any_of(starter.shells, [&](char each) { return group.has(each); }),
      .runs_program = std::ranges::any_of(starter.programs, [&](char each) { return group.has(each); })};
  if (!group.taking)
    return meaning;
  meaning.script_at = group.attached.value_or(0);
  if (zov_shell_is_one_of(starter.scripts, *group.taking))
    meaning.what = group.attached ? OptionMeaning::kScriptAttached : OptionMeaning::kScriptFollows;
  else if (zov_shell_is_one_of(starter.opaque, *group.taking))
    meaning.what = group.attached ? OptionMeaning::kOpaqueAttached : OptionMeaning::kOpaqueFollows;
  else if (!group.attached)
    meaning.what = OptionMeaning::kArgumentFollows;
  return meaning;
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
      given_script_ = eval_words_;
      return;
    case kDeclaration:
      if (is_option(word) && word.find('i') != word.npos)
        state_ = kArithmetic;  // declare -i NAME=VALUE
      nameref_ |= is_option(word) && word.find('n') != word.npos;
      return;
    case kCondition:
      last_word_ = word;
      if (word == "]]")
        state_ = kDone;
      return;
    case kNames:
      return take_name_word(word);
    case kSet:
      options_ended_ |= word == "--" || !zov_shell_is_one_of("-+", word[0]);
      return;
    case kData:
      // tee FILE...: the files that it writes what it reads to
      if (names_of_ == "tee" && !(is_option(word) && !options_ended_))
        written_files_.push_back(word);
      options_ended_ |= word == "--";
      return;
    case kAlias:
      if (size_t equals = word.find('='); equals != word.npos)
        given_script_ = word.substr(equals + 1);
      return;
    case kFor:
      if (!eval_words_.empty())
        for_in_ |= word == "in";
      else
        eval_words_ = word;  // the name
      return;
    case kOther:
      // A program of which nothing is known may still hand the command that its words make to a shell
      // (pkexec sh -c, xargs sh -c, chroot / sh -c): taking one for a script costs quotes, never a command.
      if (runs_commands(word))
        begin_program(word);
      return;
    case kUnknown:
      // $RUNNER printf ...: the words may be a known program and its arguments, which is all that is known.
      if (unknown_words_++ == 0)
        unknown_runs_data_ = is_among(program_name(word), kDataPrograms);
      return;
    case kArithmetic:
    case kArrayList:
    case kInterpreter:
    case kDone:
      return;
  }
}

// Whether the word names a program that reads a script or runs a command.
bool ZovShellInvocation::runs_commands(std::string_view word) const {
  std::string_view name = program_name(word);
  // Among arguments, only the variables that hold a shell are taken for one: cp $HOME/a %f is no script.
  return is_among(name, kShells) || names_shell_variable(word) || starter_named(name) || is_terminal(name);
}

// The shell's own commands that read their words otherwise than a program does.
bool ZovShellInvocation::begin_builtin(const std::string &word) {
  if (!takes_assignments_)
    return false;
  if (word == "eval") {
    state_ = kEval;
  } else if (word == "trap") {
    state_ = kShell;  // trap SCRIPT SIGNAL...
    script_follows_ = true;
  } else if (word == "." || word == "source") {
    state_ = kShell;  // . FILE: the file is a script
    options_ended_ = reads_stdin_script_ = true;
  } else if (word == "let") {
    state_ = kArithmetic;
  } else if (is_among(word, kDeclarations)) {
    state_ = kDeclaration;
  } else if (word == "[[") {
    state_ = kCondition;
    last_word_.clear();
  } else if (word == "alias") {
    state_ = kAlias;
  } else if (word == "for" || word == "select") {
    state_ = kFor;
    eval_words_.clear();
  } else if (name_taker(word)) {
    state_ = kNames;
    names_of_ = word;
  } else if (word == "set") {
    state_ = kSet;
  } else {
    return false;
  }
  return true;
}

// A program word that is an expansion. What a parameter with a default expands to is, as far as the
// template says, that default: ${TERMINAL:-xterm} is a terminal, ${SHELL:-sh} a shell. A variable that
// holds a shell by what it is names one. Anything else ($SUDO, "$(command -v x)") may be any program.
void ZovShellInvocation::begin_expansion(const std::string &word) {
  if (names_shell_variable(word)) {
    state_ = kShell;
    reads_stdin_script_ = true;
    return;
  }
  size_t dash = word.find(":-");
  if (word.starts_with("${") && word.ends_with('}') && dash != word.npos && dash > 2 &&
      std::all_of(word.begin() + 2, word.begin() + dash, is_name_character) &&
      word.find_first_of("$`", dash) == word.npos)
    return begin_program(word.substr(dash + 2, word.size() - dash - 3));
  state_ = kUnknown;
}

void ZovShellInvocation::begin_program(const std::string &word) {
  std::string_view name = program_name(word);
  options_ended_ = argument_follows_ = script_follows_ = script_given_ = reads_input_ = user_given_ = false;
  runs_shell_ = runs_program_ = opaque_follows_ = name_follows_ = nameref_ = for_in_ = false;
  written_files_.clear();
  operands_ = 0;
  reads_stdin_script_ = false;
  given_script_.reset();
  if (!runs_file_)
    runs_file_ = word;
  if (begin_builtin(word))
    return;
  if (word.starts_with('$'))
    return begin_expansion(word);
  if (is_among(name, kShells)) {
    state_ = kShell;
    reads_stdin_script_ = true;
  } else if (const ZovShellStarter *starter = starter_named(name)) {
    state_ = kStarter;
    starter_ = starter;
    operands_ = starter->operands;
    reads_into_arguments_ |= starter->name == "xargs";
    runs_shell_ = starter->bare_shell;
  } else if (is_terminal(name)) {
    state_ = kTerminal;
  } else if (zov_shell_names_interpreter(name)) {
    state_ = kInterpreter;
  } else if (is_among(word, kDataPrograms) || is_among(name, kDataPrograms)) {
    state_ = kData;
    names_of_ = name;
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
    OptionGroup group = short_options(word, "oO");
    script_follows_ |= word.front() == '-' && group.has('c');
    reads_input_ |= word.front() == '-' && group.has('s');
    argument_follows_ = group.argument_follows();
  } else {
    // The script, or the file that holds it
    script_given_ = script_follows_ || !is_among(word, kStandardInput);
    if (script_follows_)
      given_script_ = word;
    else if (script_given_)
      runs_file_ = word;
    state_ = kDone;
  }
}

// sudo, env, nice, su, ssh and the like: their options and operands, then the command that they run.
void ZovShellInvocation::take_starter_word(const std::string &word) {
  const ZovShellStarter &starter = *starter_;
  if (std::exchange(script_follows_, false)) {
    script_given_ = true;
    given_script_ = word;
    return;
  }
  if (std::exchange(argument_follows_, false))
    return;
  if (std::exchange(opaque_follows_, false)) {
    state_ = kUnknown;  // what the option's reader makes of it, and of the words after it, is not known
    return;
  }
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
    reads_into_command_ |= meaning.replaces;
    runs_shell_ |= meaning.runs_shell;
    runs_program_ |= meaning.runs_program;
    if (meaning.what == OptionMeaning::kOpaqueAttached)
      state_ = kUnknown;
    if (meaning.what == OptionMeaning::kScriptAttached) {
      script_given_ = true;
      given_script_ = word.substr(meaning.script_at);
    }
    script_follows_ = meaning.what == OptionMeaning::kScriptFollows;
    argument_follows_ = meaning.what == OptionMeaning::kArgumentFollows;
    opaque_follows_ = meaning.what == OptionMeaning::kOpaqueFollows;
  } else if (starter.command == ZovShellStarter::kNone) {
    user_given_ = true;
  } else if (operands_ > 0) {
    --operands_;
  } else if (starter.command == ZovShellStarter::kJoined && !runs_program_) {
    state_ = kEval;
    take(word);
  } else if (!(starter.takes_assignments && is_assignment(word))) {
    bool escapes = runs_shell_ && !starter.bare_shell;
    state_ = kProgram;
    take(word);
    escapes_for_shell_ |= escapes;
  }
}

// A terminal runs what follows -e: a command line when it holds a space, else a program and its arguments.
void ZovShellInvocation::take_terminal_word(const std::string &word) {
  if (std::exchange(script_follows_, false)) {
    if (word.find(' ') != word.npos) {
      given_script_ = word;
      state_ = kDone;
    } else {
      state_ = kProgram;
      take(word);
    }
  } else if (word == "-x" || word == "--") {
    state_ = kProgram;  // the rest is a program and its arguments
  } else {
    script_follows_ = word == "-e" || word == "--command" || word == "--exec";
    if (word.starts_with("--command=") && word.find(' ') != word.npos) {
      given_script_ = word.substr(sizeof "--command=" - 1);
      state_ = kDone;
    }
  }
}

// read NAME..., unset NAME..., printf -v NAME, test -v NAME.
void ZovShellInvocation::take_name_word(const std::string &word) {
  const NameTaker &taker = *name_taker(names_of_);
  bool is_name = std::exchange(name_follows_, false);
  if (std::exchange(argument_follows_, false)) {
    if (is_name)
      names_taken_.push_back(word);  // printf -v NAME, read -a NAME
    return;
  }
  if (!options_ended_ && word == "--") {
    options_ended_ = true;
  } else if (!options_ended_ && is_option(word) && taker.name != "test" && taker.name != "[") {
    OptionGroup group = short_options(word, taker.arguments);
    argument_follows_ = group.argument_follows();
    bool takes_name = group.taking && zov_shell_is_one_of(taker.names, *group.taking);
    name_follows_ = argument_follows_ && takes_name;
    if (takes_name && group.attached)
      names_taken_.push_back(word.substr(*group.attached));  // printf -vNAME
  } else {
    if (taker.operands_are_names)
      names_taken_.push_back(word);
    name_follows_ = word == "-v" && (taker.name == "test" || taker.name == "[");
    options_ended_ = true;  // read NAME -x: a second name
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
      if (options_ended_ || argument_follows_ || opaque_follows_ || !is_option(word))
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
    case kAlias:
      if (size_t equals = word.find('='); equals != word.npos)
        return equals + 1;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ZovShellInvocation::script_up_to(const std::string &word,
                                                            bool words_follow) const {
  if (state_ == kEval)
    return eval_words_ + word;
  if (state_ == kStarter && operands_ == 0 && !argument_follows_ && !script_follows_ && !opaque_follows_ &&
      (options_ended_ || !is_option(word))) {
    // The first word of the command that ssh joins, and tmux's sole word.
    if ((starter_->command == ZovShellStarter::kJoined && !runs_program_) ||
        (starter_->command == ZovShellStarter::kSoleScript && !words_follow))
      return word;
  }
  if (auto offset = script_in(word, words_follow))
    return word.substr(*offset);
  return std::nullopt;
}

bool ZovShellInvocation::reads_script_from_input() const {
  if (reads_into_command_)
    return true;  // xargs -I{} sh -c 'cat {}'
  if (state_ == kStarter && starter_->command == ZovShellStarter::kJoined && !runs_program_)
    return operands_ == 0;  // ssh HOST with no command runs the shell there
  if (state_ == kStarter && runs_shell_)
    return !script_follows_ && !script_given_;  // sudo -s, pkexec
  if (reads_stdin_script_)
    return !script_follows_ && (reads_input_ || !script_given_);
  return state_ == kStarter && starter_->command == ZovShellStarter::kNone && !script_follows_ &&
         !script_given_;
}

bool ZovShellInvocation::input_is_unsure() const {
  return state_ == kInterpreter || state_ == kUnknown;
}

bool ZovShellInvocation::reads_code() const {
  bool shell_reads_file = (state_ == kShell || state_ == kDone) && reads_stdin_script_ && !given_script_;
  return state_ == kEval || state_ == kInterpreter || state_ == kUnknown || reads_into_arguments_ ||
         reads_into_command_ || runs_shell_ || shell_reads_file || reads_script_from_input();
}

bool ZovShellInvocation::may_read_plus_options() const {
  return state_ == kOther || (state_ == kUnknown && !unknown_runs_data_) || reads_options();
}

bool ZovShellInvocation::reads_options() const {
  switch (state_) {
    case kStarter:
      return !options_ended_ && !argument_follows_ && !script_follows_ && !opaque_follows_;
    case kShell:
      return !options_ended_ && !argument_follows_;
    case kTerminal:
      return !script_follows_;
    case kInterpreter:
      return true;  // perl -e CODE -n, and sed CODE --expression=..., which takes options after operands
    default:
      return false;
  }
}

// Whether the word being read stands where a builtin takes a variable's name.
bool ZovShellInvocation::at_name() const {
  switch (state_) {
    case kNames: {
      const NameTaker &taker = *name_taker(names_of_);
      if (name_follows_)
        return true;
      if (argument_follows_)
        return false;
      return taker.operands_are_names;
    }
    case kCondition:
      return last_word_ == "-v";
    default:
      return false;
  }
}

bool ZovShellInvocation::evaluates(const std::string &word, const std::optional<std::string> &next) const {
  switch (state_) {
    case kArithmetic:
      return true;
    case kCondition:
      return at_name() || is_among(last_word_, kComparisons) || (next && is_among(*next, kComparisons));
    case kNames: {
      // printf -vNAME, read -aNAME
      const NameTaker &taker = *name_taker(names_of_);
      if (!options_ended_ && !argument_follows_ && is_option(word)) {
        OptionGroup group = short_options(word, taker.arguments, false);
        return group.attached && zov_shell_is_one_of(taker.names, *group.taking);
      }
      return at_name();
    }
    case kArrayList:
      return word.starts_with('[') && word.find(']') == word.npos;
    case kDeclaration: {
      // declare NAME=VALUE: NAME is a name, and with -n, so is VALUE.
      size_t equals = word.find('=');
      return (equals == word.npos && !is_option(word)) || (nameref_ && equals != word.npos);
    }
    case kProgram:
      return takes_assignments_ && opens_subscript(word);
    default:
      return false;
  }
}

bool ZovShellInvocation::hands_on_unsure(std::string_view before, std::string_view after,
                                         size_t values) const {
  // Values in quotes make one word, which is no whole one of any of them.
  bool whole = before.empty() && after.empty() && values == 1;
  switch (state_) {
    case kInterpreter:
      return !whole;
    case kUnknown:
      // A whole word, too, may be a script or a command line ($SUDO sh -c VALUE, env -S'sh -c' VALUE), but
      // where the words name a program that only takes texts.
      return !whole || !unknown_runs_data_;
    case kStarter:
      return opaque_follows_ ||
             (!options_ended_ && !argument_follows_ && is_option(before) &&
              option_meaning(*starter_, before, false).what == OptionMeaning::kOpaqueAttached);
    case kOther: {
      auto blank = [](char each) { return zov_shell_is_one_of(" \t\n", each); };
      return std::ranges::any_of(before, blank) || std::ranges::any_of(after, blank);
    }
    default:
      return false;
  }
}

std::optional<std::string> ZovShellInvocation::assigned_name(const std::string &word) const {
  if (state_ == kFor && for_in_)
    return eval_words_;
  if (state_ == kSet && (options_ended_ || !zov_shell_is_one_of("-+", word.empty() ? ' ' : word[0])))
    return "@";  // set -- WORDS gives $1, $2...
  // env NAME=VALUE sets a variable of the command that it starts, as NAME=VALUE before a command does.
  bool starter_assigns = state_ == kStarter && starter_->takes_assignments && operands_ == 0;
  if ((state_ == kProgram && takes_assignments_) || starter_assigns || state_ == kDeclaration ||
      state_ == kArithmetic) {
    if (auto name = assignment_name(word))
      return std::string(*name);
  }
  return std::nullopt;
}

bool ZovShellInvocation::redirects_shell() const {
  return state_ == kStarter && starter_->name == "exec";
}
