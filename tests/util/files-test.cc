/*
 * Runs the lookup, folder, locale and variable helpers on real files and environment variables.
 * Files are written and inspected by relative name but expected under home_path(), so the tests
 * need the home folder as working directory.
 */
#include <sys/stat.h>

#include "tests/support/test.h"
#include "util/vusk-environment.h"
#include "util/vusk-files.h"
#include "util/vusk-i18n.h"
#include "util/vusk-resource.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

static mode_t mode_of(const char *name) {
  // Zeroed, so that a failed stat gives mode 0, which no expectation here accepts.
  struct stat status {};
  stat(name, &status);
  return status.st_mode & ALLPERMS;
}

TEST(Resources, SearchListsAreCleanedUp) {
  // Four entries leave two folders: trailing slashes go, the relative entry is dropped, and the
  // last repeats the first.
  g_setenv("XDG_DATA_DIRS", "/opt/share//:relative:/usr/share/:/opt/share", TRUE);
  // Empty counts as unset, hence ~/.config below.
  g_setenv("XDG_CONFIG_HOME", "", TRUE);
  EXPECT_THAT(vusk_resource_dirs(VUSK_RESOURCE_DATA),
              ElementsAre(home_path(".local/share"), "/opt/share", "/usr/share"));
  EXPECT_THAT(vusk_resource_dirs(VUSK_RESOURCE_CONFIG),
              ElementsAre(home_path(".config"), "/etc/xdg", "/etc/vusk4"));
  EXPECT_THAT(vusk_resource_dirs(VUSK_RESOURCE_THEMES),
              ElementsAre(home_path(".themes"), home_path(".local/share/themes"), "/opt/share/themes",
                          "/usr/share/themes"));
}

TEST(Resources, LookupsTellFilesFromFolders) {
  vusk_resource_push_path(VUSK_RESOURCE_CACHE, home_path("more").c_str());
  for (const char *name : {".cache/a1/x", ".cache/a2/x/y", ".cache/a\xff", "more/a1/x", "more/b/x"})
    write_file(name);

  EXPECT_EQ(vusk_resource_lookup(VUSK_RESOURCE_CACHE, "a2/x/"), home_path(".cache/a2/x/"));
  // Here x is a folder, and only a name with a trailing slash asks for one.
  EXPECT_FALSE(vusk_resource_lookup(VUSK_RESOURCE_CACHE, "a2/x"));
  EXPECT_THAT(vusk_resource_lookup_all(VUSK_RESOURCE_CACHE, "a1/x"),
              ElementsAre(home_path(".cache/a1/x"), home_path("more/a1/x")));
  // With true, a1/x is given once though both roots have it; a2/x is a folder and stays out. With
  // false, as below, a1/ comes once per root.
  EXPECT_THAT(vusk_resource_match(VUSK_RESOURCE_CACHE, "*/x", true), ElementsAre("a1/x", "b/x"));
  EXPECT_THAT(vusk_resource_match(VUSK_RESOURCE_CACHE, "a?/", false),
              UnorderedElementsAre("a1/", "a2/", "a1/"));
}

TEST(Resources, ASaveLocationGetsAPrivateFolder) {
  EXPECT_EQ(vusk_resource_save_location(VUSK_RESOURCE_CONFIG, "App/rc", true), home_path(".config/App/rc"));
  EXPECT_EQ(mode_of(".config/App"), 0700u);
  // A plain file where the folder would have to be makes the call fail.
  write_file(".config/blocked");
  EXPECT_FALSE(vusk_resource_save_location(VUSK_RESOURCE_CONFIG, "blocked/rc", true));
}

TEST(Directories, AreMadeWithUsableParents) {
  become_unprivileged();
  // This mask would cut a parent's 0700 to 0500, and nothing could then be made inside it; the
  // parent must get 0700 regardless, while the last folder gets the 0400 asked for.
  umask(0277);
  EXPECT_TRUE(vusk_mkdirhier("a//b/c/", 0400, nullptr));
  EXPECT_EQ(mode_of("a/b"), 0700u);
  EXPECT_EQ(mode_of("a/b/c"), 0400u);

  write_file("file");
  for (const char *path : {"file", "file/below"}) {
    Owned<GError> error;
    EXPECT_FALSE(vusk_mkdirhier(path, 0700, out(error)));
    EXPECT_TRUE(g_error_matches(error.get(), G_FILE_ERROR, G_FILE_ERROR_NOTDIR)) << path;
  }
}

TEST(Locales, MatchByTheirParts) {
  // An exact match gives 50, otherwise one point counts for each leading part offered; a differing
  // territory, as in de_AT, spoils the match.
  for (auto [offered, score] : {std::pair{"de_DE.UTF-8@euro", 50},
                                {"de_DE.UTF-8", 3},
                                {"de_DE", 2},
                                {"de", 1},
                                {"d", 0},
                                {"de_AT", 0}})
    EXPECT_EQ(vusk_locale_match("de_DE.UTF-8@euro", offered), score) << offered;
}

TEST(Locales, FindLocalizedFiles) {
  write_file("page.C");
  write_file("C/page");
  EXPECT_EQ(vusk_get_file_localized("./page"), "./page.C");
  EXPECT_EQ(vusk_get_file_localized("page"), "page");
  // page.C exists but is no folder, so the name comes back unchanged.
  EXPECT_EQ(vusk_get_dir_localized("./page"), "./page");

  char buffer[32];
  EXPECT_STREQ(vusk_get_path_localized(buffer, sizeof buffer, "%L/%F:%l/%F", "page", G_FILE_TEST_EXISTS),
               "C/page");
  // "C/page" needs seven bytes with its terminator.
  EXPECT_FALSE(vusk_get_path_localized(buffer, 4, "%l/%F", "page", G_FILE_TEST_EXISTS));
}

TEST(Environment, VariablesAreExpanded) {
  vusk_put_env("OUTER=process");
  const char *envp[] = {"INNER=given", nullptr};
  // The given list and the process environment both supply values; an unknown variable stays as
  // written, and a lone $ vanishes.
  for (auto [text, expanded] : std::initializer_list<std::pair<const char *, std::string>>{
           {"~/a~", home_path("a~")},
           {"~root/a", "/root/a"},
           {"~nosuchuser/a", "/a"},
           {"$INNER-$OUTER_$UNSET", "given-process_$UNSET"},
           {"a$ b$", "a b"}})
    EXPECT_EQ(vusk_expand_variables(text, envp), expanded);
}
