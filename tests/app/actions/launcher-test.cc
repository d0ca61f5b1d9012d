/*
 * Selects files in a launcher component, reads the context menu it builds for them, activates
 * items and checks what was started, opened or sent. A test first installs its applications, then
 * calls start(), which writes their associations out and only then brings the application up, so
 * anything installed later would not be associated. After that select() changes the selection,
 * labels() gives the usable items as one string and choose() activates one. The applications are
 * recorders, which write each argument as a line into a file named after them.
 */
#include <sys/stat.h>

#include "app/actions/lorvan-launcher.h"
#include "app/core/lorvan-component.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-navigator.h"
#include "tests/app/application-fixture.h"
#include "tests/app/test-volume.h"
#include "tests/support/applications.h"
#include "tests/support/images.h"
#include "tests/support/widget-tree.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"
#include "vfs/mime/lorvan-vfs-mime-database.h"

// Made-up types, so that only the applications a test installs can claim them. Files ending in
// .note and .song get them by name.
constexpr char kNote[] = "application/x-test-note";
constexpr char kSong[] = "application/x-test-song";

class Launcher : public ApplicationFixture {
 protected:
  // Leaves out the base SetUp() on purpose: start() calls it once the test has installed its
  // applications.
  void SetUp() override { add_test_data_dir(); }

  void TearDown() override {
    // Windows go first, then the launcher and the UI manager it works with. Pending work is let
    // run before the base class takes down the application beneath them.
    for (GtkWidget *window : lorvan_application_get_windows(application))
      gtk_widget_destroy(window);
    launcher.reset();
    ui_manager.reset();
    settle();
    ApplicationFixture::TearDown();
  }

  // The application writes its arguments into the file of its name.
  void install(const std::string &name, const std::string &type, const std::string &more = "") {
    install_named(name, name, type, more);
  }

  void install_named(const std::string &id, const std::string &name, const std::string &type,
                     const std::string &more = "") {
    // Exec has %F, so files that are opened together reach the application in one start, one line
    // for each in its file.
    write_desktop_entry(kSystemApplications + id + ".desktop",
                        "Name=" + name + "\nExec=" + write_recorder("bin/" + id, id) +
                            " %F\nMimeType=" + type + ";\n" + more);
    // The order of the calls is the order of the entries: installing a_1, b and c gives
    // "a_1.desktop;b.desktop;c.desktop;", and the first one is the default.
    associations_[type] += id + ".desktop;";
  }

  void start(bool new_process = false) {
    std::string cache = "[MIME Cache]\n";
    for (const auto &[type, entries] : associations_)
      cache += type + "=" + entries + "\n";
    // Has to be there before the next line sets up the application, which looks for the
    // applications of a type in it.
    write_file(kSystemApplications + std::string("mimeinfo.cache"), cache);
    ApplicationFixture::SetUp();

    auto menus = adopt(gtk_action_group_new("Window"));
    // The launcher adds its items beneath these menus. Each action has its own name as its label,
    // which is why labels() has a "sendto-menu" to remove.
    for (const char *name : {"file-menu", "file-context-menu", "sendto-menu"})
      gtk_action_group_add_action(menus, adopt(gtk_action_new(name, name, nullptr, nullptr)).get());
    ui_manager = adopt(gtk_ui_manager_new());
    gtk_ui_manager_insert_action_group(ui_manager, menus, 0);
    launcher = lorvan_launcher_new(new_process);
    // The current directory is the test home. Setting the UI manager is what puts the launcher's
    // items into the menus, and unsetting it takes them out again.
    g_object_set(launcher, "current-directory", file("").get(), "ui-manager", ui_manager.get(), nullptr);
  }

  void select(const Strings &names) {
    for (const std::string &name : names) {
      // Makes only what is missing: a name ending in "/" becomes a folder, any other a file of
      // eight zero bytes, whose type can then come only from its name. Trash addresses are not
      // paths in the home and are passed on as they are.
      if (!name.starts_with("trash:") && !exists(name))
        name.ends_with("/") ? make_folder(name) : write_file(name, std::string(8, '\0'));
    }
    lorvan_component_set_selected_files(LORVAN_COMPONENT(launcher), files(names).get());
    // Lets the menus catch up with the selection, so that callers can read them straight away.
    settle();
  }

