#include "tests/support/test.h"
#include "tests/util/shell-stand-ins.h"
#include "util/zov-shell-line.h"

static const Strings kHostileValues = {
    "plain",           "two  words", "$(touch X)",    "`touch X`",  "';touch X;'", "\";touch X;\"",
    "\ntouch X\n",     "\\",         "\\';touch X #", ")};touch X", "-n*%s\xff",   "",
    "'\"`touch X`\"'",
};

// The pattern with the values in place of each "@".
static std::string fill(ZovShellLine::Reader reader, const std::string &pattern, const Strings &values) {
  ZovShellLine line(reader);
  for (char character : pattern) {
    if (character == '@')
      line.append_values(values);
    else
      line.append_syntax({&character, 1});
  }
  return line.text();
}

static Strings words_of(const std::string &line) {
  char **words = nullptr;
  g_shell_parse_argv(line.c_str(), nullptr, &words, nullptr);
  return take_strings(words);
}

TEST(ShellLine, TheShellGetsEveryValueAsData) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  for (const char *pattern : {
           R"(printf %s \<@\>)",
           R"(printf %s "<@>")",
           R"(printf %s '<@>')",
           R"(: "it's" \' a#b @; printf %s "<"@'>' # it's @)",
           "# it's @\nprintf %s '<@>'",
           R"(: \@ "\@" $@ "$@"; printf %s "<@>")",
           R"x(printf %s "$(printf %s "<@>")")x",
           R"x(printf %s "$(: '(' "$(:)")<@>")x",
           R"(v=`printf %s '<@>'`; printf %s "$v")",
           R"(printf %s "`printf %s \"<@>\"`")",
           R"(printf %s "`printf %s \"\`printf %s '<@>'\`\"`")",
           R"(v=`printf %s "\`printf %s '<@>'\`"`; printf %s "$v")",
           R"(printf %s "<${unset:-@}>")",
       }) {
    for (const std::string &value : kHostileValues) {
      std::string line = fill(ZovShellLine::kShell, pattern, {value});
      EXPECT_EQ(run_program({"sh", "-c", line}).output, "<" + value + ">") << line;
    }
  }

  // A script handed to a shell, which a line split into words also holds.
  for (const char *pattern : {
           R"(sh -c 'printf %s "<@>"')",
           R"(env bash -o pipefail -ec "printf %s '<'@'>'")",
           R"(sh -c "sh -c 'printf %s \"<@>\"'")",
           R"(sh -c 'printf %s "<$1>"' -c @)",
           R"(sh -c -- 'printf %s "<@>"')",
           R"(bash -c -- 'printf %s "<@>"')",
           R"(sh -c -e 'printf %s "<@>"')",
           R"(sh -c -x 'printf %s "<@>"')",
           R"(sh +e -c 'printf %s "<@>"')",
           R"(sh +u -c -- 'printf %s "<@>"')",
           R"(bash -O extglob -c 'printf %s "<@>"')",
           R"(bash +O extglob -eo pipefail -c 'printf %s "<@>"')",
           R"(bash --rcfile /dev/null -c 'printf %s "<@>"')",
           R"(bash --init-file /dev/null -c 'printf %s "<@>"')",
           R"(sh -c 'printf %s "<$1>"' -- @)",
           R"(bash -O extglob -c 'printf %s "<$1>"' -c @)",
       }) {
    for (auto reader : {ZovShellLine::kShell, ZovShellLine::kWordSplitter}) {
      for (const std::string &value : kHostileValues) {
        std::string line = fill(reader, pattern, {value});
        Strings command = reader == ZovShellLine::kShell ? Strings{"sh", "-c", line} : words_of(line);
        EXPECT_EQ(run_program(command).output, "<" + value + ">") << line;
      }
    }
  }
  EXPECT_FALSE(exists("X"));
}

TEST(ShellLine, SyntaxThatMisleadsItStillRunsNothing) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  for (const char *pattern : {"cat <<END\nit's @\nEND", R"x(echo "$(case a in a) echo @;; esac)")x"}) {
    for (const std::string &value : kHostileValues)
      run_program({"sh", "-c", fill(ZovShellLine::kShell, pattern, {value})});
  }
  EXPECT_FALSE(exists("X"));
}

TEST(ShellLine, SplitWordsHoldEveryValueAsData) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  for (const std::string &value : kHostileValues) {
    std::string line = fill(ZovShellLine::kWordSplitter, R"(app -c @ "$(@" '`@' \"@ # @)", {value});
    EXPECT_EQ(words_of(line), (Strings{"app", "-c", value, "$(" + value, "`" + value, "\"" + value})) << line;

    line = fill(ZovShellLine::kWordSplitter, R"(/bin/sh -c "printf %s '<'@'>'")", {value});
    EXPECT_EQ(run_program(words_of(line)).output, "<" + value + ">") << line;
    line = fill(ZovShellLine::kWordSplitter, R"(xterm -e "printf %s '<@>'")", {value});
    EXPECT_EQ(run_program({"sh", "-c", words_of(line).back()}).output, "<" + value + ">") << line;
  }
  EXPECT_FALSE(exists("X"));
}

