/*
 * Starts the program with different arguments and checks its exit status, its error text and the
 * windows it opens. Runs that end by themselves and need no input can go through run(), which
 * hands back status and output together; the others use Program, which can also be focused, sent
 * keys and waited for.
 */
#include "tests/e2e/program.h"

using testing::HasSubstr;
using testing::UnorderedElementsAre;

// Callers pass only the arguments; the path of the program is put in front of them here.
static ProgramResult run(Strings arguments) {
  arguments.insert(arguments.begin(), build_path("bin/Varnholt"));
  return run_program(arguments);
}

TEST(CommandLine, FailsCleanlyWithoutADisplay) {
  struct {
    Strings arguments;
    int status;
    const char *errors;
  } rows[] = {
      {{}, 1, "Lorvan: Failed to open display:  \n"},
      {{"--display=:987"}, 1, "Lorvan: Failed to open display: :987\n"},
      {{"--nonsense"}, 1, "Lorvan: Unknown option --nonsense\n"},
      {{"--internal-command"}, 1, "Lorvan: Missing argument for --internal-command\n"},
      {{"--internal-command", "nonsense"}, 1000 % 256, ""},
  };
  for (const auto &row : rows) {
    ProgramResult result = run(row.arguments);
    // An exit status keeps only its low eight bits, so the 1000 of the last row arrives as 1000 %
    // 256 = 232.
    EXPECT_EQ(result.status, row.status) << join(row.arguments, " ");
    EXPECT_EQ(result.errors, row.errors);
  }
}

TEST(CommandLine, VersionAndDaemonEndAtOnce) {
  start_x_server();
  ProgramResult version = run({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.output, testing::StartsWith("Varnholt 1.0.2 (Vusk "));
  EXPECT_EQ(Program({"--daemon"}).wait_for_exit(), 0);
}

TEST(CommandLine, OpensTheWorkingDirectoryByDefault) {
  for (const char *name : {"Desktop", "Documents", "Music", "Pictures"})
    make_folder(name);
  write_file("notes.txt", "text");
  Program program({"-q", "--sm-client-id", "x"});
  program.focus_folder("home");
  EXPECT_THAT(program.window_property("WM_WINDOW_ROLE"), HasSubstr("\"Lorvan-"));
  snapshot("first-window");
}

TEST(CommandLine, OpensEveryFormOfName) {
  for (const char *name : {"near", "notes:1", "-dash", "with space"})
    make_folder(name);
  // The names are relative, relative with a colon as in a URI, absolute, a URI whose %20 stands
  // for a space, and one that only "--" keeps from being read as an option.
  Program program(
      {"near", "notes:1", make_folder("far"), "file://" + home_path("with%20space"), "--", "-dash"});
  // This folder is named last, so its window is awaited before the titles of all five are
  // compared.
  program.focus_folder("-dash");
  EXPECT_THAT(program.titles(),
              UnorderedElementsAre(folder_title("near"), folder_title("notes:1"), folder_title("far"),
                                   folder_title("with space"), folder_title("-dash")));
  program.keys("ctrl+shift+w");
  EXPECT_EQ(program.wait_for_exit(), 0);
}

TEST(CommandLine, OpensNothingWhenOneNameIsMissing) {
  // The byte \xff is never valid in UTF-8, so the message expected below is matched only up to it.
  Program program({make_folder("there"), "missing\xff"});
  program.focus(kUntitled);
  // The single title is the error dialog's: the folder that does exist gets no window either.
  EXPECT_EQ(program.titles().size(), 1u);
  program.keys("Return");
  EXPECT_EQ(program.wait_for_exit(), 1);
  EXPECT_THAT(program.errors(), HasSubstr("Lorvan: Failed to open \"missing"));

  Program renamer({"-B", "missing"});
  EXPECT_EQ(renamer.wait_for_exit(), 1);
}

TEST(CommandLine, EndsOnceAFileIsLaunched) {
  Program program({write_file("script", "#!/bin/sh\ntouch \"$HOME/ran\"\n", 0755)});
  EXPECT_EQ(program.wait_for_exit(), 0);
  // The script runs apart from the program, which may exit before the file is made, so this has to
  // poll.
  ASSERT_EVENTUALLY(exists("ran"));
}

TEST(CommandLine, ADialogTakesThePlaceOfTheFolder) {
  write_file("a");
  for (auto [arguments, title] : {std::pair{Strings{"-S", "."}, "File Manager Preferences"},
                                  {{"-B", "-S"}, "Bulk Rename - Rename Multiple Files"},
                                  {{"-B", "-N", "a"}, "Rename Multiple Files"}}) {
    Program program(arguments);
    program.focus(title);
    EXPECT_EQ(program.titles(), Strings{title});
  }
}

TEST(CommandLine, FurtherFoldersMayGoToProcessesOfTheirOwn) {
  write_preferences({{"InNewProcess", "TRUE"}});
  Program program({make_folder("first"), make_folder("second")});
  program.focus_folder("second");
  // The property is read from the window that has the focus, so it must be kept before the focus
  // moves to the other folder.
  std::string second = program.window_property("_NET_WM_PID");
  program.focus_folder("first");
  EXPECT_NE(program.window_property("_NET_WM_PID"), second);
}
