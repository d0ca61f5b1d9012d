// A command line passes through a chain of readers before a program gets its arguments: the shell that runs
// it, and inside that a script handed to another shell (sh -c SCRIPT, su -c SCRIPT, eval WORDS), a
// backquoted command, the body of a here-document. Each reader takes some characters as syntax and hands
// what is left to the reader inside it.
//
// To write a value, the text so far is read reader by reader down to the innermost one that will see the
// value. Each reader also reads, in a copy of itself, what follows the value, since that may decide who
// reads it: a pipe into a shell, a terminal's sole word, a here-document's program. The value is quoted for
// the innermost reader first; then each reader outward escapes that text so that it hands it on unchanged.
//
// The forms a value takes where a reader is unsure, each named for what it keeps: the exact printf word,
// which keeps every byte but only for shells; the lossy inert text, which every reader takes as it is; and
// a number or a refusal, for arithmetic.
#include "util/zov-shell-line.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <set>

#include "util/zov-shell-invocation.h"

namespace {

enum class Style {
  kWhole,
  // The written text may hold no line break but those that end a value, after which its line begins with a
  // quote, since a line of it could end a here-document.
  kOneLine,
};

// Stands for a value in the text after the one being written, where only the shape of the text matters.
constexpr std::string_view kPlaceholder = "x";

// What comes after the value, for a reader.
struct After {
  std::string_view rest;  // the text after the value as this reader reads it, later values as kPlaceholder
  bool pasted = false;    // what this reader's commands print, or its text, becomes part of a script
  bool code = false;      // the line holds code of another language, whose inert form keeps less
};

class Reader {
 public:
  virtual ~Reader() = default;
  virtual void read(char character) = 0;
  // What must follow the text read so far for the values to arrive whole, or at least as data.
  virtual std::string spell(const Strings &values, Style style, const After &after) const = 0;