  // The usable items of the context menu, or of one of its submenus.
  std::vector<GtkWidget *> menu_items(const std::string &submenu) const {
    // An empty submenu gives the context menu itself. A longer path leads to the item that opens a
    // submenu, and the step below goes from that item to its menu.
    GtkWidget *menu = gtk_ui_manager_get_widget(ui_manager, ("/file-context-menu" + submenu).c_str());
    if (GTK_IS_MENU_ITEM(menu))
      menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(menu));
    std::vector<GtkWidget *> usable;
    for (GtkWidget *item : List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(menu)))) {
      // Separators have no text and drop out here, so callers may take the first text of every
      // item.
      if (gtk_widget_get_visible(item) && gtk_widget_get_sensitive(item) && !texts_within(item).empty())
        usable.push_back(item);
    }
    return usable;
  }

  std::string labels(const std::string &submenu = "") const {
    Strings labels;
    for (GtkWidget *item : menu_items(submenu))
      labels.push_back(texts_within(item).front());
    std::erase(labels, "sendto-menu");
    return join(labels, "|");
  }

  void choose(const std::string &label, const std::string &submenu = "") const {
    // Takes the first item with exactly this label. If there is none the test fails but goes on,
    // and the message lists what was on offer.
    for (GtkWidget *item : menu_items(submenu)) {
      if (texts_within(item).front() == label)
        return gtk_menu_item_activate(GTK_MENU_ITEM(item));
    }
    ADD_FAILURE() << label << " is not in " << labels(submenu);
  }

  size_t windows() const { return lorvan_application_get_windows(application).size(); }

  Ref<GtkUIManager> ui_manager;
  Ref<LorvanLauncher> launcher;

 private:
  // For each type the list of desktop files as the cache wants it, collected by install_named()
  // and written out by start().
  std::map<std::string, std::string> associations_;
};

TEST_F(Launcher, TheMenuFollowsTheSelection) {
  // The underscore in the name must show as it is; GTK would otherwise take it as the mark of a
  // shortcut letter.
  install("a_1", kNote, "Actions=Print;\n[Desktop Action Print]\nName=Print\nExec=true %f\n");
  for (const char *name : {"b", "c"})
    install(name, kNote);
  for (const char *name : {"p", "q", "r", "s"})
    install(name, kSong);
  write_recorder("program", "log");
  start();

  // Three applications stand in the menu itself, while with four only the default does and the
  // rest move to a submenu. Two types at once leave just the default applications to offer. The
  // song comes last because the checks after the loop use that selection.
  const std::pair<Strings, const char *> cases[] = {
      {{"1.note"}, "a_1|b|c|Open With Other Application...|Print"},
      {{"1.note", "2.note"}, "a_1|b|c|Print"},
      {{"1.note", "1.song"}, "Open With Default Applications"},
      {{"unknown"}, "Open With Other Application..."},
      {{"program"}, "Execute|Open With"},
      {{"x/"}, "Open|Open in New Window"},
      {{"x/", "y/"}, "Open in 2 New Windows"},
      {{"x/", "1.note"}, "Open"},
      {{}, ""},
      {{"1.song"}, "p|Open With"},
  };
  for (const auto &[selection, expected] : cases) {
    select(selection);
    EXPECT_EQ(labels(), expected) << join(selection, " ");
  }

  const char *submenu = "/placeholder-launcher/open-with-menu";
  // The default, p, is missing here because it already stands in the menu above.
  EXPECT_EQ(labels(submenu), "q|r|s|Open With Other Application...");
  choose("r", submenu);
  ASSERT_EVENTUALLY(read_file("r") == home_path("1.song") + "\n");

  lorvan_component_set_ui_manager(LORVAN_COMPONENT(launcher), nullptr);
  // Without a UI manager the launcher has taken its menu out again, so the path leads nowhere.
  EXPECT_EQ(gtk_ui_manager_get_widget(ui_manager, "/file-context-menu"), nullptr);
}

