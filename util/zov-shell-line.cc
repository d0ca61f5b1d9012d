#include "util/zov-shell-line.h"

#include <algorithm>
#include <cstring>

using Reader = ZovShellLine::Reader;

constexpr std::string_view kShells[] = {"sh", "ash", "bash", "dash", "ksh", "mksh", "zsh", "su", "$SHELL"};
constexpr std::string_view kTerminalNameParts[] = {"term", "rxvt", "konsole"};

// After one of these, it takes a whole shell parser to be sure which quotes are open.
constexpr std::string_view kIntricateSyntax[] = {"`", "$(", "${", "$[", "$'", "<<", "(("};

namespace {

// A command, as far as it has been read.
struct Command {
  char closer = '\0';  // what ends it, when it is nested in another: ')'
  char quote = '\0';
  Strings words;
  std::optional<std::string> word;  // the unfinished one, without its quotes
};

// A command between backquotes. The shell first takes some backslashes out of its text and then reads what
// is left as a script of its own, so that inside "`...`" the text \" opens a quote.
struct Backquoted {
  bool in_double_quotes = false;  // which adds '"' to the characters that a backslash escapes
  bool after_backslash = false;
  std::string script;  // as the shell will read it

  bool is_escaped_by_backslash(char character) const {
    return (character != '\0' && strchr("$`\\", character)) || (in_double_quotes && character == '"');
  }
};

// Reads a text to its end, to tell in what surroundings the next character would stand.
class Surroundings {
 public:
  Surroundings(Reader reader, std::string_view text) : is_shell_(reader == ZovShellLine::kShell) {
    for (char character : text) {
      read(character);
      previous_ = character;
    }
  }

  const Command &command() const { return commands_.back(); }
  const std::optional<Backquoted> &backquoted() const { return backquoted_; }
  bool after_backslash() const { return escaped_; }
  bool in_comment() const { return in_comment_; }

 private:
  void read(char character);
  void read_backquoted(char character);
  void read_escaped(char character);
  void read_unquoted(char character);
  bool read_nesting(char character);
  void extend_word(std::string_view text);
  void end_word();

  bool is_shell_;
  std::vector<Command> commands_{1};
  std::optional<Backquoted> backquoted_;  // the outermost; one nested in it is part of its script
  char previous_ = ' ';
  bool escaped_ = false;
  bool in_comment_ = false;
};

}  // namespace

void Surroundings::extend_word(std::string_view text) {
  auto &word = commands_.back().word;
  (word ? *word : word.emplace()) += text;
}

void Surroundings::end_word() {
  if (auto word = std::exchange(commands_.back().word, std::nullopt))
    commands_.back().words.push_back(*word);
}

void Surroundings::read_escaped(char character) {
  if (command().quote == '"' && !strchr("$`\"\\\n", character))
    extend_word("\\");
  if (character != '\n')
    extend_word({&character, 1});
}

// Whether the character starts or ends a command inside the current one.
bool Surroundings::read_nesting(char character) {
  bool quoted = command().quote != '\0';
  if (character == command().closer && !quoted && commands_.size() > 1) {
    commands_.pop_back();
    return true;
  }
  if (character == '`') {
    extend_word("");
    backquoted_ = Backquoted{.in_double_quotes = command().quote == '"'};
    return true;
  }
  if (character != '(' || (quoted && previous_ != '$'))
    return false;
  extend_word("");
  commands_.push_back({.closer = ')'});
  return true;
}

void Surroundings::read_backquoted(char character) {
  Backquoted &backquoted = *backquoted_;
  if (std::exchange(backquoted.after_backslash, false)) {
    if (!backquoted.is_escaped_by_backslash(character))
      backquoted.script += '\\';
    backquoted.script += character;
  } else if (character == '\\') {
    backquoted.after_backslash = true;
  } else if (character == '`') {
    backquoted_.reset();
  } else {
    backquoted.script += character;
  }
}

void Surroundings::read_unquoted(char character) {
  bool starts_comment = is_shell_ ? !command().word : previous_ == ' ' || previous_ == '\n';
  if (character == '#' && starts_comment) {
    in_comment_ = true;
  } else if (character == '\'' || character == '"') {
    commands_.back().quote = character;
    extend_word("");
  } else if (is_shell_ && strchr(";&|\n", character)) {
    commands_.back() = {.closer = command().closer};
  } else if (strchr(is_shell_ ? " \t<>)" : " \t\n", character)) {
    end_word();
  } else {
    extend_word({&character, 1});
  }
}

void Surroundings::read(char character) {
  if (backquoted_)
    return read_backquoted(character);
  if (in_comment_ && character != '\n')
    return;
  in_comment_ = false;

  char quote = command().quote;
  if (std::exchange(escaped_, false))
    read_escaped(character);
  else if (quote != '\0' && character == quote)
    commands_.back().quote = '\0';
  else if (quote != '\'' && character == '\\')
    escaped_ = true;
  else if (quote != '\'' && is_shell_ && read_nesting(character))
    return;
  else if (quote != '\0')
    extend_word({&character, 1});
  else
    read_unquoted(character);
}

