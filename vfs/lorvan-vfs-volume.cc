/*
 * Forwards queries on a volume to the functions that its class supplies and adds what is common to
 * volumes: tests on kind and status, an icon for the kind and the frame around mounting. Mounting,
 * unmounting and ejecting share one path, which emits the signals in order, shows a busy cursor
 * during the blocking call and passes the result on. The base keeps no state, so a subclass has to
 * remember kind, status and mount point itself.
 */
#include "vfs/lorvan-vfs-volume.h"

#include "util/zov-gtk-extensions.h"
#include "util/zov-icon-names.h"

struct LorvanVfsVolumePrivate {};

ZOV_DEFINE_ABSTRACT_TYPE(LorvanVfsVolume, lorvan_vfs_volume, G_TYPE_OBJECT)

// clang-format off
ZOV_DEFINE_ENUM(LorvanVfsVolumeKind, lorvan_vfs_volume_kind,
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_UNKNOWN, "unknown"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_CDROM, "cdrom"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_CDR, "cdr"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_CDRW, "cdrw"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDROM, "dvdrom"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDRAM, "dvdram"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDR, "dvdr"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDRW, "dvdrw"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDPLUSR, "dvdplusr"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_DVDPLUSRW, "dvdplusrw"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_FLOPPY, "floppy"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_HARDDISK, "harddisk"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_USBSTICK, "usbstick"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_AUDIO_PLAYER, "audio-player"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_AUDIO_CD, "audio-cd"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_MEMORY_CARD, "memory-card"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_KIND_REMOVABLE_DISK, "removable-disk"))

ZOV_DEFINE_FLAGS(LorvanVfsVolumeStatus, lorvan_vfs_volume_status,
  ZOV_VALUE(LORVAN_VFS_VOLUME_STATUS_MOUNTED, "mounted"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_STATUS_PRESENT, "present"),
  ZOV_VALUE(LORVAN_VFS_VOLUME_STATUS_MOUNTABLE, "mountable"))
// clang-format on

namespace {

// One row of the icon table. Rows form chains through `resembles`: DVDPLUSR leads to DVDR, then
// DVDROM, then CDROM.
struct KindIcons {
  LorvanVfsVolumeKind kind;
  // A row with one name leaves the second null, which the lookup skips.
  const char *names[2];
  // No row has the unknown kind, so this default ends a chain.
  LorvanVfsVolumeKind resembles = LORVAN_VFS_VOLUME_KIND_UNKNOWN;
};

}  // namespace

// A kind comes before the one that it resembles, whose icons are tried next.
constexpr KindIcons kIcons[] = {
    {LORVAN_VFS_VOLUME_KIND_DVDPLUSR, {"gnome-dev-disc-dvdr-plus"}, LORVAN_VFS_VOLUME_KIND_DVDR},
    {LORVAN_VFS_VOLUME_KIND_DVDR, {"gnome-dev-disc-dvdr"}, LORVAN_VFS_VOLUME_KIND_DVDROM},
    {LORVAN_VFS_VOLUME_KIND_DVDRAM, {"gnome-dev-disc-dvdram"}, LORVAN_VFS_VOLUME_KIND_DVDROM},
    {LORVAN_VFS_VOLUME_KIND_DVDRW, {"gnome-dev-disc-dvdrw"}, LORVAN_VFS_VOLUME_KIND_DVDROM},
    {LORVAN_VFS_VOLUME_KIND_DVDPLUSRW, {"gnome-dev-disc-dvdrw"}, LORVAN_VFS_VOLUME_KIND_DVDROM},
    {LORVAN_VFS_VOLUME_KIND_DVDROM, {"gnome-dev-disc-dvdrom", "gnome-dev-dvd"}, LORVAN_VFS_VOLUME_KIND_CDROM},
    {LORVAN_VFS_VOLUME_KIND_CDR, {"gnome-dev-disc-cdr"}, LORVAN_VFS_VOLUME_KIND_CDROM},
    {LORVAN_VFS_VOLUME_KIND_CDRW, {"gnome-dev-disc-cdrw"}, LORVAN_VFS_VOLUME_KIND_CDROM},
    {LORVAN_VFS_VOLUME_KIND_AUDIO_CD, {"gnome-dev-cdrom-audio"}, LORVAN_VFS_VOLUME_KIND_CDROM},
    {LORVAN_VFS_VOLUME_KIND_CDROM, {"gnome-dev-cdrom"}},
    {LORVAN_VFS_VOLUME_KIND_FLOPPY, {"gnome-dev-floppy"}},
    {LORVAN_VFS_VOLUME_KIND_HARDDISK, {"gnome-dev-harddisk"}},
    {LORVAN_VFS_VOLUME_KIND_USBSTICK, {"gnome-dev-removable-usb", "gnome-dev-harddisk-usb"}},
    {LORVAN_VFS_VOLUME_KIND_AUDIO_PLAYER, {"gnome-dev-ipod"}},
    {LORVAN_VFS_VOLUME_KIND_MEMORY_CARD, {"gnome-dev-removable"}},
    {LORVAN_VFS_VOLUME_KIND_REMOVABLE_DISK, {"gnome-dev-removable"}},
};