TEST(ShellLine, SeveralValuesAreSeveralWordsUnlessQuoted) {
  EXPECT_EQ(words_of(fill(ZovShellLine::kWordSplitter, "@ \"@\"", {"a b", "c"})),
            (Strings{"a b", "c", "a b c"}));
  EXPECT_EQ(
      run_program({"sh", "-c", fill(ZovShellLine::kShell, "sh -c 'printf %s, @'", {"a b", "c"})}).output,
      "a b,c,");
}

// The name that breaks a line when any part of it is read as syntax.
constexpr const char *kBreakingName = "x)\";touch${IFS}X;\"";

// How a value arrives, in the rows of the tables below.
enum Arrival {
  kWhole,
  kSubstituted,      // through $(...), which drops its final line breaks
  kLiteralDocument,  // in a here-document that expands nothing, where a line that would end it gains a space
  kInert,            // where no reader is known, with its special bytes made '_'
  kInertCode,        // the same in a line that holds code of another language: only letters, digits and
                     // bytes beyond ASCII are left
  kInertUtf8Code,    // the same in the code of a language that reads only UTF-8, where other text fails
  kNotAnOption,      // as a wrapper's word, ./ before a leading '-' or '+'
  kNotACommand,      // as a word of a program that may read +COMMAND, ./ before a leading '+'
  kSudoShell,        // through sudo -s, inert where it holds a '$' or a line break
  kRunsNothing,      // the command may fail, and runs nothing of the value
};

static std::string arrived_form(Arrival arrival, const std::string &value) {
  std::string arrived = arrival == kInert                                    ? inert(value)
                        : arrival == kInertCode || arrival == kInertUtf8Code ? inert_code(value)
                                                                             : value;
  if ((arrival == kNotAnOption && (value.starts_with('-') || value.starts_with('+'))) ||
      (arrival == kNotACommand && value.starts_with('+')))
    arrived = "./" + value;
  if (arrival == kSudoShell && value.find_first_of("$\n") != value.npos)
    arrived = inert(value);
  if (arrival == kSubstituted)
    arrived.erase(arrived.find_last_not_of('\n') + 1);
  // There the name's lines "EOF", and its last line if it could still become "EOF", gain a space.
  for (size_t at = 0; arrival == kLiteralDocument && (at = arrived.find('\n', at)) != arrived.npos;) {
    std::string_view rest = std::string_view(arrived).substr(++at);
    std::string_view line = rest.substr(0, rest.find('\n'));
    if (line == "EOF" ||
        (line.size() == rest.size() && !line.empty() && std::string_view("EOF").starts_with(line)))
      arrived.insert(at, " ");
  }
  return arrived;
}

