// Carries out the renames of a bulk rename behind a progress bar, and asks what to do when one fails.
#pragma once

#include "app/renamer/lorvan-renamer-pair.h"

ZOV_DECLARE_TYPE(LorvanRenamerProgress, lorvan_renamer_progress, LORVAN, RENAMER_PROGRESS, GtkAlignment)

GtkWidget *lorvan_renamer_progress_new();

// Runs the main loop until the LorvanRenamerPairs are done, or the run is cancelled. Destroying the widget
// cancels it. A folder is renamed after its contents.
void lorvan_renamer_progress_run(LorvanRenamerProgress *progress, GList *pairs);

// What has been renamed stays so.
void lorvan_renamer_progress_cancel(LorvanRenamerProgress *progress);
bool lorvan_renamer_progress_running(LorvanRenamerProgress *progress);
