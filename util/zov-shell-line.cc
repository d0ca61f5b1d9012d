// A command line passes through a chain of readers before a program gets its arguments: the shell that runs
// it, and inside that a script handed to another shell (sh -c SCRIPT, su -c SCRIPT, eval WORDS), a
// backquoted command, the body of a here-document. Each reader takes some characters as syntax and hands
// what is left to the reader inside it.
//
// To write a value, the text so far is read reader by reader down to the innermost one that will see the
// value. The value is quoted for that reader first; then each reader outward escapes that text so that it
// hands it on unchanged. Where a reader cannot be sure of its state, the value takes a form that no reader
// turns into syntax.
#include "util/zov-shell-line.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>

#include "util/zov-shell-invocation.h"

namespace {

enum class Style {
  kWhole,
  kOneLine,  // the written text may hold no line break, since a line of it could end a here-document
};

class Reader {
 public:
  virtual ~Reader() = default;
  virtual void read(char character) = 0;
  // What must follow the text read so far for the values to arrive whole.
  virtual std::string spell(const Strings &values, Style style) const = 0;

  void read_all(std::string_view text) {
    for (char character : text)
      read(character);
  }
};

// Text that nothing takes apart, such as the body of a here-document that cat reads.
class DataReader final : public Reader {
 public:
  void read(char) override {}
  std::string spell(const Strings &values, Style) const override { return join(values, " "); }
};

bool contains(std::string_view set, char character) {
  return character != '\0' && set.find(character) != set.npos;
}

std::string escaped(std::string_view text, std::string_view special) {
  std::string result;
  for (char character : text) {
    if (contains(special, character))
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
      return escaped(text, "'\\");
    case kHereText:
      return escaped(text, "$`\\");
  }
  return {};
}

bool is_inert(char character) {
  return g_ascii_isalnum(character) || guchar(character) >= 128 || contains(" /._+,:@", character);
}

// A word that gives the value though none of its special characters stands in it, so that it does no harm
// even where the quotes around it were misjudged.
std::string encoded_word(std::string_view value, Style style) {
  // A substitution drops the line breaks at its end; in one line they are lost.
  size_t end = style == Style::kOneLine ? value.size() : value.find_last_not_of('\n') + 1;
  std::string word = "\"$(printf '";
  for (char character : value.substr(0, end))
    word += is_inert(character) ? std::string(1, character) : strprintf("\\%03o", guchar(character));
  word += "')\"";
  return end == value.size() ? word : word + '"' + std::string(value.substr(end)) + '"';
}

// A here-document: its delimiter, and who reads its body.
struct HereDocument {
  std::string delimiter;
  bool quoted = false;       // <<'END': nothing in the body is special
  bool strips_tabs = false;  // <<-END
  bool read_as_script = false;
};

// The POSIX shell, with its quotes, substitutions, here-documents and comments.
class ShellReader final : public Reader {
 public:
  ShellReader() = default;
  // The expansions in the body of an unquoted here-document.
  explicit ShellReader(const HereDocument &document);

  void read(char character) override;
  std::string spell(const Strings &values, Style style) const override;

 private:
  enum class Kind { kCommands, kParameter, kArithmetic, kHereBody };

  // A command list, or an expansion, inside the one before it.
  struct Frame {
    Kind kind = Kind::kCommands;
    char closer = '\0';  // what ends it: ')' for $( and (, '}' for ${, ']' for $[, '\0' for the whole text
    Quote quote = kUnquoted;
    bool in_double_quotes = false;  // an expansion inside "...", where single quotes are ordinary
    int parentheses = 0;            // open inside an arithmetic expansion
    bool closing = false;           // the first ')' of an arithmetic expansion's "))" has come
    ZovShellInvocation invocation{true};
    std::optional<std::string> word;  // the unfinished one, as its program will see it
    bool word_quoted = false;
    bool redirection = false;     // the word names the file of a redirection
    int here_document = 0;        // 1 after "<<", 2 after "<<-": the word is a delimiter
    int case_depth = 0;           // open case commands, whose patterns end in ')'
    bool read_as_script = false;  // a here-document's body that a shell reads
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
  void extend_word(std::string_view text);
  void end_word();
  void end_command();
  void read_here_body(char character);
  void read_backquoted(char character);
  void read_escaped(char character);
  bool read_after_dollar(char character);
  void read_unquoted(char character);
  void read_in_expansion(char character);
  bool is_unsure() const;