TEST(ShellLine, ScriptsInsideScriptsGetEveryValueAsData) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  g_unsetenv("SHELL");
  write_file("bin/su", kSuStandIn, 0755);
  write_file("bin/ssh", kSshStandIn, 0755);
  // Programs of which the builder knows nothing, that run the command after their options.
  for (const char *runner : {"bin/pkexec", "bin/kitty"})
    write_file(runner, "#!/bin/sh\nwhile [ \"${1#-}\" != \"$1\" ]; do shift; done\nexec \"$@\"\n", 0755);
  write_file("bin/watch", kWatchStandIn, 0755);
  g_setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);

  Strings values = kHostileValues;
  values.push_back(kBreakingName);
  values.push_back("a\nEOF\ntouch X\nEOF");  // ends a here-document that it stands in
  struct {
    const char *pattern;
    Arrival arrival;
    const char *around = "<%s>";
  } rows[] = {
      {R"(su -c 'printf %s "<@>"')", kWhole},
      {R"(su -s /bin/sh -c 'printf %s "<@>"')", kWhole},
      {R"(su - root -c 'printf %s "<@>"')", kWhole},
      {R"(su -l -c 'printf %s "<@>"' root)", kWhole},
      {R"(su -c "printf %s \"<\$(printf %s @)>\"")", kSubstituted},
      {R"(bash -c "printf %s \"<\$(printf %s @)>\"")", kSubstituted},
      {R"(bash -c "printf %s \"<\`printf %s @\`>\"")", kSubstituted},
      {R"(bash -c "bash -c 'printf %s \"<\$(printf %s @)>\"'")", kSubstituted},
      {R"(sh -c 'sh -c "printf %s \"<\$(printf %s @)>\""')", kSubstituted},
      {R"(eval printf %s \"\<\"@\"\>\")", kWhole},
      {R"(eval 'printf %s "<@>"')", kWhole},
      {R"(eval "printf %s \"<@>\"")", kWhole},
      {"printf %s \"$(cat <<EOF\n<@>\nEOF\n)\"", kWhole},
      {"printf %s \"$(cat <<'EOF'\n<@>\nEOF\n)\"", kLiteralDocument},
      {"printf %s \"$(cat <<\"EOF\"\n<@>\nEOF\n)\"", kLiteralDocument},
      {"sh <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sh <<'EOF'\nprintf %s \"<@>\"\nEOF", kWhole},
      {R"x(printf %s "\$(@)")x", kWhole, "$(%s)"},
      {R"(exec sh -c 'printf %s "<@>"')", kWhole},
      {R"(command sh -c 'printf %s "<@>"')", kWhole},
      {R"(timeout -s KILL 60 sh -c 'printf %s "<@>"')", kWhole},
      {R"(nice -5 sh -c 'printf %s "<@>"')", kWhole},
      {R"(ssh -p 22 host printf %s @)", kWhole, "%s"},
      {R"(ssh host "printf %s '<'@'>'")", kWhole},
      {R"(su -- root -c 'printf %s "<@>"')", kWhole},
      {R"(watch -t printf %s @)", kWhole, "%s"},
      {R"(pkexec sh -c 'printf %s "<@>"')", kWhole},
      {R"(kitty --hold sh -c 'printf %s "<@>"')", kWhole},
      {R"(setsid -w sh -c 'printf %s "<@>"')", kWhole},
      {R"(stdbuf -oL sh -c 'printf %s "<@>"')", kWhole},
      {R"(flock lock sh -c 'printf %s "<@>"')", kWhole},
      {R"(flock lock -c 'printf %s "<@>"')", kWhole},
      {R"(${SHELL:-sh} -c 'printf %s "<@>"')", kWhole},
      {R"("${unset:-/bin/sh}" -c 'printf %s "<@>"')", kWhole},
      {R"(2>/dev/null sh -c 'printf %s "<@>"')", kWhole},
      {R"(f() { sh -c 'printf %s "<@>"'; }; f)", kWhole},
      {"printf %s \"<$\\\n(printf %s @)>\"", kSubstituted},
      {R"(printf %s ${unset:-"<@>"})", kWhole},
      {R"(printf %s ${unset:-'<@>'})", kWhole},
  };
  for (auto [pattern, arrival, around] : rows) {
    for (const std::string &value : values) {
      std::string line = fill(ZovShellLine::kShell, pattern, {value});
      std::string arrived = arrived_form(arrival, value);
      for (const char *shell : {"dash", "bash"})
        EXPECT_EQ(run_program({shell, "-c", line}).output, strprintf(around, arrived.c_str()))
            << shell << ": " << line;
      EXPECT_FALSE(exists("X")) << line;
      unlink("X");
    }
  }
}

// A name that is, or may become, the line that ends a here-document does not end it, and what follows it
// stays in the document.
TEST(ShellLine, ANameDoesNotEndAHereDocument) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  struct {
    const char *pattern, *value, *output;
  } rows[] = {
      {"cat <<EOF\n@\nEOF", "EOF", "EOF\n"},
      {"cat <<EOF\n@\ntouch X\nEOF", "E", "E\ntouch X\n"},
      {"cat <<-EOF\n@\n\tEOF", "\tEOF", "\tEOF\n"},
      {"cat <<'EOF'\n@\nEOF", "EOF", " EOF\n"},
      {"cat <<'EOF'\n@\ntouch X\nEOF", "a\nEO", "a\n EO\ntouch X\n"},
      {"sh <<'EOF'\nprintf %s @\nEOF", "a\nEOF\ntouch X", "a\nEOF\ntouch X"},
  };
  for (auto [pattern, value, output] : rows) {
    std::string line = fill(ZovShellLine::kShell, pattern, {value});
    for (const char *shell : {"dash", "bash"})
      EXPECT_EQ(run_program({shell, "-c", line}).output, output) << shell << ": " << line;
    EXPECT_FALSE(exists("X")) << line;
    unlink("X");
  }
}

