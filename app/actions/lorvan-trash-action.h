// The action "open-trash", whose icon tells whether the trash is empty.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanTrashAction, lorvan_trash_action, LORVAN, TRASH_ACTION, GtkAction)

Ref<GtkAction> lorvan_trash_action_new();