// An application's name comes from a file that anybody may have written, and may be of any length. An item
// shows what fits the screen, a tooltip a thousand letters.
TEST_F(Launcher, VastApplicationNamesAreShownCut) {
  // The cut form is what a tooltip must contain; the full name may appear in neither label nor
  // tooltip.
  const std::string vast(100000, 'W'), cut = zov_str_cap_shown(vast);
  install_named("a", vast, kNote,
                "Actions=Print;\n[Desktop Action Print]\nName=" + vast + "\nExec=true %f\n");
  install_named("b", vast, kNote);
  write_desktop_entry(".local/share/Lorvan/sendto/friend.desktop", "Name=" + vast + "\nExec=true %F\n");
  start();
  select({"1.note"});
  for (const char *submenu : {"", "/sendto-menu"}) {
    SCOPED_TRACE(submenu);
    size_t labels_cut = 0, tooltips_cut = 0;
    for (GtkWidget *item : menu_items(submenu)) {
      std::string label = texts_within(item).front();
      GtkAction *action = gtk_activatable_get_related_action(GTK_ACTIVATABLE(item));
      std::string tooltip = gtk_action_get_tooltip(action) ? gtk_action_get_tooltip(action) : "";
      // The helper's result is turned into a bool so that it counts as 0 or 1.
      labels_cut += bool(is_cut_to_fit_screen(label, vast));
      tooltips_cut += tooltip.find(cut) != std::string::npos;
      // Only ten letters go into the message, or a failure would print the whole name.
      EXPECT_EQ((label + tooltip).find(vast), std::string::npos) << label.substr(0, 10);
    }
    // The default application, another one and the first one's extra action; the send-to handler.
    EXPECT_EQ(labels_cut, *submenu ? 1u : 3u);
    // An empty string starts with a zero byte, so the second number is the one for the main menu.
    EXPECT_EQ(tooltips_cut, *submenu ? 1u : 2u);
  }
}

TEST_F(Launcher, TheMenuFollowsAFileThatStaysSelected) {
  install("editor", kNote);
  install("player", kSong);
  install("mixer", kSong);
  start();
  select({"1.note"});
  auto selected = file("1.note");
  // Renames the file object that is selected, without another select(): the launcher has to notice
  // by itself that the type is now another.
  ASSERT_TRUE(lorvan_file_rename(selected, "1.song", nullptr));
  EXPECT_THAT(labels(), testing::StartsWith("player|mixer"));

  auto applications = lorvan_file_list_get_applications(files({"1.song"}).get());
  // The list holds player and then mixer, so the last one is mixer, which becomes the default.
  ASSERT_TRUE(lorvan_vfs_mime_database_set_default_application(lorvan_vfs_mime_database_get_default().get(),
                                                               lorvan_file_get_mime_info(selected),
                                                               applications.back(), nullptr));
  // The new default was set in the database, not on the file, so the file is reported as changed
  // to have the menu made anew.
  lorvan_file_changed(selected);
  choose("mixer");
  EXPECT_THAT(labels(), testing::StartsWith("mixer|player"));
  ASSERT_EVENTUALLY(read_file("mixer") == home_path("1.song") + "\n");

  write_file("script.sh", "#!/bin/sh\n");
  select({"script.sh"});
  chmod(home_path("script.sh").c_str(), 0755);
  // chmod() went past the application, so the file is read again before its new mode can show in
  // the menu.
  lorvan_file_reload(file("script.sh").get());
  EXPECT_THAT(labels(), testing::StartsWith("Execute"));
}

