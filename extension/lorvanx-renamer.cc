/*
 * Implements the abstract base of the renamers: a vertical box that holds a renamer's controls and
 * converts names one at a time. Public functions check their arguments and call class slots, for
 * which the base installs defaults. The default load and save treat the properties of the subclass
 * as settings and keep them as text in a hash table, so a subclass gets persistence by declaring
 * properties. A subclass reports a change through the "changed" signal.
 */
#include "extension/lorvanx-renamer.h"

#include "extension/lorvanx-private.h"
#include "util/zov-callbacks.h"
#include "util/zov-string.h"

struct LorvanxRenamerPrivate {
  // An optional tells a value that was never set from an empty string.
  std::optional<std::string> help_url;
  std::optional<std::string> name;
};

// Filled in by the class initializer, which runs before the first instance exists.
static guint changed_signal;

ZOV_DEFINE_ABSTRACT_TYPE(LorvanxRenamer, lorvanx_renamer, GTK_TYPE_VBOX)

// The properties that subclasses declare are the renamer's settings.
static std::vector<GParamSpec *> list_settings(LorvanxRenamer *self) {
  auto pspecs = list_properties(self);
  std::erase_if(pspecs, [](GParamSpec *pspec) {
    GType base = lorvanx_renamer_get_type();
    // The first test drops "name" and "help-url", which the base itself declares. The second drops
    // what GTK classes declare, such as "border-width" of GtkContainer. A property declared by a
    // subclass passes both.
    return pspec->owner_type == base || !g_type_is_a(pspec->owner_type, base);
  });
  return pspecs;
}

static void load_settings(LorvanxRenamer *self, GHashTable *settings) {
  for (GParamSpec *pspec : list_settings(self)) {
    // The key is made from the property name in the same way as in saving, and the two must stay
    // in step or stored settings are no longer found.
    gpointer stored = g_hash_table_lookup(settings, zov_str_camel_case(pspec->name).c_str());
    // A setting that is not in the table leaves the property at its present value.
    if (!stored)
      continue;
    Value text(G_TYPE_STRING), value(pspec->value_type);
    value_set(text.get(), stored);
    // The transform fails for a type that has no registered conversion from a string, and such a
    // property is skipped.
    if (!g_value_transform(text.get(), value.get()))
      continue;
    // Brings stored text back into the range of the property: for an integer limited to 0 through
    // 10, a stored 25 becomes 10.
    g_param_value_validate(pspec, value.get());
    g_object_set_property(G_OBJECT(self), pspec->name, value.get());
  }
}

static void save_settings(LorvanxRenamer *self, GHashTable *settings) {
  for (GParamSpec *pspec : list_settings(self)) {
    Value value(pspec->value_type), text(G_TYPE_STRING);
    g_object_get_property(G_OBJECT(self), pspec->name, value.get());
    // The table takes over both copies. Replacing frees the old key and value, and a value that
    // cannot become text leaves the table as it was.
    if (g_value_transform(value.get(), text.get()))
      g_hash_table_replace(settings, g_strdup(zov_str_camel_case(pspec->name).c_str()),
                           g_strdup(value_get<std::string>(text.get()).c_str()));
  }
}

static char *keep_text(LorvanxRenamer *, LorvanxFileInfo *, const char *text, guint) {
  // The caller takes ownership of the result, so even unchanged text has to be returned as a copy.
  return g_strdup(text);
}

static void constructed(LorvanxRenamer *self) {
  G_OBJECT_CLASS(lorvanx_renamer_parent_class)->constructed(G_OBJECT(self));
  // Construct properties have been set by now, so a name that is still missing was not given. The
  // type name then stands in for it.
  if (!priv(self).name)
    lorvanx_renamer_set_name(self, G_OBJECT_TYPE_NAME(self));
}

