/*
 * Drives real pointer drags through xdotool and checks what the views do with the drop. Drop puts
 * a source widget beside the icon view and plays the other program: drag-begin publishes a
 * proposed file name, drag-data-get reads the address the view left and sends data_, and drag-end
 * lets drop() return whether the source was told of success. The EachView tests drag within one
 * view instead. Dialogs and menus are answered by scripts set up before the drag.
 */
#include "tests/app/views/view-fixture.h"
#include "tests/support/applications.h"
#include "util/zov-gtk-accessors.h"

// Names both the drag target and the window property through which source and view exchange the
// file name and its address.
constexpr char kDirectSave[] = "XdndDirectSave0";

static void drag(GtkWidget *source, GdkPoint from, GtkWidget *target, GdkPoint to, const char *button = "1",
                 const std::function<void()> &before_release = nullptr) {
  point_at(source, from.x, from.y);
  xdotool({"mousedown", button});
  // Moving 20 pixels with the button down passes the drag threshold, so GTK starts the drag while
  // still over the source.
  point_at(source, from.x + 20, from.y);
  for (int step : {2, 1, 0})
    point_at(target, to.x + step, to.y);
  if (before_release)
    before_release();
  xdotool({"mouseup", button});
}

// Plays another program, which offers one target to the view.
class Drop : public ViewFixture {
 protected:
  void show_beside_source(const char *target) {
    source_ = gtk_widget_new(GTK_TYPE_EVENT_BOX, "width-request", 80, nullptr);
    GtkTargetEntry entry{const_cast<char *>(target)};
    gtk_drag_source_set(source_, GDK_BUTTON1_MASK, &entry, 1, GDK_ACTION_COPY);
    connect_for_life(source_, "drag-begin", [this](GdkDragContext *context) {
      // In the direct save protocol the source leaves the bare name here, and the view replaces it
      // with a full URI before it asks for the data.
      gdk_property_change(zov_drag_context_get_source_window(context), zov_atom_intern(kDirectSave),
                          zov_atom_intern("text/plain"), 8, GDK_PROP_MODE_REPLACE,
                          reinterpret_cast<const guchar *>(proposed_name.data()), proposed_name.size());
    });
    connect_for_life(source_, "drag-data-get", [this](GdkDragContext *context, GtkSelectionData *selection) {
      Owned<guchar> uri;
      int length = 0;
      gdk_property_get(zov_drag_context_get_source_window(context), zov_atom_intern(kDirectSave), GDK_NONE, 0,
                       4096, FALSE, nullptr, nullptr, &length, out(uri));
      save_uri.assign(reinterpret_cast<const char *>(uri.get()), length);
      if (!contents.empty() && !save_uri.empty()) {
        Owned<char> file(g_filename_from_uri(save_uri.c_str(), nullptr, nullptr));
        g_file_set_contents(file.get(), contents.data(), contents.size(), nullptr);
      }
      gtk_selection_data_set(selection, zov_selection_data_get_target(selection), 8,
                             reinterpret_cast<const guchar *>(data_.data()), data_.size());
    });
    // Returning true tells GTK the failure is dealt with, so no snap-back animation delays
    // drag-end.
    connect_for_life(source_, "drag-failed", [this] { return failed_ = true; });
    connect_for_life(source_, "drag-end", [this](GdkDragContext *context) {
      // The target can finish a drop and still report it as unsuccessful, which drag-failed alone
      // need not show.
      failed_ = failed_ || !gdk_drag_drop_succeeded(context);
      ended_ = true;
    });
    show(lorvan_icon_view_get_type(), source_);
  }

  // Whether the source was told of a success.
  bool drop(const std::string &data, GdkPoint point) {
    data_ = data;
    // Cleared before the drag, as wait_until() would otherwise see the end of the previous one.
    failed_ = ended_ = false;
    drag(source_, {20, 200}, child(), point);
    EXPECT_TRUE(wait_until([this] { return ended_; }));
    return !failed_;
  }

  std::string proposed_name;
  std::string save_uri;
  // What the source saves where it is told to, if anything.
  std::string contents;

