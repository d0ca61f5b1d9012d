/*
 * Gives names and memberships for user and group numbers. The manager keeps one object per number
 * in two maps, and a new object knows nothing but its number. The first getter that needs more
 * reads the system database and stores the answer in the object, so later calls cost no lookup. A
 * timer empties the maps from time to time, after which new objects pick up changes in the
 * databases.
 */
#include "vfs/lorvan-vfs-user.h"

#include <grp.h>
#include <pwd.h>

#include <cstring>
#include <unordered_map>

#include "util/zov-string.h"

constexpr guint kFlushInterval = 10 * 60 * 1000;

struct LorvanVfsGroupPrivate {
  LorvanVfsGroupId id;
  // Empty until the name is first asked for.
  std::optional<std::string> name;
};

struct LorvanVfsUserPrivate {
  LorvanVfsUserId id;
  std::optional<std::string> name;  // none until the user is loaded
  // Also empty when the account has no such text, so it cannot tell whether the user was loaded;
  // the name does that.
  std::optional<std::string> real_name;
  Ref<LorvanVfsGroup> primary_group;
  List<Ref<LorvanVfsGroup>> groups;
};

static void close_databases() {
  endgrent();
  endpwent();
}

struct LorvanVfsUserManagerPrivate {
  ~LorvanVfsUserManagerPrivate() { close_databases(); }

  std::unordered_map<LorvanVfsGroupId, Ref<LorvanVfsGroup>> groups;
  std::unordered_map<LorvanVfsUserId, Ref<LorvanVfsUser>> users;
  Source flush_timer;
};

ZOV_DEFINE_TYPE(LorvanVfsGroup, lorvan_vfs_group, G_TYPE_OBJECT)
ZOV_DEFINE_TYPE(LorvanVfsUser, lorvan_vfs_user, G_TYPE_OBJECT)
ZOV_DEFINE_TYPE(LorvanVfsUserManager, lorvan_vfs_user_manager, G_TYPE_OBJECT)

// Groups

static void lorvan_vfs_group_class_init(LorvanVfsGroupClass *) {}

static void lorvan_vfs_group_init(LorvanVfsGroup *) {}

LorvanVfsGroupId lorvan_vfs_group_get_id(LorvanVfsGroup *group) {
  g_return_val_if_fail(LORVAN_VFS_IS_GROUP(group), 0);
  return priv(group).id;
}

const char *lorvan_vfs_group_get_name(LorvanVfsGroup *group) {
  g_return_val_if_fail(LORVAN_VFS_IS_GROUP(group), nullptr);
  auto &[id, name] = priv(group);
  if (!name) {
    // getgrgid() returns storage that a later call may overwrite, so the name is copied at once.
    // An unknown group 1234 is named "1234".
    const struct group *record = getgrgid(id);
    name = record ? record->gr_name : std::to_string(id);
  }
  // The pointer belongs to the group object. A caller must hold a reference while using it, since
  // a flush may drop the cache's own.
  return name->c_str();
}

// Users

static uid_t effective_uid;

static void lorvan_vfs_user_class_init(LorvanVfsUserClass *) {
  // Read once, before the first user object exists, so lorvan_vfs_user_is_me() finds it set. A
  // later change of the effective user is not noticed.
  effective_uid = geteuid();
}

static void lorvan_vfs_user_init(LorvanVfsUser *) {}

// The first field of the comment, where "&" stands for the login name with a capital.
static std::optional<std::string> real_name_of(const passwd &account) {
  if (!account.pw_gecos || *account.pw_gecos == '\0')
    return std::nullopt;
  // For the login "guest", a comment of "& Account,Room 4" is cut to "& Account" and becomes
  // "Guest Account".
  std::string field(account.pw_gecos, strcspn(account.pw_gecos, ","));
  std::string capitalized = account.pw_name;
  capitalized[0] = g_ascii_toupper(capitalized[0]);
  return zov_str_replace(field.c_str(), "&", capitalized.c_str());
}

static LorvanVfsUserPrivate &lorvan_vfs_user_load(LorvanVfsUser *self) {
  auto &user = priv(self);
  // The name doubles as the mark that loading is done. It is set even for an unknown user, so a
  // failed lookup is not repeated on this object.
  if (user.name)
    return user;
  const passwd *account = getpwuid(user.id);
  user.name = account ? account->pw_name : std::to_string(user.id);
  if (account) {
    user.real_name = real_name_of(*account);
    // The group comes from the shared manager, so the user and other callers get the same object
    // while it is cached.
    user.primary_group =
        lorvan_vfs_user_manager_get_group_by_id(lorvan_vfs_user_manager_get_default().get(), account->pw_gid);
  }
  return user;
}