  std::string spell_in_here_document(const Strings &values, Style style) const;
  std::string spell_in_frame(const Strings &values, Style style) const;

  std::vector<Frame> frames_{1};
  std::optional<Backquoted> backquoted_;  // the outermost; one nested in it is part of its script
  std::deque<HereDocument> pending_documents_;
  std::optional<HereBody> here_body_;
  bool escaped_ = false;
  bool after_dollar_ = false;
  bool in_comment_ = false;
  char current_ = ' ';   // the character being read
  char previous_ = ' ';  // the one before it
};

// Who reads a text that the shell hands on without expanding it: a shell, or nobody.
static std::unique_ptr<Reader> text_reader(bool read_as_script) {
  if (read_as_script)
    return std::make_unique<ShellReader>();
  return std::make_unique<DataReader>();
}

ShellReader::ShellReader(const HereDocument &document) {
  frame().kind = Kind::kHereBody;
  frame().quote = kHereText;
  frame().read_as_script = document.read_as_script;
  frame().word.emplace();
}

void ShellReader::extend_word(std::string_view text) {
  auto &word = frame().word;
  (word ? *word : word.emplace()) += text;
}

void ShellReader::end_word() {
  Frame &current = frame();
  auto word = std::exchange(current.word, std::nullopt);
  bool quoted = std::exchange(current.word_quoted, false);
  if (!word)
    return;
  if (int kind = std::exchange(current.here_document, 0)) {
    pending_documents_.push_back({.delimiter = *word,
                                  .quoted = quoted,
                                  .strips_tabs = kind == 2,
                                  .read_as_script = current.invocation.reads_script_from_input()});
    current.redirection = false;
    return;
  }
  if (std::exchange(current.redirection, false))
    return;
  if (current.invocation.awaits_program()) {
    if (*word == "case")
      ++current.case_depth;
    else if (*word == "esac" && current.case_depth > 0)
      --current.case_depth;
  }
  current.invocation.take(*word);
}

void ShellReader::end_command() {
  end_word();
  frame().invocation = ZovShellInvocation(true);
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
    if (!contains(backquoted.special(), character))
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

void ShellReader::read_escaped(char character) {
  Quote quote = frame().quote;
  bool takes_backslash = quote == kDouble     ? contains("$`\"\\\n", character)
                         : quote == kHereText ? contains("$`\\\n", character)
                                              : true;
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
    frames_.push_back({.closer = ')'});
  } else if (character == '{') {
    frames_.push_back({.kind = Kind::kParameter, .closer = '}', .in_double_quotes = in_double_quotes});
  } else if (character == '[') {
    frames_.push_back({.kind = Kind::kArithmetic, .closer = ']'});
  } else if (character == '\'' && current.quote == kUnquoted && current.kind == Kind::kCommands) {
    current.quote = kAnsiC;
  } else {
    return false;
  }
  return true;
}

void ShellReader::read_unquoted(char character) {
  Frame &current = frame();
  if (character == '#' && !current.word) {
    in_comment_ = true;
  } else if (character == '\'' || character == '"') {
    current.quote = Quote(character);
    current.word_quoted = true;
    extend_word("");
  } else if (character == ')') {
    end_word();
    if (current.case_depth > 0)
      current.invocation = ZovShellInvocation(true);  // the end of a pattern, and a command follows
    else if (current.closer == ')' && frames_.size() > 1)
      frames_.pop_back();
  } else if (character == '(') {
    bool arithmetic =
        previous_ == '(' && current.closer == ')' && !current.word && current.invocation.awaits_program();
    if (arithmetic && frames_.size() > 1) {
      current.kind = Kind::kArithmetic;
    } else {
      // After a word, "(" defines a function, NAME() { ...; }, whose body begins a command of its own.
      if (current.word || !current.invocation.awaits_program()) {
        current.word.reset();
        current.invocation = ZovShellInvocation(true);
      }
      frames_.push_back({.closer = ')'});
    }
  } else if (contains(";&|\n", character)) {
    end_command();
    if (character == '\n' && !pending_documents_.empty()) {
      here_body_ = HereBody{.document = pending_documents_.front()};
      pending_documents_.pop_front();
    }
  } else if (character == '<' && previous_ == '<' && !current.word) {
    current.here_document = current.here_document == 0 ? 1 : 0;  // "<<<" gives a word, not a document
    current.redirection = current.here_document == 0;
  } else if (character == '-' && current.here_document == 1 && previous_ == '<' && !current.word) {
    current.here_document = 2;
  } else if (contains("<>", character)) {
    // The digits of 2>file name the descriptor, and are no word of the command.
    bool names_descriptor =
        current.word && !current.word_quoted && !current.word->empty() &&
        std::ranges::all_of(*current.word, [](char each) { return g_ascii_isdigit(each); });
    if (names_descriptor)
      current.word.reset();
    end_word();
    current.redirection = true;
  } else if (contains(" \t", character)) {
    end_word();
  } else {
    extend_word({&character, 1});
  }
}

// Inside ${...}, $((...)) and $[...], which hold no commands of their own.
void ShellReader::read_in_expansion(char character) {
  Frame &current = frame();
  if (current.kind == Kind::kParameter && !current.in_double_quotes && contains("'\"", character)) {
    current.quote = Quote(character);
  } else if (current.kind == Kind::kParameter && current.in_double_quotes && character == '"') {
    current.quote = kDouble;
  } else if (current.kind == Kind::kArithmetic && current.closer == ')' && character == '(') {
    ++current.parentheses;
  } else if (current.kind == Kind::kArithmetic && current.closer == ')' && character == ')') {
    if (current.parentheses > 0)
      --current.parentheses;
    else if (std::exchange(current.closing, true))
      frames_.pop_back();
    return;
  } else if (character == current.closer) {
    // What a parameter expansion says stays part of the word: "${SHELL:-sh}" may name a shell.
    std::string inside = current.kind == Kind::kParameter ? "{" + current.word.value_or("") + "}" : "";
    frames_.pop_back();
    extend_word(inside);
    return;
  }
  extend_word({&character, 1});
}

void ShellReader::read(char character) {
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

// The words of `values`, quoted for this shell where it stands.
static std::string quoted_words(Quote quote, Strings values, Style style, bool unsure) {
  if (quote != kUnquoted)
    values = {join(values, " ")};
  for (std::string &value : values) {
    bool encoded = unsure || (style == Style::kOneLine && value.find('\n') != value.npos);
    value = encoded ? encoded_word(value, style) : take_string(g_shell_quote(value.c_str()));
  }
  // Open quotes are closed before the words, and opened again after them.
  std::string closer = quote == kUnquoted ? "" : quote == kDouble ? "\"" : "'";
  std::string opener = quote == kAnsiC ? "$'" : closer;
  return closer + join(values, " ") + opener;
}

// In ${x:-...} the value takes the encoded form, in double quotes since inside "${...}" single ones are
// ordinary characters; where the word has opened quotes of its own, the form suits them.
static std::string parameter_words(Quote quote, const std::string &value, Style style) {
  std::string word = encoded_word(value, style);
  if (quote == kDouble)
    return word.substr(1, word.size() - 2);  // already in double quotes
  if (quote == kSingle)
    return "'" + word + "'";
  return word;
}

// Arithmetic computes with what it is given, and bash evaluates even a quoted name there (a[$(command)]),
// so only a number is written; anything else gives a text that every shell's arithmetic refuses, and the
// command fails instead of computing with a name.
static std::string arithmetic_words(const Strings &values) {
  constexpr std::string_view kNotANumber = ".";
  auto is_number = [](const std::string &value) {
    size_t digits = value.starts_with('-') ? 1 : 0;
    return value.size() > digits &&
           std::all_of(value.begin() + digits, value.end(), [](char each) { return g_ascii_isdigit(each); });
  };
  return std::ranges::all_of(values, is_number) ? join(values, " ") : std::string(kNotANumber);
}

std::string ShellReader::spell_in_frame(const Strings &values, Style style) const {
  const Frame &current = frames_.back();
  // A backslash that waits for a character would take the quote that comes next, so it gets a second one.
  std::string backslash = escaped_ ? "\\" : "";
  std::string word = current.word.value_or("") + backslash;

  switch (current.kind) {
    case Kind::kParameter:
      return backslash + parameter_words(current.quote, join(values, " "), style);
    case Kind::kArithmetic:
      return backslash + arithmetic_words(values);
    case Kind::kHereBody: {
      auto reader = text_reader(current.read_as_script);
      reader->read_all(word);
      return backslash + escaped_for(kHereText, reader->spell(values, style));
    }
    case Kind::kCommands:
      break;
  }

  if (auto script = current.invocation.script_up_to(current.word.value_or(""))) {
    ShellReader inner;
    inner.read_all(*script + backslash);
    return backslash + escaped_for(current.quote, inner.spell(values, style));
  }
  bool unsure = is_unsure() || after_dollar_;
  return backslash + quoted_words(current.quote, values, style, unsure);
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

std::string ShellReader::spell_in_here_document(const Strings &values, Style style) const {
  const HereBody &body = *here_body_;
  std::string text = body.text + body.line;
  auto spelled = [&](Style each) {
    auto reader = body.document.quoted ? text_reader(body.document.read_as_script)
                                       : std::make_unique<ShellReader>(body.document);
    reader->read_all(text);
    return reader->spell(values, each);
  };
  std::string result = spelled(style);
  if (!ends_document(body.document, body.line, result))
    return result;
  // A line break in the value must not make a line that ends the document early, and run the rest as
  // commands. Written in one line, it cannot; text that nothing expands keeps its line, which is changed.
  result = spelled(Style::kOneLine);
  if (!ends_document(body.document, body.line, result))
    return result;
  return broken_lines(body.document, body.line, result, body.document.quoted ? " " : "$(:)");
}

std::string ShellReader::spell(const Strings &values, Style style) const {
  if (here_body_)
    return spell_in_here_document(values, style);
  if (const auto &backquoted = backquoted_) {
    // A backslash that waits gets a second one, and the script sees a backslash that waits.
    std::string backslash = backquoted->after_backslash ? "\\" : "";
    ShellReader inner;
    inner.read_all(backquoted->script + backslash);
    return backslash + escaped(inner.spell(values, style), backquoted->special());
  }
  if (in_comment_)
    return "";
  return spell_in_frame(values, style);
}

// g_shell_parse_argv(): quotes, backslashes and comments, and words split at blanks.
class WordSplitter final : public Reader {
 public:
  void read(char character) override;
  std::string spell(const Strings &values, Style style) const override;

 private:
  void end_word();

  Quote quote_ = kUnquoted;
  bool escaped_ = false;
  bool in_comment_ = false;
  char previous_ = ' ';
  std::optional<std::string> word_;
  ZovShellInvocation invocation_{false};
};

void WordSplitter::end_word() {
  if (auto word = std::exchange(word_, std::nullopt))
    invocation_.take(*word);
}

void WordSplitter::read(char character) {
  char previous = std::exchange(previous_, character);
  auto extend = [&](std::string_view text) { (word_ ? *word_ : word_.emplace()) += text; };
  if (in_comment_) {
    in_comment_ = character != '\n';
  } else if (std::exchange(escaped_, false)) {
    if (quote_ == kDouble && !contains("\"\\`$\n", character))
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
  } else if (character == '#' && !word_ && contains(" \n", previous)) {
    in_comment_ = true;
  } else if (character == '\'' || character == '"') {
    quote_ = Quote(character);
    extend("");
  } else if (contains(" \t\n", character)) {
    end_word();
  } else {
    extend({&character, 1});
  }
}

std::string WordSplitter::spell(const Strings &values, Style style) const {
  if (in_comment_)
    return "";
  std::string backslash = escaped_ ? "\\" : "";
  if (auto script = invocation_.script_up_to(word_.value_or(""))) {
    ShellReader inner;
    inner.read_all(*script + backslash);
    return backslash + escaped_for(quote_, inner.spell(values, style));
  }
  // This reader is the outermost, so the value may hold line breaks.
  return backslash + quoted_words(quote_, values, style, false);
}

}  // namespace

void ZovShellLine::append_values(const Strings &values) {
  if (values.empty())
    return;
  std::unique_ptr<::Reader> reader;
  if (reader_ == kShell)
    reader = std::make_unique<ShellReader>();
  else
    reader = std::make_unique<WordSplitter>();
  reader->read_all(text_);
  text_ += reader->spell(values, Style::kWhole);
}
