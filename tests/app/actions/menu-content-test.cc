/*
 * Writes handlers, templates and files into the home folder, then compares what three menu sources
 * offer with the expected names. offered() and outline() turn a model's answer and a menu into
 * plain text, so order and nesting are checked along with the names. The application is already
 * started when a test begins, so changes on disk have to reach it while it runs.
 */
#include "app/actions/lorvan-sendto-model.h"
#include "app/actions/lorvan-templates-action.h"
#include "app/actions/lorvan-trash-action.h"
#include "tests/app/application-fixture.h"
#include "tests/support/widget-tree.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-string.h"
#include "vfs/mime/lorvan-vfs-mime-application.h"

using SendTo = ApplicationFixture;
using Templates = ApplicationFixture;
using TrashAction = ApplicationFixture;

static void write_handler(const std::string &name, const std::string &code, const std::string &more = "") {
  write_file(".local/share/Lorvan/sendto/" + name + ".desktop",
             "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true " + code + "\n" + more);
}

static Strings offered(LorvanSendtoModel *model, const List<Ref<LorvanFile>> &files) {
  Strings names;
  for (LorvanVfsMimeApplication *handler : lorvan_sendto_model_get_matching(model, files))
    names.push_back(lorvan_vfs_mime_handler_get_name(LORVAN_VFS_MIME_HANDLER(handler)));
  return names;
}

// The selections strike out handlers step by step: two files drop "one", whose %f takes a single
// file, c.txt drops "images", which asks for image/png, and a trashed item, known by a trash: URI,
// leaves just "web" with its %U.
TEST_F(SendTo, OffersTheHandlersThatCanTakeEveryFile) {
  write_handler("one", "%f");
  write_handler("images", "%F", "MimeType=image/png;\n");
  write_handler("web", "%U");
  write_handler("lorvan-sendto-email", "%U");
  for (const char *name : {"a.png", "b.png"})
    write_file(name, "\x89PNG\r\n\x1a\n");
  write_file("c.txt", "text");

  auto model = lorvan_sendto_model_get_default();
  EXPECT_EQ(offered(model, files({})), Strings{});
  EXPECT_EQ(offered(model, files({"a.png"})), (Strings{"images", "one", "Mail Recipient", "web"}));
  EXPECT_EQ(offered(model, files({"a.png", "b.png"})), (Strings{"images", "Mail Recipient", "web"}));
  EXPECT_EQ(offered(model, files({"a.png", "c.txt"})), (Strings{"Mail Recipient", "web"}));
  EXPECT_EQ(offered(model, files({write_trashed("old", "/old")})), Strings{"web"});
}

TEST_F(SendTo, NoticesANewHandlerInANewFolder) {
  auto model = lorvan_sendto_model_get_default();
  auto selection = files({write_file("a")});
  EXPECT_EQ(offered(model, selection), Strings{"Mail Recipient"});
  write_handler("new", "%f");
  ASSERT_EVENTUALLY(offered(model, selection) == Strings{"new", "Mail Recipient"});
}

// "Office(Memo) Letter": the items before the separator, as the menu has them when it is opened.
static std::string outline(GtkWidget *item) {
  Strings parts;
  GtkWidget *menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
  // Hiding comes first because showing a visible widget does nothing; the menu has to be opened
  // anew to take in the current files.
  gtk_widget_hide(menu);
  gtk_widget_show(menu);
  for (GtkWidget *child : widgets_within(menu, GTK_TYPE_MENU_ITEM)) {
    if (GTK_IS_SEPARATOR_MENU_ITEM(child))
      break;
    parts.push_back(texts_within(child).at(0));
    // Recurses without a depth limit, so a menu that followed a looping link would not come to an
    // end here.
    if (gtk_menu_item_get_submenu(GTK_MENU_ITEM(child)))
      parts.back() += "(" + outline(child) + ")";
  }
  return join(parts, " ");
}

TEST_F(Templates, ListsFoldersFirstAndSurvivesLinksThatLoop) {
  auto action = lorvan_templates_action_new("create-document", "Create");
  auto item = sink(gtk_action_create_menu_item(action));
  EXPECT_EQ(outline(item), "No Templates installed");

  for (const char *name : {"Letter.odt", "agenda.tar.gz", ".hidden", "Office/Memo.txt"})
    write_file(join_path("Templates", name));
  make_folder("Templates/Empty");
  make_link("Templates/Office/up", "..");
  make_link("Templates/Office/here", ".");
  make_link("Templates/itself", "itself");
  // Hidden files, empty folders and the three links are left out. One suffix is cut, so
  // agenda.tar.gz shows as agenda.tar, and case does not count in the order, or Letter would
  // precede agenda.
  EXPECT_EQ(outline(item), "Office(Memo) agenda.tar Letter");

  Strings chosen;
  connect_for_life(action, "create-template",
                   [&](LorvanVfsInfo *info) { chosen.push_back(info->display_name); });
  connect_for_life(action, "create-empty-file", [&] { chosen.push_back("empty"); });
  // Fetched after the last outline() call, so the pointers belong to the menu as now filled. Entry
  // 2 is Letter, after Office and agenda.tar.
  auto entries = widgets_within(gtk_menu_item_get_submenu(GTK_MENU_ITEM(item.get())), GTK_TYPE_MENU_ITEM);
  gtk_widget_activate(entries.at(2));
  gtk_widget_activate(entries.back());
  EXPECT_EQ(chosen, (Strings{"Letter.odt", "empty"}));
}

TEST_F(Templates, AVastNameIsShownCut) {
  const std::string vast(100000, 'W');
  write_file("Templates/vast.desktop", "[Desktop Entry]\nType=Application\nExec=true\nName=" + vast + "\n");
  auto action = lorvan_templates_action_new("create-document", "Create");
  auto item = sink(gtk_action_create_menu_item(action));
  EXPECT_TRUE(is_cut_to_fit_screen(outline(item), vast));
}

TEST_F(TrashAction, ShowsWhetherTheTrashIsEmptyFromTheStart) {
  auto action = lorvan_trash_action_new();
  auto icon = [&] { return std::string(gtk_action_get_stock_id(action)); };
  EXPECT_EQ(icon(), "lorvan-trash-empty");

  lorvan_application_unlink_files(application, nullptr, files({write_file("a")}).get());
  ASSERT_EVENTUALLY(icon() == "lorvan-trash-full");
  // Has to stand before the next call, which asks for confirmation and gets its answer from this
  // script.
  ModalScript script = {press("Empty Trash")};
  lorvan_application_empty_trash(application, nullptr);
  ASSERT_EVENTUALLY(icon() == "lorvan-trash-empty");
}