static void lorvan_vfs_volume_class_init(LorvanVfsVolumeClass *klass) {
  define_signal(klass, "changed", {}, {.slot = offsetof(LorvanVfsVolumeClass, changed)});
  define_signal(klass, "mounted", {}, {.slot = offsetof(LorvanVfsVolumeClass, mounted)});
  define_signal(klass, "pre-unmount", {}, {.slot = offsetof(LorvanVfsVolumeClass, pre_unmount)});
  define_signal(klass, "unmounted", {}, {.slot = offsetof(LorvanVfsVolumeClass, unmounted)});
}

static void lorvan_vfs_volume_init(LorvanVfsVolume *) {}

// Calls straight into the class, as the other getters do, so a concrete subclass has to fill those
// entries; `lookup_icon_name` is the one that may stay null.
LorvanVfsVolumeKind lorvan_vfs_volume_get_kind(LorvanVfsVolume *volume) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), LORVAN_VFS_VOLUME_KIND_UNKNOWN);
  return LORVAN_VFS_VOLUME_GET_CLASS(volume)->get_kind(volume);
}

const char *lorvan_vfs_volume_get_name(LorvanVfsVolume *volume) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), nullptr);
  return LORVAN_VFS_VOLUME_GET_CLASS(volume)->get_name(volume);
}

LorvanVfsVolumeStatus lorvan_vfs_volume_get_status(LorvanVfsVolume *volume) {
  // No bits set, so the three status tests below answer false for an invalid volume.
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), LorvanVfsVolumeStatus(0));
  return LORVAN_VFS_VOLUME_GET_CLASS(volume)->get_status(volume);
}

LorvanVfsPath *lorvan_vfs_volume_get_mount_point(LorvanVfsVolume *volume) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), nullptr);
  return LORVAN_VFS_VOLUME_GET_CLASS(volume)->get_mount_point(volume);
}

bool lorvan_vfs_volume_is_ejectable(LorvanVfsVolume *volume) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), false);
  return LORVAN_VFS_VOLUME_GET_CLASS(volume)->is_ejectable(volume);
}

bool lorvan_vfs_volume_is_disc(LorvanVfsVolume *volume) {
  LorvanVfsVolumeKind kind = lorvan_vfs_volume_get_kind(volume);
  // Relies on the order of the enum: CDROM to DVDPLUSRW are the values 1 to 9. AUDIO_CD is 14,
  // behind kinds that are no discs, and so needs a test of its own.
  return (kind >= LORVAN_VFS_VOLUME_KIND_CDROM && kind <= LORVAN_VFS_VOLUME_KIND_DVDPLUSRW) ||
         kind == LORVAN_VFS_VOLUME_KIND_AUDIO_CD;
}

bool lorvan_vfs_volume_is_removable(LorvanVfsVolume *volume) {
  LorvanVfsVolumeKind kind = lorvan_vfs_volume_get_kind(volume);
  // Decided by exclusion: a kind added to the enum counts as removable unless it is named here.
  return kind != LORVAN_VFS_VOLUME_KIND_UNKNOWN && kind != LORVAN_VFS_VOLUME_KIND_HARDDISK;
}

bool lorvan_vfs_volume_is_mountable(LorvanVfsVolume *volume) {
  // A status of 6, present and mountable, gives 6 & 4 = 4 here and so true, while the test for
  // mounted gives 6 & 1 = 0.
  return lorvan_vfs_volume_get_status(volume) & LORVAN_VFS_VOLUME_STATUS_MOUNTABLE;
}

