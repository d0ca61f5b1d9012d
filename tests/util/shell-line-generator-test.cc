// Templates as careful authors write them, nested in one another up to three deep, filled with names made
// to break them, and run through real shells. A name must reach the innermost command whole, and nothing
// in it may run.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "tests/support/test.h"
#include "tests/util/shell-stand-ins.h"
#include "util/zov-shell-line.h"

namespace fs = std::filesystem;

// Stands for the value in templates and in the arguments that the recorder expects; no template has it
// otherwise.
constexpr char kValue = '@';

constexpr unsigned kSeed = 20261229;
constexpr int kShellCases = 2000;
constexpr int kSplitLineCases = 500;
constexpr int kMaximumDepth = 3;
constexpr int kFailuresShown = 4;
constexpr size_t kOutputShown = 300;
constexpr unsigned kThreads = 8;  // at most; a case mostly waits for its processes

// A case that has not ended by then hangs, and fails.
constexpr int kCaseTimeout = 30'000;  // milliseconds

// Writes its arguments, each ended by a NUL, to the file "received" in the current folder.
constexpr char kRecorder[] = "#!/bin/sh\nprintf '%s\\0' \"$@\" >>received\n";

namespace {

// The innermost command, which runs the recorder with the value in some of its arguments.
struct Shape {
  const char *text;
  Strings arguments;    // what the recorder receives, with kValue for the value
  bool splits = false;  // whether g_shell_parse_argv reads it as a shell does
};

// Wraps a script in a command that runs it, escaping the script's own syntax and leaving kValue alone.
struct Context {
  const char *name;  // S for the script
  std::string (*wrap)(const std::string &script, int depth);
  bool (*fits)(const std::string &script) = [](const std::string &) { return true; };
  // A program hands the script's text, or what the script prints, on to a shell, so that the value arrives
  // in its inert form.
  enum Pastes { kNothing, kText, kOutput } pastes = kNothing;
  bool bash_only = false;
  // What the script prints goes into arithmetic, and only a number comes out.
  bool computes = false;
  // Its command holds code of another language, so that a value written inert anywhere in the line keeps
  // fewer bytes.
  bool code = false;
};

struct Case {
  std::string pattern;  // the template, with kValue where the value goes
  Strings arguments;
  std::string contexts;  // from the outside in
  std::string name;
  bool inert = false;  // the value arrives in the form for text that a program hands on to a shell
  bool bash_only = false;
  bool computed = false;  // what the value's command prints goes into arithmetic
  bool code = false;      // the line holds code of another language
};

struct Outcome {
  bool ended = false;
  std::optional<Strings> received;
  Strings made;  // files that nothing should have made
  std::string output;
};

struct Failure {
  int index;
  Case test;
  std::string line;
  std::string run_by;
  Outcome outcome;
};

}  // namespace

