/*
 * Tests custom actions from their XML file through menus and running commands to the dialogs that
 * edit them. A test usually calls start(), which writes the file and has the extension load it
 * into the shared default model; menus and chooser then work from that model, and saved() reads
 * the file again to show what reached the disk. Files are passed in as ActionFile objects around a
 * real LorvanVfsInfo. Answers for modal dialogs are set up in a ModalScript before the click that
 * opens them, because that click does not return until the dialog is answered.
 */
#include <clocale>

#include "extension/lorvanx-provider-factory.h"
#include "plugins/custom-actions/lorvan-uca-chooser.h"
#include "plugins/custom-actions/lorvan-uca-model.h"
#include "tests/support/applications.h"
#include "tests/support/display.h"
#include "tests/support/images.h"
#include "tests/support/leaks.h"
#include "tests/support/modal.h"
#include "tests/support/widget-tree.h"
#include "tests/vfs/vfs-fixture.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-monitor.h"

using testing::ElementsAre;

constexpr char kFile[] = ".config/Lorvan/uca.xml";

// A real file, as much of it as custom actions ask for.
ZOV_DECLARE_TYPE(ActionFile, action_file, ACTION, FILE, GObject)

struct ActionFilePrivate {
  Ref<LorvanVfsInfo> info;
};

// The getters hand over something the caller owns: a new reference to the info, or a copy of the
// string.
static void file_info_init(LorvanxFileInfoIface *iface) {
  iface->get_vfs_info = [](LorvanxFileInfo *file) {
    return lorvan_vfs_info_ref(priv(ACTION_FILE(file)).info);
  };
  iface->get_name = [](LorvanxFileInfo *file) {
    return g_strdup(lorvan_vfs_path_get_name(priv(ACTION_FILE(file)).info->path));
  };
  iface->get_uri = [](LorvanxFileInfo *file) {
    // The temporary string lives until the end of the full expression, so its characters are still
    // there to be copied.
    return g_strdup(lorvan_vfs_path_dup_uri(priv(ACTION_FILE(file)).info->path).c_str());
  };
  iface->is_directory = [](LorvanxFileInfo *file) -> gboolean {
    return priv(ACTION_FILE(file)).info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY;
  };
}

ZOV_DEFINE_TYPE(ActionFile, action_file, G_TYPE_OBJECT,
                implements<file_info_init>(lorvanx_file_info_get_type()))
static void action_file_class_init(ActionFileClass *) {}
static void action_file_init(ActionFile *) {}

// By a parser that takes nothing but XML. It comes with the toolkit's development files.
static void expect_well_formed(const std::string &filename) {
  // With --noout the program prints no document, just its complaints, which become the failure
  // message.
  ProgramResult check = run_program({"xmllint", "--noout", filename});
  EXPECT_EQ(check.status, 0) << check.errors;
}

// The parts are pasted in without escaping, so a caller must pass text that is already valid
// inside XML. Without a third argument the action applies to text files.
static std::string action(const std::string &name, const std::string &command,
                          const std::string &rest = "<text-files/>") {
  return "<action><name>" + name + "</name><command>" + command + "</command>" + rest + "</action>";
}

class CustomActions : public VfsFixture {
 protected:
  CustomActions() {
    open_display();
    // The label is just a filler; the window serves as the parent that the provider calls ask for.
    window.emplace(gtk_label_new(""));
  }

  ~CustomActions() override {
    // The window goes before the factory is released. The model reference is a member and is
    // dropped after this body has run.
    window.reset();
    lorvanx_provider_factory_release_default();
  }

  // Asking for the providers loads the extension, which reads the file.
  void start(const std::string &actions) {
    write_file(kFile, "<actions>" + actions + "</actions>");
    lorvanx_collect_preferences_actions(parent());
    model = lorvan_uca_model_get_default();
  }

  GtkWidget *parent() { return GTK_WIDGET(window->get()); }
  GtkTreeModel *rows() { return GTK_TREE_MODEL(model.get()); }

  // Uses EXPECT_TRUE because the fatal ASSERT macros cannot stand in a function that returns a
  // value.
  GtkTreeIter row(int position) {
    GtkTreeIter iter;
    EXPECT_TRUE(gtk_tree_model_iter_nth_child(rows(), &iter, nullptr, position));
    return iter;
  }

  // Changes the model directly, past the chooser, as if something else had edited the list
  // meanwhile.
  void remove_row(int position) {
    GtkTreeIter iter = row(position);
    lorvan_uca_model_remove(model, &iter);
  }