LorvanVfsUserId lorvan_vfs_user_get_id(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), 0);
  return priv(user).id;
}

bool lorvan_vfs_user_is_me(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), false);
  return priv(user).id == effective_uid;
}

const char *lorvan_vfs_user_get_name(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), nullptr);
  return c_str(lorvan_vfs_user_load(user).name);
}

const char *lorvan_vfs_user_get_real_name(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), nullptr);
  return c_str(lorvan_vfs_user_load(user).real_name);
}

LorvanVfsGroup *lorvan_vfs_user_get_primary_group(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), nullptr);
  return lorvan_vfs_user_load(user).primary_group;
}

static std::vector<gid_t> supplementary_groups() {
  // The first call asks for the count and the second fills the array. A failure returns -1, which
  // max() turns into an empty result.
  std::vector<gid_t> ids(std::max(getgroups(0, nullptr), 0));
  ids.resize(std::max(getgroups(ids.size(), ids.data()), 0));
  return ids;
}

GList *lorvan_vfs_user_get_groups(LorvanVfsUser *user) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER(user), nullptr);
  auto &groups = priv(user).groups;
  // The list is built once and stays the user's property; callers borrow it.
  if (!groups.empty())
    return groups;

  LorvanVfsGroup *primary = lorvan_vfs_user_get_primary_group(user);
  if (primary)
    groups.push_back(retain(primary));
  if (lorvan_vfs_user_is_me(user)) {
    auto manager = lorvan_vfs_user_manager_get_default();
    for (gid_t id : supplementary_groups()) {
      // The system may report the primary group among the supplementary ones, so it is left out
      // here to avoid listing it twice.
      if (!primary || id != priv(primary).id)
        groups.push_back(lorvan_vfs_user_manager_get_group_by_id(manager, id));
    }
  }
  return groups;
}

// The cache

static void lorvan_vfs_user_manager_class_init(LorvanVfsUserManagerClass *) {}

static void lorvan_vfs_user_manager_init(LorvanVfsUserManager *self) {
  // The callback holds a bare pointer. A counted one would make the manager keep itself alive
  // through its own timer.
  priv(self).flush_timer.every(kFlushInterval, G_PRIORITY_LOW, [self] {
    _lorvan_vfs_user_manager_flush(self);
    return true;
  });
}

void _lorvan_vfs_user_manager_flush(LorvanVfsUserManager *self) {
  auto &manager = priv(self);
  if (manager.groups.empty() && manager.users.empty())
    return;
  // Objects that callers still hold survive this, with the values they have loaded. The next
  // lookup of the same number makes a new object, so compare accounts by id, not by pointer.
  manager.groups.clear();
  manager.users.clear();
  close_databases();
}

Ref<LorvanVfsUserManager> lorvan_vfs_user_manager_get_default() {
  return shared_instance<LorvanVfsUserManager>(lorvan_vfs_user_manager_get_type());
}

template <typename Account>
static Ref<Account> find_or_make(std::unordered_map<guint32, Ref<Account>> &cache, GType type, guint32 id) {
  // A missing number gets an empty slot, and the reference lets the new object be stored there
  // without a second lookup.
  Ref<Account> &account = cache[id];
  if (!account) {
    account = make_object<Account>(type);
    priv(account.get()).id = id;
  }
  return account;
}

Ref<LorvanVfsGroup> lorvan_vfs_user_manager_get_group_by_id(LorvanVfsUserManager *manager,
                                                            LorvanVfsGroupId id) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER_MANAGER(manager), nullptr);
  return find_or_make(priv(manager).groups, lorvan_vfs_group_get_type(), id);
}

Ref<LorvanVfsUser> lorvan_vfs_user_manager_get_user_by_id(LorvanVfsUserManager *manager, LorvanVfsUserId id) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER_MANAGER(manager), nullptr);
  return find_or_make(priv(manager).users, lorvan_vfs_user_get_type(), id);
}

List<Ref<LorvanVfsGroup>> lorvan_vfs_user_manager_get_all_groups(LorvanVfsUserManager *manager) {
  g_return_val_if_fail(LORVAN_VFS_IS_USER_MANAGER(manager), List<Ref<LorvanVfsGroup>>());
  List<Ref<LorvanVfsGroup>> groups;
  // Ends any earlier enumeration, so that getgrent() starts again at the first record.
  endgrent();
  while (const group *record = getgrent())
    groups.push_back(lorvan_vfs_user_manager_get_group_by_id(manager, record->gr_gid));
  return groups;
}
