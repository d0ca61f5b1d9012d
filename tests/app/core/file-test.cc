/*
 * Checks file objects against the disk while their files are listed, reloaded, renamed, removed or
 * dropped on. A listing gives objects whose facts are not loaded yet, getters such as the size
 * load them on demand, and the cache hands out the same object for a path as long as somebody
 * holds it. So it matters which Ref a test keeps: a held one keeps the loaded facts, a released
 * one lets the next lookup start afresh. The application list at the end does without the fixture
 * and starts and stops the VFS itself.
 */
#include <sys/stat.h>

#include "tests/app/files-fixture.h"
#include "tests/support/applications.h"
#include "tests/support/display.h"
#include "util/zov-icon-names.h"
#include "vfs/lorvan-vfs-monitor.h"
#include "vfs/thumbnails/lorvan-vfs-thumb.h"

using testing::ElementsAre;
using testing::IsEmpty;

class File : public FilesFixture {
 protected:
  // The file as a folder listing leaves it.
  static Ref<LorvanFile> listed(const std::string &name) {
    // The folder has to live until retain() has run: the cache holds no reference, so without the
    // folder the file could be gone by then.
    auto parent = folder(take_string(g_path_get_dirname(name.c_str())));
    auto result = retain(lorvan_file_cache_lookup(path(name).get()));
    EXPECT_FALSE(lorvan_file_has_status(result)) << name;
    return result;
  }

  static void feed(LorvanVfsMonitorEvent event, const std::string &name) {
    lorvan_vfs_monitor_feed(lorvan_vfs_monitor_get_default().get(), event, path(name).get());
  }
};

TEST_F(File, IsOneObjectPerPathWhileHeld) {
  std::string name = write_file("a b");
  auto first = file("a b");
  EXPECT_EQ(
      lorvan_file_get_for_uri(take_string(g_filename_to_uri(name.c_str(), nullptr, nullptr)).c_str(), nullptr)
          .get(),
      first.get());
  EXPECT_EQ(lorvan_file_get_parent(first, nullptr).get(), file("").get());
  first = nullptr;
  EXPECT_FALSE(lorvan_file_cache_lookup(path("a b").get()));

  Owned<GError> error;
  EXPECT_FALSE(lorvan_file_get_parent(file("/").get(), out(error)));
  EXPECT_STREQ(error->message, "The root folder has no parent");
  EXPECT_FALSE(lorvan_file_get_for_path(path("missing").get(), out(error)));
  EXPECT_EQ(error->code, G_FILE_ERROR_NOENT);
}

TEST_F(File, NeverTellsThePlaceholdersOfAListing) {
  become_unprivileged();
  write_file("d/run.sh", "#!/bin/sh\n", 0644);
  set_time("d/run.sh", 5000);
  // Lists anew for each check. With one object held throughout, the first getter would load the
  // facts and hide a later one that answers from the placeholders.
  auto script = [] { return listed("d/run.sh"); };
  EXPECT_EQ(lorvan_file_get_size(script().get()), 10);
  EXPECT_EQ(lorvan_file_get_date(script().get(), LORVAN_FILE_DATE_MODIFIED), 5000);
  EXPECT_EQ(lorvan_file_get_mode_string(script().get()), "-rw-r--r--");
  EXPECT_TRUE(lorvan_vfs_user_is_me(lorvan_file_get_user(script().get()).get()));
  EXPECT_TRUE(lorvan_file_is_chmodable(script().get()));
  EXPECT_FALSE(lorvan_file_is_executable(script().get()));
  EXPECT_EQ(lorvanx_file_info_get_vfs_info(LORVANX_FILE_INFO(script().get()))->mode, 0644);
  EXPECT_TRUE(lorvanx_file_info_has_mime_type(LORVANX_FILE_INFO(script().get()), "text/plain"));

  // Renaming needs write access to the folder, not to the file. The mode is given back below so
  // that the entries can be removed again.
  chmod(home_path("d").c_str(), 0555);
  EXPECT_FALSE(lorvan_file_is_renameable(script().get()));
  chmod(home_path("d").c_str(), 0755);
}

