/*
 * Checks how a command line, a desktop entry, a file or a URI turns into a running program, and
 * when a launcher is refused instead. Most tests install small shell scripts that log their folder
 * and arguments, launch them through the library, and compare the log that runs() collects and
 * removes. Others look only at the argument list, through expand() or the mailto function. The
 * tests with a Rival or a second thread change a launcher while it is being run or marked, so they
 * check what holds under every timing rather than the result of each try.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "tests/support/display.h"
#include "tests/vfs/vfs-fixture.h"
#include "vfs/lorvan-vfs-exec.h"
#include "vfs/lorvan-vfs-launch.h"
#include "vfs/lorvan-vfs-mailto.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

using testing::HasSubstr;

class Launch : public VfsFixture {
 protected:
  // The test's own bin folder comes first in PATH, so a script installed there wins over a system
  // program of the same name.
  Launch() { g_setenv("PATH", (make_folder("bin") + ":" + g_getenv("PATH")).c_str(), TRUE); }

  // Each run adds a line "FOLDER|ARGUMENT|..." to the log, with the home folder as "~".
  static std::string install(const std::string &name) {
    // With IFS set to "|", "$*" joins the arguments with that sign. A run without arguments still
    // logs the sign after the folder, as in "~/tools|".
    return write_file(name, "#!/bin/sh\nIFS='|'; printf '%s\\n' \"$PWD|$*\" | sed \"s,$HOME,~,g\" >>~/log\n",
                      0755);
  }

  // Waits for `count` finished lines. Splitting "a\n" gives "a" and an empty piece, so one
  // complete line makes two pieces, while a half-written one makes only one; hence the ">". Lines
  // are sorted because programs started together may log in any order. Surplus lines are returned
  // too, so an unexpected run shows up in the comparison, and removing the log lets the next call
  // count from zero.
  static Strings runs(size_t count) {
    auto lines = [] { return split(exists("log") ? read_file("log") : "", "\n"); };
    EXPECT_TRUE(wait_until([&] { return lines().size() > count; }));
    Strings result = lines();
    std::erase(result, "");
    std::ranges::sort(result);
    unlink(home_path("log").c_str());
    return result;
  }

  // Joins the parsed arguments with "|" so that their boundaries show: a space inside an argument
  // stays distinct from a split. A command that cannot be parsed gives "<failed>".
  static std::string expand(const char *command, const Strings &files, bool environment = false,
                            bool terminal = false) {
    auto argv = lorvan_vfs_exec_parse(command, environment, paths(files).get(), "app", "My App", "/a.desktop",
                                      terminal, nullptr);
    return argv ? join(*argv, "|") : "<failed>";
  }
};

TEST_F(Launch, FieldCodesBecomeArguments) {
  // The three files try the edges: a space, the root, and a name that itself looks like a field
  // code with a quote. "/" has no parent, so %D yields only /a and /d, while %N still yields "/".
  // An unknown code such as %z leaves no argument, and a lone "%" at the end stays. Inside quotes,
  // a list becomes one argument joined by spaces.
  for (auto [command, argv] : {std::pair{"x %f %F", "x|/a/b c|/a/b c|/|/d/%u'"},
                               {"x %u %U", "x|file:///a/b%20c|file:///a/b%20c|file:///|file:///d/%25u'"},
                               {"x %d %D %n %N", "x|/a|/a|/d|b c|b c|/|%u'"},
                               {"x %i %c %k", "x|--icon|app|My App|/a.desktop"},
                               {"x %%f %z 5%", "x|%f|5%"},
                               {"x \"--files=%F\" '%N'", "x|--files=/a/b c / /d/%u'|b c / %u'"},
                               {"x \"%f", "<failed>"}})
    EXPECT_EQ(expand(command, {"/a/b c", "/", "/d/%u'"}), argv);
  EXPECT_EQ(expand("x %f %U %d", {}), "x");

  write_file(".local/share/Trash/files/gone");
  EXPECT_EQ(expand("%U %F", {"trash:/0-gone"}),
            "trash:///0-gone|" + home_path(".local/share/Trash/files/gone"));
}

TEST_F(Launch, VariablesExpandOnRequestAndNeverInFileNames) {
  g_setenv("V_1", "v", TRUE);
  // "$UNSET$" leaves no argument at all, and the backslash before "$V_1" keeps that name literal.
  // The file is also called "$V_1" and must come through unchanged, so file names go in without
  // being expanded themselves.
  EXPECT_EQ(expand("$V_1/a ${V_1}b $UNSET$ \\$V_1 %f\\", {"/$V_1\\"}, true), "v/a|vb|$V_1|/$V_1\\");
  EXPECT_EQ(expand("$V_1", {}), "$V_1");
}

TEST_F(Launch, ATerminalApplicationRunsInThePreferredTerminal) {
  // PATH holds this one folder only, which hides the terminals of the machine. The space in its
  // name checks that the terminal's path stays a single argument.
  g_setenv("PATH", make_folder("my bin").c_str(), TRUE);
  EXPECT_EQ(expand("top", {}, false, true), "top");
  std::string fallback = install("my bin/aterm"), chosen = install("my bin/gnome-terminal");
  write_file(".config/vusk4/helpers.rc", "TerminalEmulator=aterm\n");
  EXPECT_EQ(expand("top", {}, false, true), fallback + "|-e|top");
  write_file(".config/vusk4/helpers.rc");
  EXPECT_EQ(expand("top", {}, false, true), chosen + "|-x|top");
}

TEST_F(Launch, AProgramsOwnNameIsNoCommandLine) {
  // Read as a command line, this name would lose its quotes and have "%o" taken for a field code.
  // The program has to be started by its path as it is.
  auto program = info(install("tools/50%off 'now'.sh"));
  ASSERT_TRUE(lorvan_vfs_info_execute(program, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(runs(1), Strings{"~/tools|"});
  // Without a given folder, a program runs in that of the first file, here ~/d; without files, as
  // above, it runs in its own.
  ASSERT_TRUE(
      lorvan_vfs_info_execute(program, nullptr, paths({write_file("d/a b"), "/c"}).get(), nullptr, nullptr));
  EXPECT_EQ(runs(1), Strings{"~/d|~/d/a b|/c"});
}

TEST_F(Launch, ADesktopEntryRunsOrSaysWhyNot) {
  install("bin/app");
  auto run = [&](const std::string &lines) {
    auto entry = info(write_file("a.desktop", "[Desktop Entry]\n" + lines, 0755));
    return lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", out(error));
  };
  // Exec leaves $HOME as it stands, and the log keeps it. The second entry's own key takes
  // precedence over Exec=false and does expand it, which the log then shortens to "~".
  EXPECT_TRUE(run("Exec=app $HOME %c\nName=N"));
  EXPECT_TRUE(run("Exec=false\nX-Varnholt-Env-Exec=app $HOME"));
  EXPECT_EQ(runs(2), (Strings{"/|$HOME|N", "/|~"}));

  // Each row replaces a.desktop, so the row whose URL is home_path("a.desktop") describes a link
  // to itself. It has to end with ELOOP instead of following itself forever.
  for (auto [lines, message] : {std::pair<std::string, const char *>{"Name=N", "No Exec field specified"},
                                {"Type=Link", "No URL field specified"},
                                {"Type=Directory", "Invalid desktop file"},
                                {"Exec=no-such-program", "no-such-program"},
                                {"Type=Link\nURL=" + home_path("a.desktop"), g_strerror(ELOOP)},
                                {"Type=Link\nURL=" + write_file("a.song"), "No application"},
                                {"Type=Link\nURL=unknown:thing", "No application"}}) {
    EXPECT_FALSE(run(lines)) << lines;
    EXPECT_THAT(failure(), HasSubstr(message));
  }
}

TEST_F(Launch, ALauncherThatCameFromOutsideRunsOnlyOnceApproved) {
  std::string installed = write_file(kSystemApplications + std::string("vendor/app.desktop"),
                                     "[Desktop Entry]\nExec=app installed\n", 0644);
  std::string downloaded =
      write_file("Downloads/app.desktop", "[Desktop Entry]\nExec=app downloaded\n", 0644);
  // `command` is what the user would be asked to approve. nullopt means that there is nothing to
  // ask, either because the launcher may run as it is or because it holds no command.
  struct Case {
    std::string file;
    std::optional<std::string> command;
  };
  // Execute permission or a place in an applications folder makes the question needless. A
  // symbolic link is judged by its target: one in Downloads to an installed launcher needs no
  // approval, while one in the system folder to a download does.
  for (const Case &row : {
           Case{downloaded, "app downloaded"},
           {write_file("Downloads/own.desktop", "[Desktop Entry]\nExec=app\nX-Varnholt-Env-Exec=app $HOME\n"),
            "app $HOME"},
           {write_file("Downloads/tool.desktop", "[Desktop Entry]\nExec=app\n", 0755), std::nullopt},
           {installed, std::nullopt},
           {write_file(std::string(kUserApplications) + "mine.desktop", "[Desktop Entry]\nExec=app\n"),
            std::nullopt},
           {make_link("Downloads/to-installed.desktop", installed), std::nullopt},
           {make_link(kSystemApplications + std::string("to-download.desktop"), downloaded),
            "app downloaded"},
           {write_file("Downloads/link.desktop", "[Desktop Entry]\nType=Link\nURL=file://" + downloaded),
            std::nullopt},
           // A blank command is none, and the next key is read.
           {write_file("Downloads/blank-own.desktop",
                       "[Desktop Entry]\nExec=app plain\nX-Varnholt-Command-Exec=\n"),
            "app plain"},
           {write_file("Downloads/blank.desktop", "[Desktop Entry]\nExec= \n"), std::nullopt},
           {write_file("Downloads/empty.desktop", "[Desktop Entry]\nName=N\n"), std::nullopt},
           {write_file("Downloads/a.sh", "[Desktop Entry]\nExec=app\n"), std::nullopt},
       })
    EXPECT_EQ(lorvan_vfs_info_get_untrusted_command(info(row.file).get()), row.command) << row.file;

  install("bin/app");
  auto entry = info(downloaded);
  EXPECT_FALSE(lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", out(error)));
  EXPECT_EQ(failure(), "The launcher \"app.desktop\" is not marked executable");
  // This launcher is of Type=Link and so has no command to show. It is refused all the same,
  // though get_untrusted_command() gave nullopt for it above.
  EXPECT_FALSE(
      lorvan_vfs_info_execute(info("Downloads/link.desktop").get(), nullptr, nullptr, "/", out(error)));
  EXPECT_THAT(failure(), HasSubstr("is not marked executable"));
  // Opened as a file, it is left to a caller that can ask; a link, which nobody asks about, refuses it.
  EXPECT_EQ(lorvan_vfs_mime_handler_default_exec(downloaded.c_str(), nullptr, nullptr, out(error)),
            LorvanVfsOpenResult::kUntrustedLauncher);
  EXPECT_FALSE(error);
  EXPECT_FALSE(lorvan_vfs_mime_open_URI(("file://" + downloaded).c_str(), nullptr, out(error)));
  EXPECT_EQ(failure(), "The launcher \"app.desktop\" is not marked executable");
  // The approval holds for the command that the user saw, and for no other.
  for (const char *other : {"app downloaded --and-more", "app"}) {
    EXPECT_FALSE(lorvan_vfs_info_execute_approved(entry, nullptr, nullptr, "/", other, out(error)));
    EXPECT_EQ(failure(), "The launcher \"app.desktop\" has changed since it was shown");
  }
  ASSERT_TRUE(lorvan_vfs_info_execute_approved(entry, nullptr, nullptr, "/", "app downloaded", nullptr));
  EXPECT_EQ(runs(1), Strings{"/|downloaded"});

  // Marking adds execute permission only where there is read permission: 0640 becomes 0750, so
  // others, who cannot read the file, gain nothing.
  chmod(downloaded.c_str(), 0640);
  auto mode = [&] {
    struct stat status {};
    stat(downloaded.c_str(), &status);
    return status.st_mode & ALLPERMS;
  };
  auto shown = lorvan_vfs_info_get_untrusted_launcher(entry);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->command, "app downloaded");
  // The first differs only in the command, the second only in the inode. Either difference must be
  // enough to refuse, and the mode is compared afterwards to show that a refusal changes nothing.
  for (auto other : {LorvanVfsUntrustedLauncher{"app", shown->device, shown->inode},
                     LorvanVfsUntrustedLauncher{shown->command, shown->device, shown->inode + 1}}) {
    EXPECT_FALSE(lorvan_vfs_info_mark_executable(entry, other, out(error)));
    EXPECT_EQ(failure(), "The launcher \"app.desktop\" has changed since it was shown");
  }
  EXPECT_EQ(mode(), 0640u);
  ASSERT_TRUE(lorvan_vfs_info_mark_executable(entry, *shown, nullptr));
  EXPECT_EQ(mode(), 0750u);
  EXPECT_EQ(lorvan_vfs_info_get_untrusted_command(entry), std::nullopt);
  ASSERT_TRUE(lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", nullptr));
  EXPECT_EQ(runs(1), Strings{"/|downloaded"});
}

// Whether the file system can exchange two names at once; the rivals below need it.
static bool can_exchange(const std::string &a, const std::string &b) {
  // The second exchange undoes the first, so each name has its own file again when this returns
  // true.
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 &&
         renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Keeps exchanging the files of two names, also between the checks and the deeds of what a test tries.
class Rival {
 public:
  Rival(const std::string &a, const std::string &b)
      : thread_([this, a, b] {
          // A failed exchange ends the loop, and `ended_` then makes has_exchanged() true. Without
          // it, a test that waits for a number of exchanges would never finish.
          while (!done_ && renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
            ++exchanges_;
          ended_ = true;
        }) {}
  ~Rival() {
    done_ = true;
    thread_.join();
  }

  // Whether it has made `count` exchanges, or can make no more.
  bool has_exchanged(int count) const { return ended_ || exchanges_ >= count; }

 private:
  std::atomic<bool> done_ = false, ended_ = false;
  std::atomic<int> exchanges_ = 0;
  // Declared last because members are initialized in order of declaration: the thread starts at
  // once and uses the atomics above, which must exist by then.
  std::thread thread_;
};

// Used both as the least number of tries and as the number of exchanges to wait for, so a loop
// goes on until the two have really overlapped, even if one side is much faster.
constexpr int kTries = 2000;

// A rival keeps exchanging the launcher with a hidden one of the same command, also between the check and the
// marking. Whatever the timing, only the file that was shown is ever marked.
TEST_F(Launch, MarkingNeverReachesAFileExchangedMeanwhile) {
  // Both files have the same text, so the command cannot tell them apart. Only the device and
  // inode in `launcher` can.
  std::string lines = "[Desktop Entry]\nExec=app downloaded\n";
  std::string shown = write_file("Downloads/app.desktop", lines),
              hidden = write_file("Downloads/.app.desktop", lines);
  if (!can_exchange(shown, hidden))
    GTEST_SKIP() << "The file system cannot exchange two names at once";
  auto entry = info(shown);
  auto launcher = lorvan_vfs_info_get_untrusted_launcher(entry);
  ASSERT_TRUE(launcher);
  int marked = 0;
  {
    Rival rival(shown, hidden);
    for (int i = 0; i < kTries || !rival.has_exchanged(kTries); ++i)
      marked += lorvan_vfs_info_mark_executable(entry, *launcher, nullptr);
  }
  // At least one try must have succeeded, or the check below would pass without any marking. The
  // rival may have stopped with the names either way round, so the file is recognized by its inode
  // and not by its name.
  EXPECT_GT(marked, 0);
  for (const std::string &name : {shown, hidden}) {
    struct stat status {};
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & ALLPERMS, status.st_ino == launcher->inode ? 0755u : 0644u) << name;
  }
}

// A launcher that cannot be read as one runs nothing: neither one that the user may not read, nor one longer
// than any launcher, nor a FIFO that has taken its place, which would block whoever opened it to read.
TEST_F(Launch, ALauncherThatCannotBeReadRunsNothing) {
  // Root reads a file whatever its mode, so mode 0311, which lacks read permission, would have no
  // effect for it.
  become_unprivileged();
  install("bin/app");
  std::string lines = "[Desktop Entry]\nExec=app ran\n";
  // The padding follows a complete entry. A reader that merely stopped at the limit would still
  // find "Exec=app ran" and run it, so an entry that is too long has to be refused as a whole.
  std::string padding(kLargestDesktopEntry, '#');
  for (auto [mode, contents] :
       {std::pair{0311, lines}, {0755, lines + padding + "\n"}, {0755, std::string()}}) {
    // A valid launcher is there when its info is taken, and only then is it changed or replaced.
    // Empty contents stand for the FIFO.
    std::string file = write_file("d/app.desktop", lines, 0755);
    auto entry = info(file);
    if (contents.empty()) {
      unlink(file.c_str());
      mkfifo(file.c_str(), 0644);
    } else {
      write_file("d/app.desktop", contents, mode);
      chmod(file.c_str(), mode);
    }
    EXPECT_FALSE(lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", out(error))) << mode;
    EXPECT_EQ(failure(), "Failed to parse file");
    EXPECT_EQ(lorvan_vfs_info_get_untrusted_command(entry), std::nullopt);
    unlink(file.c_str());
  }
  EXPECT_FALSE(exists("log"));
}

// A trusted launcher is listed, then another is put in its place under its name before it runs: the reading
// that is to run is judged as the listing judges, and one that shows a document's name runs nothing, also
// once approved, nor is asked about; one that shows an ordinary name runs as the listed one would.
TEST_F(Launch, ALauncherPutInPlaceOfTheListedOneRunsOnlyIfItDoesNotPose) {
  install("bin/app");
  struct Case {
    std::string lines;
    mode_t mode;
    bool runs;
  };
  // The second name ends in a Cyrillic letter that looks like the "p" of "pdf", so comparing plain
  // bytes would miss it. "Node.js" also has a dot and an ending, but must not count as a document.
  for (const Case &row : {
           Case{"Name=invoice.pdf\nExec=app swapped", 0755, false},
           {"Name=report.\u0440df\nExec=app swapped", 0755, false},
           {"Type=Link\nName=invoice.pdf\nURL=file:///", 0755, false},
           {"Name=invoice.pdf\nExec=app swapped", 0644, false},
           {"Exec=app swapped", 0755, true},
           {"Name=Node.js\nExec=app swapped", 0755, true},
       }) {
    SCOPED_TRACE(row.lines);
    std::string listed =
        write_file("d/notes.desktop", "[Desktop Entry]\nName=Notes Tool\nExec=app listed\n", 0755);
    auto entry = info(listed);
    ASSERT_STREQ(entry->display_name, "Notes Tool");
    std::string other = write_file("d/.other", "[Desktop Entry]\n" + row.lines + "\n", row.mode);
    // The rename puts the other file under the listed name in one step, while `entry` still holds
    // the name and the facts of the first.
    ASSERT_EQ(rename(other.c_str(), listed.c_str()), 0);
    if (row.runs) {
      EXPECT_TRUE(lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", out(error))) << failure();
      EXPECT_EQ(runs(1), Strings{"/|swapped"});
      continue;
    }
    EXPECT_EQ(lorvan_vfs_info_get_untrusted_command(entry), std::nullopt);
    // The null pointer stands for a plain run. The other value is exactly the command in the file,
    // so the refusal cannot come from an approval that does not match.
    for (const char *approved : {static_cast<const char *>(nullptr), "app swapped"}) {
      bool ran = approved
                     ? lorvan_vfs_info_execute_approved(entry, nullptr, nullptr, "/", approved, out(error))
                     : lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", out(error));
      EXPECT_FALSE(ran);
      EXPECT_TRUE(lorvan_vfs_info_error_is_posing(error.get()));
      EXPECT_EQ(failure(), "The launcher \"notes.desktop\" shows the name of a document");
    }
    // The result is kFailed and not kUntrustedLauncher, since the latter would lead the caller to
    // ask the user about it.
    EXPECT_EQ(lorvan_vfs_mime_handler_default_exec(listed.c_str(), entry, nullptr, out(error)),
              LorvanVfsOpenResult::kFailed);
    EXPECT_TRUE(lorvan_vfs_info_error_is_posing(error.get()));
    error.reset();
  }
  EXPECT_FALSE(exists("log"));
}

// Each of these runs the downloaded launcher `entry` many times without asking, while something changes it;
// then, once it is marked executable, once more. Only that last run may have run it.
class LaunchMeanwhile : public Launch {
 protected:
  LaunchMeanwhile() {
    become_unprivileged();
    install("bin/app");
  }

  // Marks the launcher and runs it once more. runs() returns every line in the log, so an earlier
  // run would add a second "/|unasked" and fail the comparison. Whatever changes the file must
  // have stopped before this is called.
  void expect_only_the_last_run(LorvanVfsInfo *entry) {
    // Whatever ran has written its line by the time a run started now has.
    chmod(downloaded.c_str(), 0755);
    ASSERT_TRUE(lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", nullptr));
    EXPECT_EQ(runs(1), Strings{"/|unasked"});
  }

  // Initialized before the body of the constructor, so the file is written while the process still
  // has its privileges.
  std::string downloaded = write_file("Downloads/app.desktop", "[Desktop Entry]\nExec=app unasked\n");
};

// A rival keeps exchanging the launcher with a FIFO, which blocks whoever opens it to read: neither showing
// the launcher nor running it.
TEST_F(LaunchMeanwhile, ALauncherExchangedWithAFifoNeitherBlocksNorRunsUnasked) {
  std::string pipe = home_path("Downloads/.pipe");
  mkfifo(pipe.c_str(), 0644);
  if (!can_exchange(downloaded, pipe))
    GTEST_SKIP() << "The file system cannot exchange two names at once";
  auto entry = info(downloaded);
  {
    Rival rival(downloaded, pipe);
    for (int i = 0; i < kTries || !rival.has_exchanged(kTries); ++i) {
      // The result is ignored, as a refusal is right whichever file is found. What counts is that
      // both calls return at all.
      lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", nullptr);
      info(downloaded);
    }
  }
  // The rival may have stopped with the FIFO under the launcher's name. It is put back first, as
  // the last run needs the launcher there; stat() does not open the FIFO and so cannot block.
  if (struct stat status{}; stat(downloaded.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
    renameat2(AT_FDCWD, downloaded.c_str(), AT_FDCWD, pipe.c_str(), RENAME_EXCHANGE);
  expect_only_the_last_run(entry);
}

// Another makes the launcher unreadable and readable again.
TEST_F(LaunchMeanwhile, ALauncherUnreadableForAMomentNeverRunsUnasked) {
  auto entry = info(downloaded);
  std::atomic<bool> done = false;
  std::thread flipper([&] {
    for (int i = 0; !done; ++i)
      chmod(downloaded.c_str(), i % 2 ? 0644 : 0);
  });
  for (int i = 0; i < kTries; ++i)
    lorvan_vfs_info_execute(entry, nullptr, nullptr, "/", nullptr);
  done = true;
  // The thread has to end before the launcher is marked, or its next chmod would take the execute
  // permission away again.
  flipper.join();
  expect_only_the_last_run(entry);
}

TEST_F(Launch, AnApplicationRunsOnceOrOncePerFile) {
  install("bin/app");
  auto files = paths({write_file("a/1"), write_file("b/2")});
  // %F takes all files in one run, in the folder of the first. %f takes one, so there are two
  // runs, each in the folder of its own file.
  for (auto [command, expected] :
       {std::pair{"app %F", Strings{"~/a|~/a/1|~/b/2"}}, {"app %f", Strings{"~/a|~/a/1", "~/b|~/b/2"}}}) {
    std::string entry = write_file("a.desktop", strprintf("[Desktop Entry]\nName=A\nExec=%s\n", command));
    auto application = lorvan_vfs_mime_application_new_from_file(entry.c_str(), "a.desktop");
    EXPECT_TRUE(lorvan_vfs_mime_handler_exec(LORVAN_VFS_MIME_HANDLER(application), nullptr, files, nullptr));
    EXPECT_EQ(runs(expected.size()), expected);
  }
}

TEST_F(Launch, AFileOpensWithItsDefaultApplication) {
  std::string file = write_file("d/a.note");
  EXPECT_EQ(lorvan_vfs_mime_handler_default_exec(file.c_str(), nullptr, nullptr, nullptr),
            LorvanVfsOpenResult::kNoApplication);
  LorvanVfsMimeInfo *type = info(file)->mime_info;
  // The command is a bare path without a field code, and the file is still passed as its argument.
  auto application = lorvan_vfs_mime_database_add_application(_lorvan_vfs_mime_database, type, "App",
                                                              install("bin/app").c_str(), nullptr);
  lorvan_vfs_mime_database_set_default_application(_lorvan_vfs_mime_database, type, application, nullptr);
  EXPECT_TRUE(lorvan_vfs_mime_open_URI(("file://" + file).c_str(), nullptr));
  EXPECT_EQ(runs(1), Strings{"~/d|~/d/a.note"});
}

TEST_F(Launch, AUriOpensWithThePreferredProgram) {
  // A program started for a web or mail address gets no folder of its own and inherits this one,
  // which makes the "/" in the log predictable.
  ASSERT_EQ(chdir("/"), 0);
  for (const char *program : {"bin/sensible-browser", "bin/x-terminal-emulator", "bin/mutt", "opt/fetch"})
    install(program);
  // Nothing is installed at opt/fetch-browser, yet the ftp row expects opt/fetch to run, in its
  // own folder. mutt needs a terminal, so the line logged for it comes from the terminal script,
  // which records the command without running it.
  write_file(".config/vusk4/helpers.rc", "MailReader=mutt\nftp=" + home_path("opt/fetch-browser") + "\n");
  for (auto [uri, run] : {std::pair{"https://host/a?b", "/|https://host/a?b"},
                          {"ftp://host", "~/opt|ftp://host"},
                          {"mailto:me@host", "/|-e|~/bin/mutt|--|me@host"}}) {
    EXPECT_TRUE(lorvan_vfs_mime_open_URI(uri, nullptr)) << uri;
    EXPECT_EQ(runs(1), Strings{run});
  }
}

TEST_F(Launch, AProgramGetsTheScreensDisplayAndNoStartupId) {
  open_display();
  Strings environment = {"DISPLAY=:99999", "DESKTOP_STARTUP_ID=1", "KEPT=yes"};
  // The shell writes the log itself, by a relative name, so this also depends on the program
  // starting in the home folder. An empty place between the commas shows that the startup id is
  // gone.
  Strings argv = {"/bin/sh", "-c", "echo $DISPLAY,$DESKTOP_STARTUP_ID,$KEPT >log"};
  GdkScreen *screen = gdk_screen_get_default();
  ASSERT_TRUE(
      lorvan_vfs_exec_on_screen(screen, home_path().c_str(), argv, &environment, G_SPAWN_DEFAULT, nullptr));
  EXPECT_EQ(runs(1), Strings{take_string(gdk_screen_make_display_name(screen)) + ",,yes"});
}

TEST_F(Launch, AFailedCommandsComplaintIsTheError) {
  EXPECT_TRUE(lorvan_vfs_exec_sync("true", nullptr));
  // The space in front and the dots and line end behind are trimmed from what the command wrote to
  // its error output: " No luck..." becomes "No luck". A command that fails silently gets a
  // general message.
  EXPECT_FALSE(lorvan_vfs_exec_sync("sh -c 'echo \" %s\" >&2; exit 1'", out(error), "No luck..."));
  EXPECT_EQ(failure(), "No luck");
  EXPECT_FALSE(lorvan_vfs_exec_sync("false", out(error)));
  EXPECT_EQ(failure(), "Unknown error");
}

TEST(Mailto, EveryAttachmentArrivesAndNoAddressIsAnOption) {
  const char *two = "mailto:me?attach=file:///a%20b&subject=x&attach=file:///c,d";
  // Each program has its own form: some take decoded paths, others URIs. In the Thunderbird rows a
  // comma separates attachments and a quote encloses a value, so inside them these become %2C and
  // %27. An address or path that starts with a dash is kept from being read as an option by "--",
  // "./" or "mailto:" in front of it.
  for (auto [program, uri, arguments] : {
           std::tuple{"sylpheed", two, "--attach|/a b|--attach|/c,d|--compose|me"},
           {"mutt", two, "-a|/a b|-a|/c,d|--|me"},
           {"kmail", two, "--attach|file:///a%20b|--attach|file:///c,d|--composer|me"},
           {"claws-mail", two, "--compose|me?attach=file:///a%20b&attach=file:///c,d"},
           {"thunderbird", two, "-compose|to=me,attachment='file:///a%20b,file:///c%2Cd'"},
           {"thunderbird", "mailto:me',body=x", "-compose|to='me%27,body=x',attachment="},
           {"balsa", "mailto:--help?attach=-x", "--attach|./-x|--compose|mailto:--help"},
       })
    EXPECT_EQ(join(*lorvan_vfs_mailto_arguments(program, uri), "|"), arguments);
}
