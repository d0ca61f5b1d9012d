/*
 * A menu action whose submenu lists the user's templates. The submenu starts empty and is rebuilt
 * from the "Templates" folder each time it is shown, with subfolders as nested menus. Choosing an
 * item only emits "create-template" or "create-empty-file" on the action; making the file is left
 * to the handlers. The items hold references to the action and to their file info, so both last as
 * long as the items need them.
 */
#include "app/actions/lorvan-templates-action.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"
#include "util/zov-string.h"
#include "vfs/lorvan-vfs-info.h"
#include "vfs/lorvan-vfs.h"
#include "vfs/mime/lorvan-vfs-mime-info.h"

// The folders on the way down to the one being read, by device and inode.
using Trail = std::set<std::pair<dev_t, ino_t>>;

struct LorvanTemplatesActionPrivate {};

ZOV_DEFINE_TYPE(LorvanTemplatesAction, lorvan_templates_action, GTK_TYPE_ACTION)

static std::vector<Ref<LorvanVfsInfo>> read_sorted(LorvanVfsPath *folder) {
  std::vector<Ref<LorvanVfsInfo>> infos;
  for (LorvanVfsInfo *info : _lorvan_vfs_io_listdir(folder, nullptr, false)) {
    // Hidden files and folders are left out.
    if (lorvan_vfs_path_get_name(info->path)[0] != '.')
      infos.push_back(retain(info));
  }
  std::ranges::sort(infos, {}, [](const Ref<LorvanVfsInfo> &info) {
    auto folded = own(g_utf8_casefold(info->display_name, -1));
    // False sorts before true, so folders come first. Within each group the collation key of the
    // case-folded name gives the order of the user's locale, regardless of case.
    return std::pair(info->type != LORVAN_VFS_FILE_TYPE_DIRECTORY,
                     take_string(g_utf8_collate_key(folded.get(), -1)));
  });
  return infos;
}

static GtkWidget *append_item(GtkWidget *menu, const std::string &label, LorvanVfsInfo *info) {
  GtkIconTheme *theme = gtk_icon_theme_get_for_screen(gtk_widget_get_screen(menu));
  const char *icon_name = zov_icon_name(lorvan_vfs_mime_info_lookup_icon_name(info->mime_info, theme));
  GtkWidget *item = gtk_image_menu_item_new_with_label(zov_str_fit_screen(label).c_str());
  // The toolkit would decode the theme's file in the program's own process, even one of the user's own icon
  // folders, which is decoded apart: the menu shows it from its next opening.
  GtkWidget *image = nullptr;
  if (auto source = zov_icon_source_new(icon_name, GTK_ICON_SIZE_MENU)) {
    auto set = adopt(gtk_icon_set_new());
    gtk_icon_set_add_source(set, source.get());
    image = gtk_image_new_from_icon_set(set, GTK_ICON_SIZE_MENU);
  }
  // The image may be null here, and the item then shows its label alone.
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), image);
  return zov_menu_append(menu, item);
}

static void append_template(GtkAction *action, GtkWidget *menu, const Ref<LorvanVfsInfo> &info) {
  std::string name = info->display_name;
  // Drops the last extension: "letter.odt" becomes "letter" and "a.tar.gz" becomes "a.tar".
  // Without a dot, rfind() gives npos and the whole name stays.
  GtkWidget *item = append_item(menu, name.substr(0, name.rfind('.')), info);
  attach(item, "lorvan-vfs-info", info);
  connect_for_life(item, "activate", [action = retain(action), info] {
    g_signal_emit_by_name(action, "create-template", info.get());
  });
}

