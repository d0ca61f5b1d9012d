// Follows one running job: shows how far it is, puts its questions and errors, and lets the user cancel it.
// It responds with GTK_RESPONSE_ACCEPT when the job has finished; destroying it sooner cancels the job.
#pragma once

#include "util/kit.h"

struct LorvanVfsJob;

ZOV_DECLARE_TYPE(LorvanProgressDialog, lorvan_progress_dialog, LORVAN, PROGRESS_DIALOG, GtkDialog)

GtkWidget *lorvan_progress_dialog_new();
GtkWidget *lorvan_progress_dialog_new_with_job(LorvanVfsJob *job);

LorvanVfsJob *lorvan_progress_dialog_get_job(LorvanProgressDialog *dialog);
void lorvan_progress_dialog_set_job(LorvanProgressDialog *dialog, LorvanVfsJob *job);

// "(9 minutes remaining)", or a blank when there is nothing to tell.
std::string lorvan_progress_describe_remaining(gint64 elapsed_milliseconds, double percent);