// Readers that only the rest of the line names (a terminal's sole word, a pipe into a shell), shells that
// read their script from their input, scripts handed to builtins, output that a shell pastes into a script,
// /bin/sh reading bash's $'...', and wrappers that read options anywhere.
TEST(ShellLine, NoReaderThatTheWholeLineNamesTakesAValueForSyntax) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  g_unsetenv("SHELL");
  write_file("bin/xterm", kTerminalStandIn, 0755);
  write_file("bin/gnome-terminal", kTerminalStandIn, 0755);
  write_file("bin/su", kSuStandIn, 0755);
  g_setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);

  Strings values = kHostileValues;
  for (const char *value : {kBreakingName, "-ctouch X", "-Stouch X", "a\\\nb", "a\n\tb", "\tx"})
    values.push_back(value);
  struct {
    const char *pattern;
    Arrival arrival;
    const char *around = "<%s>";
    const char *shells = "dash bash";
  } rows[] = {
      // A terminal's command word made from a value.
      {"xterm -e @", kRunsNothing},
      {"xterm -e \"@\"", kRunsNothing},
      {"xterm -e \"@; read x </dev/null\"", kRunsNothing},
      {"xterm -fa Mono -e \"@; printf %s \\<@\\>\"", kWhole},
      {"gnome-terminal --command=@", kRunsNothing},
      {"gnome-terminal --command=\"printf %s \\<@\\>\"", kWhole},
      // A shell that reads its script from its standard input.
      {"sh - <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sh -s <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"bash -s <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sh /dev/stdin <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {". /dev/stdin <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"source /dev/stdin <<EOF\nprintf %s \"<@>\"\nEOF", kWhole, "<%s>", "bash"},
      {"echo \"printf %s '<'@'>'\" | sh", kInert},
      {"printf 'printf %%s %s\\n' @ | sh", kInert, "%s"},
      {"cat <<EOF | sh\nprintf %s \"<@>\"\nEOF", kInert},
      {"cat <<EOF |\nprintf %s \"<@>\"\nEOF\nsh", kInert},
      {"printf '%s\\n' @ | tee /dev/null | bash -s", kRunsNothing},
      {"printf '%s\\n' @ | xargs -I{} sh -c 'printf %s \"<{}>\"'", kRunsNothing},
      {"bash <(printf 'printf %%s \"<%s>\"' @)", kInert, "<%s>", "bash"},
      {"bash < <(printf 'printf %%s \"<%s>\"' @)", kInert, "<%s>", "bash"},
      {"sh 2>&1 <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sh 2>|errors <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"echo \"printf %s '<'@'>'\" 2>&1 | sh", kInert},
      {"echo \"printf %s '<'@'>'\" |\nsh", kInert},
      {"bash <<< \"printf %s '<'@'>'\"", kWhole, "<%s>", "bash"},
      {"sh -s <<<'printf %s \"<@>\"'", kWhole, "<%s>", "bash"},
      // Scripts handed to builtins.
      {"trap 'printf %s \"<@>\"' EXIT", kWhole},
      {"sh -c 'trap \"printf %s \\\"<@>\\\"\" EXIT'", kWhole},
      {"builtin eval \"printf %s \\\"<@>\\\"\"", kWhole, "<%s>", "bash"},
      {"command eval \"printf %s \\\"<@>\\\"\"", kWhole},
      // Output pasted into a script.
      {"sh -c \"printf %s \\<$(printf %s @)\\>\"", kInert},
      {"sh -c \"printf %s \\<`printf %s @`\\>\"", kInert},
      {"sh -c \"$(cat <<EOF\nprintf %s \\<@\\>\nEOF\n)\"", kInert},
      {"sh <<EOF\nprintf %s \"<$(printf %s @)>\"\nEOF", kInert},
      {"sh -c \"printf %s \\<${unset:-@}\\>\"", kInert},
      {"echo $(printf %s @) | sh", kRunsNothing},
      // bash's $'...', which /bin/sh reads as $ and '...'.
      {"bash -c $'printf %s \"<@>\"'", kWhole, "<%s>", "bash"},
      {"bash -c $'printf %s \"<@>\"'", kRunsNothing, "<%s>", "dash"},
      {"bash -c $'printf \\'%s\\' \"<@>\"'", kInert, "<%s>", "bash"},
      {"bash -c $'printf \\'%s\\' \"<@>\"'", kRunsNothing, "<%s>", "dash"},
      // Wrappers that read options after the words the builder knows.
      {"su -s /bin/sh -c 'printf %s \"<$1>\"' root a @", kNotAnOption},
      {"env @ true", kRunsNothing},
      // Names that used to arrive changed.
      {"cat <<EOF\n$(printf %s \"<@>\")\nEOF", kWhole, "<%s>\n"},
      {"cat <<-EOF\n@\nEOF", kWhole, "%s\n"},
      {"printf %s \"$(cat <<-EOF\n\t<@>\n\tEOF\n)\"", kWhole},
      {"printf %s \"$((printf %s \"<@>\") | cat)\"", kWhole, "<%s>", "bash"},
      {"printf %s \"$((printf %s \"<@>\") | cat)\"", kRunsNothing, "<%s>", "dash"},
  };
  for (auto [pattern, arrival, around, shells] : rows) {
    for (const std::string &value : values) {
      std::string line = fill(ZovShellLine::kShell, pattern, {value});
      std::string arrived = arrived_form(arrival, value);
      for (const std::string &shell : split(shells, " ")) {
        auto run = run_program({shell, "-c", line});
        if (arrival != kRunsNothing) {
          EXPECT_EQ(run.output, strprintf(around, arrived.c_str())) << shell << ": " << pattern << "\n"
                                                                    << line;
        }
        EXPECT_FALSE(exists("X")) << shell << ": " << pattern << "\n" << line;
        unlink("X");
      }
    }
  }
}