// The index names ghost.sh but the disk has no such file, so looking it up fails and the getters
// answer with false, null or a text for the unknown instead of placeholder values.
TEST_F(File, OneThatOnlyARawIndexNamesHasNoFacts) {
  write_file("d/this-directory-raw-index", "ghost.sh\n");
  auto ghost = listed("d/ghost.sh");
  EXPECT_FALSE(lorvan_file_is_executable(ghost));
  EXPECT_FALSE(lorvan_file_is_writable(ghost));
  EXPECT_FALSE(lorvan_file_get_user(ghost));
  EXPECT_EQ(lorvan_file_get_size_string(ghost), "Unknown");
  EXPECT_EQ(lorvan_file_get_mode_string(ghost), "----------");
}

TEST_F(File, ABrokenLinkIsLookedAtAgainAfterAPause) {
  make_link("link", "target");
  auto link = file("link");
  EXPECT_FALSE(lorvan_file_is_directory(link));
  make_folder("target");
  // The first answer was taken while the target was missing and is kept until the object turns
  // stale, hence the wait before asking again.
  ASSERT_EVENTUALLY(lorvan_file_is_stale(link));
  EXPECT_TRUE(lorvan_file_is_directory(link));
  EXPECT_TRUE(lorvan_file_is_symlink(link));
}

TEST_F(File, ReloadSeesTheDisk) {
  write_file("d/a", "1");
  auto a = listed("d/a");
  SignalCount changes(a, "changed"), ends(a, "destroy");
  write_file("d/a", "123");
  lorvan_file_set_image_meta_data(a, {.width = 800, .height = 600, .valid = 1});
  lorvan_file_reload(a);
  EXPECT_EQ(lorvan_file_get_info_fast(a)->size, 3);
  EXPECT_FALSE(lorvan_file_get_image_meta_data(a));
  // One signal covers the new size and the dropped image data, which described the old content;
  // setting that data emitted none.
  EXPECT_EQ(changes.count, 1);

  remove_on_disk("d/a");
  lorvan_file_reload(a);
  EXPECT_EQ(ends.count, 1);
}

TEST_F(File, ADestroyedFileMakesWayForItsSuccessor) {
  write_file("a");
  auto old = file("a");
  SignalCount reports(monitor, "file-destroyed"), ends(old, "destroy");
  lorvan_file_destroy(old);
  lorvan_file_destroy(old);
  EXPECT_EQ(reports.count, 1);
  EXPECT_EQ(ends.count, 1);

  auto successor = file("a");
  EXPECT_NE(successor.get(), old.get());
  // The old object no longer owns the cache entry for this path. Neither reloading nor releasing
  // it may touch the successor's entry.
  lorvan_file_reload(old);
  old = nullptr;
  EXPECT_EQ(lorvan_file_cache_lookup(path("a").get()), successor.get());
}

TEST_F(File, RenamingMovesItsEntryAndItsWatch) {
  write_file("old.txt");
  write_file("taken");
  write_file("new.png");
  // Held while its file is removed behind its back: the disk then lets the rename through, but the
  // cache still has an object under the new name, which must be destroyed to make room.
  auto renamed = file("old.txt"), vanished = file("new.png");
  remove_on_disk("new.png");
  lorvan_file_watch(renamed);
  SignalCount renames(renamed, "renamed"), ends(renamed, "destroy"), vanishings(vanished, "destroy");

  EXPECT_FALSE(lorvan_file_rename(renamed, "taken", nullptr));
  ASSERT_TRUE(lorvan_file_rename(renamed, "new.png", nullptr));
  EXPECT_EQ(renames.count, 1);
  EXPECT_EQ(vanishings.count, 1);
  EXPECT_EQ(lorvan_file_cache_lookup(path("new.png").get()), renamed.get());
  EXPECT_FALSE(lorvan_file_cache_lookup(path("old.txt").get()));

  // A deletion of the old name that arrives late must not end the renamed object. The size 5 and
  // the final removal then show that the watch follows the new name.
  feed(LORVAN_VFS_MONITOR_EVENT_DELETED, "old.txt");
  write_file("new.png", "12345");
  ASSERT_EVENTUALLY(lorvan_file_get_size(renamed) == 5);
  EXPECT_EQ(ends.count, 0);
  remove_on_disk("new.png");
  ASSERT_EVENTUALLY(ends.count == 1);
  lorvan_file_unwatch(renamed);
}