  static List<Ref<LorvanxFileInfo>> files(const Strings &names) {
    List<Ref<LorvanxFileInfo>> list;
    for (const std::string &name : names) {
      list.push_back(make_object<LorvanxFileInfo>(action_file_get_type()));
      priv(ACTION_FILE(list.back())).info = info(name);
    }
    return list;
  }

  // The list of files is gone when this returns, so the actions must themselves keep what they
  // need until they are activated.
  List<Ref<GtkAction>> menu(const Strings &names) {
    return lorvanx_collect_file_actions(parent(), files(names).get());
  }

  std::string offered(const Strings &names) {
    Strings labels;
    for (GtkAction *item : menu(names))
      labels.push_back(gtk_action_get_label(item));
    return join(labels, " ");
  }

  // Reads the file and not the model, so a change that was made in memory but did not reach the
  // disk is noticed.
  static std::vector<LorvanUcaModelItem> saved() {
    std::vector<LorvanUcaModelItem> actions;
    EXPECT_TRUE(lorvan_uca_read_file(home_path(kFile).c_str(), actions, nullptr));
    return actions;
  }

  // Joins without a separator, which stays readable because the tests that compare it use names of
  // one letter: "bca" is b, c, a.
  static std::string saved_names() {
    std::string names;
    for (const LorvanUcaModelItem &item : saved())
      names += item.name;
    return names;
  }

  void open_chooser() {
    gtk_action_activate(lorvanx_collect_preferences_actions(parent()).front());
    chooser = shown_toplevel(lorvan_uca_chooser_get_type());
    show_and_focus(chooser);
  }

  // Selecting by an iterator of the model works because the view shows this very model; a sorted
  // or filtered view would need its own iterators.
  void select(int position) {
    auto *view = GTK_TREE_VIEW(shown_widgets(chooser, GTK_TYPE_TREE_VIEW).front());
    GtkTreeIter iter = row(position);
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(view), &iter);
  }

  // One of "Add", "Edit", "Delete", "up" and "down", by its tooltip.
  GtkWidget *button(const std::string &word) {
    // The space after the word makes it match a whole word's end, so "Add" does not match "Added".
    // The case of the letters counts.
    for (GtkWidget *candidate : shown_widgets(chooser, GTK_TYPE_BUTTON)) {
      if (get_property<std::string>(candidate, "tooltip-text").find(word + " ") != std::string::npos)
        return candidate;
    }
    return nullptr;
  }

  void click(const std::string &word) { gtk_button_clicked(GTK_BUTTON(button(word))); }

  static void enter(GtkDialog *editor, const char *label, const char *text) {
    gtk_entry_set_text(GTK_ENTRY(widget_labelled(editor, label)), text);
  }

  std::optional<TestWindow> window;
  Ref<LorvanUcaModel> model;
  GtkWidget *chooser = nullptr;
};

TEST_F(CustomActions, AreOfferedByKindPatternAndNumberOfFiles) {
  // The %f in "one" takes a single file, %F and %N take several. The pattern list has an empty
  // part and spaces to be skipped, and "never" names no kind of file and so fits nothing.
  start(action("one", "x %f") + action("many", "x %F", "<text-files/><image-files/>") +
        action("md", "x %N", "<patterns>*.rst; ; *.md</patterns><text-files/>") +
        action("folder", "x", "<directories/>") + action("other", "x", "<other-files/>") +
        action("never", "x", ""));
  for (const char *name :
       {"a.txt", "b.md", "\xff.md", "c.png", "d.sh", "e.zip", ".local/share/Trash/files/f.txt"})
    write_file(name);
  // Several files need an action that fits them together: b.md and c.png leave "many", as "md"
  // lacks the pattern for the second. One file from the trash is enough to empty the menu.
  for (auto [names, labels] : {std::pair{Strings{"a.txt"}, "one many"},
                               {{"b.md"}, "one many md"},
                               {{"b.md", "\xff.md"}, "many md"},
                               {{"b.md", "c.png"}, "many"},
                               {{"d.sh"}, "one many"},
                               {{"e.zip"}, "other"},
                               {{".local"}, "folder"},
                               {{"a.txt", "trash:/0-f.txt"}, ""}})
    EXPECT_EQ(offered(names), labels) << join(names, " ");
}