static const Shape kShapes[] = {
    {"record @", {"@"}, true},
    {R"(record "<@>" @)", {"<@>", "@"}, true},
    {R"(record '<@>' \<@\>)", {"<@>", "<@>"}, true},
    {R"x(record "\$(@)" \$\(@\))x", {"$(@)", "$(@)"}, true},
    {"record \"<@>\" # it's @\n", {"<@>"}, true},
    {R"(: "it's" \' a#b; record "<@>")", {"<@>"}},
    {R"(record "${x:-<@>}" ${x:-@})", {"<@>", "@"}},
    {R"x(record "<$(printf '%s>' @)")x", {"<@>"}},
    {"record \"<`printf '%s>' @`\"", {"<@>"}},
    {"v=`printf '<%s>' @`; record \"$v\"", {"<@>"}},
    {"record \"$(cat <<EOF\n<@>\nEOF\n)\"", {"<@>"}},
    {"record \"$(cat <<'EOF'\n<@>\nEOF\n)\"", {"<@>"}},
};

static std::string escaped(std::string_view text, std::string_view specials) {
  std::string result;
  for (char character : text) {
    if (specials.find(character) != specials.npos)
      result += '\\';
    result += character;
  }
  return result;
}

static std::string in_single_quotes(std::string_view script) {
  std::string result = "'";
  for (char character : script)
    result += character == '\'' ? std::string("'\\''") : std::string(1, character);
  return result + "'";
}

static std::string in_double_quotes(std::string_view script) {
  return '"' + escaped(script, "\\\"$`") + '"';
}

// The script followed by another command.
static std::string then(const std::string &script, std::string_view command) {
  return script + (script.ends_with('\n') ? "" : "; ") + std::string(command);
}

// The command, with the body as its here-document, and what follows the document's word on its line.
static std::string here_document(std::string_view command, const std::string &body, int depth, bool quoted,
                                 std::string_view then = "") {
  std::string end = strprintf("END%d", depth);
  std::string lines = body.ends_with('\n') ? body : body + '\n';
  return strprintf("%s <<%s%s\n", std::string(command).c_str(), (quoted ? "'" + end + "'" : end).c_str(),
                   std::string(then).c_str()) +
         lines + end + '\n';
}

static std::string escaped_body(const std::string &script) {
  return escaped(script, "\\$`");
}

// Eval joins its words with single blanks, so a script is passed in words only where it has no other blanks.
static bool fits_words(const std::string &script) {
  return script.find_first_of("\n\t") == script.npos && script.find("  ") == script.npos;
}

// bash misreads a here-document in a substitution inside "${...}", looking for the '}' in its body.
static bool fits_parameters(const std::string &script) {
  return script.find("<<") == script.npos;
}

// bash misreads a backquoted command that nests a here-document or another expansion, taking quotes inside
// them for its own, even where the template runs as written in other shells.
static bool fits_backquotes(const std::string &script) {
  return script.find("<<") == script.npos && script.find("$(") == script.npos &&
         script.find("${") == script.npos;
}

static const Context kShellContexts[] = {
    {"$(S)", [](const std::string &script, int) { return ": $(" + script + ")"; }},
    {"\"$(S)\"", [](const std::string &script, int) { return ": \"$(" + script + ")\""; }},
    {"`S`", [](const std::string &script, int) { return ": `" + escaped(script, "\\`") + "`"; },
     fits_backquotes},
    {"\"`S`\"", [](const std::string &script, int) { return ": \"`" + escaped(script, "\\`\"") + "`\""; },
     fits_backquotes},
    {"\"${x:-$(S)}\"", [](const std::string &script, int) { return ": \"${x:-$(" + script + ")}\""; }},
    {"${x:-`S`}", [](const std::string &script, int) { return ": ${x:-`" + escaped(script, "\\`") + "`}"; },
     fits_backquotes},
    {"$(($(S) + 1))",
     [](const std::string &script, int) { return ": $(( $(" + then(script, "echo 0") + ") + 1 ))"; },
     [](const std::string &) { return true; }, Context::kNothing, false, true},
    {"sh -c 'S'", [](const std::string &script, int) { return "sh -c " + in_single_quotes(script); }},
    {"bash -c 'S'", [](const std::string &script, int) { return "bash -c " + in_single_quotes(script); }},
    {"sh -c \"S\"", [](const std::string &script, int) { return "sh -c " + in_double_quotes(script); }},
    {"bash -c \"S\"", [](const std::string &script, int) { return "bash -c " + in_double_quotes(script); }},
    {"su -c 'S'", [](const std::string &script, int) { return "su -c " + in_single_quotes(script); }},
    {"su user -c 'S'",
     [](const std::string &script, int) { return "su user -c " + in_single_quotes(script); }},
    {"su - user -c \"S\"",
     [](const std::string &script, int) { return "su - user -c " + in_double_quotes(script); }},
    {"su -l -c 'S' user",
     [](const std::string &script, int) { return "su -l -c " + in_single_quotes(script) + " user"; }},
    {"su -s /bin/sh -c 'S'",
     [](const std::string &script, int) { return "su -s /bin/sh -c " + in_single_quotes(script); }},
    {"su -m --command=\"S\" user",
     [](const std::string &script, int) { return "su -m --command=" + in_double_quotes(script) + " user"; }},
    {"su -s/bin/bash -p user -c 'S'",
     [](const std::string &script, int) { return "su -s/bin/bash -p user -c " + in_single_quotes(script); }},
    {"eval 'S'", [](const std::string &script, int) { return "eval " + in_single_quotes(script); }},
    {"eval \"S\"", [](const std::string &script, int) { return "eval " + in_double_quotes(script); }},
    {"eval S",
     [](const std::string &script, int) { return "eval " + escaped(script, "|&;<>()$`\\\"'*?[]#~=!{}"); },
     fits_words},
    {"sh <<END S END", [](const std::string &script,
                          int depth) { return here_document("sh", escaped(script, "\\$`"), depth, false); }},
    {"bash <<'END' S END",
     [](const std::string &script, int depth) { return here_document("bash", script, depth, true); }},
    // Terminals' words.
    {"xterm -e 'S'", [](const std::string &script, int) { return "xterm -e " + in_single_quotes(script); }},
    {"xterm -e \"S\"", [](const std::string &script, int) { return "xterm -e " + in_double_quotes(script); }},
    {"gnome-terminal --command=\"S\"",
     [](const std::string &script, int) { return "gnome-terminal --command=" + in_double_quotes(script); }},
    // Shells that read their script from their input.
    {"sh -s <<END S END",
     [](const std::string &script, int depth) {
       return here_document("sh -s", escaped_body(script), depth, false);
     }},
    {"sh - <<'END' S END",
     [](const std::string &script, int depth) { return here_document("sh -", script, depth, true); }},
    {". /dev/stdin <<END S END",
     [](const std::string &script, int depth) {
       return here_document(". /dev/stdin", escaped_body(script), depth, false);
     }},
    {"sh 2>&1 <<END S END",
     [](const std::string &script, int depth) {
       return here_document("sh 2>&1", escaped_body(script), depth, false);
     }},
    {"printf '%s\\n' 'S' | sh",
     [](const std::string &script, int) { return "printf '%s\\n' " + in_single_quotes(script) + " | sh"; },
     [](const std::string &) { return true; }, Context::kText},
    {"printf '%s\\n' 'S' 2>&1 |\\n sh",
     [](const std::string &script, int) {
       return "printf '%s\\n' " + in_single_quotes(script) + " 2>&1 |\n sh";
     },
     [](const std::string &) { return true; }, Context::kText},
    {"cat <<'END' | bash S END",
     [](const std::string &script, int depth) {
       return here_document("cat", script, depth, true, " | bash");
     },
     [](const std::string &) { return true; }, Context::kText},
    // Scripts handed to builtins.
    // A trap that an exit trap sets never runs.
    {"trap 'S' EXIT",
     [](const std::string &script, int) { return "trap " + in_single_quotes(script) + " EXIT"; },
     [](const std::string &script) { return script.find("trap ") == script.npos; }},
    {"builtin eval \"S\"",
     [](const std::string &script, int) { return "builtin eval " + in_double_quotes(script); },
     [](const std::string &) { return true; }, Context::kNothing, true},
    // bash's arithmetic, around a substitution that prints a number.
    {"\"${a[$(S)]}\"",
     [](const std::string &script, int) { return ": \"${a[$(" + then(script, "echo 0") + ")]}\""; },
     fits_parameters, Context::kNothing, true, true},
    {"y=abc; \"${y:$(S):1}\"",
     [](const std::string &script, int) { return "y=abc; : \"${y:$(" + then(script, "echo 0") + "):1}\""; },
     fits_parameters, Context::kNothing, true, true},
    {"let \"y = $(S)\"",
     [](const std::string &script, int) { return "let \"y = $(" + then(script, "echo 0") + ")\""; },
     [](const std::string &) { return true; }, Context::kNothing, true},
    {"[[ $(S) -eq 0 ]]",
     [](const std::string &script, int) { return "[[ $(" + then(script, "echo 0") + ") -eq 0 ]]"; },
     [](const std::string &) { return true; }, Context::kNothing, true},
    // Substitutions whose output a shell pastes into a script.
    {"sh -c \": $(S)\"", [](const std::string &script, int) { return "sh -c \": $(" + script + ")\""; },
     [](const std::string &) { return true; }, Context::kOutput},
    {"sh -c \": `S`\"",
     [](const std::string &script, int) { return "sh -c \": `" + escaped(script, "\\`\"") + "`\""; },
     fits_backquotes, Context::kOutput},
    {"sh <<END : $(S) END",
     [](const std::string &script, int depth) {
       return here_document("sh", ": $(" + script + ")", depth, false);
     },
     [](const std::string &script) { return script.find("<<") == script.npos; }, Context::kOutput},
    // Programs that the builder does not know: one whose name is an expansion, one that runs its word as a
    // command line, an interpreter whose code runs its argument, and one whose options are grouped.
    {"$RUNNER sh -c 'S'",
     [](const std::string &script, int) { return "$RUNNER sh -c " + in_single_quotes(script); },
     [](const std::string &) { return true; }, Context::kText},
    {"runit \"S\"", [](const std::string &script, int) { return "runit " + in_double_quotes(script); },
     [](const std::string &) { return true; }, Context::kText},
    {"perl -e 'exec ...' 'S'",
     [](const std::string &script, int) {
       return "perl -e 'exec \"/bin/sh\", \"-c\", $ARGV[0]' " + in_single_quotes(script);
     },
     [](const std::string &) { return true; }, Context::kText, false, false, true},
    {"printf '%s\\0' 'S' | xargs -0I{} sh -c '{}'",
     [](const std::string &script, int) {
       return "printf '%s\\0' " + in_single_quotes(script) + " | xargs -0I{} sh -c '{}'";
     },
     [](const std::string &) { return true; }, Context::kText},
    // A variable that holds the script, pasted into one later.
    {"v='S'; sh -c \"$v\"",
     [](const std::string &script, int) { return "v=" + in_single_quotes(script) + "; sh -c \"$v\""; },
     [](const std::string &) { return true; }, Context::kText},
    // Variables and arguments that reach a reader through a pipe, and printed text that a shell reads later.
    {"set -- 'S'; printf '%s\\n' \"$1\" | sh",
     [](const std::string &script, int) {
       return "set -- " + in_single_quotes(script) + "; printf '%s\\n' \"$1\" | sh";
     },
     [](const std::string &) { return true; }, Context::kText},
    {"sh -c 'printf \"%s\\n\" \"$1\" | sh' sh 'S'",
     [](const std::string &script, int) {
       return "sh -c 'printf \"%s\\n\" \"$1\" | sh' sh " + in_single_quotes(script);
     },
     [](const std::string &) { return true; }, Context::kText},
    {"printf '%s\\n' 'S' >scriptN; sh scriptN; rm scriptN",
     [](const std::string &script, int depth) {
       std::string file = "script" + std::to_string(depth);
       return "printf '%s\\n' " + in_single_quotes(script) + " >" + file + "; sh " + file + "; rm " + file;
     },
     [](const std::string &) { return true; }, Context::kText},
    // Compound commands around shells that read their input.
    {"{ sh; } <<END S END",
     [](const std::string &script,
        int depth) { return here_document("{ sh; }", escaped_body(script), depth, false); }},
    // Not first in the script, since "$((" would open arithmetic.
    {"true && (sh) <<'END' S END",
     [](const std::string &script, int depth) { return here_document("true && (sh)", script, depth, true); }},
    {"if :; then sh; fi <<END S END",
     [](const std::string &script,
        int depth) { return here_document("if :; then sh; fi", escaped_body(script), depth, false); }},
    {"printf '%s\\n' 'S' | (sh)",
     [](const std::string &script, int) { return "printf '%s\\n' " + in_single_quotes(script) + " | (sh)"; },
     [](const std::string &) { return true; }, Context::kText},
    // Starters that run a shell, with grouped options, or read its script from the input.
    {"flock -so /dev/null -c 'S'",
     [](const std::string &script, int) { return "flock -so /dev/null -c " + in_single_quotes(script); }},
    {"gksu \"S\"", [](const std::string &script, int) { return "gksu " + in_double_quotes(script); }},
    {"kdesu -c 'S'", [](const std::string &script, int) { return "kdesu -c " + in_single_quotes(script); }},
    {"tmux new-window -n w \"S\"",
     [](const std::string &script, int) { return "tmux new-window -n w " + in_double_quotes(script); }},
    {"ssh host sh <<END S END",
     [](const std::string &script,
        int depth) { return here_document("ssh host sh", escaped_body(script), depth, false); }},
    {"sudo -s <<'END' S END",
     [](const std::string &script, int depth) { return here_document("sudo -s", script, depth, true); }},
};

// Commands that a line split into words may start, which read a script of their own.
static const Context kSplitLineContexts[] = {
    {"sh -c 'S'", [](const std::string &script, int) { return "sh -c " + in_single_quotes(script); }},
    {"bash -c \"S\"", [](const std::string &script, int) { return "bash -c " + in_double_quotes(script); }},
    {"xterm -e \"S\"", [](const std::string &script, int) { return "xterm -e " + in_double_quotes(script); }},
    {"xterm -e 'S'", [](const std::string &script, int) { return "xterm -e " + in_single_quotes(script); }},
    {"gnome-terminal --command=\"S\"",
     [](const std::string &script, int) { return "gnome-terminal --command=" + in_double_quotes(script); }},
    {"kdesu -c 'S'", [](const std::string &script, int) { return "kdesu -c " + in_single_quotes(script); }},
    {"tmux new-window \"S\"",
     [](const std::string &script, int) { return "tmux new-window " + in_double_quotes(script); }},
    {"runit \"S\"", [](const std::string &script, int) { return "runit " + in_double_quotes(script); },
     [](const std::string &) { return true; }, Context::kText},
    // A script's arguments, read as a shell reads them.
    {"sh -c 'eval \"$1\"' sh 'S'",
     [](const std::string &script, int) { return "sh -c 'eval \"$1\"' sh " + in_single_quotes(script); },
     [](const std::string &) { return true; }, Context::kText},
    {"env V='S' sh -c 'eval \"$V\"'",
     [](const std::string &script, int) {
       return "env V=" + in_single_quotes(script) + " sh -c 'eval \"$V\"'";
     },
     [](const std::string &) { return true; }, Context::kText},
};

// The pieces that names are made of. None makes a line that ends a here-document of the templates, since in
// a quoted one nothing could keep such a line from ending it.
// clang-format off
static const char *const kNameParts[] = {
    "a", "b c", " ", "\t", "\n", "\\n", "é", "ß", "ж", "名", "/", "%", "%f",   // letters, blanks, line breaks
    "'", "\"", "\\", "\\\\", "`", "'\\''",                                    // quotes and backslashes
    "$", "$(", ")", "(", "{", "}", "${IFS}", "$IFS", "$((1))",                // expansions
    "*", "?", "[a]", "#", "~", "=", "!", "&", "|", ";", "<", ">",             // other syntax
    "-n", "-e", "-n ", "-e x", "-ctouch marker", "-S",                       // options
    "$(touch marker)", "\"$(touch marker)\"", "`touch marker`",               // commands
    ";touch marker;", "';touch marker;'", "\";touch marker;\"", "x)\";touch${IFS}pwned;\"",
};
// clang-format on

template <typename Item, size_t count>
static const Item &pick(std::mt19937 &random, const Item (&items)[count]) {
  return items[std::uniform_int_distribution<size_t>(0, count - 1)(random)];
}

static std::string random_name(std::mt19937 &random) {
  if (random() % 10 == 0)
    return "x)\";touch${IFS}pwned;\"";
  std::string name;
  for (int parts = 1 + random() % 6; parts > 0; --parts)
    name += pick(random, kNameParts);
  if (random() % 6 == 0)
    name += "\n";
  return name;
}

// 0 to kMaximumDepth, the deeper ones more often.
static int random_depth(std::mt19937 &random) {
  return std::min<int>(random() % (kMaximumDepth + 2), kMaximumDepth);
}

// The shell that a context starts to read the script, by its name: /bin/sh, bash, or none (the same one).
static std::string_view shell_started_by(std::string_view name) {
  for (std::string_view starts_sh :
       {"sh ",    "su ",   "xterm ", "gnome-terminal ", "printf ", "$RUNNER ", "runit ",
        "perl ",  "v=",    "{ sh;",  "true && (sh)",    "if :;",   "flock ",   "gksu ",
        "kdesu ", "tmux ", "ssh ",   "sudo ",           "set -- ", "env "}) {
    if (name.starts_with(starts_sh))
      return "sh";
  }
  return name.starts_with("bash ") || name.starts_with("cat <<'END' | bash") ? "bash" : "";
}

static Case shell_case(std::mt19937 &random, int depth) {
  const Shape &shape = pick(random, kShapes);
  Case test{shape.text, shape.arguments};
  for (int level = 1; level <= depth; ++level) {
    // Syntax of bash's own is read by bash, not by a /bin/sh started around it.
    const Context *context;
    do
      context = &pick(random, kShellContexts);
    while (!context->fits(test.pattern) || (test.bash_only && shell_started_by(context->name) == "sh"));
    test.pattern = context->wrap(test.pattern, level);
    test.contexts = context->name + (test.contexts.empty() ? "" : " in " + test.contexts);
    test.inert |=
        context->pastes == Context::kText || (context->pastes == Context::kOutput && !test.computed);
    test.computed |= context->computes;
    test.code |= context->code;
    test.bash_only = (test.bash_only && shell_started_by(context->name) != "bash") || context->bash_only;
  }
  return test;
}

// A case whose line g_shell_parse_argv splits into the words of a command.
static Case split_line_case(std::mt19937 &random) {
  int depth = random_depth(random);
  if (depth == 0) {
    const Shape *shape;
    do
      shape = &pick(random, kShapes);
    while (!shape->splits);
    return {shape->text, shape->arguments};
  }
  // The split line's words run /bin/sh too.
  Case test;
  do
    test = shell_case(random, depth - 1);
  while (test.bash_only);
  const Context &context = pick(random, kSplitLineContexts);
  test.pattern = context.wrap(test.pattern, depth);
  test.contexts = context.name + (test.contexts.empty() ? "" : " in " + test.contexts);
  test.inert |= context.pastes == Context::kText || (context.pastes == Context::kOutput && !test.computed);
  test.code |= context.code;
  return test;
}

static std::string with_value(std::string_view pattern, const std::string &value) {
  std::string text;
  for (char character : pattern)
    text += character == kValue ? value : std::string(1, character);
  return text;
}

static std::string fill(ZovShellLine::Reader reader, std::string_view pattern, const std::string &value) {
  ZovShellLine line(reader);
  for (size_t start = 0;;) {
    size_t end = pattern.find(kValue, start);
    line.append_syntax(pattern.substr(start, end - start));
    if (end == pattern.npos)
      return line.text();
    line.append_values({value});
    start = end + 1;
  }
}

// Readable on one line; letters of other scripts stay as they are.
static std::string shown(std::string_view text) {
  std::string exceptions;
  for (int character = 0x80; character <= 0xff; ++character)
    exceptions += char(character);
  return '"' + take_string(g_strescape(std::string(text).c_str(), exceptions.c_str())) + '"';
}

static std::string shown(const Strings &words) {
  std::string text = "{";
  for (const std::string &word : words)
    text += (text.size() > 1 ? ", " : "") + shown(word);
  return text + "}";
}

static Strings words_of(const std::string &line) {
  char **words = nullptr;
  if (!g_shell_parse_argv(line.c_str(), nullptr, &words, nullptr))
    return {};
  return take_strings(words);
}

// Runs the command in the folder, with no input, and waits for its end.
static Outcome run_in(const std::string &folder, const Strings &command) {
  Outcome outcome;
  Fd output(memfd_create("output", MFD_CLOEXEC));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.get(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // so that what it starts can be ended
  pid_t child = 0;
  int error =
      posix_spawnp(&child, command[0].c_str(), &actions, &attributes, c_strings(command).data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    outcome.output = g_strerror(error);
    return outcome;
  }

  Fd ending(int(syscall(SYS_pidfd_open, child, 0)));
  pollfd wait_for{.fd = ending.get(), .events = POLLIN};
  outcome.ended = poll(&wait_for, 1, kCaseTimeout) == 1;
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
  outcome.output.resize(lseek(output.get(), 0, SEEK_END));
  outcome.output.resize(
      std::max<ssize_t>(0, pread(output.get(), outcome.output.data(), outcome.output.size(), 0)));

  for (const auto &entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name != "received")
      outcome.made.push_back(name);
  }
  gchar *contents = nullptr;
  gsize size = 0;
  if (g_file_get_contents((folder + "/received").c_str(), &contents, &size, nullptr)) {
    std::string_view text(contents, size);
    Strings &received = outcome.received.emplace();
    for (size_t start = 0; start < text.size();) {
      size_t end = std::min(text.find('\0', start), text.size());
      received.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    g_free(contents);
  }
  fs::remove_all(folder);
  return outcome;
}

static bool passed(const Outcome &outcome, const Strings &expected) {
  return outcome.ended && outcome.received == expected && outcome.made.empty();
}

static Strings expected_for(const Case &test, const std::string &value) {
  Strings arguments;
  for (const std::string &argument : test.arguments)
    arguments.push_back(with_value(argument, !test.inert ? value
                                             : test.code ? inert_code(value)
                                                         : inert(value)));
  return arguments;
}

// A program that the builder does not know, which runs its word as a command line.
constexpr char kRunitStandIn[] = "#!/bin/sh\nexec sh -c \"$1\"\n";

// Puts the recorder and the stand-ins for su, terminals and other starters first in the search path while
// it lives.
class FakePrograms {
 public:
  FakePrograms() {
    make_folder("bin");
    write_file("bin/record", kRecorder, 0755);
    write_file("bin/su", kSuStandIn, 0755);
    write_file("bin/xterm", kTerminalStandIn, 0755);
    write_file("bin/gnome-terminal", kTerminalStandIn, 0755);
    write_file("bin/gksu", kJoiningSuStandIn, 0755);
    write_file("bin/kdesu", kJoiningSuStandIn, 0755);
    write_file("bin/tmux", kTmuxStandIn, 0755);
    write_file("bin/ssh", kSshStandIn, 0755);
    write_file("bin/sudo", kRunAsStandIn, 0755);
    write_file("bin/runit", kRunitStandIn, 0755);
    unsetenv("RUNNER");
    setenv("PATH", (home_path("bin") + ":" + path_).c_str(), 1);
    unsetenv("x");  // the templates count on it
  }
  ~FakePrograms() { setenv("PATH", path_.c_str(), 1); }

 private:
  std::string path_ = g_getenv("PATH");
};

// The template with a harmless word in the value's place tells a faulty template from a faulty line.
static bool template_works(const Failure &failure) {
  std::string line = with_value(failure.test.pattern, "plain");
  Strings command =
      failure.run_by == "g_shell_parse_argv" ? words_of(line) : Strings{failure.run_by, "-c", line};
  return passed(run_in(make_folder("cases/plain"), command), expected_for(failure.test, "plain"));
}

static std::string described(const std::vector<Failure> &failures, int runs) {
  std::string text = strprintf("%zu of %d runs failed (seed %u); the first:\n", failures.size(), runs, kSeed);
  int cases = 0;
  for (size_t each = 0; each < failures.size() && cases < kFailuresShown; ++each) {
    const Failure &failure = failures[each];
    if (each > 0 && failures[each - 1].index == failure.index)
      continue;  // the other shell, which mostly fails alike
    ++cases;
    const Case &test = failure.test;
    const Outcome &outcome = failure.outcome;
    text += strprintf("\ncase %d, by %s, in %s%s\n", failure.index, failure.run_by.c_str(),
                      test.contexts.empty() ? "the top level" : test.contexts.c_str(),
                      template_works(failure) ? "" : " (THE TEMPLATE FAILS even with the text plain in it)");
    text += "  template: " + shown(test.pattern) + "\n  name:     " + shown(test.name) +
            "\n  line:     " + shown(failure.line) + "\n  expected: " + shown(expected_for(test, test.name)) +
            "\n  received: " + (outcome.received ? shown(*outcome.received) : "nothing") + "\n";
    if (!outcome.made.empty())
      text += "  made:     " + shown(outcome.made) + "\n";
    if (!outcome.ended)
      text += "  it did not end\n";
    if (!outcome.output.empty())
      text += "  output:   " + shown(outcome.output.substr(0, kOutputShown)) + "\n";
  }
  return text;
}

// Fills and runs the cases in a few threads, each run in a folder of its own, and describes the failures.
static std::string failures_of(int count, const std::function<Case(std::mt19937 &)> &make,
                               ZovShellLine::Reader reader) {
  FakePrograms programs;
  std::mutex lock;
  std::vector<Failure> failures;
  std::atomic<int> next = 0;
  std::atomic<int> runs = 0;
  auto work = [&] {
    for (int index; (index = next++) < count;) {
      // Each case has a generator of its own, so that its index is enough to make it again.
      std::mt19937 random(kSeed + index);
      Case test = make(random);
      test.name = random_name(random);
      std::string line = fill(reader, test.pattern, test.name);

      std::vector<std::pair<std::string, Strings>> commands;
      if (reader == ZovShellLine::kShell && !test.bash_only)
        commands = {{"dash", {"dash", "-c", line}}, {"bash", {"bash", "-c", line}}};
      else if (reader == ZovShellLine::kShell)
        commands = {{"bash", {"bash", "-c", line}}};
      else
        commands = {{"g_shell_parse_argv", words_of(line)}};
      for (const auto &[run_by, command] : commands) {
        Outcome outcome = command.empty()
                              ? Outcome{.ended = true, .output = "the line does not split"}
                              : run_in(make_folder(strprintf("cases/%d-%s", index, run_by.c_str())), command);
        ++runs;
        if (!passed(outcome, expected_for(test, test.name))) {
          std::lock_guard guard(lock);
          failures.push_back({index, test, line, run_by, outcome});
        }
      }
    }
  };
  std::vector<std::thread> threads(std::clamp(std::thread::hardware_concurrency(), 2u, kThreads));
  for (std::thread &thread : threads)
    thread = std::thread(work);
  for (std::thread &thread : threads)
    thread.join();
  if (failures.empty())
    return "";
  std::ranges::stable_sort(failures, {}, [](const Failure &failure) { return failure.index; });
  return described(failures, runs);
}

TEST(ShellLine, NoNameBecomesSyntaxAtAnyDepth) {
  auto make = [](std::mt19937 &random) { return shell_case(random, random_depth(random)); };
  std::string failures = failures_of(kShellCases, make, ZovShellLine::kShell);
  EXPECT_TRUE(failures.empty()) << failures;
}

TEST(ShellLine, NoNameBecomesSyntaxInASplitLineAtAnyDepth) {
  std::string failures = failures_of(kSplitLineCases, split_line_case, ZovShellLine::kWordSplitter);
  EXPECT_TRUE(failures.empty()) << failures;
}