TEST_F(Launcher, AnApplicationIconFileIsDrawnAtMenuSizeUnlessTooLargeToBeAnIcon) {
  write_file("green.png", encode_image(plain_picture(300, 300, 0x00ff00ff).get(), "png"));
  write_file("vast.png", vast_png(16000, 16000));
  install("drawn", kNote, "Icon=" + home_path("green.png") + "\n");
  install("vast", kNote, "Icon=" + home_path("vast.png") + "\n");
  install("singer", kSong, "Icon=" + home_path("vast.png") + "\n");
  start();
  // Looks the item up at every call. The menus are rebuilt once an icon is decoded, and a widget
  // kept from before would be gone.
  auto item = [&](const std::string &label) -> GtkWidget * {
    for (GtkWidget *item : menu_items("")) {
      if (texts_within(item).front() == label)
        return item;
    }
    ADD_FAILURE() << label << " is not in " << labels();
    return nullptr;
  };
  // Empty when the action has no stock icon, which is told apart from one with the general "open"
  // icon.
  auto stock_id = [&](const std::string &label) {
    return get_property<std::optional<std::string>>(
        gtk_activatable_get_related_action(GTK_ACTIVATABLE(item(label))), "stock-id");
  };

  select({"1.note"});
  ASSERT_EQ(labels(), "drawn|vast|Open With Other Application...");
  // Decoded apart: the menus are made anew once it is.
  ASSERT_EVENTUALLY(stock_id("drawn") != GTK_STOCK_OPEN);
  auto drawn =
      adopt(gtk_widget_render_icon(item("drawn"), c_str(stock_id("drawn")), GTK_ICON_SIZE_MENU, nullptr));
  EXPECT_EQ(size_text(drawn), "16x16");
  // The middle of the 16 by 16 picture, opaque green as in the file, so it really is the file's
  // image scaled down from 300 by 300.
  EXPECT_EQ(pixel_at(drawn, 8, 8), 0x00ff00ffu);
  EXPECT_EQ(stock_id("vast"), std::nullopt) << "as for an application without an icon";

  select({"1.song"});
  ASSERT_EQ(labels(), "singer|Open With Other Application...");
  // As the default application, singer falls back on the "open" icon, as drawn did before its icon
  // was decoded. The vast one above stood second and has none.
  EXPECT_EQ(stock_id("singer"), GTK_STOCK_OPEN);
}

TEST_F(Launcher, StartsEachApplicationOnceAndStopsAtAFileWithoutOne) {
  install("editor", kNote);
  install("player", kSong);
  start();
  // The file without an application stands between the others, so it shows where opening stops:
  // 1.note, 2.note and 1.song come before it, 3.note after it.
  select({"1.note", "1.song", "2.note", "unknown", "3.note"});
  choose("Open With Default Applications");
  GtkWidget *chooser = shown_toplevel(GTK_TYPE_DIALOG);
  ASSERT_TRUE(chooser);
  // Compares the objects themselves, as asking for the same place again gives the same file
  // object.
  EXPECT_EQ(get_property<Ref<LorvanFile>>(chooser, "file").get(), file("unknown").get());
  gtk_widget_destroy(chooser);
  // The whole file is compared, so 3.note, which came after the unknown file, was not handed over.
  ASSERT_EVENTUALLY(read_file("editor") == home_path("1.note") + "\n" + home_path("2.note") + "\n");
  ASSERT_EVENTUALLY(read_file("player") == home_path("1.song") + "\n");
}

TEST_F(Launcher, ReportsAProgramThatDoesNotStart) {
  start();
  write_recorder("first", "log");
  // Executable, but its interpreter does not exist, so starting it fails at once.
  write_file("broken.sh", "#!/no/such/shell\n", 0755);
  write_file("also-broken.sh", "#!/no/such/shell\n", 0755);
  select({"first", "broken.sh", "also-broken.sh"});
  // One dialog is scripted although two files are broken: the report names the first, and
  // also-broken.sh gets none of its own.
  ModalScript script{press("Close", {"Failed to execute file \"broken.sh\"."})};
  choose("Execute");
  ASSERT_EVENTUALLY(exists("log"));
}

