/*
 * Desktop entries are written to disk and read back as applications, first one at a time, then as
 * the set that the MIME database ties to a type. The later tests start from four system entries
 * that exist before the database starts, add associations in defaults.list and mimeinfo.cache, and
 * compare desktop ids in order. A list rewritten by hand after the start is waited for, while a
 * change made through the database is checked at once.
 */
#include "tests/vfs/mime/mime-fixture.h"
#include "vfs/extra-resource.h"

using namespace std::literals;
using Application = Ref<LorvanVfsMimeApplication>;

static const std::string kUser = kUserApplications;
static const std::string kSystem = kSystemApplications;

static LorvanVfsMimeHandler *handler(gpointer object) {
  return LORVAN_VFS_MIME_HANDLER(object);
}

static std::string id_of(const Application &application) {
  return application ? lorvan_vfs_mime_application_get_desktop_id(application) : "-";
}

static Application read_entry(const std::string &lines) {
  return lorvan_vfs_mime_application_new_from_file(write_desktop_entry("a.desktop", lines).c_str(),
                                                   "a.desktop");
}

TEST(MimeApplication, FlagsFollowTheKeysAndTheFieldCodes) {
  // The sixth entry below names this program as 50%%fun, since a doubled percent sign in Exec
  // stands for one. The resulting command keeps the raw text.
  write_file("bin/50%fun", "", 0755);
  constexpr unsigned kHidden = 1, kTerminal = 2, kNotify = 4, kMulti = 8, kUris = 16;
  // Without a field code the command gains %f. %F sets kMulti, %u sets kUris and %U both, so the
  // first entry gives 4 + 8 + 16 = 28. X-Varnholt-Env-Exec takes the place of Exec, while a blank
  // X-Varnholt-Command-Exec falls back to it. With TryExec=true the entry is kept although Exec
  // names "gone".
  for (auto [lines, command, flags] :
       {std::tuple{"Exec=true %U\nTerminal=false\nStartupNotify=true", "true %U", kNotify | kMulti | kUris},
        {"Exec=true\nNoDisplay=true\nTerminal=true", "true %f", kHidden | kTerminal},
        {"Exec=gone %U\nX-Varnholt-Env-Exec=true %u", "true %u", kUris},
        {"Exec=gone %F\nTryExec=true", "gone %F", kMulti},
        {"Exec=varnholt-sendto-email %F", "varnholt-sendto-email %F", kMulti},
        {"Exec=${HOME}/bin/50%%fun", "${HOME}/bin/50%%fun %f", 0},
        {"X-Varnholt-Command-Exec= \nExec=true", "true %f", 0}}) {
    auto application = read_entry("Name=A\n"s + lines);
    ASSERT_TRUE(application) << lines;
    EXPECT_STREQ(lorvan_vfs_mime_handler_get_command(handler(application)), command);
    EXPECT_EQ(lorvan_vfs_mime_handler_get_flags(handler(application)), flags) << lines;
  }
}

TEST(MimeApplication, NeedsANameAndAnInstalledProgram) {
  // Each text lacks a usable name or command: the key is missing, empty, blank or not UTF-8. The
  // program in the last TryExec does not make up for the missing command.
  for (const char *lines : {"Name=A", "Exec=true", "Name=\xff\nExec=true", "Name=A\nExec=",
                            "Name=A\nExec= \t ", "Name=A\nX-Varnholt-Env-Exec= \nExec=\nTryExec=true"})
    EXPECT_FALSE(read_entry(lines)) << lines;
  ExpectedLog warning("points to inexistent executable name \"gone\"");
  EXPECT_FALSE(read_entry("Name=A\nExec=true\nTryExec=gone"));
}

TEST(MimeApplication, ReadsTypesIconAndActions) {
  // Actions come in the order of the Actions key, b before a, not in that of their groups. Three
  // are left out: absent has no group, nameless no name and blank no command.
  auto application = read_entry(
      "Name=A\nExec=true "
      "%U\nIcon=viewer.png\nTerminal=true\nStartupNotify=true\nActions=b;absent;nameless;blank;a;\n"
      "MimeType=application/x-test-note;;print/x;x-directory/gnome-default-handler;\n"
      "[Desktop Action a]\nName=Second\nExec=true %F\nIcon=/own.png\n"
      "[Desktop Action b]\nName=First\nExec=true\n"
      "[Desktop Action nameless]\nExec=true\n"
      "[Desktop Action blank]\nName=Blank\nExec= ");
  EXPECT_EQ(copy_strings(lorvan_vfs_mime_application_get_mime_types(application)),
            Strings{"application/x-test-note"});

  Strings actions;
  for (LorvanVfsMimeAction *action : lorvan_vfs_mime_application_get_actions(application)) {
    actions.push_back(strprintf("%s|%s|%s|%u", lorvan_vfs_mime_handler_get_name(handler(action)),
                                lorvan_vfs_mime_handler_get_command(handler(action)),
                                lorvan_vfs_mime_handler_get_icon(handler(action)),
                                lorvan_vfs_mime_handler_get_flags(handler(action))));
  }
  // The action b has no icon and takes the entry's, without .png; an absolute path stays whole.
  // Terminal passes to both actions but StartupNotify does not, so b has 2 and a, with %F, has 2 +
  // 8 = 10. Unlike an entry, an action gains no %f.
  EXPECT_EQ(actions, (Strings{"First|true|viewer|2", "Second|true %F|/own.png|10"}));
}

