/*
 * Keeps an icon and a name in step with the application that opens a file's type, and changes that
 * application from a menu. set_file() stores the file and listens to it; refresh() asks the
 * database afresh whenever the file changes or an icon has been decoded. A press builds a new
 * menu, whose items call lorvan_chooser_set_default_application(), or goes straight to the chooser
 * dialog when the type has no default. The code that asks for the type needs a file, so each way
 * into it checks for one first.
 */
#include "app/dialogs/lorvan-chooser-button.h"

#include "app/actions/lorvan-dialogs.h"
#include "app/core/lorvan-gtk-extensions.h"
#include "app/core/lorvan-pango-extensions.h"
#include "app/dialogs/lorvan-chooser-dialog.h"
#include "app/icons/lorvan-icon-factory.h"
#include "util/zov-binding.h"
#include "util/zov-gtk-accessors.h"
#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-decoder.h"
#include "util/zov-string.h"
#include "widgets/zov-dialog-layout.h"

constexpr int kSpacing = 4;
constexpr int kSeparatorHeight = 16;
constexpr const char *kApplicationKey = "lorvan-vfs-mime-application";

struct LorvanChooserButtonPrivate {
  Ref<LorvanVfsMimeDatabase> database = lorvan_vfs_mime_database_get_default();
  Ref<LorvanFile> file;
  Connection file_changed;
  Connection icons_decoded;  // an application's image file comes later

  GtkWidget *button;
  GtkWidget *image;
  GtkWidget *label;
};

ZOV_DEFINE_TYPE(LorvanChooserButton, lorvan_chooser_button, GTK_TYPE_HBOX)

static Ref<GdkPixbuf> load_icon(LorvanVfsMimeHandler *handler) {
  auto factory = lorvan_icon_factory_get_default();
  const char *name =
      lorvan_vfs_mime_handler_lookup_icon_name(handler, lorvan_icon_factory_get_icon_theme(factory));
  int size;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, nullptr, &size);
  return name ? lorvan_icon_factory_load_icon(factory, name, size, false) : nullptr;
}

static Ref<LorvanVfsMimeApplication> default_application(LorvanChooserButton *self) {
  auto &chooser = priv(self);
  return lorvan_vfs_mime_database_get_default_application(chooser.database,
                                                          lorvan_file_get_mime_info(chooser.file));
}

static void refresh(LorvanChooserButton *self) {
  auto &chooser = priv(self);
  auto application = default_application(self);
  LorvanVfsMimeHandler *handler = LORVAN_VFS_MIME_HANDLER(application);
  gtk_image_set_from_pixbuf(GTK_IMAGE(chooser.image), handler ? load_icon(handler).get() : nullptr);
  // Null takes away the italics left by an earlier refresh that found no application.
  gtk_label_set_attributes(GTK_LABEL(chooser.label), handler ? nullptr : lorvan_pango_attr_list_italic());
  gtk_label_set_text(
      GTK_LABEL(chooser.label),
      handler ? zov_str_fit_screen(lorvan_vfs_mime_handler_get_name(handler), chooser.label).c_str()
              : _("No application selected"));
  lorvan_gtk_widget_set_tooltip(
      chooser.button, _("The selected application is used to open this and other files of type \"%s\"."),
      lorvan_vfs_mime_info_get_comment(lorvan_file_get_mime_info(chooser.file)));
}

// Runs from a menu item as well, when the file may be gone again. A widget outside a window has no
// proper toplevel to put a dialog over.
static void choose_other(LorvanChooserButton *self) {
  if (!priv(self).file || !zov_widget_is_toplevel(gtk_widget_get_toplevel(GTK_WIDGET(self))))
    return;
  // With "open" false the dialog sets the default application and does not open the file.
  GtkWidget *dialog = gtk_widget_new(lorvan_chooser_dialog_get_type(), "open", FALSE, nullptr);
  zov_binding_new(self, "file", dialog, "file");
  lorvan_dialogs_run_once(self, dialog);
}

static void add_application_item(LorvanChooserButton *self, GtkWidget *menu,
                                 LorvanVfsMimeApplication *application) {
  LorvanVfsMimeHandler *handler = LORVAN_VFS_MIME_HANDLER(application);
  GtkWidget *item = gtk_image_menu_item_new_with_label(
      zov_str_fit_screen(lorvan_vfs_mime_handler_get_name(handler)).c_str());
  gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item),
                                gtk_image_new_from_pixbuf(load_icon(handler).get()));
  // The item owns a reference, so the bare pointer in the handler below stays valid as long as the
  // item lives.
  attach(item, kApplicationKey, retain(application));
  connect_for_life(item, "activate", [self, application] {
    if (auto file = priv(self).file)
      lorvan_chooser_set_default_application(GTK_WIDGET(self), file, application);
  });
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