TEST_F(Launcher, OneFolderOpensInPlaceAndSeveralAfterAQuestion) {
  start();
  Strings requests;
  // Opening in place is left to whoever owns the launcher: it only emits this signal, so the
  // requests are collected here and no window appears.
  auto listener = connect(launcher, "change-directory", [&](LorvanFile *folder) {
    requests.push_back(lorvan_file_get_display_name(folder));
  });
  select({"x/"});
  choose("Open");
  EXPECT_EQ(requests, Strings{"x"});

  select({"x/", "y/"});
  // The two answers are used in order, one for each of the two choose() calls below: the first
  // opens nothing, the second both windows.
  ModalScript script{press("Cancel", {"Are you sure you want to open all folders?"}),
                     press("Open 2 New Windows")};
  choose("Open in 2 New Windows");
  EXPECT_EQ(windows(), 0u);
  choose("Open in 2 New Windows");
  EXPECT_EQ(windows(), 2u);

  // Swaps the two choices: Open now makes a new window, and the other item opens in place. It is
  // set before select(), so that the menu is built with it.
  lorvan_preferences_set("always-new-window", TRUE);
  select({"y/"});
  choose("Open");
  choose("Open in Same Window");
  // Two windows from before and one from Open. Open in Same Window adds none, but a second
  // request.
  EXPECT_EQ(windows(), 3u);
  // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(requests, (Strings{"x", "y"}));
}

TEST_F(Launcher, InNewProcessModeAFolderStartsTheProgramAgain) {
  start(true);
  // The program is to start itself by this name, so a recorder takes its place and notes the
  // arguments.
  lorvan_application_set_invocation_name(write_recorder("self", "log").c_str());
  select({"a b/"});
  EXPECT_EQ(labels(), "Open");
  choose("Open");
  // The folder is passed on as an address, with its space written as %20, and the next check finds
  // no window in this process.
  ASSERT_EVENTUALLY(read_file("log") == "file://" + home_path("a%20b") + "\n");
  EXPECT_EQ(windows(), 0u);
}

TEST_F(Launcher, SendsFilesToTheDesktopAndToHandlers) {
  write_desktop_entry(".local/share/Lorvan/sendto/friend.desktop",
                      "Name=Friend\nExec=" + write_recorder("send", "log") + " %F\n");
  make_folder("Desktop");
  // Gives the address of a file in the trash, which select() passes on without creating anything.
  std::string trashed = write_trashed("old", home_path("old"));
  start();
  select({"a", "b"});
  choose("Friend", "/sendto-menu");
  ASSERT_EVENTUALLY(read_file("log") == home_path("a") + "\n" + home_path("b") + "\n");
  choose("Desktop (Create Links)", "/sendto-menu");
  // Links are made in the background, so this waits for both names and for the windows of the work
  // to be gone.
  ASSERT_EVENTUALLY(list_folder("Desktop") == Strings{"a", "b"} &&
                    !lorvan_application_has_windows(application));

  select({trashed});
  // Asks the action itself: a file in the trash must not be offered for linking on the desktop.
  EXPECT_FALSE(gtk_action_is_visible(lorvan_gtk_ui_manager_get_action_by_name(ui_manager, "sendto-desktop")));
}

TEST_F(Launcher, SendsFilesToAVolumeOnlyOnceItIsMounted) {
  start();
  select({"a"});
  // The volumes appear after the selection was made, so the send-to menu has to follow them as
  // well. Only the stick is offered; the blank-disc kind does not show up between it and Mail.
  TestVolume stick("stick"), disc("disc", LORVAN_VFS_VOLUME_KIND_CDR);
  settle();
  EXPECT_THAT(labels("/sendto-menu"), testing::StartsWith("Desktop (Create Link)|stick|Mail"));

  stick.broken = true;
  ModalScript script{press("Close", {"Failed to mount \"stick\"."})};
  choose("stick", "/sendto-menu");
  // Mounting failed, so no copying may have begun, and no window for it may be open.
  EXPECT_FALSE(lorvan_application_has_windows(application));

  stick.broken = false;
  choose("stick", "/sendto-menu");
  // Mounted at the second attempt, the volume receives the file. The wait also covers the end of
  // the copying, when its window has closed.
  ASSERT_EVENTUALLY(exists("stick/a") && !lorvan_application_has_windows(application));
}
