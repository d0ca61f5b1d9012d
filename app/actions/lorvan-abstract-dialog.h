// The base of the program's dialogs: Control+W closes one as the window manager's button does.
#pragma once

#include "util/kit.h"

ZOV_DECLARE_TYPE(LorvanAbstractDialog, lorvan_abstract_dialog, LORVAN, ABSTRACT_DIALOG, GtkDialog)