TEST_F(CustomActions, CodesExpandToQuotedValues) {
  start(action("a", "echo %f %% %x %D %n %U 100%"));
  GtkTreeIter iter = row(0);
  auto argv = lorvan_uca_model_parse_argv(model, &iter, files({"/usr/bin", "/etc"}).get(), nullptr);
  // %f and %n take the first file, while %D and %U list a value for both. %% becomes one percent
  // sign, the unknown %x vanishes between its two spaces, and the percent sign at the end stays.
  EXPECT_EQ(argv, (Strings{"/bin/sh", "-c",
                           "echo '/usr/bin' %  '/usr' '/' 'bin' 'file:///usr/bin' 'file:///etc' 100%"}));
}

TEST_F(CustomActions, RunInTheRightFolderOnAHostileNameAndRefreshIt) {
  // %n stands once in double and once in single quotes, so its value has to survive both. %%s
  // reaches printf as %s, and $PWD records the folder in which the command ran.
  start(action("a", "printf '%%s|' \"%n\" '%n' $PWD >~/log", "<text-files/><directories/>"));
  // Were any part of this name run by the shell, a file X would appear beside it, which the folder
  // listing at the end would show.
  std::string name = "$(touch X)';touch X;'.txt";
  write_file("d/" + name);
  int refreshes = 0;
  Watch watch =
      Watch::directory(path("d").get(), [&](LorvanVfsMonitorEvent, LorvanVfsPath *) { ++refreshes; });

  gtk_action_activate(menu({"d/" + name}).front());
  ASSERT_EVENTUALLY(refreshes == 1);
  EXPECT_EQ(read_file("log"), name + "|" + name + "|" + home_path("d") + "|");
  // An action on the folder itself also runs inside d, but there %n is d and not the name of a
  // file in it.
  gtk_action_activate(lorvanx_collect_folder_actions(parent(), files({"d"}).front()).front());
  ASSERT_EVENTUALLY(refreshes == 2);
  EXPECT_EQ(read_file("log"), "d|d|" + home_path("d") + "|");
  EXPECT_THAT(list_folder("d"), ElementsAre(name));
}

TEST_F(CustomActions, AMenuOutlivesItsRowsAndItsWindow) {
  start(action("first", "") + action("second", ""));
  auto actions = menu({write_file("a.txt")});
  EXPECT_STREQ(gtk_action_get_name(actions.front()), "LorvanUca::action-2");
  // The first item has lost its row and both have lost their parent window. "second" still has its
  // row, and its empty command accounts for the one dialog expected.
  remove_row(0);
  window.reset();

  ModalScript script{press("Close", {"Failed to launch action \"second\".", "Command not configured."})};
  for (GtkAction *item : actions)
    gtk_action_activate(item);
}

TEST_F(CustomActions, TheFileKeepsEveryField) {
  start(
      "<!-- x --><action><video-files/><name>old</name><name>a &lt;&amp;&gt; b</name><icon>i</icon>"
      "<description>d</description><command>x\n'y'</command><directories/></action>");
  ASSERT_TRUE(lorvan_uca_model_save(model, nullptr));
  // Fields come out in a fixed order whatever order they had. Of two names without a language the
  // later one wins, the remark is dropped, and the missing patterns are written as "*". The line
  // break inside the command is kept.
  EXPECT_EQ(read_file(kFile),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions><action><icon>i</icon>"
            "<name>a &lt;&amp;&gt; b</name><command>x\n&apos;y&apos;</command><description>d</description>"
            "<patterns>*</patterns><directories/><video-files/></action></actions>\n");
  EXPECT_EQ(saved().at(0).command, "x\n'y'");
  // Whatever a save writes beside the file on its way must be gone afterwards.
  EXPECT_THAT(list_folder(".config/Lorvan"), ElementsAre("uca.xml"));
  expect_well_formed(home_path(kFile));
}

// Files written before the declaration had its version first are still about.
TEST_F(CustomActions, TheDeclarationMayNameVersionAndEncodingInEitherOrder) {
  for (const char *declaration :
       {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml encoding=\"UTF-8\" version=\"1.0\"?>"}) {
    // The file is read directly, without the model. XML itself demands the version first, so the
    // second form tests the leniency of this reader.
    write_file(kFile, declaration + std::string("\n<actions>") + action("a", "x") + "</actions>\n");
    EXPECT_EQ(saved_names(), "a") << declaration;
  }
}