static GtkWidget *build_menu(LorvanChooserButton *self, LorvanVfsMimeApplication *current) {
  auto &chooser = priv(self);
  GtkWidget *menu = gtk_menu_new();
  // The current application comes first and is left out of the loop: with B current, A, B, C
  // become B, A, C.
  add_application_item(self, menu, current);
  for (LorvanVfsMimeApplication *application :
       lorvan_vfs_mime_database_get_applications(chooser.database, lorvan_file_get_mime_info(chooser.file))) {
    if (!lorvan_vfs_mime_application_equal(application, current))
      add_application_item(self, menu, application);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  GtkWidget *other = gtk_menu_item_new_with_mnemonic(_("_Other Application..."));
  connect_for_life(other, "activate", [self] { choose_other(self); });
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), other);
  gtk_widget_show_all(menu);

  // Measured after the items are shown, since hidden ones take no room. A menu of 120 pixels for a
  // button of 200 is widened to 200; one of 260 stays.
  int button_width = zov_widget_get_allocation(chooser.button).width;
  if (zov_widget_size_request(menu).width < button_width)
    gtk_widget_set_size_request(menu, button_width, -1);
  return menu;
}

// Over the button, and upwards from it where there is no room below.
static void place_menu(GtkMenu *menu, int *x, int *y, gboolean *push_in, gpointer data) {
  GtkWidget *button = GTK_WIDGET(data);
  GtkAllocation area = zov_widget_get_allocation(button);
  // The allocation is relative to the window the button is drawn in, but menus are placed in root
  // coordinates.
  gdk_window_get_root_coords(zov_widget_get_window(button), area.x, area.y, x, y);

  GdkScreen *screen = gtk_widget_get_screen(button);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, *x, *y), &monitor);
  int menu_height = zov_widget_size_request(GTK_WIDGET(menu)).height;
  // On a monitor that ends at 1000, a menu of 200 for a button at 950 that is 30 high moves to
  // 780, so that its lower edge meets the button's at 980.
  if (*y + menu_height > monitor.y + monitor.height)
    *y -= menu_height - area.height;
  *push_in = TRUE;
}

static void on_pressed(LorvanChooserButton *self) {
  if (!priv(self).file)
    return;
  // Menu and dialog hand control to the user, and handlers that run then may destroy this widget;
  // the references keep both objects usable until the last line.
  auto alive = retain(self);
  auto button = retain(priv(self).button);
  if (auto current = default_application(self))
    lorvan_gtk_menu_run(GTK_MENU(build_menu(self, current)), button, place_menu, button, 0,
                        gtk_get_current_event_time());
  else
    choose_other(self);
  // The release of the mouse may go to the menu instead of the button, which would then go on
  // looking pressed.
  gtk_button_released(GTK_BUTTON(button.get()));
}

static void set_file(LorvanChooserButton *self, LorvanFile *file) {
  auto &chooser = priv(self);
  if (chooser.file == file)
    return;
  // Stored before refresh(), which reads it from here. Null stops the listening but leaves the
  // icon and text as they were.
  chooser.file = retain(file);
  chooser.file_changed = file ? connect(file, "changed", [self] { refresh(self); }) : Connection();
  if (file)
    refresh(self);
  g_object_notify(G_OBJECT(self), "file");
}

// May run more than once: the second time the file is null already and set_file() returns at once.
static void dispose(LorvanChooserButton *self) {
  set_file(self, nullptr);
  priv(self).icons_decoded.disconnect();
  G_OBJECT_CLASS(lorvan_chooser_button_parent_class)->dispose(G_OBJECT(self));
}

static void lorvan_chooser_button_class_init(LorvanChooserButtonClass *klass) {
  G_OBJECT_CLASS(klass)->dispose = slot<dispose>;
  define_property(
      klass, g_param_spec_object("file", "file", "file", lorvan_file_get_type(), G_PARAM_READWRITE),
      [](LorvanChooserButton *self) { return priv(self).file; }, set_file);
}

static void lorvan_chooser_button_init(LorvanChooserButton *self) {
  auto &chooser = priv(self);
  chooser.icons_decoded = connect(zov_icon_decoder(), "decoded", [self] {
    if (priv(self).file)
      refresh(self);
  });
  // Marks the widgets made up to the pop as inner parts of this one; without the pop, widgets
  // created elsewhere would be marked too.
  gtk_widget_push_composite_child();
  GtkWidget *face = zov_hbox_new(kSpacing);
  chooser.image = zov_box_add(face, gtk_image_new());
  chooser.label = zov_box_add_expanding(face, gtk_label_new(""));
  gtk_misc_set_alignment(GTK_MISC(chooser.label), kAlignStart, kAlignStart);
  zov_box_add(face, gtk_widget_new(GTK_TYPE_VSEPARATOR, "height-request", kSeparatorHeight, nullptr));
  zov_box_add(face, gtk_arrow_new(GTK_ARROW_DOWN, GTK_SHADOW_NONE));

  chooser.button =
      zov_box_add_expanding(GTK_WIDGET(self), gtk_widget_new(GTK_TYPE_BUTTON, "child", face, nullptr));
  connect_for_life(chooser.button, "pressed", [self] { on_pressed(self); });
  gtk_widget_show_all(chooser.button);
  gtk_widget_pop_composite_child();
}

GtkWidget *lorvan_chooser_button_new() {
  return gtk_widget_new(lorvan_chooser_button_get_type(), nullptr);
}
