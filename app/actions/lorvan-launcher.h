// Opens the selected files and folders, and keeps the menu items for that: Open, Open With and Send To.
// It is a LorvanNavigator and a LorvanComponent.
#pragma once

#include "util/kit.h"

struct LorvanFile;

ZOV_DECLARE_TYPE(LorvanLauncher, lorvan_launcher, LORVAN, LAUNCHER, GObject)

// With `new_process`, folders open in new processes of the program. New windows appear on `screen`, else on
// the widget's.
Ref<LorvanLauncher> lorvan_launcher_new(bool new_process = false, GdkScreen *screen = nullptr);

// The widget whose window is the parent of dialogs, or null. Also the property "widget".
GtkWidget *lorvan_launcher_get_widget(LorvanLauncher *launcher);
void lorvan_launcher_set_widget(LorvanLauncher *launcher, GtkWidget *widget);

// Opens a folder; any other file is passed over.
void lorvan_launcher_open_file(LorvanLauncher *launcher, LorvanFile *file, bool same_window);