TEST_F(CustomActions, TheNameInTheClosestLanguageWinsWhereverItStands) {
  // Must come before the files are read, since names are picked by the current locale. An exact
  // C.UTF-8 beats C, which beats a name without a language; French does not apply at all.
  setlocale(LC_MESSAGES, "C.UTF-8");
  std::string plain = "<name>a</name>", near = "<name xml:lang='C'>b</name>",
              exact = "<name xml:lang='C.UTF-8'>c</name>", foreign = "<name xml:lang='fr'>d</name>";
  for (auto [names, chosen] : {std::pair{plain + foreign, "a"},
                               {plain + near, "b"},
                               {near + plain, "b"},
                               {exact + near, "c"},
                               {near + exact, "c"}}) {
    write_file(kFile, "<actions><action>" + names + "</action></actions>");
    EXPECT_EQ(saved_names(), chosen) << names;
  }
}

TEST_F(CustomActions, AFileThatWasReadInPartIsKeptBeforeItIsReplaced) {
  // Reading stops at <foo/>, so the model gets just "a", and even the sound action "c" would be
  // lost on saving.
  std::string actions = action("a", "x") + action("b", "x", "<foo/>") + action("c", "x");
  std::string older = write_file(kFile + std::string(".bak"), "older");
  {
    ExpectedLog warning("Unknown element <foo>");
    start(actions);
  }
  {
    // A limit of 8 bytes is too small for the new file, so this save fails and must leave the
    // partly read file in place for the backup below.
    FileSizeLimit full_disk(8);
    EXPECT_FALSE(lorvan_uca_model_save(model, nullptr));
  }
  // The first save keeps the old file as .bak2, because .bak is taken. The second makes no further
  // copy, as it replaces a file that was itself written by a save.
  for (int round = 0; round < 2; ++round)
    EXPECT_TRUE(lorvan_uca_model_save(model, nullptr));
  EXPECT_EQ(saved_names(), "a");
  EXPECT_THAT(list_folder(".config/Lorvan"), ElementsAre("uca.xml", "uca.xml.bak", "uca.xml.bak2"));
  EXPECT_EQ(read_file(older + "2"), "<actions>" + actions + "</actions>");
}

TEST_F(CustomActions, AnIconFileIsDrawnAtTheSizeOfItsMenuUnlessTooLargeToBeAnIcon) {
  write_file("green.png", encode_image(plain_picture(300, 300, 0x00ff00ff).get(), "png"));
  write_file("vast.png", vast_png(16000, 16000));
  auto with_icon = [](const char *name, const char *file) {
    return action(name, "x", "<icon>" + home_path(file) + "</icon><text-files/>");
  };
  start(with_icon("green", "green.png") + with_icon("vast", "vast.png") +
        action("missing", "x", "<icon>no-such-theme-icon</icon><text-files/>"));
  // Asking for this column is also what sets the decoding going, so the first answer for an icon
  // file may be empty.
  auto stock_id = [&](int position) {
    GtkTreeIter iter = row(position);
    return get_cell<std::optional<std::string>>(rows(), &iter, LORVAN_UCA_MODEL_COLUMN_STOCK_ID);
  };

  // Decoded apart: its row changes once it is.
  ASSERT_EVENTUALLY(stock_id(0));
  // One stock id serves both sizes. The pixel lies inside either picture and proves that the image
  // was drawn, not just an empty surface of the right size.
  for (auto [size, drawn] : {std::pair{GTK_ICON_SIZE_MENU, "16x16"}, {GTK_ICON_SIZE_DND, "32x32"}}) {
    auto icon = adopt(gtk_widget_render_icon(parent(), stock_id(0)->c_str(), size, nullptr));
    EXPECT_EQ(size_text(icon), drawn);
    EXPECT_EQ(pixel_at(icon, 8, 8), 0x00ff00ffu);
  }
  // Refused once, however often a menu asks for it; and an icon that the theme lacks is said once.
  ExpectedLog missing("Failed to load theme icon no-such-theme-icon");
  // This first request starts the decoding, and the next line waits for its refusal. After that
  // the count is taken, so that it already holds this one.
  EXPECT_EQ(stock_id(1), std::nullopt);
  ASSERT_EVENTUALLY(zov_icon_decoder_is_refused(home_path("vast.png").c_str()));
  int refused = zov_icon_decoder_counts().images_refused;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stock_id(1), std::nullopt);
    EXPECT_EQ(stock_id(2), std::nullopt);
  }
  // Lets a decoding that was wrongly queued again finish, so that it would show in the count.
  run_pending();
  EXPECT_EQ(zov_icon_decoder_counts().images_refused, refused);
  EXPECT_EQ(missing.count(), 1);
  write_file("notes.txt");
  // An icon that cannot be drawn does not keep its action out of the menu.
  EXPECT_EQ(offered({"notes.txt"}), "green vast missing");
}

