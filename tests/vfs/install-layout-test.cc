/*
 * These tests set up the install layout from a chosen prefix, or from none, and check the folders
 * derived from it, the variables that children inherit and the order in which resources are found.
 * The later ones write small scripts into such a layout and run commands through it, so that a
 * log, an exit status or a process left behind shows what was started. The layout is kept for the
 * whole process, so a test that depends on a prefix installs it first.
 */
#include <sys/resource.h>

#include "tests/support/test.h"
#include "vfs/extra-resource.h"
#include "vfs/lorvan-vfs-internal-command.h"

// Far more than any of these commands takes.
constexpr int kSecondsAllowed = 60;

static void install_under(const std::string &prefix) {
  g_setenv("VARNHOLT_PREFIX", prefix.c_str(), TRUE);
  extra_resource_init("Varnholt", EXTRA_RESOURCE_INSTALL_BINDIR);
}

TEST(InstallLayout, FollowsThePrefixAndIsExportedToChildren) {
  // The doubled slash collapses, "x/.." cancels out and "./" drops, which leaves /opt/app/. Of the
  // folders below, only the one for configuration lands beside the prefix, in /opt/etc.
  install_under("/opt//x/../app/./");
  const char *report =
      "for d in PREFIX BIN LIB LIBEXEC DATA SYSCONF LOCALE LORVANX; do printenv VARNHOLT_${d}DIR; done";
  // Each printenv ends its value with a newline, so the split leaves an empty string at the end.
  EXPECT_EQ(split(run_program({"sh", "-c", report}).output, "\n"),
            (Strings{"/opt/app/", "/opt/app/bin", "/opt/app/lib", "/opt/app/lib/rpm", "/opt/app/share",
                     "/opt/etc", "/opt/app/share/locale", "/opt/app/lib/varnholtx-1", ""}));
}

TEST(InstallLayout, FollowsTheExecutableWithoutAPrefix) {
  g_unsetenv("VARNHOLT_PREFIX");
  extra_resource_init("elsewhere/Varnholt", EXTRA_RESOURCE_INSTALL_BINDIR);
  EXPECT_EQ(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_DATADIR), build_path("share"));
}

TEST(InstallLayout, AddsNothingUnderUsr) {
  install_under("/usr/");
  EXPECT_EQ(extra_resource_dirs(VUSK_RESOURCE_CONFIG), vusk_resource_dirs(VUSK_RESOURCE_CONFIG));
  EXPECT_STREQ(extra_resource_get_install_dir(EXTRA_RESOURCE_INSTALL_SYSCONFDIR), "/etc");
}

TEST(InstallLayout, RelocatedDataComesBetweenTheUsersAndTheSystems) {
  g_setenv("XDG_DATA_DIRS", make_folder("system").c_str(), TRUE);
  install_under(make_folder("my apps"));
  std::string system = write_file("system/x/a"), relocated = write_file("my apps/share/x/a");
  write_file("my apps/share/x/b");
  // The user's own copy does not exist yet, so the relocated one wins over the system's.
  EXPECT_EQ(extra_resource_lookup(VUSK_RESOURCE_DATA, "x/a"), relocated);

  std::string own = write_file(".local/share/x/a");
  EXPECT_EQ(extra_resource_lookup_all(VUSK_RESOURCE_DATA, "x/a"), (Strings{own, relocated, system}));
  EXPECT_EQ(extra_resource_match(VUSK_RESOURCE_DATA, "x/*", true), (Strings{"x/a", "x/b"}));
}

TEST(InternalCommand, RunsFromTheOwnExecutableWhereverThatIs) {
  install_under(make_folder("it's $here"));
  // The quote, the space and the dollar sign would break a command line that held this path
  // unquoted.
  write_file("it's $here/bin/Varnholt", "#!/bin/sh\necho \"$@\" >~/log\n", 0755);

  EXPECT_TRUE(lorvan_vfs_internal_spawn_sync({"varnholt-sendto-email", "a"}, G_SPAWN_DEFAULT));
  EXPECT_EQ(read_file("log"), "--internal-command varnholt-sendto-email a\n");
  EXPECT_TRUE(lorvan_vfs_run_shell_command("varnholt-vfs-pixbuf-thumbnailer-1 'b'", 0, kSecondsAllowed));
  EXPECT_EQ(read_file("log"), "--internal-command varnholt-vfs-pixbuf-thumbnailer-1 b\n");
  EXPECT_EQ(lorvan_vfs_internal_command_run("varnholt_sendto_email", 0, nullptr), 1000);
}

TEST(InternalCommand, ABareNameComesFromLibexecOrElseTheSearchPath) {
  install_under(make_folder("my apps"));
  // This script exits with 0, so success proves that it ran and not the system's command, which
  // the full path still reaches.
  write_file("my apps/lib/rpm/false", "#!/bin/sh\n", 0755);
  EXPECT_TRUE(lorvan_vfs_run_shell_command("false x", 0, kSecondsAllowed));
  EXPECT_FALSE(lorvan_vfs_run_shell_command("/bin/false x", 0, kSecondsAllowed));

  int niceness = getpriority(PRIO_PROCESS, 0);
  EXPECT_TRUE(lorvan_vfs_run_shell_command("nice >~/log", 5, kSecondsAllowed));
  // Without operands nice prints its own niceness: 5 when the test runs at 0, but 19 when it runs
  // at 17.
  EXPECT_EQ(std::stoi(read_file("log")), std::min(niceness + 5, 19));
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), niceness);
}

// Whether the process has ended, though it may not have been reaped.
static bool has_ended(int pid) {
  Owned<char> contents;
  g_file_get_contents(strprintf("/proc/%d/stat", pid).c_str(), out(contents), nullptr, nullptr);
  std::string stat = contents ? contents.get() : "";
  // The name may itself hold spaces and parentheses, so the last one ends it: in "7 (a) b) Z 1"
  // the state stands two characters further on. A file that cannot be read gives an empty string,
  // which counts as ended.
  size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.substr(name_end + 2, 1) == "Z";
}

TEST(InternalCommand, ACommandThatOverrunsIsKilledWithWhatItStarted) {
  // The shell waits for a sleep in the background. Killing the shell alone would leave that sleep
  // running, so its own process id is checked.
  EXPECT_FALSE(lorvan_vfs_run_shell_command("sleep 600 & echo $! >~/pid; wait", 0, 1));
  int started = std::stoi(read_file("pid"));
  ASSERT_EVENTUALLY(has_ended(started));
  EXPECT_TRUE(lorvan_vfs_run_shell_command("sleep 0.1; exit 0", 0, 60));
}