class MimeAssociations : public MimeFixture {
 protected:
  MimeAssociations() {
    // The slash in the last name turns into a dash in its id, vendor-deep-d.desktop. The commands
    // differ by their argument, because an application that repeats a command is left out, as
    // twin.desktop is below.
    for (std::string name : {"a", "b", "c", "vendor/deep-d"})
      write_desktop_entry(kSystem + name + ".desktop", "Name=App\nExec=true " + name);
  }

  Strings applications(const char *name) {
    Strings ids;
    for (auto *application : lorvan_vfs_mime_database_get_applications(database(), type(name)))
      ids.push_back(id_of(retain(application)));
    return ids;
  }

  std::string default_for(const char *name) {
    return id_of(lorvan_vfs_mime_database_get_default_application(database(), type(name)));
  }

  bool choose(const char *name, const char *id) {
    auto application = lorvan_vfs_mime_application_new_from_desktop_id(id);
    return lorvan_vfs_mime_database_set_default_application(database(), type(name), application, out(error));
  }

  Application add(const char *name, const char *command, const char *mime_type = "application/x-test-note") {
    return lorvan_vfs_mime_database_add_application(database(), type(mime_type), name, command, out(error));
  }

  Owned<GError> error;
};

TEST_F(MimeAssociations, DefaultsComeFirstThenTheTypeThenItsParents) {
  write_desktop_entry(kSystem + "twin.desktop", "Name=Twin\nExec=true b");
  write_desktop_entry(kSystem + "blank.desktop", "Name=Blank\nExec=");
  // The later line for a type counts, so c.desktop is not the note's default. Of the items there,
  // gone.desktop is not installed, blank.desktop has no command and one is empty, which leaves
  // b.desktop.
  write_file(kUser + "defaults.list",
             "[Default Applications]\napplication/x-test-note=c.desktop\n "
             "application/x-test-note=gone.desktop;blank.desktop;;b.desktop ;a.desktop\n"
             "application/x-test-song=blank.desktop\n");
  // No list names x-test-memo. It gets the note's default, then the application listed for
  // x-old-memo, then a.desktop from the note's line here. For x-test-song defaults.list holds
  // nothing usable, so its default comes from this cache.
  write_file(kSystem + "mimeinfo.cache",
             "application/x-test-note=a.desktop;twin.desktop;blank.desktop\napplication/"
             "x-old-memo=vendor-deep-d.desktop\napplication/x-test-song=blank.desktop;c.desktop");
  EXPECT_EQ(applications("application/x-test-memo"),
            (Strings{"b.desktop", "vendor-deep-d.desktop", "a.desktop"}));
  EXPECT_EQ(default_for("application/x-test-memo"), "b.desktop");
  EXPECT_EQ(default_for("application/x-test-song"), "c.desktop");
  EXPECT_EQ(default_for("application/x-test-other"), "-");
}

TEST_F(MimeAssociations, FollowFilesThatAppearAndChange) {
  EXPECT_EQ(default_for("application/x-test-note"), "-");
  write_file(kUser + "defaults.list", "application/x-test-note=a.desktop\n");
  ASSERT_EVENTUALLY(default_for("application/x-test-note") == "a.desktop");

  // Written before the cache, so that once the wait sees b.desktop join the default a.desktop, the
  // new name must show as well.
  write_desktop_entry(kSystem + "a.desktop", "Name=Upgraded\nExec=true");
  write_file(kSystem + "mimeinfo.cache", "application/x-test-note=b.desktop\n");
  ASSERT_EVENTUALLY(applications("application/x-test-note").size() == 2);
  auto application =
      lorvan_vfs_mime_database_get_default_application(database(), type("application/x-test-note"));
  EXPECT_STREQ(lorvan_vfs_mime_handler_get_name(handler(application)), "Upgraded");
}

