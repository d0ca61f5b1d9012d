#include <algorithm>
#include <filesystem>

#include "tests/e2e/program.h"

using testing::ElementsAre;
using testing::EndsWith;

// The mail reader is a script that writes down its attachments.
class SendByMail : public testing::Test {
 protected:
  SendByMail() {
    // Just the arguments that begin with a slash are listed, so options are left out. The list is
    // renamed when finished, so that "attached" does not appear half written.
    write_file("bin/sylpheed",
               "#!/bin/sh\nfor a; do case $a in /*) echo \"$a\";; esac; done > ~/list; mv ~/list ~/attached",
               0755);
    write_file(".config/vusk4/helpers.rc", "MailReader=sylpheed\n");
    g_setenv("PATH", (home_path("bin:") + g_getenv("PATH")).c_str(), TRUE);
  }

  static Strings command(const Strings &names) {
    Strings arguments{"--internal-command", "varnholt-sendto-email"};
    std::ranges::transform(names, std::back_inserter(arguments), home_path);
    return arguments;
  }

  // Drops the final newline first, since "a\nb\n" would otherwise give a third, empty entry.
  static Strings lines(const std::string &text) { return split(text.substr(0, text.size() - 1), "\n"); }

  static Strings attachments(Program &program) {
    EXPECT_EQ(program.wait_for_exit(), 0) << program.errors();
    // The reader can outlive the program that started it, so its list may arrive after the exit.
    EXPECT_TRUE(wait_until([] { return exists("attached"); }));
    return lines(read_file("attached"));
  }

  static Strings take_archive(const std::string &archive) {
    Strings entries = lines(run_program({"unzip", "-Z1", archive}).output);
    // The check on the prefix keeps a wrong result from deleting the parent of some other path.
    if (archive.starts_with("/tmp/varnholt-sendto-email."))
      std::filesystem::remove_all(std::filesystem::path(archive).parent_path());
    return entries;
  }
};

TEST_F(SendByMail, ArchivesGoAtOnceAndEveryNameArrivesWhole) {
  // The names hold characters with a meaning in mail addresses and command lines, such as "&",
  // "=", "%" and "?". No window is focused here, so a question would keep the program from ending
  // and fail the test.
  Strings names{write_file("R&D, a=b.zip", "PK\3\4"), write_file("50% ?#.gz", "\x1f\x8b")};
  Program program(command(names));
  EXPECT_EQ(attachments(program), names);
}

TEST_F(SendByMail, ALargeFileMaySkipTheArchiver) {
  std::string name = write_file("large.txt", std::string(1 << 20, 'x'));
  Program program(command({name}));
  program.focus("*");
  snapshot("send-by-mail-question");
  program.keys("alt+d");
  EXPECT_THAT(attachments(program), ElementsAre(name));
}

// The question names the file as the views show it, its reordering control written out.
TEST_F(SendByMail, TheQuestionNeverDrawsANameReordered) {
  std::string name = write_file("Invoice\u202efdp.txt", std::string(1 << 20, 'x'));
  Program program(command({name}));
  program.focus("*");
  // Selects the whole text of the question and copies it, so that it can be compared exactly.
  program.keys("Tab End shift+Home ctrl+c");
  open_display();
  // Read before the question is answered, while the program that owns the clipboard is still
  // running.
  EXPECT_EQ(take_string(gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD))),
            "Send \"Invoice\\u202Efdp.txt\" as compressed archive?");
  program.keys("alt+d");
  EXPECT_THAT(attachments(program), ElementsAre(name));
}

TEST_F(SendByMail, AFolderIsZippedWithoutAQuestion) {
  write_file("photos/a");
  Program program(command({"photos"}));
  Strings attached = attachments(program);
  ASSERT_THAT(attached, ElementsAre(EndsWith("/photos.zip")));
  EXPECT_THAT(take_archive(attached[0]), ElementsAre("photos/", "photos/a"));
}

TEST_F(SendByMail, NamesAreNeitherOptionsNorTheArchive) {
  // To zip, the first three would be options, the third with a command to run, if passed on as
  // they stand. The last has the name that the archive itself gets from the folder.
  Strings names{"-m", "-T", "-TTtouch ran", "src.zip"}, paths;
  for (const std::string &name : names)
    paths.push_back(write_file("src/" + name, "mine"));
  Program program(command(paths));
  program.focus("*");
  program.keys("alt+a");

  Strings attached = attachments(program);
  ASSERT_THAT(attached, ElementsAre(EndsWith("/src.zip")));
  EXPECT_EQ(take_archive(attached[0]), names);
  for (const std::string &path : paths)
    EXPECT_EQ(read_file(path), "mine");
}

TEST_F(SendByMail, CancellingRemovesTheTemporaryFolderButNotWhatItLinksTo) {
  // This zip records its working directory and then hangs, which leaves time to cancel. Through
  // exec the sleep takes the place of the shell, so ending that one process leaves no child
  // behind.
  write_file("bin/zip", "#!/bin/sh\nulimit -c 0; pwd > ~/where; exec sleep 100", 0755);
  write_file("photos/a");
  Program program(command({"photos"}));
  program.focus("Compressing files...");
  // The newline shows that the path has been written in full.
  ASSERT_EVENTUALLY(read_file("where").ends_with("\n"));
  snapshot("send-by-mail-progress");
  xdotool({"key", "Escape"});

  EXPECT_EQ(program.wait_for_exit(), 0);
  // The script ran in a folder within the temporary one, so it is the parent that must be gone.
  EXPECT_FALSE(exists(std::filesystem::path(lines(read_file("where"))[0]).parent_path()));
  EXPECT_TRUE(exists("photos/a"));
  EXPECT_FALSE(exists("attached"));
}