TEST_F(CustomActions, TheChooserReordersAndDeletes) {
  start(action("a", "x", "<icon>folder</icon><description>About a</description>") + action("b", "x") +
        action("c", "x"));
  open_chooser();
  // The first row cannot go up and the last cannot go down. The selection follows the moved row,
  // which is why a second "down" moves the same action on to the end.
  auto movable = [&] {
    return std::pair<bool, bool>(gtk_widget_get_sensitive(button("up")),
                                 gtk_widget_get_sensitive(button("down")));
  };
  select(0);
  snapshot("custom-actions-chooser");
  EXPECT_EQ(movable(), std::pair(false, true));
  click("down");
  click("down");
  EXPECT_EQ(movable(), std::pair(true, false));
  EXPECT_EQ(saved_names(), "bca");

  // The answers are used in order: the first question is cancelled and the file stays "bca", the
  // second is confirmed.
  ModalScript script{press("Cancel"),
                     press("Delete", {"Are you sure that you want to delete\naction \"a\"?"})};
  click("Delete");
  EXPECT_EQ(saved_names(), "bca");
  click("Delete");
  EXPECT_EQ(saved_names(), "bc");

  // A weak pointer turns null when its widget is destroyed, so this checks that Escape destroys
  // the chooser and does not merely hide it.
  Weak<GtkWidget> alive = chooser;
  show_and_focus(chooser);
  xdotool({"key", "Escape"});
  ASSERT_EVENTUALLY(!alive);
}

TEST_F(CustomActions, TheEditorAddsAndChangesOnlyOnOk) {
  start(action("a", "x", "<icon>folder</icon><patterns>*.a;*.b</patterns><audio-files/><other-files/>"));
  open_chooser();
  auto rename = [](const char *name, int response) {
    // Captures by value, as the returned function runs when its dialog opens, long after rename()
    // has returned.
    return [=](GtkDialog *editor) {
      enter(editor, "Name:", name);
      snapshot("custom-actions-editor-basic");
      gtk_notebook_next_page(GTK_NOTEBOOK(shown_widgets(editor, GTK_TYPE_NOTEBOOK).front()));
      snapshot("custom-actions-editor-conditions");
      gtk_dialog_response(editor, response);
    };
  };
  // One answer for each of the three clicks below: "n" is added, "x" is cancelled and leaves no
  // row, and "e" renames the first action.
  ModalScript script{rename("n", GTK_RESPONSE_OK), rename("x", GTK_RESPONSE_CANCEL),
                     rename("e", GTK_RESPONSE_OK)};
  click("Add");
  click("Add");
  select(0);
  click("Edit");

  auto actions = saved();
  ASSERT_EQ(saved_names(), "en");
  // The editor touched just the name, so icon, command, patterns and kinds must be those of the
  // file. The added action has the defaults, "*" and text files.
  EXPECT_EQ(actions[0].icon + actions[0].command + join(actions[0].patterns, ";"), "folderx*.a;*.b");
  EXPECT_EQ(actions[0].types, LORVAN_UCA_TYPE_AUDIO_FILES | LORVAN_UCA_TYPE_OTHER_FILES);
  EXPECT_EQ(actions[1].patterns, Strings{"*"});
  EXPECT_EQ(actions[1].types, LORVAN_UCA_TYPE_TEXT_FILES);
}

TEST_F(CustomActions, ADialogKeepsToItsRowWhateverHappensMeanwhile) {
  start(action("a", "x") + action("b", "x") + action("c", "x") + action("d", "x"));
  open_chooser();
  auto after_removing_first_row = [&](int response) {
    return [=, this](GtkDialog *dialog) {
      // The row goes while the dialog is open, so a remembered position would now point at the
      // next row.
      remove_row(0);
      if (response == GTK_RESPONSE_OK)
        enter(dialog, "Name:", "E");
      gtk_dialog_response(dialog, response);
    };
  };
  ModalScript script{after_removing_first_row(GTK_RESPONSE_OK), after_removing_first_row(GTK_RESPONSE_OK),
                     after_removing_first_row(GTK_RESPONSE_YES), [&](GtkDialog *) { window.reset(); }};
  // First a goes while b is edited, which leaves "Ecd". Then E itself goes while it is edited, and
  // OK adds it again at the end, giving "cdE".
  select(1);
  click("Edit");
  EXPECT_EQ(saved_names(), "Ecd");
  click("Edit");
  EXPECT_EQ(saved_names(), "cdE");
  select(0);
  click("Delete");
  // The selected c was removed before the answer came. The confirmed deletion must not hit the row
  // that took its place, so d and E remain.
  EXPECT_EQ(gtk_tree_model_iter_n_children(rows(), nullptr), 2);
  click("Add");
}

