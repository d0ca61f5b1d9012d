/*
 * Looks users and groups up by number through the default manager, and holds the answers against
 * fixed expectations and the system's own account data.
 */
#include <grp.h>
#include <pwd.h>

#include "tests/support/test.h"
#include "vfs/lorvan-vfs-user.h"

TEST(Users, AnUnknownIdIsNamedByItsNumber) {
  auto manager = lorvan_vfs_user_manager_get_default();
  // Above the range of a signed 32-bit number, so a signed conversion would print a negative name.
  auto user = lorvan_vfs_user_manager_get_user_by_id(manager, 4000000000);
  EXPECT_STREQ(lorvan_vfs_user_get_name(user), "4000000000");
  EXPECT_FALSE(lorvan_vfs_user_get_real_name(user) || lorvan_vfs_user_get_groups(user) ||
               lorvan_vfs_user_is_me(user));
  EXPECT_STREQ(lorvan_vfs_group_get_name(lorvan_vfs_user_manager_get_group_by_id(manager, 4000000000).get()),
               "4000000000");
}

TEST(Users, MyGroupsStartWithThePrimaryOneAndDoNotRepeatIt) {
  gid_t primary = getpwuid(geteuid())->pw_gid;
  gid_t supplementary[] = {primary, 12345};
  // Needs privilege, so the result decides whether 12345 is expected. The primary group is passed
  // as well, so that a repeat would show.
  bool has_second_group = setgroups(2, supplementary) == 0;

  auto manager = lorvan_vfs_user_manager_get_default();
  auto me = lorvan_vfs_user_manager_get_user_by_id(manager, geteuid());
  std::vector<gid_t> ids;
  for (LorvanVfsGroup *group : items<LorvanVfsGroup>(lorvan_vfs_user_get_groups(me)))
    ids.push_back(lorvan_vfs_group_get_id(group));
  EXPECT_EQ(ids.at(0), primary);
  EXPECT_EQ(std::ranges::count(ids, primary), 1);
  EXPECT_EQ(ids.back() == 12345, has_second_group);
}

TEST(Users, AreSharedUntilTheCacheIsFlushed) {
  auto manager = lorvan_vfs_user_manager_get_default();
  auto root = lorvan_vfs_user_manager_get_user_by_id(manager, 0);
  EXPECT_EQ(lorvan_vfs_user_manager_get_user_by_id(manager, 0).get(), root.get());
  auto groups = lorvan_vfs_user_manager_get_all_groups(manager);
  EXPECT_TRUE(g_list_find(groups, lorvan_vfs_user_get_primary_group(root)));
  _lorvan_vfs_user_manager_flush(manager);
  // root still holds the old object, so a new one cannot get the same address by chance.
  EXPECT_NE(lorvan_vfs_user_manager_get_user_by_id(manager, 0).get(), root.get());
  EXPECT_STREQ(lorvan_vfs_user_get_name(root), "root");
}