static void lorvanx_renamer_class_init(LorvanxRenamerClass *klass) {
  G_OBJECT_CLASS(klass)->constructed = slot<constructed>;
  // These defaults let a subclass override only what it needs: names stay unchanged, settings
  // follow the properties and there are no actions.
  klass->process = keep_text;
  klass->load = load_settings;
  klass->save = save_settings;
  klass->get_actions = zov_return_null;

  define_property(
      klass,
      g_param_spec_string("help-url", _("Help URL"), _("The URL to the documentation of the renamer"),
                          nullptr, G_PARAM_READWRITE),
      lorvanx_renamer_get_help_url, lorvanx_renamer_set_help_url);
  // Construct-only bars later changes through g_object_set, though not through a direct call of
  // the setter.
  define_property(klass,
                  g_param_spec_string("name", _("Name"), _("The user visible name of the renamer"), nullptr,
                                      G_PARAM_READWRITE | G_PARAM_CONSTRUCT_ONLY),
                  lorvanx_renamer_get_name, lorvanx_renamer_set_name);

  // The offset ties the signal to the "changed" slot of the class. With G_SIGNAL_RUN_FIRST, that
  // slot runs before ordinary connected handlers.
  changed_signal =
      define_signal(klass, "changed", {}, {G_SIGNAL_RUN_FIRST, offsetof(LorvanxRenamerClass, changed)});
}

static void lorvanx_renamer_init(LorvanxRenamer *self) {
  gtk_container_set_border_width(GTK_CONTAINER(self), 12);
  gtk_box_set_spacing(GTK_BOX(self), 6);
  gtk_box_set_homogeneous(GTK_BOX(self), FALSE);
}

const char *lorvanx_renamer_get_help_url(LorvanxRenamer *renamer) {
  g_return_val_if_fail(LORVANX_IS_RENAMER(renamer), nullptr);
  return c_str(priv(renamer).help_url);
}

void lorvanx_renamer_set_help_url(LorvanxRenamer *renamer, const char *help_url) {
  g_return_if_fail(LORVANX_IS_RENAMER(renamer));
  // Replaces the stored string, so a pointer obtained earlier from the getter must not be used any
  // more.
  priv(renamer).help_url = optional_string(help_url);
  g_object_notify(G_OBJECT(renamer), "help-url");
}

const char *lorvanx_renamer_get_name(LorvanxRenamer *renamer) {
  g_return_val_if_fail(LORVANX_IS_RENAMER(renamer), nullptr);
  return c_str(priv(renamer).name);
}

void lorvanx_renamer_set_name(LorvanxRenamer *renamer, const char *name) {
  g_return_if_fail(LORVANX_IS_RENAMER(renamer));
  priv(renamer).name = optional_string(name);
  g_object_notify(G_OBJECT(renamer), "name");
}

std::optional<std::string> lorvanx_renamer_process(LorvanxRenamer *renamer, LorvanxFileInfo *file,
                                                   const char *text, guint index) {
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(file), std::nullopt);
  g_return_val_if_fail(LORVANX_IS_RENAMER(renamer), std::nullopt);
  // Subclasses can rely on valid UTF-8. The -1 means that the text is read up to its terminating
  // null.
  g_return_val_if_fail(g_utf8_validate(text, -1, NULL), std::nullopt);
  return take_optional(LORVANX_RENAMER_GET_CLASS(renamer)->process(renamer, file, text, index));
}

Ref<GHashTable> lorvanx_renamer_settings_new() {
  // The table frees keys and values with g_free, so whatever is inserted must be allocated by GLib
  // and not be shared.
  return adopt(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
}

void lorvanx_renamer_load(LorvanxRenamer *renamer, GHashTable *settings) {
  g_return_if_fail(LORVANX_IS_RENAMER(renamer));
  g_return_if_fail(settings != NULL);
  LORVANX_RENAMER_GET_CLASS(renamer)->load(renamer, settings);
}

void lorvanx_renamer_save(LorvanxRenamer *renamer, GHashTable *settings) {
  g_return_if_fail(LORVANX_IS_RENAMER(renamer));
  g_return_if_fail(settings != NULL);
  LORVANX_RENAMER_GET_CLASS(renamer)->save(renamer, settings);
}

List<Ref<GtkAction>> lorvanx_renamer_get_actions(LorvanxRenamer *renamer, GtkWindow *window, GList *files) {
  g_return_val_if_fail(LORVANX_IS_RENAMER(renamer), nullptr);
  // The window is optional, so a subclass has to cope with null.
  g_return_val_if_fail(window == NULL || GTK_IS_WINDOW(window), nullptr);
  return adopt_from_provider<GtkAction>(
      renamer, LORVANX_RENAMER_GET_CLASS(renamer)->get_actions(renamer, window, files));
}

void lorvanx_renamer_changed(LorvanxRenamer *renamer) {
  g_return_if_fail(LORVANX_IS_RENAMER(renamer));
  // Emission is synchronous: all handlers have run by the time this returns.
  g_signal_emit(renamer, changed_signal, 0);
}
