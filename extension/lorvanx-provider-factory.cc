/*
 * Turns the built-in extensions into lists of actions, pages and renamers. The modules are loaded
 * once per process, and the factory records each type they list as an entry without an instance.
 * Asking for an interface walks the entries, creates the matching providers that do not exist yet
 * and returns them. The collect functions do this on the default factory and join what the
 * providers answer.
 */
#include "extension/lorvanx-provider-factory.h"

#include <span>

struct LorvanxProviderEntry {
  GType type;
  // Null until a request first matches the type. The object then stays here, so later requests get
  // the same provider with its state.
  Ref<GObject> provider;
};

struct LorvanxProviderFactoryPrivate {
  std::vector<LorvanxProviderEntry> entries;
};

static LorvanxProviderFactory *default_factory;

ZOV_DEFINE_TYPE(LorvanxProviderFactory, lorvanx_provider_factory, G_TYPE_OBJECT)

static void lorvanx_provider_factory_class_init(LorvanxProviderFactoryClass *) {}

static void lorvanx_provider_factory_init(LorvanxProviderFactory *) {}

// Loads the extensions on first use. They are never unloaded, since their types cannot be.
static const std::vector<LorvanxProviderModule *> &loaded_modules() {
  // The initializer of a local static runs once. The vector is on the heap and is never deleted,
  // so it outlives static destruction at exit.
  static const auto *modules = [] {
    auto *loaded = new std::vector<LorvanxProviderModule *>;
    for (const LorvanxEntryPoints &entry_points : lorvanx_builtin_extensions()) {
      auto module = lorvanx_provider_module_new_builtin(entry_points);
      // A successful use raises the module's use count, and nothing here lowers it again. The
      // reference then passes to the raw pointer in the vector, while a module that fails to load
      // is dropped with its Ref.
      if (g_type_module_use(G_TYPE_MODULE(module.get())))
        loaded->push_back(module.release());
    }
    return loaded;
  }();
  return *modules;
}

static void add_entries(LorvanxProviderFactory *self) {
  for (LorvanxProviderModule *module : loaded_modules()) {
    // These starting values give an empty span if the module returns without setting them.
    const GType *types = nullptr;
    int count = 0;
    lorvanx_provider_module_list_types(module, &types, &count);
    for (GType type : std::span(types, count))
      priv(self).entries.push_back({type});
  }
}

Ref<LorvanxProviderFactory> lorvanx_provider_factory_get_default() {
  // The static pointer owns one reference and each caller gets another, so the factory survives
  // between calls.
  if (!default_factory)
    default_factory = make_object<LorvanxProviderFactory>(lorvanx_provider_factory_get_type()).release();
  return retain(default_factory);
}

void lorvanx_provider_factory_release_default() {
  // The pointer is cleared before the reference is dropped. Callers that still hold a Ref keep the
  // old factory, and a later request makes a new one.
  adopt(std::exchange(default_factory, nullptr));
}

List<Ref<GObject>> lorvanx_provider_factory_list_providers(LorvanxProviderFactory *factory, GType type) {
  g_return_val_if_fail(LORVANX_IS_PROVIDER_FACTORY(factory), nullptr);
  if (priv(factory).entries.empty())
    add_entries(factory);

  List<Ref<GObject>> providers;
  for (LorvanxProviderEntry &entry : priv(factory).entries) {
    // A type that implements two interfaces matches requests for either, and both lists then hold
    // the same object.
    if (!g_type_is_a(entry.type, type))
      continue;
    if (!entry.provider)
      entry.provider = make_object<GObject>(entry.type);
    if (entry.provider)
      providers.push_back(entry.provider);
  }
  return providers;
}

// Provider and the argument types are deduced from the function pointer. The cast inside is
// unchecked, so a caller must pair the interface type with a function that takes that very
// interface.
template <typename Result, typename Provider, typename... Arguments>
static Result collect(GType type, Result (*ask)(Provider *, Arguments...), Arguments... arguments) {
  Result all;
  auto factory = lorvanx_provider_factory_get_default();
  for (GObject *provider : lorvanx_provider_factory_list_providers(factory, type))
    all.append(ask(reinterpret_cast<Provider *>(provider), arguments...));
  return all;
}

List<Ref<GtkAction>> lorvanx_collect_file_actions(GtkWidget *window, GList *files) {
  return collect(lorvanx_menu_provider_get_type(), lorvanx_menu_provider_get_file_actions, window, files);
}

List<Ref<GtkAction>> lorvanx_collect_folder_actions(GtkWidget *window, LorvanxFileInfo *folder) {
  return collect(lorvanx_menu_provider_get_type(), lorvanx_menu_provider_get_folder_actions, window, folder);
}

List<Ref<GtkAction>> lorvanx_collect_dnd_actions(GtkWidget *window, LorvanxFileInfo *folder, GList *files) {
  return collect(lorvanx_menu_provider_get_type(), lorvanx_menu_provider_get_dnd_actions, window, folder,
                 files);
}

List<Ref<GtkAction>> lorvanx_collect_preferences_actions(GtkWidget *window) {
  return collect(lorvanx_preferences_provider_get_type(), lorvanx_preferences_provider_get_actions, window);
}

List<Ref<LorvanxPropertyPage>> lorvanx_collect_property_pages(GList *files) {
  return collect(lorvanx_property_page_provider_get_type(), lorvanx_property_page_provider_get_pages, files);
}

List<Ref<LorvanxRenamer>> lorvanx_collect_renamers() {
  return collect(lorvanx_renamer_provider_get_type(), lorvanx_renamer_provider_get_renamers);
}
