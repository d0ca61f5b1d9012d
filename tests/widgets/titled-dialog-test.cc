/*
 * Checks a heading widget on its own and then the dialog that places it at the top of its content.
 * The heading is judged by its size request and the text it keeps. The dialog is judged by how
 * changes to its window properties reach that heading, and by the response it gives when closed
 * from the keyboard.
 */
#include "tests/support/display.h"
#include "tests/support/test.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-icon-names.h"
#include "widgets/vusk-heading.h"
#include "widgets/vusk-titled-dialog.h"

static VuskHeading *heading_of(GtkWidget *dialog) {
  // The dialog's only direct child is its content box, and the heading is the first child in it.
  // The adopted list frees the list GTK allocates, not the widgets.
  GtkWidget *box = gtk_bin_get_child(GTK_BIN(dialog));
  return VUSK_HEADING(List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(box))).front());
}

TEST(Heading, LeavesRoomOnlyForAnIconThatExists) {
  open_display();
  auto heading = sink(vusk_heading_new());
  g_object_set(heading, "title", "Title", nullptr);
  GtkRequisition bare = zov_widget_size_request(heading);
  EXPECT_EQ(bare.height, 60);

  // Width is compared with that of the heading without an icon: an unknown name must add nothing,
  // and "gnome-fs-home" as much as "folder".
  for (auto [icon, growth] : {std::pair{"no-such-icon", 0}, {"folder", 60}, {"gnome-fs-home", 60}}) {
    g_object_set(heading, "icon-name", icon, nullptr);
    EXPECT_EQ(zov_widget_size_request(heading).width, bare.width + growth) << icon;
  }
}

TEST(Heading, RefusesATitleThatIsNotUtf8) {
  open_display();
  auto heading = sink(VUSK_HEADING(vusk_heading_new()));
  vusk_heading_set_title(heading, "Good");
  ExpectedLog refusal("Lorvan: void vusk_heading_set_title");
  // The byte 0xff occurs nowhere in valid UTF-8. The title is refused with a logged message and
  // the earlier one stays.
  vusk_heading_set_title(heading, "Bad\xff");
  EXPECT_STREQ(vusk_heading_get_title(heading), "Good");
}

TEST(TitledDialog, MirrorsItsWindowAndClosesOnControlW) {
  open_display();
  Weak<GtkWidget> dialog = vusk_titled_dialog_new_with_buttons("First", nullptr, GtkDialogFlags(0),
                                                               GTK_STOCK_CLOSE, GTK_RESPONSE_CLOSE, nullptr);
  // Set after construction, so this checks that the heading follows later changes and does not
  // just copy the first title.
  g_object_set(dialog.get(), "title", "Second", "subtitle", "And a line more", nullptr);
  zov_window_set_icon_name(GTK_WINDOW(dialog.get()), "folder");
  EXPECT_STREQ(vusk_heading_get_title(heading_of(dialog)), "Second");
  EXPECT_STREQ(vusk_heading_get_subtitle(heading_of(dialog)), "And a line more");

  int response = 0;
  connect_for_life(dialog, "response", [&](int id) { response = id; });
  show_and_focus(dialog);
  snapshot("titled-dialog");
  xdotool({"key", "ctrl+w"});
  ASSERT_EVENTUALLY(!dialog);
  // Ctrl+W counts as closing the window, not as pressing the Close button. The response is sent
  // before the dialog is destroyed, so it is recorded by now.
  EXPECT_EQ(response, GTK_RESPONSE_DELETE_EVENT);
}