TEST_F(File, ABackgroundReloadNeverUndoesWhatCameAfterIt) {
  write_file("d/a", "1");
  // Pairs what happens between loading and finishing with whether the loaded result is still
  // installed: with nothing in between it is, after a newer reload or a rename it is dropped. The
  // rename stands last because it takes d/a away, which a further round would need.
  for (auto [meanwhile, installed] :
       std::initializer_list<std::pair<void (*)(LorvanFile *), bool>>{{[](LorvanFile *) {}, true},
                                                                      {lorvan_file_reload, false},
                                                                      {[](LorvanFile *a) {
                                                                         lorvan_file_rename(a, "b", nullptr);
                                                                         lorvan_file_mark_stale(a);
                                                                       },
                                                                       false}}) {
    auto a = listed("d/a");
    LorvanFileReload reload;
    lorvan_file_reload_prepare(&reload, a);
    lorvan_file_reload_load(&reload);
    meanwhile(a);
    EXPECT_EQ(lorvan_file_reload_finish(&reload, a), installed);
    EXPECT_EQ(lorvan_file_get_info_fast(a)->size, 1);
  }
}

TEST_F(File, OnlyANewThumbnailStateIsReported) {
  auto home = file("");
  SignalCount reports(monitor, "file-changed");
  lorvan_file_set_thumb_state(home, LORVAN_FILE_THUMB_STATE_NONE);
  lorvan_file_set_thumb_state(home, LORVAN_FILE_THUMB_STATE_NONE);
  EXPECT_EQ(reports.count, 1);
  lorvan_file_changed(home);
  EXPECT_EQ(lorvan_file_get_thumb_state(home), LORVAN_FILE_THUMB_STATE_UNKNOWN);
}

TEST_F(File, AFrozenMonitorReportsOneBatchAtTheLastThaw) {
  auto home = file("");
  std::vector<guint> batches;
  SignalCount singles(monitor, "file-changed");
  auto listener =
      connect(monitor, "files-changed", [&](GSList *files) { batches.push_back(g_slist_length(files)); });
  // Freezing nests: after true, true, false the depth is 2 - 1 = 1, so the monitor still collects.
  // The three changes of the same file are not merged, and the last thaw reports a batch of 3.
  for (bool frozen : {true, true, false}) {
    lorvan_file_monitor_set_frozen(frozen);
    lorvan_file_changed(home);
  }
  EXPECT_THAT(batches, IsEmpty());
  lorvan_file_monitor_set_frozen(false);
  EXPECT_THAT(batches, ElementsAre(3));
  EXPECT_EQ(singles.count, 0);
}

TEST_F(File, ModeAndMetaTexts) {
  chmod(make_folder("shared").c_str(), 01777);
  mkfifo(home_path("pipe").c_str(), 0600);
  // 43008 bytes are 42 * 1024, so the expected 42.0 kB counts in units of 1024.
  for (auto [name, mode] : {std::pair{"tool", 04755}, {"odd", 06640}})
    chmod(write_file(name, std::string(43008, 'x')).c_str(), mode);
  // The s of set-user-ID and set-group-ID is shown even without the execute bit: 06640 gives rws
  // and r-s, where ls would print a capital S.
  for (auto [name, text] : {std::pair{"shared", "drwxrwxrwt"},
                            {"pipe", "frw-------"},
                            {"tool", "-rwsr-xr-x"},
                            {"odd", "-rwsr-s---"}})
    EXPECT_EQ(lorvan_file_get_mode_string(file(name).get()), text);

  auto tool = file("tool");
  // Unlike the size getter, the meta text does not load the facts; it stays without a size until
  // they are there.
  EXPECT_EQ(lorvan_file_get_meta_string(tool), "");
  lorvan_file_ensure_info(tool);
  EXPECT_EQ(lorvan_file_get_meta_string(tool), "42.0 kB");
  lorvan_file_set_image_meta_data(tool, {.width = 800, .height = 600, .valid = 1});
  EXPECT_EQ(lorvan_file_get_meta_string(tool), "800x600 42.0 kB");
}

