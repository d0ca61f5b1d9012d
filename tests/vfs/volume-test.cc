/*
 * Tests the volume manager with a made-up volume whose answers come from a few private fields
 * instead of a device. The class functions read and change those fields. The tests then ask the
 * manager which volume a folder is on, or listen to its signals while volumes are mounted,
 * unmounted and removed.
 */
#include "tests/support/display.h"
#include "tests/vfs/vfs-fixture.h"
#include "vfs/lorvan-vfs-volume-manager.h"

ZOV_DECLARE_TYPE(TestVolume, test_volume, TEST, VOLUME, LorvanVfsVolume)

struct TestVolumePrivate {
  LorvanVfsVolumeKind kind;
  Ref<LorvanVfsPath> mount_point;
  bool mounted = true;
  bool busy = false;
};

ZOV_DEFINE_TYPE(TestVolume, test_volume, lorvan_vfs_volume_get_type())

static void test_volume_class_init(TestVolumeClass *klass) {
  auto &volume = klass->parent_class;
  volume.get_kind = [](LorvanVfsVolume *self) { return priv(TEST_VOLUME(self)).kind; };
  volume.get_mount_point = [](LorvanVfsVolume *self) { return priv(TEST_VOLUME(self)).mount_point.get(); };
  volume.get_status = [](LorvanVfsVolume *self) {
    return LorvanVfsVolumeStatus(priv(TEST_VOLUME(self)).mounted);
  };
  volume.mount = [](LorvanVfsVolume *self, auto...) -> gboolean {
    return priv(TEST_VOLUME(self)).mounted = true;
  };
  volume.unmount = [](LorvanVfsVolume *self, auto...) -> gboolean {
    auto &state = priv(TEST_VOLUME(self));
    // A busy volume stays mounted and the call returns FALSE; otherwise it ends unmounted and the
    // call returns TRUE.
    state.mounted = state.busy;
    return !state.mounted;
  };
}

static void test_volume_init(TestVolume *) {}

class Volumes : public VfsFixture {
 protected:
  // The pointer is borrowed: a test that goes on using the volume after removing it from the
  // manager has to retain it.
  LorvanVfsVolume *add(const std::string &mount_point,
                       LorvanVfsVolumeKind kind = LORVAN_VFS_VOLUME_KIND_HARDDISK) {
    auto volume = make_object<TestVolume>(test_volume_get_type());
    // The two fields not given here take their defaults, mounted and not busy.
    priv(volume) = {kind, path(make_folder(mount_point))};
    lorvan_vfs_volume_manager_add(manager, LORVAN_VFS_VOLUME(volume));
    return LORVAN_VFS_VOLUME(volume);
  }

  LorvanVfsVolume *volume_of(const std::string &name) {
    return lorvan_vfs_volume_manager_get_volume_by_info(manager, info(make_folder(name)).get());
  }

  // Fetched after the base class has started the layer, and released before its destructor shuts
  // the layer down.
  Ref<LorvanVfsVolumeManager> manager = lorvan_vfs_volume_manager_get_default();
};

TEST_F(Volumes, AFileIsOnTheInnermostMountedVolume) {
  EXPECT_FALSE(lorvan_vfs_volume_manager_get_volumes(manager));
  // The innermost is added neither first nor last, so the order of adding cannot give the right
  // answer by itself.
  LorvanVfsVolume *outer = add("a"), *inner = add("a/b/c"), *middle = add("a/b");
  EXPECT_EQ(volume_of("a/b/c/d"), inner);
  EXPECT_EQ(volume_of("a"), outer);
  EXPECT_EQ(volume_of("ab"), nullptr);
  lorvan_vfs_volume_unmount(inner, nullptr, nullptr);
  EXPECT_EQ(volume_of("a/b/c/d"), middle);
}

TEST_F(Volumes, TheManagerRelaysWhatSucceedsOnItsOwnVolumes) {
  Strings heard;
  Connections connections;
  for (const char *signal :
       {"volumes-added", "volumes-removed", "volume-mounted", "volume-pre-unmount", "volume-unmounted"})
    connections.add(manager, signal, [&heard, signal] { heard.push_back(signal); });

  auto volume = retain(add("a"));
  // The refused attempt is announced by volume-pre-unmount too, but not by volume-unmounted.
  for (bool busy : {true, false}) {
    priv(TEST_VOLUME(volume)).busy = busy;
    EXPECT_EQ(lorvan_vfs_volume_unmount(volume, nullptr, nullptr), !busy);
  }
  lorvan_vfs_volume_mount(volume, nullptr, nullptr);
  lorvan_vfs_volume_manager_remove(manager, volume);
  // The volume has left the manager by now, so nothing more is heard.
  lorvan_vfs_volume_unmount(volume, nullptr, nullptr);
  EXPECT_EQ(heard, (Strings{"volumes-added", "volume-pre-unmount", "volume-pre-unmount", "volume-unmounted",
                            "volume-mounted", "volumes-removed"}));
}

TEST_F(Volumes, AKindWithoutAnIconTakesThatOfTheOneItResembles) {
  open_display();
  write_file("icons/hicolor/index.theme", "[Icon Theme]\nName=x\nDirectories=all\n[all]\nSize=16\n");
  write_file("icons/hicolor/all/gnome-dev-dvd.png");
  auto theme = adopt(gtk_icon_theme_new());
  gtk_icon_theme_set_search_path(theme, std::array{home_path("icons").c_str()}.data(), 1);
  EXPECT_STREQ(lorvan_vfs_volume_lookup_icon_name(add("a", LORVAN_VFS_VOLUME_KIND_DVDPLUSR), theme),
               "gnome-dev-dvd");
  // The theme holds no such icon: this name is the last resort.
  EXPECT_STREQ(lorvan_vfs_volume_lookup_icon_name(add("b", LORVAN_VFS_VOLUME_KIND_UNKNOWN), theme),
               "gnome-fs-blockdev");
}
