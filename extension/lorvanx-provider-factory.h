// The one place where the file manager obtains what extensions provide.
#pragma once

#include "extension/lorvanx-provider-module.h"
#include "extension/lorvanx-providers.h"

ZOV_DECLARE_TYPE(LorvanxProviderFactory, lorvanx_provider_factory, LORVANX, PROVIDER_FACTORY, GObject)

// The factory keeps itself alive until main() releases it.
Ref<LorvanxProviderFactory> lorvanx_provider_factory_get_default();
void lorvanx_provider_factory_release_default();

// The providers of one interface, in the order of their registration. Each is made on its first request.
List<Ref<GObject>> lorvanx_provider_factory_list_providers(LorvanxProviderFactory *factory, GType type);

// What all providers of the default factory contribute, joined in that order.
List<Ref<GtkAction>> lorvanx_collect_file_actions(GtkWidget *window, GList *files);
List<Ref<GtkAction>> lorvanx_collect_folder_actions(GtkWidget *window, LorvanxFileInfo *folder);
List<Ref<GtkAction>> lorvanx_collect_dnd_actions(GtkWidget *window, LorvanxFileInfo *folder, GList *files);
List<Ref<GtkAction>> lorvanx_collect_preferences_actions(GtkWidget *window);
List<Ref<LorvanxPropertyPage>> lorvanx_collect_property_pages(GList *files);
List<Ref<LorvanxRenamer>> lorvanx_collect_renamers();

// The extensions that are part of the program; plugins/ defines this.
std::vector<LorvanxEntryPoints> lorvanx_builtin_extensions();
