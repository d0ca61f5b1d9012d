#include <filesystem>

#include "tests/e2e/program.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

static void create_action(Program &program, const std::string &name, const std::string &command,
                          const std::string &patterns) {
  program.keys("alt+e u");
  program.focus("Custom Actions");
  program.click(-25, 85);
  program.focus("Create Action");
  program.type(name);
  program.keys("Tab Tab");
  program.type(command);
  program.keys("ctrl+Next alt+f");
  program.type(patterns + "\n");
  program.focus("Custom Actions");
  program.keys("Escape");
  program.wait_until_closed("Custom Actions");
}

// Presses the action's mnemonic in the context menu of the folder's only file.
static void choose_from_context_menu(Program &program, const std::string &folder) {
  program.focus_folder(folder);
  program.keys("ctrl+a Menu");
  snapshot("custom-action-in-" + folder);
  program.keys("q Escape");
}

TEST(CustomActions, MadeInTheEditorRunsOnMatchingFilesOnlyAlsoAfterARestart) {
  std::string name = "$(touch X)';touch X;'\" `touch X`.txt";
  write_file("matching/" + name);
  write_file("other/a.md");
  {
    Program program({"matching"});
    program.focus_folder("matching");
    create_action(program, "_Quote", "echo \"%n\" >>~/log", "*.txt");
    choose_from_context_menu(program, "matching");
    ASSERT_EVENTUALLY(read_file("log") == name + "\n");
  }

  Program program({"other", "matching"});
  program.focus_folder("matching");  // it opens last, and would take the focus from the other
  choose_from_context_menu(program, "other");
  choose_from_context_menu(program, "matching");
  ASSERT_EVENTUALLY(read_file("log") == name + "\n" + name + "\n");
  EXPECT_THAT(list_folder("matching"), ElementsAre(name));
}

// A script handed to a shell reads the name inside a command substitution inside double quotes, one reader
// deeper than the line that the action starts.
TEST(CustomActions, ANameReachesAScriptForAnotherShellWhole) {
  std::string name = "x)\";touch${IFS}pwned;\"";
  write_file("names/" + name);
  Program program({"names"});
  program.focus_folder("names");
  create_action(program, "_Quote",
                "bash -c \"printf %s \\\"\\$(basename %f)\\\" > " + home_path("out") + "\"", "*");
  choose_from_context_menu(program, "names");
  ASSERT_EVENTUALLY(exists("out"));
  ASSERT_EVENTUALLY(read_file("out") == name) << read_file("out");

  for (const auto &entry : std::filesystem::recursive_directory_iterator(home_path()))
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
  EXPECT_THAT(list_folder("names"), ElementsAre(name));
}

// Whatever wrote the file may have made a label of any length; its menu item shows it cut, at once and
// without a complaint from the toolkit about the size of the menu.
TEST(CustomActions, AVastLabelIsShownCutInTheContextMenu) {
  write_file(".config/Lorvan/uca.xml",
             "<actions><action><name>_Quote" + std::string(100000, 'W') +
                 "</name><command>echo %n >>~/log</command><patterns>*.txt</patterns>"
                 "<text-files/></action></actions>");
  write_file("vast/a.txt");
  Program program({"vast"});
  program.focus_folder("vast");
  program.keys("ctrl+a Menu");
  snapshot("custom-action-vast-label");
  EXPECT_THAT(program.errors(), Not(HasSubstr("Gdk")));
  program.keys("q");
  ASSERT_EVENTUALLY(read_file("log") == "a.txt\n");
}

// xterm execs a sole word after -e, and hands it to a shell when it cannot: the name is written for that
// shell, so that it runs the file that it names, and nothing else.
TEST(CustomActions, ATerminalRunsTheNamedFileAndNothingElse) {
  write_file("names/a;touch${IFS}pwned", "not a program\n");
  write_file("scripts/a b.sh", "#!/bin/sh\necho ran >\"$HOME/ran\"\n", 0755);
  Program program({"names", "scripts"});
  program.focus_folder("scripts");  // it opens last, and would take the focus from the other
  create_action(program, "_Quote", "xterm -e %f; touch ~/ended", "*");

  choose_from_context_menu(program, "names");
  ASSERT_EVENTUALLY(exists("ended"));
  for (const auto &entry : std::filesystem::recursive_directory_iterator(home_path()))
    EXPECT_NE(entry.path().filename(), "pwned") << entry.path();
  EXPECT_THAT(list_folder("names"), ElementsAre("a;touch${IFS}pwned"));

  choose_from_context_menu(program, "scripts");
  ASSERT_EVENTUALLY(exists("ran"));
  EXPECT_EQ(read_file("ran"), "ran\n");
}

// urxvt runs the word after -e as a program and never hands it to a shell: a plain name still starts there.
TEST(CustomActions, ATerminalThatOnlyRunsProgramsStartsAPlainName) {
  write_file("scripts/run-me.sh", "#!/bin/sh\necho ran >\"$HOME/ran\"\n", 0755);
  Program program({"scripts"});
  program.focus_folder("scripts");
  create_action(program, "_Quick start", "urxvt -e %f; touch ~/ended", "*");

  choose_from_context_menu(program, "scripts");
  ASSERT_EVENTUALLY(exists("ended"));
  ASSERT_TRUE(exists("ran"));
  EXPECT_EQ(read_file("ran"), "ran\n");
}