TEST_F(MimeAssociations, AChoiceGoesIntoTheUsersListOrLeavesItWhole) {
  extra_resource_push_path(VUSK_RESOURCE_DATA, make_folder("opt/share").c_str());
  std::string list = kUser + "defaults.list";
  EXPECT_TRUE(choose("image/png", "c.desktop"));
  EXPECT_EQ(read_file(list), "[Default Applications]\nimage/png=c.desktop\n");

  // The file is shared: what the program does not take for a list of defaults stays as it was, in its place.
  write_file(list,
             "# by hand\n[Default Applications]\nimage/png=a.desktop\nnote=a.desktop\n"
             "application/x-test-note=c.desktop\napplication/x-test-note=a.desktop;b.desktop;  # mine\n\n"
             "[Other]\nKey=b.desktop");
  ASSERT_EVENTUALLY(default_for("image/png") == "a.desktop");
  EXPECT_EQ(default_for("application/octet-stream"), "-");
  EXPECT_TRUE(choose("application/x-test-note", "b.desktop"));
  EXPECT_TRUE(choose("application/octet-stream", "c.desktop"));
  // In the later note line b.desktop moves to the front and loses its second mention; the earlier
  // line and the remark stay. The new type joins the end of its group, above the blank line.
  const std::string chosen =
      "# by hand\n[Default Applications]\nimage/png=a.desktop\nnote=a.desktop\n"
      "application/x-test-note=c.desktop\napplication/x-test-note=b.desktop;a.desktop  # mine\n"
      "application/octet-stream=c.desktop\n\n[Other]\nKey=b.desktop";
  EXPECT_EQ(read_file(list), chosen);
  EXPECT_EQ(default_for("application/x-test-note"), "b.desktop");

  EXPECT_FALSE(choose("x/y\nany=c.desktop", "a.desktop"));
  {
    // The list is longer than 10 bytes, so writing it fails with EFBIG. The old list must survive
    // whole, with no half-written file beside it.
    FileSizeLimit full(10);
    EXPECT_FALSE(choose("application/x-test-note", "c.desktop"));
  }
  EXPECT_STREQ(error->message, g_strerror(EFBIG));
  EXPECT_EQ(read_file(list), chosen);
  EXPECT_EQ(list_folder(kUser), Strings{"defaults.list"});
}

TEST_F(MimeAssociations, OwnCommandsAreAddedAndRemoved) {
  auto first = add("Editor", "true 1");
  EXPECT_EQ(read_file(kUser + "Editor-usercreated.desktop"),
            "[Desktop Entry]\nEncoding=UTF-8\nType=Application\nNoDisplay=true\nName=Editor\nExec=true 1\n"
            "MimeType=application/x-test-note\n");
  EXPECT_EQ(id_of(add("Editor", "true 2")), "Editor-usercreated-1.desktop");
  EXPECT_EQ(applications("application/x-test-note").size(), 2u);

  EXPECT_TRUE(lorvan_vfs_mime_database_remove_application(database(), first, nullptr));
  EXPECT_EQ(applications("application/x-test-note"), Strings{"Editor-usercreated-1.desktop"});
  EXPECT_FALSE(lorvan_vfs_mime_database_remove_application(database(), first, nullptr));

  // This entry lies in the user's own folder but was not made by an add, so removing it is
  // refused.
  std::string foreign = write_desktop_entry(kUser + "mine.desktop", "Name=Mine\nExec=true");
  auto installed = lorvan_vfs_mime_application_new_from_desktop_id("mine.desktop");
  EXPECT_FALSE(lorvan_vfs_mime_database_remove_application(database(), installed, nullptr));
  EXPECT_TRUE(exists(foreign));
}

TEST_F(MimeAssociations, HostileTextStaysInItsKeyAndItsFolder) {
  // The line breaks would start a false Exec line if written raw, and the backslash and t in the
  // command must not come back as a tab.
  auto application = add("../my app;\nExec=false", "true 'a\\tb'", "x/y\nExec=false");
  ASSERT_TRUE(application);
  EXPECT_STREQ(lorvan_vfs_mime_handler_get_command(handler(application)), "true 'a\\tb' %f");
  EXPECT_STREQ(lorvan_vfs_mime_handler_get_name(handler(application)), "../my app;\nExec=false");
  // Slash, blank, semicolon and line break each turn into one underscore, so the leading ../ no
  // longer leads out of the folder.
  EXPECT_EQ(id_of(application), ".._my_app__Exec=false-usercreated.desktop");
  EXPECT_TRUE(exists(kUser + id_of(application)));
}