TEST_F(File, EmblemsTellOfAccessAndKeepTheUsersOwn) {
  become_unprivileged();
  write_file("d/plain");
  write_file("d/secret", "", 0200);
  write_file("d/fixed", "", 0444);
  chmod(make_folder("d/shut").c_str(), 0600);
  make_link("d/link", "fixed");
  // Run unprivileged, since root may read and write regardless of the mode. A folder needs its
  // execute bit to count as readable, so 0600 gives noread. The link's target is read-only, yet
  // nowrite appears for the link just once its info is loaded below.
  for (auto [name, emblems] : {std::pair<const char *, Strings>{"d/plain", {}},
                               {"d/secret", {"emblem-noread"}},
                               {"d/fixed", {"emblem-nowrite"}},
                               {"d/shut", {"emblem-noread"}},
                               {"d/link", {"emblem-symbolic-link"}}})
    EXPECT_EQ(lorvan_file_get_emblem_names(listed(name).get()), emblems) << name;
  EXPECT_THAT(lorvan_file_get_emblem_names(file("trash:///").get()), IsEmpty());

  // Access emblems are worked out from the file and not taken from the user's set: of these three
  // names, emblem-noread is ignored and the other two follow the computed ones.
  lorvan_file_set_emblem_names(file("d/link").get(), {"emblem-noread", "emblem-new", "emblem-web"});
  auto link = file("d/link");
  lorvan_file_ensure_info(link);
  EXPECT_THAT(lorvan_file_get_emblem_names(link),
              ElementsAre("emblem-nowrite", "emblem-symbolic-link", "emblem-new", "emblem-web"));
}

TEST_F(File, EmblemsTellOfAReadOnlyMediumAndAreAskedOnceUntilTheFileChanges) {
  write_file("medium/notes.txt");
  make_folder("medium/photos");
  if (!mount_read_only("medium"))
    GTEST_SKIP() << "no mounts here";
  for (const char *name : {"medium/notes.txt", "medium/photos"})
    EXPECT_EQ(lorvan_file_get_emblem_names(listed(name).get()), Strings{"emblem-nowrite"}) << name;

  // Held from here on, so its emblem answer is kept: making the medium writable does not change it
  // until the reload.
  auto notes = listed("medium/notes.txt");
  EXPECT_EQ(lorvan_file_get_emblem_names(notes), Strings{"emblem-nowrite"});
  ASSERT_TRUE(mount_read_only("medium", false));
  EXPECT_EQ(lorvan_file_get_emblem_names(notes), Strings{"emblem-nowrite"});
  lorvan_file_reload(notes);
  EXPECT_THAT(lorvan_file_get_emblem_names(notes), IsEmpty());
}

TEST_F(File, SpecialFoldersHaveIconsThatTheThemeCanShow) {
  open_display();
  make_folder("Desktop/Desktop");
  GtkIconTheme *theme = gtk_icon_theme_get_default();
  for (auto [name, state, icon] : {std::tuple{"", LORVAN_FILE_ICON_STATE_DEFAULT, "user-home"},
                                   {"Desktop", LORVAN_FILE_ICON_STATE_DEFAULT, "user-desktop"},
                                   {"Desktop/Desktop", LORVAN_FILE_ICON_STATE_DEFAULT, "folder"},
                                   {"Desktop/Desktop", LORVAN_FILE_ICON_STATE_DROP, "folder-drag-accept"}})
    EXPECT_STREQ(zov_icon_theme_resolve(theme, lorvan_file_get_icon_name(file(name).get(), state, theme)),
                 icon);
}