 private:
  GtkWidget *source_;
  std::string data_;
  bool failed_, ended_;
};

TEST_F(Drop, FilesGoIntoAFolderToAProgramOrElseIntoTheCurrentFolder) {
  fill({"sub/", "plain"});
  write_recorder("folder/program", "log");
  std::string uri = "file://" + write_file("outside", "text") + "\r\n";
  show_beside_source("text/uri-list");

  EXPECT_TRUE(drop(uri, centre_of("sub")));
  ASSERT_EVENTUALLY(read_file("folder/sub/outside") == "text");
  EXPECT_TRUE(drop(uri, centre_of("program")));
  ASSERT_EVENTUALLY(read_file("log") == home_path("outside") + "\n");
  EXPECT_TRUE(drop(uri, centre_of("plain")));
  ASSERT_EVENTUALLY(selection() == Strings{"outside"});

  EXPECT_FALSE(drop("file://" + home_path("folder/sub"), centre_of("sub")));
  EXPECT_FALSE(drop("no list of files", empty_space()));
}

TEST_F(Drop, DirectSaveIsToldWhereToSaveAndSucceedsOnlyOnItsWord) {
  fill({"sub/"});
  show_beside_source(kDirectSave);
  proposed_name = "a b.txt";
  EXPECT_TRUE(drop("S", centre_of("sub")));
  EXPECT_EQ(save_uri, "file://" + home_path("folder/sub/a%20b.txt"));
  // The source answers S once it has saved; these replies count as failure, even "Sorry", which
  // the protocol does not know.
  for (const char *answer : {"F", "E", "Sorry"})
    EXPECT_FALSE(drop(answer, empty_space())) << answer;

  for (const char *name : {"../escape", ".."}) {
    proposed_name = name;
    ModalScript script{press("Close", {"Invalid filename provided by XDS drag site."})};
    EXPECT_FALSE(drop("S", empty_space()));
  }

  go_to("trash:///");
  proposed_name = "fine";
  EXPECT_FALSE(drop("S", empty_space()));
}

TEST_F(Drop, DirectSaveOntoATakenNameWritesOnlyWhenTheUserSaysReplace) {
  fill({"sub/"});
  write_file("folder/sub/a.txt", "mine");
  show_beside_source(kDirectSave);
  proposed_name = "a.txt";
  contents = "theirs";
  const struct {
    const char *button;
    bool replaced;
  } answers[] = {{"Skip", false}, {"Cancel", false}, {"Replace", true}};
  for (auto [button, replaced] : answers) {
    // After Skip or Cancel the source is not asked for data, so an old address would stay and pass
    // for a new one. Replace comes last because it overwrites "mine".
    save_uri.clear();
    ModalScript script{press(
        button, {"This folder already contains a file \"a.txt\".", "with the file that is dropped here?"})};
    EXPECT_EQ(drop("S", centre_of("sub")), replaced) << button;
    EXPECT_TRUE(script.done()) << button;
    EXPECT_EQ(save_uri, replaced ? "file://" + home_path("folder/sub/a.txt") : "") << button;
    EXPECT_EQ(read_file("folder/sub/a.txt"), replaced ? "theirs" : "mine") << button;
  }
}

