/*
 * Exercises the settings-file API end to end: tests put text on disk, open it as an rc handle, and
 * compare either the values read or the bytes written back. A handle carries a current group,
 * which reads and writes use until another is selected, and unsaved changes, which reach the disk
 * on a flush or when the owning pointer lets go of it. Checks on a file's contents therefore come
 * after the handle is gone.
 */
#include <sys/stat.h>

#include <clocale>

#include "tests/support/test.h"
#include "util/vusk-rc.h"

using testing::ElementsAre;

static Owned<VuskRc> parse(std::string_view text, bool readonly = true) {
  return vusk_rc_open_file(write_file("settings", text).c_str(), readonly);
}

// The fallback "none" tells a missing key from an empty value: "k=" gives "", while "k" without a
// sign gives "none". An unclosed "[open" starts no group, so the key after it is still found.
TEST(Rc, ReadsValues) {
  // Longer than a typical line buffer; a reader that split the line could take the trailing
  // "k=cut" for an entry of its own.
  std::string long_value(20000, 'x');
  for (auto [line, value] : std::initializer_list<std::pair<std::string, std::string>>{
           {"k=v", "v"},
           {" \tk  =  a = b \r\n", "a = b"},
           {"k=", ""},
           {"k=\\ padded\\ \n", " padded "},
           {"k=a\\n\\t\\r\\\\n", "a\n\t\r\\n"},
           {"k=\\q\\", "\\q\\"},
           {"k=a\\\r\n", "a\\"},
           {"k=1\nk=2", "2"},
           {"#k=v", "none"},
           {"k", "none"},
           {"k[]=v", "none"},
           {"[open\nk=v", "v"},
           {"[group]\nk=v", "none"},
           {"k=" + long_value + "k=cut", long_value + "k=cut"}})
    EXPECT_EQ(vusk_rc_read_entry(parse(line).get(), "k", "none"), value) << line.substr(0, 40);
}

TEST(Rc, ReadsTypedValues) {
  // 4294967296 is 2^32, which does not fit an int, so the default 7 comes back instead of a
  // wrapped 0. A word without digits gives 0, not the default.
  auto rc = parse("on=YES\noff=1\nnumber=-12 apples\nword=x\nhuge=4294967296\nlist=a,,b\n");
  EXPECT_TRUE(vusk_rc_read_bool_entry(rc.get(), "on", false));
  EXPECT_FALSE(vusk_rc_read_bool_entry(rc.get(), "off", true));
  for (auto [key, number] : {std::pair{"number", -12}, {"word", 0}, {"huge", 7}, {"missing", 7}})
    EXPECT_EQ(vusk_rc_read_int_entry(rc.get(), key, 7), number) << key;
  EXPECT_THAT(*vusk_rc_read_list_entry(rc.get(), "list"), ElementsAre("a", "", "b"));
  EXPECT_FALSE(vusk_rc_read_list_entry(rc.get(), "missing"));
}

TEST(Rc, PrefersTheClosestTranslation) {
  // A plain value after a translated one does not replace it, but a later equal translation does:
  // "early" gives way to "language". The less exact j[C] does not displace j[C.UTF-8], though it
  // comes later.
  const char *text =
      "k[C]=early\nk=plain\nk[fr]=other\nk[C]=language\nj=plain\nj[C.UTF-8]=exact\nj[C]=language\n";
  auto rc = parse(text);
  EXPECT_STREQ(vusk_rc_read_entry(rc.get(), "k"), "language");
  EXPECT_STREQ(vusk_rc_read_entry(rc.get(), "j"), "exact");
  EXPECT_STREQ(vusk_rc_read_entry_untranslated(rc.get(), "j"), "plain");
  setlocale(LC_MESSAGES, "C");
  EXPECT_STREQ(vusk_rc_read_entry(parse(text).get(), "k"), "plain");
}

TEST(Rc, WritesGroupsInOrderWithEveryTranslation) {
  // The two [a] sections are merged at the place of the first, and the translations come out
  // sorted, de before fr.
  auto rc = parse("top=1\n[a]\nk=1\nk[fr]=un\nk[de]=eins\n[b]\ngone=1\n[c]\nx=1\n[a]\nj=2\n", false);
  vusk_rc_set_group(rc.get(), "never written to");
  EXPECT_FALSE(vusk_rc_is_dirty(rc.get()));
  vusk_rc_delete_group(rc.get(), "b");
  vusk_rc_set_group(rc.get(), "a");
  // Held across the write to show that a string already handed out outlives its replacement.
  const char *earlier = vusk_rc_read_entry(rc.get(), "k");
  vusk_rc_write_entry(rc.get(), "k", "  a b ");
  EXPECT_STREQ(earlier, "1");
  rc.reset();
  EXPECT_EQ(read_file("settings"), "top=1\n\n[a]\nk=\\ \\ a b\\ \nk[de]=eins\nk[fr]=un\nj=2\n\n[c]\nx=1\n\n");
}

