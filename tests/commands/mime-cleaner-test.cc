/*
 * Checks a cleaner of desktop entries by preparing a folder, running the cleaner and comparing the
 * files that remain, the text of defaults.list in full. Two tests start the built program as a
 * process of its own. The full-disk test calls the command's main function directly, so that the
 * size limit and the message handler set here act on it.
 */
#include "commands/commands.h"
#include "tests/support/applications.h"
#include "tests/support/test.h"

using testing::HasSubstr;
using testing::UnorderedElementsAre;

static const std::string kFolder = kUserApplications;

static void write_entry(const std::string &name, const std::string &command, const std::string &type) {
  write_desktop_entry(kFolder + name, "Type=Application\nName=A\nExec=" + command + "\nMimeType=" + type);
}

static ProgramResult run_cleaner() {
  return run_program({build_path("bin/Varnholt"), "--internal-command", "varnholt-vfs-mime-cleaner-1"});
}

TEST(MimeCleaner, MergesEntriesWithOneCommand) {
  write_entry("a-usercreated.desktop", "true", "text/plain");
  // Same command and another number make this a duplicate of the first entry; the name ending in
  // .bak is no entry and must stay.
  write_entry("a-usercreated-1.desktop", "true", "image/png;");
  write_entry("a-usercreated.desktop.bak", "true", "audio/ogg");
  // What it does not take for a list of defaults stays as it was, in its place.
  std::string foreign = "# by hand\nnote=a-usercreated-1.desktop\n[Other]\nKey=a-usercreated-1.desktop\n";
  write_file(kFolder + "defaults.list",
             "[Default Applications]\nimage/png=a-usercreated-1.desktop  # mine\n" + foreign +
                 "text/plain=a-usercreated.desktop;a-usercreated-1.desktop");
  EXPECT_EQ(run_cleaner().status, 0);

  // Either entry may survive the merge, so the expected texts are built from whichever is there.
  std::string kept =
      exists(kFolder + "a-usercreated.desktop") ? "a-usercreated.desktop" : "a-usercreated-1.desktop";
  EXPECT_THAT(list_folder(kFolder),
              UnorderedElementsAre(kept, "a-usercreated.desktop.bak", "defaults.list", "mimeinfo.cache"));
  // The line that named both entries now names one, once, and still has no newline at its end.
  EXPECT_EQ(read_file(kFolder + "defaults.list"),
            "[Default Applications]\nimage/png=" + kept + "  # mine\n" + foreign + "text/plain=" + kept);
  EXPECT_EQ(read_file(kFolder + "mimeinfo.cache"),
            "[MIME Cache]\nimage/png=" + kept + ";\ntext/plain=" + kept + ";\n");
}

TEST(MimeCleaner, DeletesOnlyOwnEntriesThatCannotRun) {
  write_file("bin/x", "", 0755);
  write_entry("home-usercreated.desktop", "$HOME/bin/x", "text/plain");
  write_entry("gone-usercreated.desktop", "no-such-program", "text/plain");
  // It runs nothing either, but its name lacks "-usercreated", so it stays.
  write_entry("foreign.desktop", "no-such-program", "text/plain");
  write_desktop_entry(kFolder + "bare-usercreated-12.desktop", "Name=A");
  write_entry("blank-usercreated.desktop", " ", "text/plain");
  // The empty Exec is no reason to delete this one, since the other key holds a command.
  write_desktop_entry(kFolder + "own-usercreated.desktop", "Name=A\nExec=\nX-Varnholt-Command-Exec=true %f");
  write_file(kFolder + "defaults.list",
             "image/png=absent.desktop\ntext/plain=absent.desktop;foreign.desktop\n");
  EXPECT_EQ(run_cleaner().status, 0);

  EXPECT_EQ(list_folder(kFolder), (Strings{"defaults.list", "foreign.desktop", "home-usercreated.desktop",
                                           "mimeinfo.cache", "own-usercreated.desktop"}));
  // The image/png line has lost its only entry and goes as a whole.
  EXPECT_EQ(read_file(kFolder + "defaults.list"), "text/plain=foreign.desktop\n");
}

TEST(MimeCleaner, LosesNothingOnAFullDisk) {
  write_entry("a-usercreated.desktop", "true", "text/plain");
  write_entry("b-usercreated.desktop", "true", "image/png");
  std::string list =
      write_file(kFolder + "defaults.list", "text/plain=a-usercreated.desktop;absent.desktop\n");
  // Static, because a lambda without captures, which the C handler requires, can reach nothing
  // local.
  static std::string complaints;
  g_set_printerr_handler([](const char *text) { complaints += text; });
  {
    // Without the absent entry the list still takes 32 bytes, so 10 are too few to write it.
    FileSizeLimit full(10);
    EXPECT_EQ(lorvan_vfs_mime_cleaner_main(0, nullptr), 1);
  }
  EXPECT_THAT(complaints, HasSubstr("lorvan-vfs-mime-cleaner: Failed to write defaults.list: "));
  EXPECT_EQ(read_file(list), "text/plain=a-usercreated.desktop;absent.desktop\n");
  EXPECT_EQ(list_folder(kFolder),
            (Strings{"a-usercreated.desktop", "b-usercreated.desktop", "defaults.list"}));
}
