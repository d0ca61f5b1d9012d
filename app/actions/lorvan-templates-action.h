// A menu of the documents in the user's "Templates" folder, read anew each time it opens.
// Signals: "create-empty-file" (), "create-template" (LorvanVfsInfo *).
#pragma once

#include "util/kit.h"

struct LorvanVfsInfo;

ZOV_DECLARE_DERIVABLE_TYPE(LorvanTemplatesAction, lorvan_templates_action, LORVAN, TEMPLATES_ACTION,
                           GtkAction)

struct LorvanTemplatesActionClass {
  GtkActionClass parent_class;

  void (*create_empty_file)(LorvanTemplatesAction *action);
  void (*create_template)(LorvanTemplatesAction *action, LorvanVfsInfo *info);
};

Ref<GtkAction> lorvan_templates_action_new(const char *name, const char *label);