// A value is exact where the builder knows every reader down to the program that gets it: the starters and
// terminals of its table, shells behind them or inside compound commands that read their input. Anywhere
// else it takes the form that no reader turns into syntax: after a program word that is an expansion, in
// an unknown program's command line, an interpreter's code, an option whose reader is not known, an alias
// that dash runs, and a variable that the line pastes into a script later.
TEST(ShellLine, AValueIsExactOnlyWhereEveryReaderIsKnown) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  g_unsetenv("SHELL");
  g_unsetenv("TERMINAL");
  g_unsetenv("RUNNER");
  const std::pair<const char *, const char *> stand_ins[] = {
      {"xterm", kTerminalStandIn},
      {"tilix", kTerminalStandIn},
      {"guake", kTerminalStandIn},
      {"su", kSuStandIn},
      {"ssh", kSshStandIn},
      {"sudo", kRunAsStandIn},
      {"doas", kRunAsStandIn},
      {"pkexec", kRunAsStandIn},
      {"gksu", kJoiningSuStandIn},
      {"gksudo", kJoiningSuStandIn},
      {"kdesu", kJoiningSuStandIn},
      {"xdg-su", kJoiningSuStandIn},
      {"tmux", kTmuxStandIn},
      {"screen", kScreenStandIn},
      {"watch", kWatchStandIn},
      {"tasks", "#!/bin/sh\nexec sh\n"},  // a program that runs the tasks it reads, as make -f - does
      // A program that runs +COMMAND, as vim and less do, and shows the file otherwise.
      {"viewer", "#!/bin/sh\ncase $1 in +*) sh -c \"${1#+}\" ;; esac\nprintf %s \"$1\"\n"},
  };
  for (auto [name, script] : stand_ins)
    write_file(std::string("bin/") + name, script, 0755);
  g_setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);

  Strings values = kHostileValues;
  for (const char *value : {kBreakingName, "é ü.ZIP", "-ctouch X", "x\n", "a\nEOF\ntouch X\nEOF",
                            "system+q:touch:,q:X:", "a[$(touch X)]", "+!touch X", "$SHELL", "a\nb"})
    values.push_back(value);
  struct {
    const char *pattern;
    Arrival arrival;
    const char *around = "<%s>";
    const char *shells = "dash bash";
  } rows[] = {
      // A program word that is an expansion: a default names the program, anything else may be any.
      {"${TERMINAL:-xterm} -e \"printf %s \\<@\\>; read x </dev/null\"", kWhole},
      {"[ \"$(id -u)\" = 0 ] || RUNNER=sudo; $RUNNER sh -c 'printf %s \"<@>\"'", kInert},
      {"env -i PATH=\"$PATH\" \"$(command -v nice)\" sh -c 'printf %s \"<@>\"'", kInert},
      {"`command -v nice` sh -c 'printf %s \"<@>\"'", kInert},
      {"$RUNNER printf %s @", kWhole, "%s"},
      // Starters and terminals of the table, and an option whose reader is not known.
      {"gksu \"printf %s \\<@\\>\"", kWhole},
      {"gksudo -u root printf %s @", kWhole, "%s"},
      {"kdesu -c \"printf %s \\<@\\>\"", kWhole},
      {"xdg-su -u root -c 'printf %s \"<@>\"'", kWhole},
      {"tilix -e \"sh -c 'printf %s \\\"<@>\\\"'\"", kWhole},
      {"guake -n @ -e \"printf %s \\<@\\>\"", kWhole},
      {"tmux new-window -n view \"printf %s \\<@\\>; read x </dev/null\"", kWhole},
      {"tmux new-window printf %s @", kWhole, "%s"},
      {"screen -dmS view sh -c 'printf %s \"<@>\"'", kWhole},
      {"watch -tn 1 \"printf %s \\<@\\>\"", kWhole},
      {"flock -n lock -c 'printf %s \"<@>\"'", kWhole},
      {"env -S \"sh -c 'printf %s \\\"<@>\\\"'\"", kInert},
      // Shells that read their input behind starters and in compound commands.
      {"ssh host sh <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"ssh host bash -s <<'EOF'\nprintf %s \"<@>\"\nEOF", kWhole},
      {"ssh host <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"printf 'printf %%s \"<%s>\"' @ | ssh host sh", kInert},
      {"su -c sh <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sudo -s <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"sudo -i <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"doas -s <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"pkexec <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"{ sh; } <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"(sh) <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"if true; then sh; fi <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"echo \"printf %s '<'@'>'\" | (sh)", kInert},
      {"echo \"printf %s '<'@'>'\" | { read -r x; sh; }", kRunsNothing},
      // Grouped short options.
      {"printf '%s\\0' @ | xargs -0I{} sh -c 'printf %s \"<{}>\"'", kRunsNothing},
      {"printf '%s\\n' @ | xargs -rI{} sh -c 'printf %s \"<{}>\"'", kRunsNothing},
      // An alias's text, which dash reads as a script and bash, not reading aliases, never runs.
      {"alias r='printf %s \"<@>\"'\nr", kWhole, "<%s>", "dash"},
      {"alias r='printf %s \"<@>\"'\nr", kRunsNothing, "<%s>", "bash"},
      // A variable that the line pastes into a script later.
      {"f=@; sh -c \"printf %s \\<$f\\>\"", kInert},
      {"c=\"printf %s \\<@\\>\"; eval \"$c\"", kInert},
      {"f=@; xterm -e \"printf %s \\<$f\\>; read x </dev/null\"", kInert},
      {"for f in \"@\"; do sh -c \"printf %s '<$f>'\"; done", kInert},
      {"f=@; ssh host \"printf %s \\<$f\\>\"", kInert},
      {"f=@; g=$f; sh -c \"printf %s \\<$g\\>\"", kInert},
      {"cat >script <<EOF\nprintf %s \"<@>\"\nEOF\nsh script", kInert},
      {"f=@; sh -c 'printf %s \"<$1>\"' sh \"$f\"", kWhole},
      {"f=@; printf %s \"<$f>\"", kWhole},
      // The code of other languages, and their plain arguments.
      {"awk 'BEGIN { printf \"%s\", \"<@>\" }'", kInertCode},
      {"perl -e 'print \"<@>\"'", kInertCode},
      {"python3 -c \"import sys; sys.stdout.write('<@>')\"", kInertUtf8Code},
      {"python3 <<EOF\nimport sys; sys.stdout.write(\"<@>\")\nEOF", kInertUtf8Code},
      {"printf x | sed \"s|^.*|<@>|\"", kInertCode},
      // Operators of the language, which the inert form keeps nowhere in such a line.
      {"perl -e 'print @'", kRunsNothing},
      {"printf '%s\\n' @ | perl", kRunsNothing},
      {"perl -e 'print $ARGV[0]' @", kNotAnOption, "%s"},
      // A name's final line break in a <<- document.
      {"sh <<-EOF\n\tprintf %s \"<@>\"\n\tEOF", kWhole},
      // Positional parameters, files and descriptors that a shell reads later, and programs that read a
      // script of their own from their input.
      {"set -- @; sh -c \"printf %s \\<$1\\>\"", kInert},
      {"f() { sh -c \"printf %s \\<$1\\>\"; }; f @", kInert},
      {"read -r c <<EOF\nprintf %s \"<@>\"\nEOF\neval \"$c\"", kInert},
      {"read -r c <<< \"printf %s \\<@\\>\"; eval \"$c\"", kInert, "<%s>", "bash"},
      {"printf '%s\\n' \"printf %s \\<@\\>\" >script; sh script", kInert},
      {"echo \"printf %s \\<@\\>\" >>script; . ./script", kInert},
      {"tee script <<EOF >/dev/null\nprintf %s \"<@>\"\nEOF\nsh script", kInert},
      {"exec 3<<EOF\nprintf %s \"<@>\"\nEOF\nsh <&3", kInert},
      {"tasks <<EOF\nprintf %s \"<@>\"\nEOF", kInert},
      {"sudo --shell <<EOF\nprintf %s \"<@>\"\nEOF", kWhole},
      {"printf %s ${x:=@}", kInert, "%s"},
      // Variables that hold the value through an expansion, and scripts that paste their arguments.
      {"x=$(printf %s @); sh -c \"printf %s \\<$x\\>\"", kInert},
      {"x=`printf %s @`; eval \"printf %s \\<$x\\>\"", kInert},
      {"x=${y:-@}; sh -c \"printf %s \\<$x\\>\"", kInert},
      {"a=(@); sh -c \"printf %s \\<${a[0]}\\>\"", kInert, "<%s>", "bash"},
      {"printf -v z %s @; sh -c \"printf %s \\<$z\\>\"", kInert, "<%s>", "bash"},
      {"sh -c 'sh -c \"printf %s \\<$1\\>\"' sh @", kInert},
      {"printf '%s\\0' @ | xargs -0 -n1 sh -c 'eval \"printf %s \\<$1\\>\"' sh", kInert},
      // A line split into words, as a desktop entry's is, reads its scripts' arguments as a shell does.
      {"sh -c 'sh -c \"printf %s \\<$1\\>\"' _ @", kInert, "<%s>", "split"},
      {"sh -c 'eval \"printf %s \\<$0\\>\"' \"@\"", kInert, "<%s>", "dash bash split"},
      {"sh -c 'trap \"printf %s \\<$1\\>\" EXIT' _ @", kInert, "<%s>", "split"},
      {"sh -c 'xterm -e \"printf %s \\<$1\\>\"' _ @", kInert, "<%s>", "split"},
      {"sh -c 'echo \"printf %s \\<$1\\>\" | sh' _ @", kInert, "<%s>", "dash bash split"},
      {"env F=@ sh -c 'eval \"printf %s \\<$F\\>\"'", kInert, "<%s>", "dash bash split"},
      {"sh -c 'printf %s \"<$1>\"' sh @", kWhole, "<%s>", "dash bash split"},
      {"env F=@ sh -c 'printf %s \"<$F>\"'", kInert, "<%s>", "dash bash split"},
      // A variable or an argument of a script is known to reach only the programs whose whole words it is,
      // where no reader of code and no arithmetic is in the line.
      {"bash -c 'echo \"printf %s \\<$1\\>\" | sh' _ @", kInert},
      {"sh -c 'x=$1; sh -c \"printf %s \\<$x\\>\"' sh @", kInert, "<%s>", "dash bash split"},
      {"sh -c 'for f; do eval \"printf %s \\<$f\\>\"; done' sh \"@\"", kInert, "<%s>", "dash bash split"},
      {"f=@; echo \"printf %s \\<$f\\>\" | sh", kInert},
      {"set -- @; echo \"printf %s \\<$1\\>\" | sh", kInert},
      {"fn() { echo \"printf %s \\<$1\\>\" | sh; }; fn @", kInert},
      {"f=@; sh <<EOF\nprintf %s \"<$f>\"\nEOF", kInert},
      {"f=@; sh <<< \"printf %s \\<$f\\>\"", kInert, "<%s>", "bash"},
      {"sh -c 'sh -c \"printf %s \\<$1\\>\"' _ \"$(printf %s @)\"", kInert},
      {"x=@; echo $(( x ))", kRunsNothing, "<%s>", "bash"},
      {"x=@; [[ $x -eq 1 ]]", kRunsNothing, "<%s>", "bash"},
      {"x=@; echo \"${y[$x]}\"", kRunsNothing, "<%s>", "bash"},
      {"x=@; echo \"${!x}\"", kRunsNothing, "<%s>", "bash"},
      {"f=@; sh -c 'eval \"printf %s \\<$1\\>\"' sh \"$f\"", kInert},
      {"f=@; g=\"$f\"; printf %s \"<$g>\"", kWhole},
      // What is printed or written reaches no reader only where the line has none.
      {"printf '%s' \"printf %s \\<@\\>\" | xargs -0 sh -c", kInert},
      {"echo \"printf %s \\<@\\>\" | tee script >/dev/null; sh script", kInert},
      {"printf '%s\\n' \"printf %s \\<@\\>\" >script; bash <script", kInert},
      {"echo \"printf %s \\<@\\>\" | dd of=script 2>/dev/null; sh script", kInert},
      {"cp /dev/stdin script <<< \"printf %s \\<@\\>\"; sh script", kInert, "<%s>", "bash"},
      {"echo \"printf %s \\<@\\>\" | while read -r l; do eval \"$l\"; done", kInert},
      {"printf '%s\\n' \"printf %s \\<@\\>\" | while read -r l; do sh -c \"$l\"; done", kInert},
      {"printf '%s\\0' @ | { IFS= read -r -d '' l; printf %s \"<$l>\"; }", kWhole, "<%s>", "bash"},
      {"cat <<EOF >script\nprintf %s \"<@>\"\nEOF\nbash <script", kInert},
      {"printf %s @ >script; cat script", kWhole, "%s"},
      {"cat <<'EOF'\n<@>\nEOF", kLiteralDocument, "<%s>\n"},
      // A program that may read +COMMAND, as vim and less do, gets a name that begins with '+' as ./+NAME.
      {"viewer @", kNotACommand, "%s", "dash bash split"},
      // After a program that is an expansion, or an option whose reader is not known, even a whole word.
      {"S=sh; $S -c @", kRunsNothing},
      {"\"$(command -v sh)\" -c @", kRunsNothing},
      {"env -S'sh -c' @", kRunsNothing, "<%s>", "dash bash split"},
      // sudo -s and -i backslash each byte but letters, digits, '_', '-' and '$' and hand the words to a
      // shell: a '$' or a line break can arrive whole in no form.
      {"sudo -s printf %s \"<@>\"", kSudoShell},
  };
  for (auto [pattern, arrival, around, shells] : rows) {
    for (const std::string &value : values) {
      std::string arrived = arrived_form(arrival, value);
      bool fails = arrival == kInertUtf8Code && !g_utf8_validate(value.data(), value.size(), nullptr);
      // "split": the line as a desktop entry's, split into words and run as they are.
      for (const std::string &shell : split(shells, " ")) {
        bool splits = shell == "split";
        std::string line =
            fill(splits ? ZovShellLine::kWordSplitter : ZovShellLine::kShell, pattern, {value});
        unlink("script");
        auto run = run_program(splits ? words_of(line) : Strings{shell, "-c", line});
        if (arrival != kRunsNothing && !fails) {
          EXPECT_EQ(run.output, strprintf(around, arrived.c_str())) << shell << ": " << pattern << "\n"
                                                                    << line;
        }
        EXPECT_FALSE(exists("X")) << shell << ": " << pattern << "\n" << line;
        unlink("X");
      }
    }
  }
}