bool lorvan_vfs_volume_is_mounted(LorvanVfsVolume *volume) {
  return lorvan_vfs_volume_get_status(volume) & LORVAN_VFS_VOLUME_STATUS_MOUNTED;
}

bool lorvan_vfs_volume_is_present(LorvanVfsVolume *volume) {
  return lorvan_vfs_volume_get_status(volume) & LORVAN_VFS_VOLUME_STATUS_PRESENT;
}

static const char *icon_name_for_kind(LorvanVfsVolumeKind kind, GtkIconTheme *icon_theme) {
  const char *stand_in = nullptr;
  // One pass follows the whole chain, since each row stands before the one it resembles. For CDRW
  // it tries gnome-dev-disc-cdrw and, when the theme lacks that, goes on to gnome-dev-cdrom in the
  // CDROM row.
  for (const KindIcons &row : kIcons) {
    if (row.kind != kind)
      continue;
    for (const char *name : row.names) {
      if (name && gtk_icon_theme_has_icon(icon_theme, name))
        return name;
      if (name && !stand_in)
        stand_in = zov_icon_theme_resolve(icon_theme, name);
    }
    // The rows that follow are now compared with the resembled kind. One placed above the row that
    // points to it would be missed.
    kind = row.resembles;
  }
  // The unknown kind has no row and so ends up with the generic name.
  return stand_in ? stand_in : "gnome-fs-blockdev";
}

const char *lorvan_vfs_volume_lookup_icon_name(LorvanVfsVolume *volume, GtkIconTheme *icon_theme) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  auto lookup = LORVAN_VFS_VOLUME_GET_CLASS(volume)->lookup_icon_name;
  // A subclass may have an icon of its own; without the function, or when it returns null, the
  // kind decides.
  const char *own_name = lookup ? lookup(volume, icon_theme) : nullptr;
  return own_name ? own_name : icon_name_for_kind(lorvan_vfs_volume_get_kind(volume), icon_theme);
}

static void show_busy(GtkWidget *window, bool busy) {
  if (!window)
    return;
  zov_widget_show_busy_cursor(window, busy);
  // The operation that follows blocks, so the main loop cannot send the cursor change to the
  // display in time; the flush does it now.
  gdk_display_flush(gtk_widget_get_display(window));
}

// `operation` points to a member of the class struct, so one function serves three entries, which
// must keep the same signature.
static bool operate(LorvanVfsVolume *volume, decltype(&LorvanVfsVolumeClass::mount) operation,
                    GtkWidget *window, GError **error) {
  g_return_val_if_fail(LORVAN_VFS_IS_VOLUME(volume), false);
  g_return_val_if_fail(window == NULL || GTK_IS_WINDOW(window), false);
  g_return_val_if_fail(error == NULL || *error == NULL, false);

  bool mounting = operation == &LorvanVfsVolumeClass::mount;
  // Lets listeners let go of the volume while it is still mounted. This comes before an eject too,
  // and nothing takes it back when the operation fails.
  if (!mounting)
    g_signal_emit_by_name(volume, "pre-unmount");
  show_busy(window, true);
  bool done = (LORVAN_VFS_VOLUME_GET_CLASS(volume)->*operation)(volume, window, error);
  show_busy(window, false);
  // The cursor is back to normal before these handlers run. A successful eject also reports
  // "unmounted"; a failure emits nothing here.
  if (done)
    g_signal_emit_by_name(volume, mounting ? "mounted" : "unmounted");
  return done;
}

bool lorvan_vfs_volume_eject(LorvanVfsVolume *volume, GtkWidget *window, GError **error) {
  return operate(volume, &LorvanVfsVolumeClass::eject, window, error);
}

bool lorvan_vfs_volume_mount(LorvanVfsVolume *volume, GtkWidget *window, GError **error) {
  return operate(volume, &LorvanVfsVolumeClass::mount, window, error);
}

bool lorvan_vfs_volume_unmount(LorvanVfsVolume *volume, GtkWidget *window, GError **error) {
  return operate(volume, &LorvanVfsVolumeClass::unmount, window, error);
}

void _lorvan_vfs_volume_changed(LorvanVfsVolume *volume) {
  g_return_if_fail(LORVAN_VFS_IS_VOLUME(volume));
  // The operations above do not emit this, so a subclass has to call it when its answers change.
  g_signal_emit_by_name(volume, "changed");
}