TEST_F(Drop, AWebLinkBecomesADesktopEntryUnderAFreeName) {
  fill({"a_b.desktop"});
  // A link to a missing target still takes the name: the entry goes to a_b1.desktop, and nothing
  // is written through the link.
  make_link("folder/a_b0.desktop", home_path("elsewhere"));
  show_beside_source("_NETSCAPE_URL");
  // The data is the address, a newline and a title. The slash in "a/b" becomes "_" in the file
  // name but stays in the Name entry.
  EXPECT_TRUE(drop("http://example.org/\na/b", empty_space()));
  EXPECT_THAT(read_file("folder/a_b1.desktop"),
              testing::HasSubstr("[Desktop Entry]\nVersion=1.0\nEncoding=UTF-8\nType=Link\nName=a/b\n"
                                 "Icon=gnome-fs-bookmark\nURL=http://example.org/\n"));
  EXPECT_FALSE(exists("elsewhere"));
  // Without the newline the drop is refused; with it, an empty title is replaced by the address.
  EXPECT_FALSE(drop("http://example.org/", empty_space()));

  EXPECT_TRUE(drop("http://example.org/x\n", empty_space()));
  EXPECT_THAT(read_file("folder/http:__example.org_x.desktop"),
              testing::HasSubstr("\nName=http://example.org/x\n"));
  for (const char *nothing : {"\n", "\nTitle"})
    EXPECT_FALSE(drop(nothing, empty_space())) << nothing;
  EXPECT_FALSE(exists("folder/.desktop"));
  EXPECT_FALSE(exists("folder/Title.desktop"));

  ModalScript script{press("Close", {"Failed to create a link for the URL \"http://example.org/\"."})};
  // 300 letters exceed what common file systems allow for a name, so creating the entry fails.
  EXPECT_FALSE(drop("http://example.org/\n" + std::string(300, 'x'), empty_space()));
}

TEST_F(Drop, AWebLinkGoesToTheEditorWhereThereIsOne) {
  write_recorder("bin/zov-desktop-item-edit", "log");
  g_setenv("PATH", (home_path("bin:") + g_getenv("PATH")).c_str(), TRUE);
  show_beside_source("_NETSCAPE_URL");
  std::string expected;
  for (const char *title : {"Home", ""}) {
    EXPECT_TRUE(drop("http://example.org/\n" + std::string(title), empty_space()));
    // The log grows with each call, so the expected text is added up over the rounds.
    expected += "--type=Link\n--url\nhttp://example.org/\n--name\n" +
                std::string(*title ? title : "http://example.org/") + "\n--create-new\n" +
                home_path("folder") + "\n";
    ASSERT_EVENTUALLY(read_file("log") == expected) << title;
  }
}

TEST_P(EachView, DragsTheWholeSelectionIntoAFolder) {
  fill({"sub/", "a", "b", "c"});
  show();
  select({"a", "c"});
  // The drag starts on c, which is already selected, and the press must not reduce the selection
  // to c alone.
  drag(child(), centre_of("c"), child(), centre_of("sub"), "1",
       [] { snapshot(std::string("drag-") + GetParam()); });
  ASSERT_EVENTUALLY(list_folder("folder") == Strings{"b", "sub"});
  EXPECT_EQ(list_folder("folder/sub"), (Strings{"a", "c"}));
}

TEST_P(EachView, ADragWithTheRightButtonAsksWhatToDo) {
  fill({"sub/", "a"});
  g_object_set(preferences, "mouseup-menu", TRUE, nullptr);
  show();
  // Cancel goes first: the check at the top of the second round then shows that it left the folder
  // empty.
  for (const char *choice : {"Cancel", "Link here"}) {
    EXPECT_EQ(list_folder("folder/sub"), Strings{});
    answer_menu(choice);
    drag(child(), centre_of("a"), child(), centre_of("sub"), "3");
    ASSERT_EVENTUALLY(menu_texts == Strings{"Copy here", "Move here", "Link here", "Cancel"});
  }
  ASSERT_EVENTUALLY(g_file_test(home_path("folder/sub/a").c_str(), G_FILE_TEST_IS_SYMLINK));
}

TEST_P(EachView, ScrollsWhileADragRestsAtTheEdge) {
  for (int i = 0; i < 100; ++i)
    fill({std::to_string(i)});
  show();
  GtkAdjustment *adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(view));
  drag(child(), centre_of("1"), child(), {200, zov_widget_get_allocation(child()).height - 5}, "1", [&] {
    // Scrolling ends at upper minus page size: with 2000 and 400 that is 1600. This is awaited
    // with the button still down, as the release would end the drag and its scrolling.
    ASSERT_EVENTUALLY(zov_adjustment_get_value(adjustment) ==
                      zov_adjustment_get_upper(adjustment) - zov_adjustment_get_page_size(adjustment));
  });
}