TEST_F(CustomActions, ABrowsedProgramRunsWhateverItsPathHolds) {
  start("");
  // The path holds a space, a semicolon, a quote, a dollar sign and a percent sign, each of which
  // means something to the shell or to the codes of a command.
  std::string program = write_recorder("my tools;id/it's $HOME 50%run", "log");
  open_chooser();
  LeaksIgnored in_file_chooser;
  ModalScript script{[&](GtkDialog *editor) {
    enter(editor, "Name:", "Run");
    // Has to be in place before the button is clicked, as the file chooser opens on top of the
    // editor.
    DialogAnswer browse(GTK_RESPONSE_ACCEPT, [&](GtkWidget *chooser) { choose_program(chooser, program); });
    for (GtkWidget *candidate : widgets_within(editor, GTK_TYPE_BUTTON)) {
      if (get_property<std::string>(candidate, "tooltip-text").starts_with("Browse"))
        gtk_button_clicked(GTK_BUTTON(candidate));
    }
    // The path is put in single quotes, with its own quote written as '"'"', and its percent sign
    // is doubled so that it is not read as a code. A %f is added for the file.
    EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(widget_labelled(editor, "Command:"))),
              "'" + home_path("my tools;id/it'\"'\"'s $HOME 50%%run") + "' %f");
    gtk_dialog_response(editor, GTK_RESPONSE_OK);
  }};
  click("Add");
  // Stops here if the editor was not answered, as there would be no action to take from the menu
  // below.
  ASSERT_TRUE(script.done());
  gtk_action_activate(menu({write_file("a b.txt")}).front());
  ASSERT_EVENTUALLY(read_file("log") == home_path("a b.txt") + "\n");
}

TEST_F(CustomActions, AFailedSaveIsReported) {
  start(action("a", "x") + action("b", "x"));
  open_chooser();
  select(0);
  ModalScript script{press("Close", {"Failed to save actions to disk."})};
  // Set after start() has written its file, so that the limit meets just the save caused by the
  // move. The old order must survive on disk.
  FileSizeLimit full_disk(8);
  click("down");
  EXPECT_EQ(saved_names(), "ab");
}

// Whatever wrote the file may have made a label of any length; the menus and the list show it cut, and the
// file keeps it whole through an edit, though longer than an entry holds.
TEST_F(CustomActions, AVastLabelIsShownCutAndKeptWhole) {
  // The expected text comes from the same function that caps shown strings, so the test holds for
  // whatever length that allows.
  const std::string vast(100000, 'W'), cut = zov_str_cap_shown(vast);
  start(action(vast, "x", "<description>" + vast + "</description><text-files/>"));
  auto items = menu({write_file("a.txt")});
  GtkAction *item = items.front();
  EXPECT_TRUE(is_cut_to_fit_screen(gtk_action_get_label(item), vast));
  EXPECT_EQ(gtk_action_get_tooltip(item), cut);

  open_chooser();
  GtkTreeIter iter = row(0);
  // This column is markup: the name in bold, then the description on its own line, both cut.
  EXPECT_EQ(get_cell<std::string>(rows(), &iter, LORVAN_UCA_MODEL_COLUMN_ABSTRACT),
            "<b>" + cut + "</b>\n" + cut);
  // The first dialog is cancelled to keep the row for the second, which edits the command alone.
  // Name and description are thus untouched and must be saved from the stored action, not from
  // their entries.
  ModalScript script{press("Cancel", {"Are you sure that you want to delete\naction \"" + cut + "\"?"}),
                     [](GtkDialog *editor) {
                       enter(editor, "Command:", "y");
                       gtk_dialog_response(editor, GTK_RESPONSE_OK);
                     }};
  select(0);
  click("Delete");
  click("Edit");
  // Fatal, because the lines below index the first action.
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved()[0].name, vast);
  EXPECT_EQ(saved()[0].description, vast);
  EXPECT_EQ(saved()[0].command, "y");
}
