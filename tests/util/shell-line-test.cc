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