// bash evaluates names as arithmetic in subscripts, offsets, let, declare -i and the operands of [[ -eq ]],
// even where they are quoted: only a number is written there, and anything else makes the command fail.
TEST(ShellLine, BashsArithmeticGetsOnlyNumbers) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  Strings values = kHostileValues;
  values.push_back("a[$(touch X)]");
  values.push_back("x[`touch X`]");
  struct {
    const char *pattern, *output_for_3;  // what the line gives with the value 3, if it takes a number
  } rows[] = {
      {"a=(a b c d); printf %s \"${a[@]}\"", "d"},
      {"x=abcdef; printf %s \"${x:@:1}\"", "d"},
      {"x=abcdef; printf %s \"${x:1:@}\"", "bcd"},
      {"let x=@; printf %s \"$x\"", "3"},
      {"declare -i x=@; printf %s \"$x\"", "3"},
      {"[[ @ -eq 3 ]] && printf %s yes", "yes"},
      {"[[ 3 -eq \"@\" ]] && printf %s yes", "yes"},
      {"[[ 1 -eq 1 && ( @ -eq 3 ) ]] && printf %s yes", "yes"},
      {"a[@]=d; printf %s \"${a[3]}\"", "d"},
      // The names that builtins take, whose subscripts bash evaluates too.
      {"read a[@] <<< d; printf %s \"${a[3]}\"", "d"},
      {"printf -v a[@] d; printf %s \"${a[3]}\"", "d"},
      {"printf -va[@] d; printf %s \"${a[3]}\"", "d"},
      {"a[3]=d; unset a[@]; printf %s \"${a[3]-gone}\"", "gone"},
      {"a[3]=d; test -v a[@] && printf %s yes", "yes"},
      {"a[3]=d; [ -v a[@] ] && printf %s yes", "yes"},
      {"a[3]=d; [[ -v @ ]]", nullptr},
      {"a=(x y z d); declare -n r=a[@]; printf %s \"$r\"", "d"},
      {"declare -n r=@; : \"$r\"", nullptr},
      {"read @ <<< d", nullptr},
      {"printf -v @ d", nullptr},
      // Compound assignments, whose [SUBSCRIPT]= is arithmetic.
      {"a=([@]=d); printf %s \"${a[3]}\"", "d"},
      {"x+=([@]=d); printf %s \"${x[3]}\"", "d"},
      {"declare -a a=([1]=b\n[@]=d); printf %s \"${a[3]}\"", "d"},
  };
  for (auto [pattern, output_for_3] : rows) {
    if (output_for_3) {
      EXPECT_EQ(run_program({"bash", "-c", fill(ZovShellLine::kShell, pattern, {"3"})}).output, output_for_3)
          << pattern;
    }
    for (const std::string &value : values) {
      std::string line = fill(ZovShellLine::kShell, pattern, {value});
      for (const char *shell : {"dash", "bash"})
        run_program({shell, "-c", line});
      EXPECT_FALSE(exists("X")) << pattern << "\n" << line;
      unlink("X");
    }
  }
  // Where a string is compared, or is an array's element, the value is a string.
  EXPECT_EQ(
      run_program({"bash", "-c", fill(ZovShellLine::kShell, "[[ @ == 'a b' ]] && echo yes", {"a b"})}).output,
      "yes\n");
  EXPECT_EQ(
      run_program({"bash", "-c",
                   fill(ZovShellLine::kShell, "a=(@ \"<@>\"); printf %s, \"${a[0]}\" \"${a[1]}\"", {"a b"})})
          .output,
      "a b,<a b>,");
}

