#include "plugins/bulk-renamers/lorvan-sbr-provider.h"

#include "extension/lorvanx-providers.h"
#include "plugins/bulk-renamers/lorvan-sbr-case-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-date-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-insert-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-number-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-remove-renamer.h"
#include "plugins/bulk-renamers/lorvan-sbr-replace-renamer.h"

constexpr struct {
  GType (*get_type)();
  const char *name;
} kRenamers[] = {
    {lorvan_sbr_date_renamer_get_type, N_("Insert Date / Time")},
    {lorvan_sbr_case_renamer_get_type, N_("Uppercase / Lowercase")},
    {lorvan_sbr_insert_renamer_get_type, N_("Insert / Overwrite")},
    {lorvan_sbr_number_renamer_get_type, N_("Numbering")},
    {lorvan_sbr_remove_renamer_get_type, N_("Remove Characters")},
    {lorvan_sbr_replace_renamer_get_type, N_("Search & Replace")},
};

struct LorvanSbrProviderPrivate {};

static GList *get_renamers(LorvanxRenamerProvider *) {
  List<GtkWidget *> renamers;
  for (auto [get_type, name] : kRenamers)
    renamers.push_back(gtk_widget_new(get_type(), "name", _(name), nullptr));
  return renamers.release();
}

static void renamer_provider_init(LorvanxRenamerProviderIface *iface) {
  iface->get_renamers = get_renamers;
}

LORVANX_DEFINE_TYPE(LorvanSbrProvider, lorvan_sbr_provider, G_TYPE_OBJECT,
                    implements<renamer_provider_init>(lorvanx_renamer_provider_get_type()))

static void lorvan_sbr_provider_class_init(LorvanSbrProviderClass *) {}
static void lorvan_sbr_provider_init(LorvanSbrProvider *) {}