TEST_F(File, Drops) {
  become_unprivileged();
  make_folder("d/target/inner");
  chmod(make_folder("d/readonly").c_str(), 0555);
  write_file("d/mine");
  write_file("d/target/inside");
  write_file("d/tool.sh", "#!/bin/sh\n", 0755);
  write_file("d/text.sh", "#!/bin/sh\n", 0644);
  std::string far = write_file(other_device_path("far"));
  // Held to the end so that the dropped files have objects in the cache; a path without one, such
  // as /no/object, gets a copy.
  auto listing = folder("d"), far_listing = folder(other_device_path());
  // The folder that contains the target stands at position 151, so a check that stops early would
  // accept the drop.
  Strings many(150, "d/mine");
  many.push_back("d");

  constexpr auto kRefused = GdkDragAction(0);
  for (auto [target, names, action] :
       {std::tuple<const char *, Strings, GdkDragAction>{"d/target", {"d/mine"}, GDK_ACTION_MOVE},
        {"d/target", {"d/mine", far}, GDK_ACTION_COPY},
        {"d/target", {"/no/object"}, GDK_ACTION_COPY},
        {"d/target", {"trash:///0-x"}, GDK_ACTION_MOVE},
        {"d/target", {}, kRefused},
        {"d/target", {"d/target"}, kRefused},
        {"d/target", {"d/target/inside"}, kRefused},
        {"d/target/inner", many, kRefused},
        {"d/readonly", {"d/mine"}, kRefused},
        {"trash:///", {far}, GDK_ACTION_MOVE},
        {"trash:///", {"trash:///0-x/y"}, kRefused},
        {"d/tool.sh", {"d/mine"}, GDK_ACTION_COPY},
        {"d/tool.sh", {"d/mine", "d/tool.sh"}, kRefused},
        {"d/text.sh", {"d/mine"}, kRefused}}) {
    LorvanVfsPathList paths;
    for (const std::string &name : names)
      paths.push_back(path(name));
    GdkDragAction suggested = kRefused;
    // Copy is passed as the wish, with copy, move and link on offer. The answer is still a move
    // for d/mine, which shares the target's device, and a copy as soon as one item comes from
    // another device, unless the target is the trash.
    GdkDragAction allowed = lorvan_file_accepts_actions(file(target).get(), paths,
                                                        GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK,
                                                        GDK_ACTION_COPY, &suggested);
    EXPECT_EQ(suggested, action) << target << " " << join(names, " ");
    EXPECT_EQ(allowed == kRefused, action == kRefused) << target;
  }
}

TEST(FileList, OffersTheApplicationsThatOpenAllOfIt) {
  add_test_data_dir();
  for (auto [name, types] : {std::pair{"Both", "application/x-test-note;application/x-test-song;"},
                             {"Notes", "application/x-test-note;"}}) {
    write_desktop_entry(strprintf("%s%s.desktop", kSystemApplications, name),
                        strprintf("Name=%s\nExec=true %s %%f\nMimeType=%s\n", name, name, types));
  }
  // Builds the index from MIME types to desktop entries, so it runs after the entries are written
  // and before the VFS starts.
  run_program({"update-desktop-database", home_path(kSystemApplications)});
  lorvan_vfs_init();
  auto applications_for = [](const Strings &names) {
    List<Ref<LorvanFile>> files;
    for (const std::string &name : names)
      files.push_back(lorvan_file_get_for_uri(write_file(name, "x").c_str(), nullptr));
    Strings result;
    for (LorvanVfsMimeApplication *application : lorvan_file_list_get_applications(files))
      result.push_back(lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(application)));
    return result;
  };
  EXPECT_THAT(applications_for({"a.note", "b.note"}), testing::UnorderedElementsAre("Both", "Notes"));
  EXPECT_THAT(applications_for({"a.note", "c.song", "b.note"}), ElementsAre("Both"));
  lorvan_vfs_shutdown();
}