static bool contains_any(std::string_view text, const auto &parts) {
  return std::ranges::any_of(parts, [&](std::string_view part) { return text.find(part) != text.npos; });
}

static std::string_view program_name(std::string_view word) {
  return word.substr(word.rfind('/') + 1);
}

static bool is_shell(const std::string &word) {
  return std::ranges::count(kShells, program_name(word)) > 0;
}

// Whether a shell's option is followed by its argument: -o pipefail, -eo pipefail, +O extglob.
static bool takes_argument(std::string_view option) {
  if (option.starts_with("--"))
    return option == "--rcfile" || option == "--init-file";
  return option.ends_with('o') || option.ends_with('O');
}

// Whether the words end with a shell and its own options, one of which asks for a script that has not come
// yet. The shell takes the first word after its options as the script, whatever stands behind it. The
// shell is the last one named, since another may start it: su -s /bin/sh -c.
static bool awaits_script(const Strings &words) {
  auto shell = std::find_if(words.rbegin(), words.rend(), is_shell);
  if (shell == words.rend())
    return false;
  bool asks_for_script = false;
  bool argument_follows = program_name(*shell) == "su";  // the user's name
  for (auto word = shell.base(); word != words.end(); ++word) {
    if (std::exchange(argument_follows, false))
      continue;
    if (*word == "--")
      return asks_for_script && word + 1 == words.end();
    if (word->size() < 2 || !strchr("-+", word->front()))
      return false;
    asks_for_script |= word->starts_with('-') && !word->starts_with("--") && word->find('c') != word->npos;
    argument_follows = takes_argument(*word);
  }
  return asks_for_script && !argument_follows;
}

// A terminal hands a command that it gets in one piece to a shell.
static bool is_terminal_command(const Strings &words, const std::string &word) {
  auto is_terminal = [](const std::string &each) {
    return contains_any(program_name(each), kTerminalNameParts);
  };
  bool is_command = words.back() == "-e" || words.back() == "--command" || word.starts_with("--command=");
  return is_command && word.find(' ') != word.npos && std::ranges::any_of(words, is_terminal);
}

// Whether the unfinished word is a command line in its turn.
static bool is_in_script(const Command &command) {
  return !command.words.empty() &&
         (awaits_script(command.words) || is_terminal_command(command.words, command.word.value_or("")));
}

static bool is_inert(char character) {
  return g_ascii_isalnum(character) || guchar(character) >= 128 || strchr(" /._+,:@", character);
}

// A word that gives the value though none of its special characters stands in it, so that it does no harm
// even where the quotes around it were misjudged.
static std::string encoded_word(std::string_view value) {
  // A substitution drops the line breaks at its end.
  size_t end = value.find_last_not_of('\n') + 1;
  std::string word = "\"$(printf '";
  for (char character : value.substr(0, end))
    word += is_inert(character) ? std::string(1, character) : strprintf("\\%03o", character);
  word += "')\"";
  return end == value.size() ? word : word + '"' + std::string(value.substr(end)) + '"';
}

static std::string word_for(const std::string &value, bool intricate) {
  if (!intricate)
    return take_string(g_shell_quote(value.c_str()));
  // Double quotes, since inside "${...}" single ones are ordinary characters.
  auto is_harmless = [](char character) { return is_inert(character) || character == '-'; };
  return std::ranges::all_of(value, is_harmless) ? '"' + value + '"' : encoded_word(value);
}

static std::string spell(Reader reader, std::string_view text, Strings values);

// Text that the shell turns into `script` when it takes the backslashes out of a backquoted command.
static std::string backquoted_text(const std::string &script, const Backquoted &backquoted) {
  std::string text;
  for (char character : script) {
    if (backquoted.is_escaped_by_backslash(character))
      text += '\\';
    text += character;
  }
  return text;
}

// What must follow `text` for the values to arrive.
static std::string spell(Reader reader, std::string_view text, Strings values) {
  Surroundings surroundings(reader, text);
  if (const auto &backquoted = surroundings.backquoted()) {
    // A backslash that waits gets a second one, and the script sees a backslash that waits.
    std::string backslash = backquoted->after_backslash ? "\\" : "";
    std::string script = backquoted->script + backslash;
    return backslash + backquoted_text(spell(ZovShellLine::kShell, script, values), *backquoted);
  }
  const Command &command = surroundings.command();
  if (surroundings.in_comment())
    return "";

  // A backslash that waits for a character would take the quote that comes next, so it gets a second one.
  std::string backslash = surroundings.after_backslash() ? "\\" : "";
  if (is_in_script(command))
    values = {spell(ZovShellLine::kShell, command.word.value_or("") + backslash, values)};
  else if (command.quote != '\0')
    values = {join(values, " ")};

  bool intricate =
      reader == ZovShellLine::kShell && (text.ends_with('$') || contains_any(text, kIntricateSyntax));
  for (std::string &value : values)
    value = word_for(value, intricate);

  // Open quotes are closed before the words, and opened again after them.
  std::string quote = command.quote != '\0' ? std::string(1, command.quote) : "";
  return backslash + quote + join(values, " ") + quote;
}

void ZovShellLine::append_values(const Strings &values) {
  if (!values.empty())
    text_ += spell(reader_, text_, values);
}
