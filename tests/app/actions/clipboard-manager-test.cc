/*
 * Tests the clipboard manager against the display's real clipboard, from both sides: what it
 * serves for files copied or cut, and what a paste makes of text offered by another owner. Changes
 * of owner and pastes take effect through the main loop, so their results are awaited and not read
 * at once.
 */
#include "app/actions/lorvan-clipboard-manager.h"
#include "app/actions/lorvan-dnd.h"
#include "tests/app/application-fixture.h"

constexpr char kCopiedFiles[] = "x-special/gnome-copied-files";

class ClipboardManager : public ApplicationFixture {
 protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    manager = lorvan_clipboard_manager_get_for_display(gdk_display_get_default());
    make_folder("target");
  }

  // Jobs and pending events have to end before the manager is dropped, and the manager before the
  // base fixture goes. The check is an EXPECT, so the cleanup below runs even after a timeout.
  void TearDown() override {
    EXPECT_TRUE(wait_until([this] { return !lorvan_application_has_windows(application); }));
    settle();
    manager.reset();
    ApplicationFixture::TearDown();
  }

  static GtkClipboard *clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

  static std::string contents(const char *target) {
    auto selection = own(gtk_clipboard_wait_for_contents(clipboard(), gdk_atom_intern(target, FALSE)));
    return selection ? lorvan_selection_get_text(selection.get()) : "<none>";
  }

  // As another program would.
  void offer(const std::string &text) {
    // The clipboard asks for the text later, through the serve callback, so it must outlive this
    // call and is kept in the fixture.
    offered_ = text;
    GtkTargetEntry target{const_cast<char *>(kCopiedFiles)};
    auto serve = [](GtkClipboard *, GtkSelectionData *selection, guint, gpointer data) {
      lorvan_selection_set_text(selection, *static_cast<std::string *>(data));
    };
    gtk_clipboard_set_with_data(clipboard(), &target, 1, serve, nullptr, &offered_);
  }

  void paste(bool link = false) {
    lorvan_clipboard_manager_paste_files(manager, lorvan_file_get_path(file("target").get()), nullptr,
                                         nullptr, link);
  }

  Ref<LorvanClipboardManager> manager;

 private:
  std::string offered_;
};

TEST_F(ClipboardManager, ServesItsFilesUntilTheyOrTheClipboardAreGone) {
  std::string a = "file://" + write_file("a"), b = "file://" + write_file("b");
  auto both = files({"a", "b"});
  lorvan_clipboard_manager_copy_files(manager, both);
  // The files are served in reverse: "a", "b" come out as "b", "a".
  EXPECT_EQ(contents(kCopiedFiles), "copy\n" + b + "\n" + a);
  EXPECT_FALSE(lorvan_clipboard_manager_is_file_cut(manager, both.front()));

  lorvan_clipboard_manager_cut_files(manager, both);
  // A destroyed file drops out of what is served, while the other stays cut. The plain text target
  // carries the bare URI without the "cut" line.
  lorvan_file_destroy(both.back());
  EXPECT_EQ(contents(kCopiedFiles), "cut\n" + a);
  EXPECT_EQ(contents("UTF8_STRING"), a);
  EXPECT_TRUE(lorvan_clipboard_manager_is_file_cut(manager, both.front()));
  ASSERT_EVENTUALLY(lorvan_clipboard_manager_get_can_paste(manager));

  // Another owner takes the clipboard, which ends both the pasting and the cut state.
  gtk_clipboard_set_text(clipboard(), "plain", -1);
  ASSERT_EVENTUALLY(!lorvan_clipboard_manager_get_can_paste(manager));
  EXPECT_FALSE(lorvan_clipboard_manager_is_file_cut(manager, both.front()));
}

// The prefix is read without regard to case, and text without one is copied. Asking for links wins
// over "cut": the source stays, though the clipboard is still emptied.
TEST_F(ClipboardManager, ThePrefixDecidesWhatAPasteDoes) {
  const struct {
    std::string name, prefix;
    bool link, source_stays, clipboard_stays;
  } cases[] = {
      {"copied", "Copy\n", false, true, true},
      {"bare", "", false, true, true},
      {"moved", "CUT\n", false, false, false},
      {"linked", "cut\n", true, true, false},
  };
  for (const auto &[name, prefix, link, source_stays, clipboard_stays] : cases) {
    offer(prefix + "file://" + write_file(name, name));
    paste(link);
    // Each file contains its own name, and reading through a link gives the same text. The content
    // can be there before the job is over, so the wait covers both.
    ASSERT_EVENTUALLY(read_file("target/" + name) == name && !lorvan_application_has_windows(application));
    EXPECT_EQ(g_file_test(home_path("target/" + name).c_str(), G_FILE_TEST_IS_SYMLINK), link) << name;
    EXPECT_EQ(exists(name), source_stays) << name;
    EXPECT_EQ(contents(kCopiedFiles) != "<none>", clipboard_stays) << name;
  }
}

TEST_F(ClipboardManager, SaysSoWhenThereIsNothingToPaste) {
  // No text, a prefix without files, and an address that is not a file all count as nothing to
  // paste.
  for (const char *text : {"", "cut\n", "copy\nhttp://example.org/"}) {
    offer(text);
    ModalScript script{press("Close", {"There is nothing on the clipboard to paste."})};
    paste();
    ASSERT_EVENTUALLY(script.done());
  }
}