  void read_all(std::string_view text) {
    for (char character : text)
      read(character);
  }
};

// The one form for a value whose text a program hands on to a reader that the builder cannot know, to be
// read as a script (echo VALUE | sh, sh -c "cat $(basename VALUE)"), and where the readings of a text
// disagree (after a \' in $'...', which bash and /bin/sh read otherwise). Each byte becomes '_' unless it
// is a letter, a digit, a byte of a character beyond ASCII, one of "/._+,:@", or a '-' after the first. That
// leaves no quote, backslash, blank, line break, '$', '`', '%', '=', '~', glob or control character, nor a
// leading '-': what is left means itself to every shell in every quote state, to here-documents, to the
// word splitter, to echo, printf's formats and arithmetic, and no program that hands it on turns it into
// anything else. The value may arrive changed; no character of it becomes syntax.
std::string lossy_inert_text(std::string_view value) {
  std::string text;
  for (char character : value) {
    bool kept = g_ascii_isalnum(character) || guchar(character) >= 128 ||
                zov_shell_is_one_of("/._+,:@", character) || (character == '-' && !text.empty());
    text += kept ? character : '_';
  }
  return text;
}

// The inert form for the code of another language (perl, awk, python3...), where '+', ',', ':', '/', '.'
// and '-' are operators and a name such as system+q:rm:,q:x: is a call: only letters, digits and bytes
// beyond ASCII are kept.
std::string lossy_code_text(std::string_view value) {
  std::string text;
  for (char character : value)
    text += g_ascii_isalnum(character) || guchar(character) >= 128 ? character : '_';
  return text;
}

// The inert form of each value, for what `after` says of the line.
std::string lossy_inert_words(const Strings &values, const After &after) {
  Strings words;
  for (const std::string &value : values)
    words.push_back(after.code ? lossy_code_text(value) : lossy_inert_text(value));
  return join(words, " ");
}

// Text that nothing takes apart, such as the body of a here-document that cat reads.
class DataReader final : public Reader {
 public:
  void read(char) override {}
  std::string spell(const Strings &values, Style, const After &after) const override {
    return after.pasted ? lossy_inert_words(values, after) : join(values, " ");
  }
};

// The text after `prefix` and the placeholder in `whole`, the text that a reader inside will read in full.
std::string_view rest_of(const std::optional<std::string> &whole, std::string_view prefix) {
  if (!whole || !whole->starts_with(std::string(prefix) + std::string(kPlaceholder)))
    return {};
  return std::string_view(*whole).substr(prefix.size() + kPlaceholder.size());
}

bool is_name(std::string_view name) {
  return !name.empty() && (g_ascii_isalpha(name[0]) || name[0] == '_');
}

// Whether the text expands one of the variables, as $NAME or ${NAME...}, wherever it stands.
// The name "@" stands for the positional parameters, which set -- and a function's arguments give.
bool expands_any(std::string_view text, const Strings &names) {
  Strings all;
  for (const std::string &name : names) {
    if (name != "@") {
      all.push_back(name);
      continue;
    }
    for (const char *each : {"@", "*", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
      all.push_back(each);
  }
  for (const std::string &name : all) {
    for (std::string_view opener : {"$", "${"}) {
      std::string start = std::string(opener) + name;
      for (size_t at = text.find(start); at != text.npos; at = text.find(start, at + 1)) {
        size_t end = at + start.size();
        if (end == text.size() || !(g_ascii_isalnum(text[end]) || text[end] == '_') || !is_name(name))
          return true;
      }
    }
  }
  return false;
}

// Whether a script uses its arguments: expands $1, $@ or $*, or loops over them with for NAME; or for NAME
// do.
bool uses_arguments(std::string_view script) {
  if (expands_any(script, {"@"}))
    return true;
  for (size_t at = script.find("for"); at != script.npos; at = script.find("for", at + 1)) {
    if (at > 0 && !zov_shell_is_one_of(" \t\n;&|({", script[at - 1]))
      continue;
    size_t name = script.find_first_not_of(" \t", at + 3);
    size_t end = name == script.npos
                     ? name
                     : script.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", name);
    size_t next = end == script.npos ? end : script.find_first_not_of(" \t", end);
    if (name != script.npos && end != name && next != script.npos &&
        (zov_shell_is_one_of(";\n", script[next]) || script.substr(next).starts_with("do")))
      return true;
  }
  return false;
}

// Whether the text names the variable, bare as arithmetic reads it or expanded.
bool mentions(std::string_view text, const std::string &name) {
  if (name == "@")
    return expands_any(text, {name});
  auto part_of_name = [&](size_t index) { return g_ascii_isalnum(text[index]) || text[index] == '_'; };
  for (size_t at = text.find(name); at != text.npos; at = text.find(name, at + 1)) {
    size_t end = at + name.size();
    if ((at == 0 || !part_of_name(at - 1)) && (end == text.size() || !part_of_name(end)))
      return true;
  }
  return false;
}

// Whether bash may evaluate a variable's value as arithmetic somewhere in the text, where a value such as
// a[$(command)] runs its command: the text mentions the variable and holds $((...)), ((...)), $[...],
// [[ ... ]], let or declare, or mentions it in a subscript (${y[$x]}), or holds ${!NAME}.
bool computes_with(std::string_view text, const Strings &names) {
  bool computes = std::ranges::any_of(
      std::initializer_list<std::string_view>{"((", "$[", "[[", "let", "declare", "typeset", "local"},
      [&](std::string_view opener) { return text.find(opener) != text.npos; });
  auto in_subscript = [&](const std::string &name) {
    for (size_t at = text.find('['); at != text.npos; at = text.find('[', at + 1)) {
      if (mentions(text.substr(at + 1, text.find(']', at) - at - 1), name))
        return true;
    }
    return false;
  };
  return text.find("${!") != text.npos || std::ranges::any_of(names, [&](const std::string &name) {
           return (computes && mentions(text, name)) || in_subscript(name);
         });
}

std::string escaped(std::string_view text, std::string_view special) {
  std::string result;
  for (char character : text) {
    if (zov_shell_is_one_of(special, character))
      result += '\\';
    result += character;
  }
  return result;
}

// Text inside single quotes, where nothing but the closing quote is special.
std::string single_quoted_text(std::string_view text) {
  std::string result;
  for (char character : text)
    result += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return result;
}

// The quotes that a reader may have open where the value comes.
enum Quote : char {
  kUnquoted = '\0',
  kSingle = '\'',
  kDouble = '"',
  kAnsiC = '$',     // $'...', whose backslashes escape
  kHereText = 'H',  // the body of an unquoted here-document: like double quotes, but '"' is ordinary
};

// How text is written inside `quote` so that the reader hands on exactly `text`, for the shell and the
// word splitter alike.
std::string escaped_for(Quote quote, std::string_view text) {
  switch (quote) {
    case kUnquoted:
      return "'" + single_quoted_text(text) + "'";
    case kSingle:
      return single_quoted_text(text);
    case kDouble:
      return escaped(text, "$`\"\\");
    case kAnsiC:
      // /bin/sh may have no $'...' and read '...' there, where a backslash is no escape: the quote is closed
      // for the text, which both readings then take alike, and opened again.
      return "'" + escaped_for(kUnquoted, text) + "$'";
    case kHereText:
      return escaped(text, "$`\\");
  }
  return {};
}

// A value that is the whole of a terminal's sole word, and means itself to every reader, as it is: a terminal
// that runs the word as a program then finds the program that a shell reading it would run.
std::optional<std::string> program_word(const ZovShellInvocation &invocation, std::string_view script,
                                        std::string_view rest, const Strings &values) {
  if (!invocation.may_run_word() || !script.empty() || !rest.empty() || values.size() != 1 ||
      values[0].empty() || lossy_inert_text(values[0]) != values[0])
    return std::nullopt;
  return values[0];
}

// Whether a printf format in single quotes gives the byte as itself, and no shell takes it apart in any
// quote state; every other byte is written as an octal escape.
bool printf_format_keeps(char character) {
  return g_ascii_isalnum(character) || guchar(character) >= 128 || zov_shell_is_one_of(" /._+,:@", character);
}

// The form that keeps every byte of the value for a shell, though none of the value's special characters
// stands in it, so that it does no harm even where the quotes around it were misjudged: a substitution of
// printf, whose format holds the value in octal escapes.
std::string exact_printf_word(std::string_view value) {
  // A substitution drops the line breaks at its end: they follow it in double quotes, the last line of the
  // text so beginning with a quote, so that a <<- document takes no tab from it and no line of it ends one.
  size_t end = value.find_last_not_of('\n') + 1;
  std::string word = "\"$(printf '";
  for (char character : value.substr(0, end))
    word +=
        printf_format_keeps(character) ? std::string(1, character) : strprintf("\\%03o", guchar(character));
  word += "')\"";
  return end == value.size() ? word : word + '"' + std::string(value.substr(end)) + '"';
}

// A here-document: its delimiter, and who reads its body.
struct HereDocument {
  std::string delimiter;
  bool quoted = false;       // <<'END': nothing in the body is special
  bool strips_tabs = false;  // <<-END
  bool read_as_script = false;
  // What its program prints becomes a script (cat <<EOF | sh), or its body goes to a reader that is not
  // known (python3 <<EOF).
  bool pasted = false;
  Strings output_files;  // where its program writes what it prints: cat >FILE <<EOF
  Strings assigns;       // the variables that its program sets from it: read -r line <<EOF
};

// What a copy of a reader saw after the value: the rest of what holds the value, whole, and what reads it.
struct Watch {
  size_t frame = 0;  // the frame that holds the value
  size_t depth = 0;  // the frames up to this one are still those that were open at the value
  bool word_ended = false;
  bool command_ended = false;
  bool reads_input = false;           // the value's command reads a script from its standard input
  bool input_unsure = false;          // or gives it to a reader that is not known
  std::optional<std::string> script;  // the script that the value's word holds, whole
  int words_after = 0;                // the words of the value's command after the value's
  std::optional<std::string> next_word;
  std::vector<bool> into_script;    // for each frame: its command's output is piped into a shell's script
  std::vector<bool> pipeline_over;  // for each frame: the pipeline that holds the value has ended
  std::vector<bool> holding_word_ended;   // for each outer frame: its word that holds the value has ended
  std::optional<std::string> backquoted;  // the backquoted command, whole
  std::optional<std::string> here_text;   // the here-document's body, whole
  std::optional<std::string> body;        // the document's text as its reader reads it, whole
  std::optional<size_t> misread;          // where a "((" turned out to open no arithmetic
  std::optional<std::string> whole_word;  // the value's word, whole
  Strings assigned;                       // the variables that hold the value: f=VALUE, for f in VALUE
  bool pasted_later = false;              // one of them is expanded later inside a script
  Strings run_files;                      // the scripts that shells read, and the programs run, after it
  Strings written_files;                  // where the value's command writes what it prints
  Strings later_words;                    // for the word splitter: the words after the value's, whole
  bool reader_later = false;              // a command from the value's on reads a text of its own as code
  bool printed = false;                   // the value's command may print or write it

  // Whether a file that the value was written to is run later: printf VALUE >FILE; sh FILE.
  bool runs_any(const Strings &files) const {
    auto plain = [](std::string_view name) { return name.starts_with("./") ? name.substr(2) : name; };
    return std::ranges::any_of(files, [&](const std::string &file) {
      return std::ranges::any_of(run_files,
                                 [&](const std::string &each) { return plain(each) == plain(file); });
    });
  }
};

// The POSIX shell, with its quotes, substitutions, here-documents and comments.
class ShellReader final : public Reader {
 public:
  ShellReader() = default;
  // The expansions in the body of an unquoted here-document.
  explicit ShellReader(const HereDocument &document);

  void read(char character) override;
  std::string spell(const Strings &values, Style style, const After &after) const override;

 private:
  enum class Kind { kCommands, kParameter, kArithmetic, kHereBody };

  // A command list, or an expansion, inside the one before it.
  struct Frame {
    Kind kind = Kind::kCommands;
    char closer = '\0';  // what ends it: ')' for $( and (, '}' for ${, ']' for $[, '\0' for the whole text
    bool substitution = false;  // $(...), whose output becomes part of a word, unlike (...)
    bool process = false;       // <(...), whose output is a file named in a word
    Quote quote = kUnquoted;
    bool ansi_escapes = false;      // a \' in the $'...' open now, where /bin/sh may have ended the quote
    bool in_double_quotes = false;  // an expansion inside "...", where single quotes are ordinary
    int parentheses = 0;            // open inside an arithmetic expansion
    bool closing = false;           // the first ')' of an arithmetic expansion's "))" has come
    size_t opened_at = 0;           // where the second '(' of an arithmetic "((" stands
    bool parameter_name = true;     // ${ and its name so far
    bool parameter_colon = false;   // ${NAME: and nothing yet after it
    // ${NAME[SUBSCRIPT]} and ${NAME:OFFSET:LENGTH}, which bash evaluates as arithmetic
    bool parameter_subscript = false;
    bool parameter_offset = false;
    // ${NAME=WORD} and ${NAME:=WORD}, whose value, outside double quotes, is split into words
    bool parameter_assigns = false;
    ZovShellInvocation invocation{true};
    std::optional<std::string> word;  // the unfinished one, as its program will see it
    bool word_quoted = false;
    bool redirection = false;     // the word names the file of a redirection
    bool here_string = false;     // the word after bash's "<<<", which becomes the command's input
    int here_document = 0;        // 1 after "<<", 2 after "<<-": the word is a delimiter
    int case_depth = 0;           // open case commands, whose patterns end in ')'
    bool read_as_script = false;  // a here-document's body that a shell reads
    bool after_pipe = false;      // the command follows a "|"
    // Among the pending here-documents, the first of this pipeline and the first of this command.
    size_t pipeline_documents = 0;
    size_t command_documents = 0;
    bool output_redirection = false;        // the redirection's word names a file that the command writes
    std::optional<std::string> descriptor;  // the one that the redirection opens, as in 3<<EOF
    bool function_keyword = false;          // the word before was "function"
    Strings output_files;                   // those of the command
    bool array_list = false;                // the ( ... ) of a=( ... )
    bool word_from_expansion = false;       // the word begins with what a substitution prints
    // The compound commands open in it ({ ...; }, if, while, for, case), each with whether a command inside
    // reads a script from its standard input; the number of them that were open at the last "|".
    std::vector<bool> compounds;
    size_t piped_compounds = 0;
    bool compound_reads_input = false;  // the command is a compound one, ended, whose inside does
    bool reads_input_inside = false;    // a command in this frame does, which a subshell's redirection feeds
  };

  struct Backquoted {
    bool in_double_quotes = false;  // which adds '"' to the characters that a backslash escapes
    bool after_backslash = false;
    std::string script;  // as the shell inside will read it

    std::string_view special() const { return in_double_quotes ? "$`\\\"" : "$`\\"; }
  };

  struct HereBody {
    HereDocument document;
    std::string text;  // the lines read so far, raw
    std::string line;
  };

  Frame &frame() { return frames_.back(); }
  void push_frame(Frame frame);
  void pop_frame();
  bool is_watched(size_t index) const { return watch_ && index <= watch_->depth; }
  void extend_word(std::string_view text);
  void watch_word(size_t index, const std::string &word, bool names_file);
  void end_word();
  void take_compound_word(Frame &current, const std::string &word);
  static bool reads_input(const Frame &each);
  static bool pastes_arguments(const ZovShellInvocation &invocation);
  void end_command();
  void end_separated_command(char character);
  void read_here_body(char character);
  void read_backquoted(char character);
  void read_escaped(char character);
  bool read_after_dollar(char character);
  void read_parenthesis(char character);
  bool read_redirection(char character);
  void read_unquoted(char character);
  void read_in_parameter(char character);
  void read_in_expansion(char character);
  bool is_unsure() const;
  void finish();

  Watch watched(std::string_view rest) const;
  bool output_pasted(size_t index, bool pasted, const Watch &look) const;
  bool lands_in_script(size_t index, bool pasted, const Watch &look) const;
  std::string spell_in_here_document(const Strings &values, Style style, const After &after,
                                     const Watch &look) const;
  std::string spell_in_expansion(const Strings &values, const After &after, const Watch &look) const;
  std::string spell_in_body(const Strings &values, Style style, const After &after, const Watch &look) const;
  std::string spell_in_script(const std::string &script, const Strings &values, Style style, bool pasted,
                              const Watch &look, bool code) const;
  std::optional<std::string> spell_after_dollar(const Strings &words, Style style) const;
  bool goes_where_unsure(const std::string &word, const Strings &values, const Watch &look) const;
  std::string spell_in_command(const Strings &values, Style style, const After &after,
                               const Watch &look) const;

  std::optional<HereDocument> document_;  // whose body this reads
  std::vector<Frame> frames_{1};
  std::optional<Backquoted> backquoted_;  // the outermost; one nested in it is part of its script
  std::deque<HereDocument> pending_documents_;
  std::optional<HereBody> here_body_;
  bool escaped_ = false;
  bool after_dollar_ = false;
  bool in_comment_ = false;
  char current_ = ' ';   // the character being read
  char previous_ = ' ';  // the one before it
  std::string read_;     // all that was read
  // Where a "((" opens a subshell inside a substitution, not arithmetic: bash reads $((cmd) | cat) so.
  std::set<size_t> substitutions_;
  // The functions that the text defines whose body pastes their arguments into a script, f() { sh -c "$1"; },
  // and the one being defined: its name, its frame and how many compound commands are open in it.
  std::set<std::string> pasting_functions_;
  std::optional<std::string> function_named_;
  struct FunctionBody {
    std::string name;
    size_t frame;
    size_t depth;
  };
  std::optional<FunctionBody> function_body_;
  Watch *watch_ = nullptr;           // in a copy that reads what follows a value
  bool reads_input_inside_ = false;  // a command of the text reads a script from its standard input
  bool pastes_arguments_ = false;    // a script of the text expands $1, $@ or $* in a script of its own
  bool reads_code_inside_ = false;   // a command of the text reads a text of its own as code: eval, sh FILE
  bool runs_script_inside_ = false;  // or runs a script: that too, or sh -c SCRIPT, trap, xterm -e
};

// Who reads a text that the shell hands on without expanding it: a shell, or nobody.
static std::unique_ptr<Reader> text_reader(bool read_as_script) {
  if (read_as_script)
    return std::make_unique<ShellReader>();
  return std::make_unique<DataReader>();
}

ShellReader::ShellReader(const HereDocument &document) : document_(document) {
  frame().kind = Kind::kHereBody;
  frame().quote = kHereText;
  frame().read_as_script = document.read_as_script;
  frame().word.emplace();
}

void ShellReader::push_frame(Frame frame) {
  frame.pipeline_documents = frame.command_documents = pending_documents_.size();
  frames_.push_back(std::move(frame));
}

void ShellReader::pop_frame() {
  frames_.pop_back();
  if (watch_)
    watch_->depth = std::min(watch_->depth, frames_.size() - 1);
}

void ShellReader::extend_word(std::string_view text) {
  auto &word = frame().word;
  (word ? *word : word.emplace()) += text;
}

// The value's word, the variables that hold the value, and whether the rest pastes one of them into a
// script or runs the file that the value was written to.
void ShellReader::watch_word(size_t index, const std::string &word, bool names_file) {
  Frame &current = frames_[index];
  // The word that holds, at an outer level, the expansion that holds the value: x=$(printf %s VALUE).
  if (is_watched(index) && index < watch_->frame && index == watch_->depth && !names_file &&
      !watch_->holding_word_ended[index]) {
    watch_->holding_word_ended[index] = true;
    if (auto name = current.invocation.assigned_name(word))
      watch_->assigned.push_back(*name);
    // sh -c 'eval "$1"' sh "$(printf %s VALUE)"
    if (current.invocation.takes_arguments_of_script() && pastes_arguments(current.invocation))
      watch_->pasted_later = true;
  }
  if (is_watched(index) && index == watch_->frame && !watch_->command_ended) {
    if (!std::exchange(watch_->word_ended, true)) {
      watch_->whole_word = word;
      if (current.here_string)
        watch_->script = word;
      else if (!names_file)
        watch_->script = current.invocation.script_up_to(word);
      if (auto name = current.invocation.assigned_name(word); name && !names_file)
        watch_->assigned.push_back(*name);
      return;
    }
    if (!names_file) {
      if (++watch_->words_after == 1)
        watch_->next_word = word;
      // eval and ssh join the words after it into their script.
      auto script = current.invocation.script_up_to(word);
      if (script && watch_->script && script->starts_with(*watch_->script))
        watch_->script = script;
    }
  }
  if (!watch_ || watch_->assigned.empty() || names_file)
    return;
  auto script = current.here_string ? std::optional(word) : current.invocation.script_up_to(word);
  if (script && expands_any(*script, watch_->assigned))
    watch_->pasted_later = true;
  // f=VALUE; sh -c 'eval "$1"' sh "$f"
  if (expands_any(word, watch_->assigned) && current.invocation.takes_arguments_of_script() &&
      pastes_arguments(current.invocation))
    watch_->pasted_later = true;
  // g=$f: g holds it too.
  if (auto name = current.invocation.assigned_name(word); name && expands_any(word, watch_->assigned))
    watch_->assigned.push_back(*name);
}

void ShellReader::end_word() {
  Frame &current = frame();
  auto word = std::exchange(current.word, std::nullopt);
  bool quoted = std::exchange(current.word_quoted, false);
  bool from_expansion = std::exchange(current.word_from_expansion, false);
  if (!word)
    return;
  bool names_file = current.redirection || current.here_document;
  watch_word(frames_.size() - 1, *word, names_file);
  if (!names_file) {
    auto script = current.invocation.script_up_to(*word);
    if (script && expands_any(*script, {"@"})) {
      pastes_arguments_ = true;
      if (function_body_)
        pasting_functions_.insert(function_body_->name);
    }
  }
  if (int kind = std::exchange(current.here_document, 0)) {
    pending_documents_.push_back(
        {.delimiter = *word,
         .quoted = quoted,
         .strips_tabs = kind == 2,
         .read_as_script = reads_input(current),
         // 3<<EOF: whatever reads that descriptor later
         .pasted = current.invocation.document_is_unsure() || current.descriptor.value_or("0") != "0"});
    current.redirection = false;
    current.descriptor.reset();
    return;
  }
  current.here_string = false;
  current.descriptor.reset();
  if (std::exchange(current.redirection, false)) {
    if (std::exchange(current.output_redirection, false))
      current.output_files.push_back(*word);
    return;
  }
  if (current.invocation.awaits_program())
    take_compound_word(current, *word);
  // A program word made by a backquoted command is an expansion, as one made by $(...) is.
  current.invocation.take(
      from_expansion && current.invocation.awaits_program() && !word->starts_with('$') ? "$" + *word : *word);
}

// The reserved words that open and close compound commands, and case's patterns.
void ShellReader::take_compound_word(Frame &current, const std::string &word) {
  if (std::exchange(current.function_keyword, false))
    function_named_ = word;  // function NAME { ...; }
  current.function_keyword = word == "function";
  if (word == "{" && function_named_ && !function_body_)
    function_body_ = FunctionBody{*std::exchange(function_named_, std::nullopt), frames_.size() - 1,
                                  current.compounds.size() + 1};
  else if (word == "}" && function_body_ && function_body_->frame == frames_.size() - 1 &&
           function_body_->depth == current.compounds.size())
    function_body_.reset();
  if (word == "case")
    ++current.case_depth;
  else if (word == "esac" && current.case_depth > 0)
    --current.case_depth;
  if (word == "{" || word == "if" || word == "while" || word == "until" || word == "for" || word == "case" ||
      word == "select") {
    current.compounds.push_back(false);
  } else if ((word == "}" || word == "fi" || word == "done" || word == "esac") &&
             !current.compounds.empty()) {
    current.compound_reads_input = current.compounds.back();
    current.compounds.pop_back();
    if (current.compound_reads_input && !current.compounds.empty())
      current.compounds.back() = true;
  }
}

// Whether the command reads a script from its standard input: a shell, a program that runs one, a script
// that has one (su -c sh), or a compound command around one ({ sh; }, (sh)).
// Whether the script that a shell was given pastes its arguments into another script: sh -c 'eval "$1"'.
bool ShellReader::pastes_arguments(const ZovShellInvocation &invocation) {
  const auto &script = invocation.given_script();
  if (!script)
    return false;
  ShellReader probe;
  probe.read_all(*script);
  probe.finish();
  // sh -c 'echo "$1" | sh' sh VALUE, sh -c 'x=$1; eval "$x"' sh VALUE: an argument that the script uses
  // where a reader of code may get it is no argument of a known use.
  return probe.pastes_arguments_ ||
         (uses_arguments(*script) && (probe.runs_script_inside_ || computes_with(*script, {"@"})));
}

bool ShellReader::reads_input(const Frame &each) {
  if (each.compound_reads_input || each.invocation.reads_script_from_input())
    return true;
  const auto &script = each.invocation.given_script();
  if (!script)
    return false;
  ShellReader probe;
  probe.read_all(*script);
  probe.finish();
  return probe.reads_input_inside_;
}

void ShellReader::end_command() {
  end_word();
  Frame &current = frame();
  size_t index = frames_.size() - 1;
  bool reads = reads_input(current);
  // ... | xargs sh -c 'eval "$1"' sh: what the commands before print becomes the arguments that it pastes.
  bool unsure = current.invocation.input_is_unsure() ||
                (current.invocation.reads_into_arguments() && pastes_arguments(current.invocation));
  if (current.after_pipe && (reads || unsure)) {
    // What the commands before it in the pipeline print is its script, or code that it runs.
    for (size_t each = current.pipeline_documents;
         each < current.command_documents && each < pending_documents_.size(); ++each)
      pending_documents_[each].pasted = true;
    if (is_watched(index) && !watch_->pipeline_over[index])
      watch_->into_script[index] = true;
  }
  if (reads || current.invocation.reads_code() || current.invocation.given_script()) {
    runs_script_inside_ = true;
    // fn() { echo "$1" | sh; }: its arguments may reach the reader.
    if (function_body_)
      pasting_functions_.insert(function_body_->name);
  }
  if (reads || current.invocation.reads_code()) {
    // A program word that is a value ('$x' too) is no reader that the line itself names.
    reads_code_inside_ |= reads || !current.invocation.runs_unknown();
    if (watch_)
      watch_->reader_later = true;
  }
  if (reads) {
    current.reads_input_inside = reads_input_inside_ = true;
    std::fill(current.compounds.begin(), current.compounds.end(), true);
  }
  Strings written = current.output_files;
  std::ranges::copy(current.invocation.written_files(), std::back_inserter(written));
  for (size_t each = current.command_documents; each < pending_documents_.size(); ++each) {
    HereDocument &document = pending_documents_[each];
    document.output_files = written;
    document.assigns = current.invocation.names_taken();
    // exec <<EOF makes the document the shell's own input, for whatever reads it later.
    document.pasted |= current.invocation.redirects_shell();
  }
  // read -r line <<< VALUE, printf -v line %s VALUE; and echo VALUE | while read -r line, where what the
  // value's command prints may become the variables that a later read sets.
  if ((is_watched(index) && index == watch_->frame && !watch_->command_ended) || (watch_ && watch_->printed))
    std::ranges::copy(current.invocation.names_taken(), std::back_inserter(watch_->assigned));
  if (watch_ && current.invocation.runs_file())
    watch_->run_files.push_back(*current.invocation.runs_file());
  if (is_watched(index) && index == watch_->frame && !watch_->command_ended)
    watch_->written_files = written;
  if (is_watched(index) && index == watch_->frame && !watch_->command_ended)
    watch_->printed = current.invocation.may_print();
  if (is_watched(index) && index == watch_->frame && !std::exchange(watch_->command_ended, true)) {
    watch_->reads_input = reads;
    watch_->input_unsure = current.invocation.document_is_unsure();
  }
  current.invocation = ZovShellInvocation(true);
  if (current.array_list)
    current.invocation.begin_array_list();
  current.compound_reads_input = false;
  current.output_files.clear();
  current.command_documents = pending_documents_.size();
}

// A command ended by ';', '&', '|' or a line break.
void ShellReader::end_separated_command(char character) {
  Frame &current = frame();
  // After "|" the pipeline goes on past a line break.
  if (character == '\n' && current.after_pipe && !current.word && current.invocation.awaits_program())
    return;
  // "||" is no pipe, and "|&" is one; the first '|' has ended the command already.
  bool second = previous_ == '|' && zov_shell_is_one_of("|&", character);
  bool pipe = second ? character == '&' : character == '|';
  // Inside the compound command that a pipe feeds, echo x | { read y; sh; }, every command reads from it.
  if (!second)
    end_command();
  bool in_piped_compound = current.after_pipe && current.compounds.size() > current.piped_compounds;
  if (pipe) {
    current.after_pipe = true;
    current.piped_compounds = current.compounds.size();
  } else if (!in_piped_compound) {
    current.after_pipe = false;
    current.pipeline_documents = current.command_documents;
    if (size_t index = frames_.size() - 1; is_watched(index))
      watch_->pipeline_over[index] = true;
  }
}

void ShellReader::read_here_body(char character) {
  HereBody &body = *here_body_;
  if (character != '\n') {
    body.line += character;
    return;
  }
  std::string_view line = body.line;
  if (body.document.strips_tabs)
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
  if (line == body.document.delimiter) {
    if (watch_ && !watch_->here_text)
      watch_->here_text = body.text;
    if (watch_ && body.document.read_as_script && expands_any(body.text, watch_->assigned))
      watch_->pasted_later = true;
    here_body_.reset();
    if (!pending_documents_.empty()) {
      here_body_ = HereBody{.document = pending_documents_.front()};
      pending_documents_.pop_front();
    }
    return;
  }
  body.text += body.line + '\n';
  body.line.clear();
}

void ShellReader::read_backquoted(char character) {
  Backquoted &backquoted = *backquoted_;
  if (std::exchange(backquoted.after_backslash, false)) {
    if (!zov_shell_is_one_of(backquoted.special(), character))
      backquoted.script += '\\';
    backquoted.script += character;
  } else if (character == '\\') {
    backquoted.after_backslash = true;
  } else if (character == '`') {
    if (watch_ && !watch_->backquoted)
      watch_->backquoted = backquoted.script;
    backquoted_.reset();
  } else {
    backquoted.script += character;
  }
}

void ShellReader::read_escaped(char character) {
  Quote quote = frame().quote;
  bool takes_backslash = quote == kDouble     ? zov_shell_is_one_of("$`\"\\\n", character)
                         : quote == kHereText ? zov_shell_is_one_of("$`\\\n", character)
                                              : true;
  // bash reads \' on in $'...', where a shell without it ends the quote.
  frame().ansi_escapes |= quote == kAnsiC && character == '\'';
  if (quote == kAnsiC || !takes_backslash)
    extend_word("\\");
  if (character != '\n' || quote == kAnsiC)
    extend_word({&character, 1});
  if (quote == kUnquoted && character != '\n')
    frame().word_quoted = true;
}

// After a '$' where it is special: whether the character opens an expansion.
bool ShellReader::read_after_dollar(char character) {
  Frame &current = frame();
  bool in_double_quotes = current.quote != kUnquoted;
  if (character == '(') {
    push_frame({.closer = ')', .substitution = true});
  } else if (character == '{') {
    push_frame({.kind = Kind::kParameter, .closer = '}', .in_double_quotes = in_double_quotes});
  } else if (character == '[') {
    push_frame({.kind = Kind::kArithmetic, .closer = ']'});
  } else if (character == '\'' && current.quote == kUnquoted && current.kind == Kind::kCommands) {
    current.word->pop_back();  // the '$', which is no part of the word
    current.quote = kAnsiC;
    current.ansi_escapes = false;
  } else {
    return false;
  }
  return true;
}

// "(" and ")" outside quotes: subshells, the end of a substitution, arithmetic, a function's definition,
// the list of an array's assignment and the end of a case pattern.
void ShellReader::read_parenthesis(char character) {
  Frame &current = frame();
  size_t at = read_.size() - 1;
  if (character == ')') {
    if (current.case_depth > 0) {
      end_word();
      current.invocation = ZovShellInvocation(true);  // the end of a pattern, and a command follows
    } else if (current.closer == ')' && frames_.size() > 1) {
      end_command();
      // (sh) <<EOF: the subshell's redirection feeds the shell inside it.
      bool feeds_inside = !current.substitution && !current.array_list && current.reads_input_inside;
      pop_frame();
      frame().compound_reads_input |= feeds_inside;
    } else {
      end_word();
    }
  } else if (current.redirection && !current.word && zov_shell_is_one_of("<>", previous_)) {
    // bash's <(...) names a file that holds what it prints: sh <(...), or sh < <(...).
    current.redirection = current.output_redirection = false;
    extend_word("");
    push_frame({.closer = ')', .substitution = true, .process = true});
  } else if (current.word && current.word->ends_with('=') &&
             current.invocation.assigned_name(*current.word)) {
    // a=( ... ) and x+=( ... ): the words of an array, inside the assignment's word.
    push_frame({.closer = ')', .array_list = true});
    frame().invocation.begin_array_list();
  } else if (previous_ == '(' && current.closer == ')' && !current.word &&
             current.invocation.awaits_program() && !substitutions_.contains(at) && frames_.size() > 1) {
    current.kind = Kind::kArithmetic;
    current.opened_at = at;
  } else {
    // After a word, "(" defines a function, NAME() { ...; }, whose body begins a command of its own.
    if (current.word && current.invocation.awaits_program())
      function_named_ = *current.word;
    if (current.word || !current.invocation.awaits_program()) {
      current.word.reset();
      current.invocation = ZovShellInvocation(true);
    }
    push_frame({.closer = ')'});
  }
}

// '<' and '>' outside quotes, and what follows them in 2>&1, <&3, >| and <<.
bool ShellReader::read_redirection(char character) {
  Frame &current = frame();
  if (current.redirection && !current.word &&
      ((character == '&' && zov_shell_is_one_of("<>", previous_)) ||
       (character == '|' && previous_ == '>'))) {
    // 2>&1 and <&3 copy a descriptor, and >| writes over a file: the word after them names it, and the
    // command goes on.
  } else if (character == '<' && previous_ == '<' && !current.word) {
    current.here_document = current.here_document == 0 ? 1 : 0;  // "<<<" gives a word, not a document
    current.redirection = current.here_string = current.here_document == 0;
  } else if (character == '-' && current.here_document == 1 && previous_ == '<' && !current.word) {
    current.here_document = 2;
  } else if (zov_shell_is_one_of("<>", character)) {
    // The digits of 2>file name the descriptor, and are no word of the command.
    bool names_descriptor =
        current.word && !current.word_quoted && !current.word->empty() &&
        std::ranges::all_of(*current.word, [](char each) { return g_ascii_isdigit(each); });
    if (names_descriptor)
      current.descriptor = *std::exchange(current.word, std::nullopt);
    end_word();
    current.redirection = true;
    current.output_redirection = character == '>';
  } else {
    return false;
  }
  return true;
}

void ShellReader::read_unquoted(char character) {
  Frame &current = frame();
  if (current.invocation.in_condition() && zov_shell_is_one_of("&|()<>", character)) {
    end_word();
  } else if (character == '#' && !current.word) {
    in_comment_ = true;
  } else if (character == '\'' || character == '"') {
    current.quote = Quote(character);
    current.word_quoted = true;
    extend_word("");
  } else if (character == '(' || character == ')') {
    read_parenthesis(character);
  } else if (read_redirection(character)) {
  } else if (zov_shell_is_one_of(";&|\n", character)) {
    end_separated_command(character);
    if (character == '\n' && !pending_documents_.empty()) {
      here_body_ = HereBody{.document = pending_documents_.front()};
      pending_documents_.pop_front();
      current.pipeline_documents = current.command_documents = 0;
    }
  } else if (zov_shell_is_one_of(" \t", character)) {
    end_word();
  } else {
    extend_word({&character, 1});
  }
}

// Follows the parts of ${...} that bash evaluates as arithmetic: ${NAME[SUBSCRIPT]...}, ${NAME:OFFSET...}.
void ShellReader::read_in_parameter(char character) {
  Frame &current = frame();
  if (std::exchange(current.parameter_colon, false)) {
    current.parameter_offset = !zov_shell_is_one_of("-=?+", character);
    current.parameter_assigns = character == '=';
  }
  if (current.parameter_subscript && character == ']')
    current.parameter_subscript = false;
  if (!current.parameter_name)
    return;
  bool first = !current.word || current.word->empty();
  if (g_ascii_isalnum(character) || character == '_' || (first && zov_shell_is_one_of("#!@*?$-", character)))
    return;
  current.parameter_name = false;
  current.parameter_subscript = character == '[';
  current.parameter_colon = character == ':';
  current.parameter_assigns = character == '=';
}

// Inside ${...}, $((...)) and $[...], which hold no commands of their own.
void ShellReader::read_in_expansion(char character) {
  Frame &current = frame();
  if (current.kind == Kind::kParameter && character != current.closer)
    read_in_parameter(character);
  if (current.kind == Kind::kArithmetic && current.closer == ')') {
    bool closing = std::exchange(current.closing, false);
    if (character == ')' && current.parentheses == 0) {
      if (closing)
        pop_frame();
      else
        current.closing = true;
      return;
    }
    // bash reads a "((" whose parentheses do not end in "))" as a subshell: $((cmd) | cat).
    if (closing && watch_ && !watch_->misread)
      watch_->misread = current.opened_at;
    current.parentheses += character == '(' ? 1 : character == ')' ? -1 : 0;
  } else if (current.kind == Kind::kParameter && !current.in_double_quotes &&
             zov_shell_is_one_of("'\"", character)) {
    current.quote = Quote(character);
  } else if (current.kind == Kind::kParameter && current.in_double_quotes && character == '"') {
    current.quote = kDouble;
  } else if (character == current.closer) {
    // What a parameter expansion says stays part of the word: "${SHELL:-sh}" may name a shell.
    std::string inside = current.kind == Kind::kParameter ? "{" + current.word.value_or("") + "}" : "";
    pop_frame();
    extend_word(inside);
    return;
  }
  extend_word({&character, 1});
}

void ShellReader::read(char character) {
  read_ += character;
  if (here_body_)
    return read_here_body(character);
  if (backquoted_)
    return read_backquoted(character);
  if (in_comment_ && character != '\n')
    return;
  in_comment_ = false;

  Frame &current = frame();
  Quote quote = current.quote;
  if (std::exchange(escaped_, false)) {
    // A backslash and a line break are nothing at all, not even between "$" and "(".
    if (character == '\n' && quote != kAnsiC)
      return;
    after_dollar_ = false;
    previous_ = std::exchange(current_, character);
    return read_escaped(character);
  }
  // A backslash waits for what it escapes, and touches nothing else until then.
  if (character == '\\' && quote != kSingle) {
    escaped_ = true;
    return;
  }
  previous_ = std::exchange(current_, character);
  if (std::exchange(after_dollar_, false) && read_after_dollar(character))
    return;

  if (quote == kSingle || quote == kAnsiC) {
    if (character == '\'')
      current.quote = kUnquoted;
    else
      extend_word({&character, 1});
  } else if (character == '`') {
    current.word_from_expansion |= !current.word || current.word->empty();
    extend_word("");
    backquoted_ = Backquoted{.in_double_quotes = quote == kDouble};
  } else if (character == '$') {
    extend_word("$");
    after_dollar_ = true;
  } else if (quote == kDouble && character == '"') {
    current.quote = kUnquoted;
  } else if (quote != kUnquoted) {
    extend_word({&character, 1});
  } else if (current.kind == Kind::kCommands) {
    read_unquoted(character);
  } else {
    read_in_expansion(character);
  }
}

bool ShellReader::is_unsure() const {
  return std::ranges::any_of(frames_, [](const Frame &each) { return each.case_depth > 0; });
}

// At the end of the text: ends what is still open.
void ShellReader::finish() {
  if (here_body_ && watch_ && !watch_->here_text)
    watch_->here_text = here_body_->text + here_body_->line;
  if (backquoted_ && watch_ && !watch_->backquoted)
    watch_->backquoted = backquoted_->script;
  here_body_.reset();
  backquoted_.reset();
  for (;;) {
    if (frame().kind == Kind::kHereBody) {
      if (watch_)
        watch_->body = frame().word.value_or("");
      return;
    }
    end_separated_command(';');
    if (frames_.size() == 1)
      return;
    pop_frame();
  }
}

// Reads the value, as a placeholder, and the rest in a copy, and tells what it saw.
Watch ShellReader::watched(std::string_view rest) const {
  size_t frame = frames_.size() - 1;
  Watch watch{.frame = frame,
              .depth = frame,
              .into_script = std::vector<bool>(frames_.size()),
              .pipeline_over = std::vector<bool>(frames_.size()),
              .holding_word_ended = std::vector<bool>(frames_.size())};
  if (here_body_)
    watch.assigned = here_body_->document.assigns;  // read -r line <<EOF
  ShellReader copy = *this;
  copy.watch_ = &watch;
  copy.read_all(kPlaceholder);
  copy.read_all(rest);
  copy.finish();
  // A variable that holds the value is known to reach only the programs whose words it is, where the line
  // has no reader of code and no arithmetic that could take it: f=VALUE; echo "$f" | sh is not.
  if (!watch.assigned.empty() &&
      (watch.reader_later || reads_code_inside_ || computes_with(rest, watch.assigned)))
    watch.pasted_later = true;
  return watch;
}

// Whether what the command in the frame prints becomes part of a script: it is piped into a shell that reads
// its script from its input, or is in a substitution whose output lands in one.
bool ShellReader::output_pasted(size_t index, bool pasted, const Watch &look) const {
  if (index < look.into_script.size() && look.into_script[index])
    return true;
  if (index == 0)
    return pasted;
  if (frames_[index].process)
    return reads_input(frames_[index - 1]) || output_pasted(index - 1, pasted, look);
  if (frames_[index].substitution)
    return lands_in_script(index - 1, pasted, look);
  return output_pasted(index - 1, pasted, look);
}

// Whether what an expansion puts where the frame stands becomes part of a script.
//
// Not arithmetic, though bash evaluates a[$(command)] in what a substitution prints there: a program such as
// the one in $(( $(program VALUE; echo 0) + 1 )) may print nothing of its arguments, and must get them whole.
bool ShellReader::lands_in_script(size_t index, bool pasted, const Watch &look) const {
  const Frame &each = frames_[index];
  switch (each.kind) {
    case Kind::kArithmetic:
      return false;
    case Kind::kParameter:
      return !each.parameter_subscript && !each.parameter_offset && !each.parameter_colon && index > 0 &&
             lands_in_script(index - 1, pasted, look);
    case Kind::kHereBody:
      return each.read_as_script || pasted;
    case Kind::kCommands:
      return each.invocation.script_up_to(each.word.value_or("")) || output_pasted(index, pasted, look);
  }
  return false;
}

// The words of `values`, quoted for this shell where it stands.
static std::string quoted_words(Quote quote, Strings values, Style style, bool unsure) {
  if (quote != kUnquoted)
    values = {join(values, " ")};
  for (std::string &value : values) {
    bool in_printf = unsure || (style == Style::kOneLine && value.find('\n') != value.npos);
    value = in_printf ? exact_printf_word(value) : take_string(g_shell_quote(value.c_str()));
  }
  // Open quotes are closed before the words, and opened again after them.
  std::string closer = quote == kUnquoted ? "" : quote == kDouble ? "\"" : "'";
  std::string opener = quote == kAnsiC ? "$'" : closer;
  return closer + join(values, " ") + opener;
}

// Where a program reads its options, a value that begins with "-" would be taken for them (su -c, env -S),
// and one that begins with "+" for a command (vim +COMMAND, less +COMMAND) also where the program is not
// known: it is named from the current folder instead, as ./-NAME. In quotes the values make one word.
static Strings kept_from_options(Strings values, Quote quote, const ZovShellInvocation &invocation) {
  for (std::string &value : values) {
    if ((value.starts_with('-') && invocation.reads_options()) ||
        (value.starts_with('+') && invocation.may_read_plus_options()))
      value = "./" + value;
    if (quote != kUnquoted)
      break;
  }
  return values;
}

// In ${x:-...} the value takes the exact printf word, in double quotes since inside "${...}" single ones are
// ordinary characters; where the word has opened quotes of its own, the form suits them.
static std::string parameter_words(Quote quote, const std::string &value) {
  std::string word = exact_printf_word(value);
  if (quote == kDouble)
    return word.substr(1, word.size() - 2);  // already in double quotes
  if (quote == kSingle)
    return "'" + word + "'";
  return word;
}

// Arithmetic computes with what it is given, and bash evaluates even a quoted name there (a[$(command)]),
// so only a number is written; anything else gives a text that every shell's arithmetic refuses, and the
// command fails instead of computing with a name.
static std::string number_or_refusal(const Strings &values) {
  constexpr std::string_view kNotANumber = ".";
  auto is_number = [](const std::string &value) {
    size_t digits = value.starts_with('-') ? 1 : 0;
    return value.size() > digits &&
           std::all_of(value.begin() + digits, value.end(), [](char each) { return g_ascii_isdigit(each); });
  };
  return std::ranges::all_of(values, is_number) ? join(values, " ") : std::string(kNotANumber);
}

// In the body of a <<- document the tabs at the start of its lines go; those of a value are written as
// substitutions, which come after that.
static std::string kept_tabs(std::string_view text, bool at_line_start) {
  std::string result;
  for (char character : text) {
    result += at_line_start && character == '\t' ? std::string("$(printf '\\t')") : std::string(1, character);
    at_line_start = character == '\n' || (at_line_start && character == '\t');
  }
  return result;
}

// In ${...}, $((...)) and $[...].
std::string ShellReader::spell_in_expansion(const Strings &values, const After &after,
                                            const Watch &look) const {
  const Frame &current = frames_.back();
  std::string backslash = escaped_ ? "\\" : "";
  bool computes = current.kind == Kind::kArithmetic || current.parameter_subscript ||
                  current.parameter_offset || current.parameter_colon;
  if (computes)
    return backslash + number_or_refusal(values);
  if (look.pasted_later || lands_in_script(frames_.size() - 1, after.pasted, look) ||
      (current.parameter_assigns && !current.in_double_quotes))
    return backslash + lossy_inert_words(values, after);
  return backslash + parameter_words(current.quote, join(values, " "));
}

// In the body of an unquoted here-document, which this reader reads.
std::string ShellReader::spell_in_body(const Strings &values, Style style, const After &after,
                                       const Watch &look) const {
  const Frame &current = frames_.back();
  std::string backslash = escaped_ ? "\\" : "";
  std::string word = current.word.value_or("");
  if (after.pasted && !current.read_as_script)
    return backslash + lossy_inert_words(values, after);
  auto reader = text_reader(current.read_as_script);
  reader->read_all(word + backslash);
  std::string text = escaped_for(
      kHereText,
      reader->spell(values, style, {rest_of(look.body, word + backslash), after.pasted, after.code}));
  if (document_ && document_->strips_tabs) {
    std::string_view line = std::string_view(word).substr(word.rfind('\n') + 1);
    text = kept_tabs(text, backslash.empty() && line.find_first_not_of('\t') == line.npos);
  }
  return backslash + text;
}

// In a script that this reader hands to another shell, `script` so far: written for that shell, then for
// this one.
std::string ShellReader::spell_in_script(const std::string &script, const Strings &values, Style style,
                                         bool pasted, const Watch &look, bool code) const {
  std::string backslash = escaped_ ? "\\" : "";
  ShellReader inner;
  inner.read_all(script + backslash);
  After inner_after{rest_of(look.script, script + backslash), pasted, code};
  return backslash + escaped_for(frames_.back().quote, inner.spell(values, style, inner_after));
}

// Right after a '$' a quote would open $'...' or $"..." to bash; after a backslash and the value's first
// character the '$' is itself to every shell.
std::optional<std::string> ShellReader::spell_after_dollar(const Strings &words, Style style) const {
  if (!after_dollar_ || escaped_ || frames_.back().quote != kUnquoted || is_unsure() || words.size() != 1 ||
      !(words[0].empty() || g_ascii_isgraph(words[0][0])))
    return std::nullopt;
  if (words[0].empty())
    return "";
  std::string first = words[0].substr(0, 1);
  std::string others = words[0].substr(1);
  return "\\" + first + (others.empty() ? "" : quoted_words(kUnquoted, {others}, style, false));
}

// Whether the value goes to a reader that the builder cannot know: one that the program that gets it, the
// code that it stands in, or the variable that holds it hands it on to.
bool ShellReader::goes_where_unsure(const std::string &word, const Strings &values, const Watch &look) const {
  const Frame &current = frames_.back();
  if (look.pasted_later || (current.here_string && look.input_unsure))
    return true;
  if (current.redirection || current.here_string || current.here_document)
    return false;
  std::string_view after;
  if (look.whole_word && look.whole_word->size() >= word.size() + kPlaceholder.size())
    after = std::string_view(*look.whole_word).substr(word.size() + kPlaceholder.size());
  return current.invocation.hands_on_unsure(word, after, current.quote == kUnquoted ? 1 : values.size());
}

// Among a command's words.
std::string ShellReader::spell_in_command(const Strings &values, Style style, const After &after,
                                          const Watch &look) const {
  const Frame &current = frames_.back();
  std::string backslash = escaped_ ? "\\" : "";
  std::string word = current.word.value_or("");
  bool pasted = output_pasted(frames_.size() - 1, after.pasted, look);
  // bash's $'...' with a backslash in it ends elsewhere than the '...' of a shell that has none.
  bool ambiguous = current.quote == kAnsiC && current.ansi_escapes;
  // A redirection's word names a file, or is the command's input, whatever the program makes of its words.
  bool redirected = current.redirection || current.here_string || current.here_document;
  if (!redirected && current.invocation.evaluates(word, look.next_word))
    return backslash + number_or_refusal(values);
  if (ambiguous || look.pasted_later)
    return backslash + lossy_inert_words(values, after);
  // bash hands the word after "<<<" to the command's input, and a shell there reads it as its script.
  if (current.here_string && look.reads_input)
    return spell_in_script(word, values, style, pasted, look, after.code);
  if (auto script = current.invocation.script_up_to(word, look.words_after > 0)) {
    if (!escaped_) {
      if (auto bare = program_word(current.invocation, *script, rest_of(look.script, *script), values))
        return escaped_for(current.quote, *bare);
    }
    return spell_in_script(*script, values, style, pasted, look, after.code);
  }
  const auto &program = current.invocation.runs_file();
  // f VALUE, where f() { sh -c "$1"; }, and sh -c 'eval "$1"' sh VALUE.
  bool to_pasting_function =
      (program && pasting_functions_.contains(*program)) ||
      (current.invocation.takes_arguments_of_script() && pastes_arguments(current.invocation));
  // What a program that is no reader prints or writes is known to reach no reader only where the line
  // has none: echo VALUE >f; sh f, printf %s VALUE | xargs sh -c, cp /dev/stdin f <<< VALUE.
  bool printed_for_reader = current.invocation.may_print() && (look.reader_later || reads_code_inside_);
  // sudo -s COMMAND leaves '$' live and drops a line break.
  bool escaped_for_shell =
      current.invocation.escapes_for_shell() && std::ranges::any_of(values, [](const std::string &value) {
        return value.find_first_of("$\n") != value.npos;
      });
  if (pasted || to_pasting_function || printed_for_reader || escaped_for_shell ||
      look.runs_any(look.written_files) || goes_where_unsure(word, values, look))
    return backslash + lossy_inert_words(values, after);
  Strings words =
      word.empty() && !escaped_ ? kept_from_options(values, current.quote, current.invocation) : values;
  if (auto spelled = spell_after_dollar(words, style))
    return *spelled;
  bool unsure = is_unsure() || after_dollar_;
  return backslash + quoted_words(current.quote, words, style, unsure);
}

// Whether a line of the body would end the document: a complete one that is its delimiter, or the last one,
// which the template's next line break completes, when it could still become it.
static bool may_end_document(const HereDocument &document, std::string_view line, bool complete) {
  if (document.strips_tabs)
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
  return complete ? line == document.delimiter : !line.empty() && document.delimiter.starts_with(line);
}

// Calls `each` with every line that `text`, written after `line`, makes or completes: its text, its piece of
// `text` and whether a line break of `text` completes it.
static void for_each_line(std::string_view line, std::string_view text,
                          const std::function<void(const std::string &, std::string_view, bool)> &each) {
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view piece = text.substr(start, end - start);
    each((start == 0 ? std::string(line) : std::string()) + std::string(piece), piece, end < text.size());
    start = end + 1;
  }
}

// Whether a line that `text` makes would end the here-document.
static bool ends_document(const HereDocument &document, std::string_view line, std::string_view text) {
  bool ends = false;
  for_each_line(line, text, [&](const std::string &whole, std::string_view piece, bool complete) {
    ends |= (complete || !piece.empty()) && may_end_document(document, whole, complete);
  });
  return ends;
}

// Puts `breaker` before each piece of `text` whose line would end the document.
static std::string broken_lines(const HereDocument &document, std::string_view line, std::string_view text,
                                std::string_view breaker) {
  std::string result;
  for_each_line(line, text, [&](const std::string &whole, std::string_view piece, bool complete) {
    if ((complete || !piece.empty()) && may_end_document(document, whole, complete))
      result += breaker;
    result += std::string(piece) + (complete ? "\n" : "");
  });
  return result;
}

// Whether a line of the text ends in a backslash that escapes its line break.
static bool joins_lines(std::string_view text) {
  for (size_t end = text.find('\n'); end != text.npos; end = text.find('\n', end + 1)) {
    size_t start = text.find_last_not_of('\\', end - 1);
    size_t backslashes = end - (start == text.npos ? 0 : start + 1);
    if (end > 0 && backslashes % 2 == 1)
      return true;
  }
  return false;
}

std::string ShellReader::spell_in_here_document(const Strings &values, Style style, const After &after,
                                                const Watch &look) const {
  const HereBody &body = *here_body_;
  const HereDocument &document = body.document;
  std::string text = body.text + body.line;
  // What its program prints may become a script: cat <<EOF | sh, or sh <<EOF inside a pasted substitution.
  // Where the line before the body ended in "|", the pipeline goes on after the body, as the rest shows.
  bool pipe_goes_on = frames_.back().kind == Kind::kCommands && frames_.back().after_pipe;
  bool pasted =
      document.pasted || output_pasted(frames_.size() - 1, after.pasted, pipe_goes_on ? look : Watch{});
  // cat >FILE <<EOF, and later sh FILE: what its program writes is a script.
  pasted |= look.pasted_later || (!document.read_as_script && look.runs_any(document.output_files));
  // cat <<EOF >f, and a shell reads f: what a program that is no reader is given may reach one.
  pasted |= !document.read_as_script && (look.reader_later || reads_code_inside_);
  After inner{rest_of(look.here_text, text), pasted, after.code};
  auto spelled = [&](Style each) {
    auto reader =
        document.quoted ? text_reader(document.read_as_script) : std::make_unique<ShellReader>(document);
    reader->read_all(text);
    return reader->spell(values, each, inner);
  };
  // In a <<- document the value is written in one line, whose tabs at the start of a line are the
  // template's own.
  std::string result = spelled(document.strips_tabs ? Style::kOneLine : style);
  // bash joins a line that ends in a backslash to the next one in an unquoted document, even inside the
  // quotes of a substitution there.
  if (!document.quoted && joins_lines(result))
    result = spelled(Style::kOneLine);
  if (!ends_document(document, body.line, result))
    return result;
  // A line break in the value must not make a line that ends the document early, and run the rest as
  // commands. Written in one line, it cannot; text that nothing expands keeps its line, which is changed.
  result = spelled(Style::kOneLine);
  if (!ends_document(document, body.line, result))
    return result;
  return broken_lines(document, body.line, result, document.quoted ? " " : "$(:)");
}

std::string ShellReader::spell(const Strings &values, Style style, const After &after) const {
  Watch look = watched(after.rest);
  if (look.misread && *look.misread < read_.size() && !substitutions_.contains(*look.misread)) {
    // Read again, with that "((" opening a subshell.
    ShellReader again = document_ ? ShellReader(*document_) : ShellReader();
    again.substitutions_ = substitutions_;
    again.substitutions_.insert(*look.misread);
    again.read_all(read_);
    return again.spell(values, style, after);
  }
  if (here_body_)
    return spell_in_here_document(values, style, after, look);
  if (const auto &backquoted = backquoted_) {
    // A backslash that waits gets a second one, and the script sees a backslash that waits.
    std::string backslash = backquoted->after_backslash ? "\\" : "";
    std::string script = backquoted->script + backslash;
    ShellReader inner;
    inner.read_all(script);
    After inner_after{rest_of(look.backquoted, script),
                      look.pasted_later || lands_in_script(frames_.size() - 1, after.pasted, look),
                      after.code};
    return backslash + escaped(inner.spell(values, style, inner_after), backquoted->special());
  }
  if (in_comment_)
    return "";
  switch (frames_.back().kind) {
    case Kind::kParameter:
    case Kind::kArithmetic:
      return spell_in_expansion(values, after, look);
    case Kind::kHereBody:
      return spell_in_body(values, style, after, look);
    case Kind::kCommands:
      break;
  }
  return spell_in_command(values, style, after, look);
}

// g_shell_parse_argv(): quotes, backslashes and comments, and words split at blanks.
class WordSplitter final : public Reader {
 public:
  void read(char character) override;
  std::string spell(const Strings &values, Style style, const After &after) const override;

 private:
  void end_word();
  bool shell_writes_inert(const Strings &values, std::string_view rest_of_word, const Watch &look,
                          const After &after) const;

  Quote quote_ = kUnquoted;
  bool escaped_ = false;
  bool in_comment_ = false;
  char previous_ = ' ';
  std::optional<std::string> word_;
  ZovShellInvocation invocation_{false};
  Strings words_;           // those of the command so far
  Watch *watch_ = nullptr;  // in a copy that reads what follows a value
};

void WordSplitter::end_word() {
  auto word = std::exchange(word_, std::nullopt);
  if (!word)
    return;
  if (watch_ && !std::exchange(watch_->word_ended, true)) {
    watch_->script = invocation_.script_up_to(*word);
    watch_->whole_word = *word;
  } else if (watch_) {
    ++watch_->words_after;
    watch_->later_words.push_back(*word);
  }
  words_.push_back(*word);
  invocation_.take(*word);
}

// Whether a shell given the same words, each quoted, would write the value inert: one reading of what a
// script does with its arguments and its environment serves both (sh -c 'eval "$1"' sh VALUE, env F=VALUE
// sh -c 'eval "$F"'), since the program that the split words start reads them as a shell's command would.
bool WordSplitter::shell_writes_inert(const Strings &values, std::string_view rest_of_word, const Watch &look,
                                      const After &after) const {
  std::string line;
  for (const std::string &each : words_)
    line += escaped_for(kUnquoted, each) + " ";
  line += "'" + single_quoted_text(word_.value_or(""));
  std::string rest = single_quoted_text(rest_of_word) + "'";
  for (const std::string &each : look.later_words)
    rest += " " + escaped_for(kUnquoted, each);
  ShellReader shell;
  shell.read_all(line);
  std::string spelled = shell.spell(values, Style::kWhole, {rest, false, after.code});
  std::string joined = join(values, " ");
  return spelled != "'" + take_string(g_shell_quote(joined.c_str())) + "'" &&
         spelled != "'" +
                        take_string(g_shell_quote(
                            join(kept_from_options(values, kSingle, invocation_), " ").c_str())) +
                        "'";
}

void WordSplitter::read(char character) {
  char previous = std::exchange(previous_, character);
  auto extend = [&](std::string_view text) { (word_ ? *word_ : word_.emplace()) += text; };
  if (in_comment_) {
    in_comment_ = character != '\n';
  } else if (std::exchange(escaped_, false)) {
    if (quote_ == kDouble && !zov_shell_is_one_of("\"\\`$\n", character))
      extend("\\");
    if (character != '\n')
      extend({&character, 1});
  } else if (quote_ == kSingle) {
    quote_ = character == '\'' ? kUnquoted : quote_;
    if (character != '\'')
      extend({&character, 1});
  } else if (character == '\\') {
    escaped_ = true;
  } else if (quote_ == kDouble) {
    quote_ = character == '"' ? kUnquoted : quote_;
    if (character != '"')
      extend({&character, 1});
  } else if (character == '#' && !word_ && zov_shell_is_one_of(" \n", previous)) {
    in_comment_ = true;
  } else if (character == '\'' || character == '"') {
    quote_ = Quote(character);
    extend("");
  } else if (zov_shell_is_one_of(" \t\n", character)) {
    end_word();
  } else {
    extend({&character, 1});
  }
}

std::string WordSplitter::spell(const Strings &values, Style style, const After &after) const {
  if (in_comment_)
    return "";
  Watch look;
  WordSplitter copy = *this;
  copy.watch_ = &look;
  copy.read_all(kPlaceholder);
  copy.read_all(after.rest);
  copy.end_word();

  std::string backslash = escaped_ ? "\\" : "";
  std::string word = word_.value_or("");
  if (auto script = invocation_.script_up_to(word, look.words_after > 0)) {
    if (!escaped_) {
      if (auto bare = program_word(invocation_, *script, rest_of(look.script, *script), values))
        return escaped_for(quote_, *bare);
    }
    ShellReader inner;
    inner.read_all(*script + backslash);
    After inner_after{rest_of(look.script, *script + backslash), false, after.code};
    return backslash + escaped_for(quote_, inner.spell(values, style, inner_after));
  }
  std::string_view rest_of_word;
  if (look.whole_word && look.whole_word->size() >= word.size() + kPlaceholder.size())
    rest_of_word = std::string_view(*look.whole_word).substr(word.size() + kPlaceholder.size());
  if (invocation_.hands_on_unsure(word, rest_of_word, quote_ == kUnquoted ? 1 : values.size()) ||
      shell_writes_inert(values, rest_of_word, look, after))
    return backslash + lossy_inert_words(values, after);
  Strings words = word.empty() && !escaped_ ? kept_from_options(values, quote_, invocation_) : values;
  // This reader is the outermost, so the value may hold line breaks.
  return backslash + quoted_words(quote_, words, style, false);
}

}  // namespace

void ZovShellLine::append_syntax(std::string_view text) {
  if (!pieces_.back().values.empty())
    pieces_.emplace_back();
  pieces_.back().syntax += text;
}

void ZovShellLine::append_values(const Strings &values) {
  if (values.empty())
    return;
  if (!pieces_.back().values.empty())
    pieces_.emplace_back();
  pieces_.back().values = values;
}

std::string ZovShellLine::text() const {
  // Code of another language anywhere in the line may be where a value lands that is written inert.
  std::string syntax;
  for (const Piece &piece : pieces_)
    syntax += piece.syntax + " ";
  bool code = false;
  for (size_t start = 0; start < syntax.size();) {
    size_t end = syntax.find_first_of(" \t\n;|&()<>'\"`$={}", start);
    std::string_view token = std::string_view(syntax).substr(start, end - start);
    token.remove_prefix(std::min(token.rfind('/') + 1, token.size()));
    code |= !token.empty() && zov_shell_names_interpreter(token);
    start = end == syntax.npos ? syntax.size() : end + 1;
  }
  std::string text;
  for (size_t at = 0; at < pieces_.size(); ++at) {
    text += pieces_[at].syntax;
    if (pieces_[at].values.empty())
      continue;
    std::string rest;
    for (size_t later = at + 1; later < pieces_.size(); ++later)
      rest += pieces_[later].syntax + (pieces_[later].values.empty() ? "" : std::string(kPlaceholder));
    std::unique_ptr<::Reader> reader;
    if (reader_ == kShell)
      reader = std::make_unique<ShellReader>();
    else
      reader = std::make_unique<WordSplitter>();
    reader->read_all(text);
    text += reader->spell(pieces_[at].values, Style::kWhole, {rest, false, code});
  }
  return text;
}
