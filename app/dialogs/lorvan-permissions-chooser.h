// Shows the owner, the group and the permissions of its "file", and changes them while it is "mutable".
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanPermissionsChooser, lorvan_permissions_chooser, LORVAN, PERMISSIONS_CHOOSER, GtkVBox)

GtkWidget *lorvan_permissions_chooser_new();
