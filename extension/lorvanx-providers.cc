/*
 * Defines the four provider interfaces and the functions through which the program calls them.
 * Each function checks the provider and the arguments, fetches the slot from the provider's
 * interface structure and passes both to one shared helper. The helper calls the slot and turns
 * the plain GList it returns into an owned list. A failed check gives a null list, just as a slot
 * without a result does.
 */
#include "extension/lorvanx-providers.h"

#include "extension/lorvanx-private.h"

// Naming G_TYPE_OBJECT as the prerequisite means that only GObject classes can implement these
// interfaces, which lets the factory hold every provider as a GObject.
ZOV_DEFINE_INTERFACE(LorvanxMenuProvider, lorvanx_menu_provider, G_TYPE_OBJECT)
ZOV_DEFINE_INTERFACE(LorvanxPreferencesProvider, lorvanx_preferences_provider, G_TYPE_OBJECT)
ZOV_DEFINE_INTERFACE(LorvanxPropertyPageProvider, lorvanx_property_page_provider, G_TYPE_OBJECT)
ZOV_DEFINE_INTERFACE(LorvanxRenamerProvider, lorvanx_renamer_provider, G_TYPE_OBJECT)

static void lorvanx_menu_provider_default_init(LorvanxMenuProviderIface *) {}
// No defaults are installed, so a slot that the implementing class leaves out stays null.
static void lorvanx_preferences_provider_default_init(LorvanxPreferencesProviderIface *) {}
static void lorvanx_property_page_provider_default_init(LorvanxPropertyPageProviderIface *) {}
static void lorvanx_renamer_provider_default_init(LorvanxRenamerProviderIface *) {}

// An empty slot contributes nothing.
template <typename T>
static List<Ref<T>> ask(auto operation, auto *provider, auto... arguments) {
  // The element type appears only in the result, so callers must spell it out, while the other
  // types are deduced. The provider goes along with the list because the elements have to hold on
  // to it.
  return adopt_from_provider<T>(provider, operation ? operation(provider, arguments...) : nullptr);
}

List<Ref<GtkAction>> lorvanx_menu_provider_get_file_actions(LorvanxMenuProvider *provider, GtkWidget *window,
                                                            GList *files) {
  // This check has to come before the slot is fetched, since the interface macro reads the class
  // of the instance.
  g_return_val_if_fail(LORVANX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  // A null GList is the empty list, so this demands at least one file.
  g_return_val_if_fail(files != NULL, nullptr);
  return ask<GtkAction>(LORVANX_MENU_PROVIDER_GET_IFACE(provider)->get_file_actions, provider, window, files);
}

List<Ref<GtkAction>> lorvanx_menu_provider_get_folder_actions(LorvanxMenuProvider *provider,
                                                              GtkWidget *window, LorvanxFileInfo *folder) {
  g_return_val_if_fail(LORVANX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(folder), nullptr);
  // Runs after the type check above, so the question is put only to a real file info.
  g_return_val_if_fail(lorvanx_file_info_is_directory(folder), nullptr);
  return ask<GtkAction>(LORVANX_MENU_PROVIDER_GET_IFACE(provider)->get_folder_actions, provider, window,
                        folder);
}

List<Ref<GtkAction>> lorvanx_menu_provider_get_dnd_actions(LorvanxMenuProvider *provider, GtkWidget *window,
                                                           LorvanxFileInfo *folder, GList *files) {
  g_return_val_if_fail(LORVANX_IS_MENU_PROVIDER(provider), nullptr);
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  g_return_val_if_fail(LORVANX_IS_FILE_INFO(folder), nullptr);
  g_return_val_if_fail(lorvanx_file_info_is_directory(folder), nullptr);
  // A drop needs both sides: a folder as its target and at least one file.
  g_return_val_if_fail(files != NULL, nullptr);
  return ask<GtkAction>(LORVANX_MENU_PROVIDER_GET_IFACE(provider)->get_dnd_actions, provider, window, folder,
                        files);
}

List<Ref<GtkAction>> lorvanx_preferences_provider_get_actions(LorvanxPreferencesProvider *provider,
                                                              GtkWidget *window) {
  g_return_val_if_fail(LORVANX_IS_PREFERENCES_PROVIDER(provider), nullptr);
  // A window is required here, whereas the actions of a renamer can be requested without one.
  g_return_val_if_fail(GTK_IS_WINDOW(window), nullptr);
  return ask<GtkAction>(LORVANX_PREFERENCES_PROVIDER_GET_IFACE(provider)->get_actions, provider, window);
}

List<Ref<LorvanxPropertyPage>> lorvanx_property_page_provider_get_pages(LorvanxPropertyPageProvider *provider,
                                                                        GList *files) {
  g_return_val_if_fail(LORVANX_IS_PROPERTY_PAGE_PROVIDER(provider), nullptr);
  // There are no pages for an empty selection, so the provider is not asked at all.
  g_return_val_if_fail(files != NULL, nullptr);
  return ask<LorvanxPropertyPage>(LORVANX_PROPERTY_PAGE_PROVIDER_GET_IFACE(provider)->get_pages, provider,
                                  files);
}

List<Ref<LorvanxRenamer>> lorvanx_renamer_provider_get_renamers(LorvanxRenamerProvider *provider) {
  // The slot takes nothing but the provider, so this is the only check.
  g_return_val_if_fail(LORVANX_IS_RENAMER_PROVIDER(provider), nullptr);
  return ask<LorvanxRenamer>(LORVANX_RENAMER_PROVIDER_GET_IFACE(provider)->get_renamers, provider);
}