// Whether anything was added.
static bool fill_menu(GtkAction *action, GtkWidget *menu, LorvanVfsPath *folder, Trail trail) {
  struct stat status;
  // stat() follows symbolic links, so a link back to a folder on the trail has that folder's
  // device and inode. The insertion then fails and the recursion ends instead of going round for
  // ever. The trail is passed by value and holds only the ancestors: a folder that two siblings
  // link to appears under both.
  if (stat(lorvan_vfs_path_dup_string(folder).c_str(), &status) != 0 ||
      !trail.emplace(status.st_dev, status.st_ino).second)
    return false;

  bool filled = false;
  for (const auto &info : read_sorted(folder)) {
    if (info->type == LORVAN_VFS_FILE_TYPE_REGULAR) {
      append_template(action, menu, info);
      filled = true;
    } else if (info->type == LORVAN_VFS_FILE_TYPE_DIRECTORY) {
      // Takes over the floating reference, so a submenu that stays empty is freed at the end of
      // the block. A filled one is kept by the item it is attached to.
      auto submenu = sink(gtk_menu_new());
      // The submenu is filled before its item is made, so a folder without any usable template,
      // however deep, leaves no item behind.
      if (fill_menu(action, submenu, info->path, trail)) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(append_item(menu, info->display_name, info)), submenu);
        filled = true;
      }
    }
  }
  return filled;
}

static void rebuild_menu(GtkAction *action, GtkWidget *menu) {
  // The list is a copy of the container's children, so destroying them does not disturb the loop.
  for (GtkWidget *item : List<GtkWidget *>::adopt(gtk_container_get_children(GTK_CONTAINER(menu))))
    gtk_widget_destroy(item);

  auto folder = lorvan_vfs_path_relative(lorvan_vfs_path_get_for_home().get(), "Templates");
  // Reached with an empty trail, as the top folder has no ancestors. A missing folder and one
  // without templates both end in the greyed-out item; the separator and the empty file follow in
  // any case.
  if (!fill_menu(action, menu, folder, {}))
    gtk_widget_set_sensitive(zov_menu_append(menu, gtk_menu_item_new_with_label(_("No Templates installed"))),
                             FALSE);
  zov_menu_append(menu, gtk_separator_menu_item_new());

  GtkWidget *empty = zov_menu_append(menu, gtk_image_menu_item_new_with_mnemonic(_("_Empty File")));
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(empty),
                                gtk_image_new_from_stock(GTK_STOCK_NEW, GTK_ICON_SIZE_MENU));
  connect_for_life(empty, "activate",
                   [action = retain(action)] { g_signal_emit_by_name(action, "create-empty-file"); });
}

static GtkWidget *create_menu_item(GtkAction *action) {
  GtkWidget *item = GTK_ACTION_CLASS(lorvan_templates_action_parent_class)->create_menu_item(action);
  GtkWidget *menu = gtk_menu_new();
  // The handler keeps the action alive but holds the menu as a bare pointer: it belongs to that
  // menu, and a reference from it would keep the menu from ever being freed.
  connect_for_life(menu, "show", [action = retain(action), menu] { rebuild_menu(action, menu); });
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  return item;
}

static void lorvan_templates_action_class_init(LorvanTemplatesActionClass *klass) {
  GTK_ACTION_CLASS(klass)->create_menu_item = create_menu_item;
  // Each signal has a slot in the class structure, so a subclass can handle it by overriding that
  // method.
  define_signal(klass, "create-empty-file", {},
                {.slot = offsetof(LorvanTemplatesActionClass, create_empty_file)});
  define_signal(klass, "create-template", {lorvan_vfs_info_get_type()},
                {.slot = offsetof(LorvanTemplatesActionClass, create_template)});
}

static void lorvan_templates_action_init(LorvanTemplatesAction *) {}

Ref<GtkAction> lorvan_templates_action_new(const char *name, const char *label) {
  // By default GTK hides the item of an action whose submenu is empty. This submenu is empty until
  // it is first shown, so the item would stay hidden and the menu would never be filled.
  return make_object<GtkAction>(lorvan_templates_action_get_type(), "name", name, "label", label,
                                "hide-if-empty", FALSE);
}
