/*
 * Asks the default MIME database for types by name and by file, and checks the parents,
 * descriptions and icons it gives them. A file's type comes from its name first, then from the
 * user.mime_type attribute, then from its contents, and as a last resort from its extension. The
 * first query starts the database, so a test that brings its own globs files writes them before
 * it.
 */
#include <sys/stat.h>
#include <sys/xattr.h>

#include <thread>

#include "tests/support/display.h"
#include "tests/vfs/mime/mime-fixture.h"

using namespace std::literals;

class MimeDatabase : public MimeFixture {
 protected:
  static std::string name_of(const Ref<LorvanVfsMimeInfo> &info) {
    return lorvan_vfs_mime_info_get_name(info);
  }

  std::string by_name(const char *name) {
    return name_of(lorvan_vfs_mime_database_get_info_for_name(database(), name));
  }

  std::string by_file(const std::string &path, bool quick = false) {
    return name_of(lorvan_vfs_mime_database_get_info_for_file_po(database(), path.c_str(), nullptr, quick));
  }

  Strings parents(const char *name) {
    Strings names;
    for (LorvanVfsMimeInfo *info : lorvan_vfs_mime_database_get_infos_for_info(database(), type(name)))
      names.push_back(lorvan_vfs_mime_info_get_name(info));
    return names;
  }
};

TEST_F(MimeDatabase, TellsTypesByName) {
  // The longest known suffix wins, so a.b.tar.gz is a compressed tar and not gzip, and a whole
  // name such as pom.xml beats *.xml. The exact spelling is tried before case is ignored: main.C
  // is C++, yet PHOTO.JPG is still a JPEG. A bare "txt" does not count as an extension.
  for (auto [name, expected] : {std::pair{"index.html", "text/html"},
                                {"song.ogg", "audio/ogg"},
                                {"disc.iso", "application/x-cd-image"},
                                {"a.b.tar.gz", "application/x-compressed-tar"},
                                {"PHOTO.JPG", "image/jpeg"},
                                {"main.c", "text/x-csrc"},
                                {"main.C", "text/x-c++src"},
                                {"pom.xml", "text/x-maven+xml"},
                                {"notes.txt~", "application/x-trash"},
                                {"libz.so.1", "application/x-sharedlib"},
                                {"Makefile", "text/x-makefile"},
                                {"Makefile.am", "text/x-makefile"},
                                {"README", "text/x-readme"},
                                {"ReadMe.1st", "text/x-readme"},
                                {"COPYING", "text/x-copying"},
                                {"INSTALL", "text/x-install"},
                                {"001.vdr", "video/mpeg"},
                                {"txt", "application/octet-stream"},
                                {"dot.", "application/octet-stream"}})
    EXPECT_EQ(by_name(name), expected) << name;
}

