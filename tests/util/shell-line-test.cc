#include "tests/support/test.h"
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

// Stands in for su: reads its own options wherever they stand, and runs the command with the shell.
constexpr std::string_view kSu = R"(#!/bin/sh
command= shell=/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -c|--command|--session-command) command=$2; shift ;;
    --command=*|--session-command=*) command=${1#*=} ;;
    -s|--shell) shell=$2; shift ;;
    -g|-G|-w|--group|--supp-group|--whitelist-environment) shift ;;
  esac
  shift
done
exec "$shell" -c "$command"
)";

// Stands in for ssh: skips its options and the host, and hands the rest, joined, to a shell as the far end
// does.
constexpr std::string_view kSsh = R"(#!/bin/sh
while [ $# -gt 0 ]; do
  case $1 in
    -[BbcDEeFIiJLlmOopQRSWw]) shift ;;
    -*) ;;
    *) shift; break ;;
  esac
  shift
done
exec sh -c "$*"
)";

TEST(ShellLine, ScriptsInsideScriptsGetEveryValueAsData) {
  ASSERT_EQ(chdir(home_path().c_str()), 0);
  g_unsetenv("SHELL");
  write_file("bin/su", kSu, 0755);
  write_file("bin/ssh", kSsh, 0755);
  // Programs of which the builder knows nothing, that run the command after their options.
  for (const char *runner : {"bin/pkexec", "bin/kitty"})
    write_file(runner, "#!/bin/sh\nwhile [ \"${1#-}\" != \"$1\" ]; do shift; done\nexec \"$@\"\n", 0755);
  // Stands in for watch, which hands its words, joined, to a shell.
  write_file("bin/watch", "#!/bin/sh\nwhile [ \"${1#-}\" != \"$1\" ]; do shift; done\nexec sh -c \"$*\"\n",
             0755);
  g_setenv("PATH", (home_path("bin") + ":" + g_getenv("PATH")).c_str(), true);

  Strings values = kHostileValues;
  values.push_back(kBreakingName);
  values.push_back("a\nEOF\ntouch X\nEOF");  // ends a here-document that it stands in
  // How the value arrives.
  enum Arrival {
    kWhole,
    kSubstituted,      // through $(...), which drops its final line breaks
    kLiteralDocument,  // in a here-document that expands nothing, where a line that would end it gains a
                       // space
  };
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
      std::string arrived = value;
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