// After a '$' a quote would open $'...' or $"..." to bash, which drops the '$'.
TEST(ShellLine, ADollarBeforeAValueStaysADollar) {
  for (const char *value : {"plain", "'x'", "\"x\"", "(touch X)", "{IFS}", "-n", "", "a b"}) {
    std::string line = fill(ZovShellLine::kShell, "printf %s $@", {value});
    for (const char *shell : {"dash", "bash"})
      EXPECT_EQ(run_program({shell, "-c", line}).output, std::string("$") + value) << shell << ": " << line;
  }
}

// Stands in for a terminal that runs what follows -e as a program and its arguments, and never hands it to
// a shell.
constexpr std::string_view kExecTerminal = R"(#!/bin/sh
while [ $# -gt 0 ] && [ "$1" != -e ]; do shift; done
shift
exec "$@"
)";

// A terminal's sole word is read by a shell when it is not run as a program: a name that means itself to
// both is written as it is, so that terminals that only run programs start it too.
TEST(ShellLine, ATerminalStartsAPlainProgramNameWhetherItRunsItOrHandsItToAShell) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  g_unsetenv("SHELL");
  write_file("bin/xterm", kTerminalStandIn, 0755);
  write_file("bin/urxvt", kExecTerminal, 0755);
  g_setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);
  for (const char *name : {"run-me.sh", "été-2.sh"})
    write_file(name, "#!/bin/sh\nprintf ran\n", 0755);
  write_file("a b.sh", "#!/bin/sh\nprintf ran\n", 0755);

  for (const char *pattern : {"xterm -e @", "urxvt -e @", "urxvt -e \"@\"", "urxvt -hold -e @"}) {
    for (const char *name : {"run-me.sh", "été-2.sh"}) {
      for (auto reader : {ZovShellLine::kShell, ZovShellLine::kWordSplitter}) {
        std::string line = fill(reader, pattern, {home_path(name)});
        Strings command = reader == ZovShellLine::kShell ? Strings{"sh", "-c", line} : words_of(line);
        EXPECT_EQ(run_program(command).output, "ran") << line;
      }
    }
  }
  // Where a shell reads the word, a name that it would take apart is written for it.
  EXPECT_EQ(run_program({"sh", "-c", fill(ZovShellLine::kShell, "xterm -e @", {home_path("a b.sh")})}).output,
            "ran");
}
