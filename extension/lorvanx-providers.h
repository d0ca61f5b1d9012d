// The four ways in which an extension adds to the file manager. A slot returns a new list with a reference
// to each element; each element then keeps its provider alive. Lists of files are borrowed.
#pragma once

#include "extension/lorvanx-file-info.h"
#include "extension/lorvanx-property-page.h"
#include "extension/lorvanx-renamer.h"

// Actions for the context menus of a selection, of a folder, and of files dropped on a folder.
ZOV_DECLARE_INTERFACE(LorvanxMenuProvider, lorvanx_menu_provider, LORVANX, MENU_PROVIDER)

struct LorvanxMenuProviderIface {
  GTypeInterface parent;
  GList *(*get_file_actions)(LorvanxMenuProvider *provider, GtkWidget *window, GList *files);
  GList *(*get_folder_actions)(LorvanxMenuProvider *provider, GtkWidget *window, LorvanxFileInfo *folder);
  GList *(*get_dnd_actions)(LorvanxMenuProvider *provider, GtkWidget *window, LorvanxFileInfo *folder,
                            GList *files);
  gpointer reserved[3];
};

List<Ref<GtkAction>> lorvanx_menu_provider_get_file_actions(LorvanxMenuProvider *provider, GtkWidget *window,
                                                            GList *files);
List<Ref<GtkAction>> lorvanx_menu_provider_get_folder_actions(LorvanxMenuProvider *provider,
                                                              GtkWidget *window, LorvanxFileInfo *folder);
List<Ref<GtkAction>> lorvanx_menu_provider_get_dnd_actions(LorvanxMenuProvider *provider, GtkWidget *window,
                                                           LorvanxFileInfo *folder, GList *files);

// Actions for a window's menu.
ZOV_DECLARE_INTERFACE(LorvanxPreferencesProvider, lorvanx_preferences_provider, LORVANX, PREFERENCES_PROVIDER)

struct LorvanxPreferencesProviderIface {
  GTypeInterface parent;
  GList *(*get_actions)(LorvanxPreferencesProvider *provider, GtkWidget *window);
  gpointer reserved[5];
};

List<Ref<GtkAction>> lorvanx_preferences_provider_get_actions(LorvanxPreferencesProvider *provider,
                                                              GtkWidget *window);

// Pages for the properties dialog. The slot may return them floating; the caller gets them sunk.
ZOV_DECLARE_INTERFACE(LorvanxPropertyPageProvider, lorvanx_property_page_provider, LORVANX,
                      PROPERTY_PAGE_PROVIDER)

struct LorvanxPropertyPageProviderIface {
  GTypeInterface parent;
  GList *(*get_pages)(LorvanxPropertyPageProvider *provider, GList *files);
  gpointer reserved[5];
};

List<Ref<LorvanxPropertyPage>> lorvanx_property_page_provider_get_pages(LorvanxPropertyPageProvider *provider,
                                                                        GList *files);

// Renamers for the bulk-rename dialog, floating or not as pages are. This slot must be filled.
ZOV_DECLARE_INTERFACE(LorvanxRenamerProvider, lorvanx_renamer_provider, LORVANX, RENAMER_PROVIDER)

struct LorvanxRenamerProviderIface {
  GTypeInterface parent;
  GList *(*get_renamers)(LorvanxRenamerProvider *provider);
  gpointer reserved[5];
};

List<Ref<LorvanxRenamer>> lorvanx_renamer_provider_get_renamers(LorvanxRenamerProvider *provider);