TEST_F(MimeDatabase, ReadsAFileOnlyWhenItsNameDoesNotTell) {
  struct Case {
    const char *name;
    // A view keeps the length, so contents with null bytes are written whole.
    std::string_view contents;
    mode_t mode;
    const char *expected;
  };
  // In fake.txt the name beats the contents. Text stays text with the executable bit set. Unknown
  // binary data becomes a program with that bit, and without it a type made from the lower-cased
  // extension or, for LEDGER, from the whole name.
  for (auto [name, contents, mode, expected] :
       std::initializer_list<Case>{{"fake.txt", "%PDF-1.4\n", 0644, "text/plain"},
                                   {"paper", "%PDF-1.4\n", 0644, "application/pdf"},
                                   {"picture", "\x89PNG\r\n\x1a\n", 0644, "image/png"},
                                   {"photo", "\xff\xd8\xff\xe0", 0644, "image/jpeg"},
                                   {"script", "#!/bin/sh\nls\n", 0755, "application/x-shellscript"},
                                   {"page", "<!DOCTYPE html>\n<html>", 0644, "text/html"},
                                   {"empty", "", 0755, "text/plain"},
                                   {"prose", "Grüße\n", 0755, "text/plain"},
                                   {"program", "q\0\1\2"sv, 0755, "application/x-executable"},
                                   {"LEDGER", "q\0\1\2"sv, 0644, "application/x-extension-ledger"},
                                   {"data.QÜX", "q\0\1\2"sv, 0644, "application/x-extension-qüx"}})
    EXPECT_EQ(by_file(write_file(name, contents, mode)), expected) << name;

  EXPECT_EQ(by_file("/bin/ls"), "application/x-executable");
  EXPECT_EQ(by_file(home_path("missing.qux")), "application/x-extension-qux");
  // Opening a pipe that has no writer would block the test, so the type must come from the name
  // alone.
  ASSERT_EQ(mkfifo(home_path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(by_file(home_path("pipe")), "application/x-extension-pipe");
}

TEST_F(MimeDatabase, AnAttributeRanksBetweenNameAndContents) {
  // The contents alone would give text/plain. So b shows that an alias is resolved, c that a text
  // which is no type still ends the search, and d that an attribute which is not UTF-8 is passed
  // over.
  for (auto [name, attribute, expected] : {std::tuple{"a.txt", "image/png"sv, "text/plain"},
                                           {"b", "application/x-pdf", "application/pdf"},
                                           {"c", "nonsense", "application/octet-stream"},
                                           {"d", "image/\xff", "text/plain"}}) {
    std::string path = write_file(name, "text");
    if (setxattr(path.c_str(), "user.mime_type", attribute.data(), attribute.size(), 0) != 0)
      GTEST_SKIP() << "no extended attributes here";
    EXPECT_EQ(by_file(path), expected) << name;
  }
}

TEST_F(MimeDatabase, QuickDetectionGoesByTheLastExtension) {
  // Only .GZ counts here, where the full lookup would take .TAR.GZ. The paper below stays unknown
  // because its contents are not read.
  EXPECT_EQ(by_file("/a.TAR.GZ", true), "application/gzip");
  EXPECT_EQ(by_file(write_file("paper", "%PDF-1.4\n"), true), "application/octet-stream");
  // What a whole name has told must not be remembered for its extension.
  EXPECT_EQ(by_file("/meson.build", true), "text/x-meson");
  EXPECT_EQ(by_file("/other.build", true), "application/octet-stream");
}

TEST_F(MimeDatabase, TheUsersTypesComeFirstUnlessOnlyTheirCaseMatches) {
  // Exact spelling decides before the order of folders. BUILD is x/exact-name from the system's
  // file, while Build matches only with case ignored, and then the user's entry comes first.
  write_file(".local/share/mime/globs",
             "x/page:*.html\nx/source:*.c\nx/lower-name:build\nx/lower-glob:notes-*\n");
  write_file("system/mime/globs", "x/exact-name:BUILD\nx/exact-glob:NOTES-*\n");
  EXPECT_EQ(by_name("BUILD"), "x/exact-name");
  EXPECT_EQ(by_name("Build"), "x/lower-name");
  EXPECT_EQ(by_name("NOTES-old"), "x/exact-glob");
  EXPECT_EQ(by_name("Notes-old"), "x/lower-glob");
  // Added after the first lookups, this file must count without a wait. A rule is an offset, a
  // two-byte length and the value. The user's PDF rule wins with priority 50, but the PNG rule, at
  // 10, gives way to the system's.
  write_file(".local/share/mime/magic",
             "MIME-Magic\0\n[50:x/paper]\n>0=\0\5%PDF-\n[10:x/png]\n>1=\0\3PNG\n"sv);
  EXPECT_EQ(by_name("a.html"), "x/page");
  EXPECT_EQ(by_name("a.C"), "text/x-c++src");
  EXPECT_EQ(by_file(write_file("paper", "%PDF-1.4\n")), "x/paper");
  EXPECT_EQ(by_file(write_file("picture", "\x89PNG\r\n\x1a\n")), "image/png");
}

TEST_F(MimeDatabase, ListsDirectParentsOnceEach) {
  EXPECT_EQ(parents("text/x-csrc"), (Strings{"text/x-csrc", "text/plain", "application/octet-stream"}));
  EXPECT_EQ(parents("text/x-new"), (Strings{"text/x-new", "text/plain", "application/octet-stream"}));
  EXPECT_EQ(parents("image/svg+xml"),
            (Strings{"image/svg+xml", "application/xml", "application/octet-stream"}));
  // A name with two slashes is no type and counts as application/octet-stream, listed once.
  EXPECT_EQ(parents("a/b/c"), Strings{"application/octet-stream"});
}

TEST_F(MimeDatabase, GivesAllThreadsTheSameRecords) {
  // Taken before the thread starts, because the fixture's first call sets started_ and starts the
  // layer without a lock.
  LorvanVfsMimeDatabase *shared = database();
  std::vector<Ref<LorvanVfsMimeInfo>> seen[2];
  auto look_up = [shared](auto *records) {
    for (int i = 0; i < 2000; ++i)
      records->push_back(lorvan_vfs_mime_database_get_info(shared, strprintf("x/%d", i).c_str()));
  };
  std::thread other(look_up, &seen[0]);
  look_up(&seen[1]);
  // Each thread fills a list of its own, so joining is enough before the comparison. It compares
  // references, not names: both threads must have been given the same record for x/0 up to x/1999.
  other.join();
  EXPECT_TRUE(seen[0] == seen[1]);
}

TEST_F(MimeDatabase, DescribesKnownAndUnknownTypes) {
  // A type made from an extension is described by that extension, and the other unknown type by
  // its own name.
  for (auto [name, comment] : {std::pair{"image/png", "PNG image"},
                               {"application/x-extension-qux", "qux document"},
                               {"x/unheard-of", "x/unheard-of"}})
    EXPECT_STREQ(lorvan_vfs_mime_info_get_comment(type(name)), comment);
}

TEST_F(MimeDatabase, CommonTypesGetFittingStandardIcons) {
  open_display();
  // The part before the slash does not decide alone: application/sql is shown as text,
  // application/zip as a package and text/x-python as a script.
  for (auto [name, icon] : {std::pair{"inode/directory", "folder"},
                            {"text/plain", "text-x-generic"},
                            {"text/x-csrc", "text-x-generic"},
                            {"text/html", "text-html"},
                            {"image/svg+xml", "image-x-generic"},
                            {"audio/ogg", "audio-x-generic"},
                            {"video/mp4", "video-x-generic"},
                            {"application/zip", "package-x-generic"},
                            {"application/x-compressed-tar", "package-x-generic"},
                            {"application/pdf", "x-office-document"},
                            {"application/vnd.ms-excel", "x-office-spreadsheet"},
                            {"application/x-shellscript", "text-x-script"},
                            {"text/x-python", "text-x-script"},
                            {"text/x-python3", "text-x-script"},
                            {"application/sql", "text-x-generic"},
                            {"application/x-executable", "application-x-executable"},
                            {"x/unheard-of", "application-x-generic"}})
    EXPECT_STREQ(lorvan_vfs_mime_info_lookup_icon_name(type(name), gtk_icon_theme_get_default()), icon)
        << name;
}

TEST_F(MimeDatabase, ChoosesIconsAgainWhenTheThemeChanges) {
  open_display();
  GtkIconTheme *theme = gtk_icon_theme_get_default();
  auto icon = [&] {
    return std::string(lorvan_vfs_mime_info_lookup_icon_name(type("application/pdf"), theme));
  };
  EXPECT_EQ(icon(), "x-office-document");
  // The icon is in place before its folder joins the search path. That change must make the
  // database drop the icon it chose above.
  write_file("icons/hicolor/48x48/mimetypes/gnome-mime-application-pdf.png");
  gtk_icon_theme_append_search_path(theme, home_path("icons").c_str());
  ASSERT_EVENTUALLY(icon() == "gnome-mime-application-pdf");
}
