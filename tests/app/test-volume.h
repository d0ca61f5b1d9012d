// A removable volume that does as it is told. It is known to the volume manager for as long as this lives.
#pragma once

#include "tests/support/sandbox.h"
#include "vfs/lorvan-vfs-volume-manager.h"

class TestVolume {
 public:
  // Present, and mounted on request at the folder of that name below the home folder.
  explicit TestVolume(const std::string &name, LorvanVfsVolumeKind kind = LORVAN_VFS_VOLUME_KIND_USBSTICK)
      : name_(name), kind_(kind), mount_point_(lorvan_vfs_path_new(make_folder(name).c_str(), nullptr)) {
    // The class functions find their way back through this pointer, so it must be set before the
    // manager gets the volume and can ask it anything.
    g_object_set_data(G_OBJECT(volume_.get()), "owner", this);
    lorvan_vfs_volume_manager_add(manager_, volume_);
  }

  ~TestVolume() { lorvan_vfs_volume_manager_remove(manager_, volume_); }

  LorvanVfsVolume *get() const { return volume_; }

  void set(LorvanVfsVolumeStatus flag, bool on) {
    status_ = on ? status_ | flag : status_ & ~flag;
    // status_ is updated first, since whoever hears of the change may read it back through
    // get_status.
    _lorvan_vfs_volume_changed(volume_);
  }

  // Makes mount, unmount and eject fail with an I/O error and leave the status alone.
  bool broken = false;
  bool ejectable = false;

 private:
  static TestVolume &of(LorvanVfsVolume *volume) { return *attached<TestVolume>(volume, "owner"); }

  // One body serves three class slots; the flag and its new value are template arguments because a
  // plain function pointer cannot carry them. A successful call changes one bit: mounting a
  // present volume leaves PRESENT and MOUNTED set.
  template <LorvanVfsVolumeStatus kFlag, bool kOn>
  static gboolean operate(LorvanVfsVolume *volume, GtkWidget *, GError **error) {
    if (of(volume).broken) {
      g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, "It is broken");
      return false;
    }
    of(volume).set(kFlag, kOn);
    return true;
  }

  static void class_init(gpointer data, gpointer) {
    auto *klass = static_cast<LorvanVfsVolumeClass *>(data);
    klass->get_kind = [](auto *volume) { return of(volume).kind_; };
    // The pointer reaches into name_ and is good while this object lives.
    klass->get_name = [](auto *volume) { return of(volume).name_.c_str(); };
    klass->get_status = [](auto *volume) { return of(volume).status_; };
    klass->get_mount_point = [](auto *volume) { return of(volume).mount_point_.get(); };
    klass->is_ejectable = [](auto *volume) -> gboolean { return of(volume).ejectable; };
    klass->mount = operate<LORVAN_VFS_VOLUME_STATUS_MOUNTED, true>;
    klass->unmount = operate<LORVAN_VFS_VOLUME_STATUS_MOUNTED, false>;
    klass->eject = operate<LORVAN_VFS_VOLUME_STATUS_PRESENT, false>;
  }

  static GType type() {
    // GObject registers a type name once per process, so the static keeps the result for later
    // volumes. The instance needs no extra room, as its state lives in TestVolume.
    static GType type = g_type_register_static_simple(lorvan_vfs_volume_get_type(), "TestVolume",
                                                      sizeof(LorvanVfsVolumeClass), class_init,
                                                      sizeof(LorvanVfsVolume), nullptr, {});
    return type;
  }

  std::string name_;
  LorvanVfsVolumeKind kind_;
  LorvanVfsVolumeStatus status_ = LORVAN_VFS_VOLUME_STATUS_PRESENT;
  Ref<LorvanVfsPath> mount_point_;
  Ref<LorvanVfsVolumeManager> manager_ = lorvan_vfs_volume_manager_get_default();
  Ref<LorvanVfsVolume> volume_ = make_object<LorvanVfsVolume>(type());
};
