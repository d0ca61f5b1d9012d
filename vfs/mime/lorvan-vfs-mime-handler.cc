#include "vfs/mime/lorvan-vfs-mime-handler.h"

#include "util/zov-icon-names.h"

constexpr std::string_view kImageSuffix = ".png";

struct LorvanVfsMimeHandlerPrivate {
  LorvanVfsMimeHandlerFlags flags{};
  std::optional<std::string> program_name;
  std::optional<std::string> command;
  std::optional<std::string> name;
  std::optional<std::string> icon;
};

ZOV_DEFINE_FLAGS(LorvanVfsMimeHandlerFlags, lorvan_vfs_mime_handler_flags,
                 ZOV_VALUE(LORVAN_VFS_MIME_HANDLER_HIDDEN, "hidden"),
                 ZOV_VALUE(LORVAN_VFS_MIME_HANDLER_REQUIRES_TERMINAL, "requires-terminal"),
                 ZOV_VALUE(LORVAN_VFS_MIME_HANDLER_SUPPORTS_STARTUP_NOTIFY, "supports-startup-notify"),
                 ZOV_VALUE(LORVAN_VFS_MIME_HANDLER_SUPPORTS_MULTI, "supports-multi"),
                 ZOV_VALUE(LORVAN_VFS_MIME_HANDLER_SUPPORTS_URIS, "supports-uris"))

ZOV_DEFINE_TYPE(LorvanVfsMimeHandler, lorvan_vfs_mime_handler, G_TYPE_OBJECT)

static void find_program_name(LorvanVfsMimeHandler *self) {
  auto &handler = priv(self);
  Owned<char *> words;
  if (handler.command && g_shell_parse_argv(handler.command->c_str(), nullptr, out(words), nullptr))
    handler.program_name = take_string(g_path_get_basename(*words));
}

// Themes know an icon by its name without the suffix.
static void trim_icon(LorvanVfsMimeHandler *self) {
  auto &icon = priv(self).icon;
  if (icon && !g_path_is_absolute(icon->c_str()) && icon->size() > kImageSuffix.size() &&
      icon->ends_with(kImageSuffix))
    icon->resize(icon->size() - kImageSuffix.size());
}

static void lorvan_vfs_mime_handler_class_init(LorvanVfsMimeHandlerClass *klass) {
  using Self = LorvanVfsMimeHandler;
  using Private = LorvanVfsMimeHandlerPrivate;
  constexpr GParamFlags kFlags =
      G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY | GParamFlags(G_PARAM_STATIC_STRINGS);
  auto text = [](const char *name, const char *nick, const char *blurb) {
    return g_param_spec_string(name, nick, blurb, nullptr, kFlags);
  };
  define_field<Self>(klass, text("command", _("Command"), _("The command to run the mime handler")),
                     &Private::command, find_program_name);
  define_field<Self>(klass,
                     g_param_spec_flags("flags", _("Flags"), _("The flags for the mime handler"),
                                        lorvan_vfs_mime_handler_flags_get_type(), 0, kFlags),
                     &Private::flags);
  define_field<Self>(klass, text("icon", _("Icon"), _("The icon of the mime handler")), &Private::icon,
                     trim_icon);
  define_field<Self>(klass, text("name", _("Name"), _("The name of the mime handler")), &Private::name);
}

static void lorvan_vfs_mime_handler_init(LorvanVfsMimeHandler *) {}

const char *lorvan_vfs_mime_handler_get_command(const LorvanVfsMimeHandler *mime_handler) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
  return c_str(priv(mime_handler).command);
}

LorvanVfsMimeHandlerFlags lorvan_vfs_mime_handler_get_flags(const LorvanVfsMimeHandler *mime_handler) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), LorvanVfsMimeHandlerFlags());
  return priv(mime_handler).flags;
}

const char *lorvan_vfs_mime_handler_get_name(const LorvanVfsMimeHandler *mime_handler) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
  return c_str(priv(mime_handler).name);
}

const char *lorvan_vfs_mime_handler_get_icon(const LorvanVfsMimeHandler *mime_handler) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
  return c_str(priv(mime_handler).icon);
}

const char *lorvan_vfs_mime_handler_lookup_icon_name(const LorvanVfsMimeHandler *mime_handler,
                                                     GtkIconTheme *icon_theme) {
  g_return_val_if_fail(LORVAN_VFS_IS_MIME_HANDLER(mime_handler), nullptr);
  g_return_val_if_fail(GTK_IS_ICON_THEME(icon_theme), nullptr);
  const auto &handler = priv(mime_handler);
  if (const char *icon = c_str(handler.icon)) {
    if (const char *found = g_path_is_absolute(icon) ? icon : zov_icon_theme_resolve(icon_theme, icon))
      return found;
  }
  return handler.program_name ? zov_icon_theme_resolve(icon_theme, handler.program_name->c_str()) : nullptr;
}

bool _lorvan_vfs_mime_handler_has_field_code(std::string_view command, std::string_view codes) {
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    if (command[i] == '%' && codes.find(command[++i]) != std::string_view::npos)
      return true;
  }
  return false;
}