TEST(Rc, ValuesSurviveARoundTrip) {
  for (std::string value :
       Strings{"", " ", " \t a\\ \n", "ends\\", "\\n", "[x]=y\r", std::string(9000, '\n')}) {
    // The temporary handle dies at the end of this statement, which saves the file before the next
    // line opens it.
    vusk_rc_write_entry(parse("", false).get(), "k", value.c_str());
    EXPECT_EQ(vusk_rc_read_entry(vusk_rc_open_file("settings", true).get(), "k", "none"), value);
  }
}

TEST(Rc, AMissingFileIsMadeOnlyByAWrite) {
  EXPECT_FALSE(vusk_rc_open_file("missing", true));
  EXPECT_TRUE(vusk_rc_open_file("missing", false));
  EXPECT_FALSE(exists("missing"));
}

TEST(Rc, AFullDiskKeepsTheOldFileAndTheChanges) {
  auto rc = parse("k=old\n", false);
  vusk_rc_write_entry(rc.get(), "k", "something longer");
  {
    ExpectedLog failure("libvusk4util: Unable to write to file");
    // The new text takes 20 bytes, so the write fails partway. The limit ends with this block,
    // letting the later reset save successfully.
    FileSizeLimit full(8);
    vusk_rc_flush(rc.get());
  }
  EXPECT_THAT(list_folder(""), ElementsAre("settings"));
  EXPECT_EQ(read_file("settings"), "k=old\n");
  EXPECT_TRUE(vusk_rc_is_dirty(rc.get()));
  rc.reset();
  EXPECT_EQ(read_file("settings"), "k=something longer\n\n");
}

TEST(Rc, SavingKeepsALinkAndTheMode) {
  // 255 bytes is the usual limit for a file name on Linux, so a temporary name made by adding a
  // suffix to it would be refused.
  std::string longest_name = "dotfiles/" + std::string(255, 'n');
  write_file(longest_name, "", 0750);
  vusk_rc_write_int_entry(vusk_rc_open_file(make_link("link", longest_name).c_str(), false).get(), "k", 1);
  EXPECT_EQ(read_file(longest_name), "k=1\n\n");
  struct stat status;
  ASSERT_EQ(stat("link", &status), 0);
  EXPECT_EQ(status.st_mode & ALLPERMS, 0750u);
}

TEST(Rc, TheUsersFileLiesOverTheSystemsKeyByKey) {
  g_setenv("XDG_CONFIG_DIRS", (home_path("first") + ":" + home_path("second")).c_str(), TRUE);
  write_file("first/App/rc", "[g]\na=first\n");
  write_file("second/App/rc", "[g]\na=second\nb=second\n[h]\n");

  auto rc = vusk_rc_open_config(VUSK_RESOURCE_CONFIG, "App/rc", false);
  EXPECT_THAT(vusk_rc_get_groups(rc.get()), ElementsAre("[NULL]", "g", "h"));
  EXPECT_FALSE(vusk_rc_get_entries(rc.get(), "missing"));
  vusk_rc_set_group(rc.get(), "g");
  vusk_rc_write_entry(rc.get(), "a", "mine");
  vusk_rc_write_entry(rc.get(), "b", "mine");
  // Removes only the user's value, which uncovers the one from the first system folder.
  vusk_rc_delete_entry(rc.get(), "a");
  EXPECT_STREQ(vusk_rc_read_entry(rc.get(), "a"), "first");
  EXPECT_STREQ(vusk_rc_read_entry(rc.get(), "b"), "mine");
  EXPECT_THAT(*vusk_rc_get_entries(rc.get(), "g"), ElementsAre("b", "a"));
  rc.reset();

  vusk_rc_write_entry(vusk_rc_open_config(VUSK_RESOURCE_CONFIG, "App/rc", true).get(), "ignored", "1");
  // System entries are not copied into the user's file, and the write through the read-only handle
  // leaves no trace.
  EXPECT_EQ(read_file(".config/App/rc"), "[g]\nb=mine\n\n");
}
