// The files of a folder as a sorted, flat tree model with one column per LorvanColumn. LORVAN_COLUMN_FILE
// holds the file, every other column a text. Going between a row, its position and its file costs O(log n).
//
//   "error" (GError *)    the folder cannot be read, and is let go of; also from within set_folder()
#pragma once

#include "app/core/lorvan-folder.h"

ZOV_DECLARE_DERIVABLE_TYPE(LorvanListModel, lorvan_list_model, LORVAN, LIST_MODEL, GObject)

struct LorvanListModelClass {
  GObjectClass parent_class;
  void (*error)(LorvanListModel *model, const GError *error);
};

Ref<LorvanListModel> lorvan_list_model_new();
Ref<LorvanListModel> lorvan_list_model_new_with_folder(LorvanFolder *folder);

// Rows come and go without signals while nobody listens, so take the model off its view for this.
LorvanFolder *lorvan_list_model_get_folder(LorvanListModel *model);
void lorvan_list_model_set_folder(LorvanListModel *model, LorvanFolder *folder);

bool lorvan_list_model_get_show_hidden(LorvanListModel *model);
void lorvan_list_model_set_show_hidden(LorvanListModel *model, bool show_hidden);
bool lorvan_list_model_get_folders_first(LorvanListModel *model);
void lorvan_list_model_set_folders_first(LorvanListModel *model, bool folders_first);
bool lorvan_list_model_get_case_sensitive(LorvanListModel *model);
void lorvan_list_model_set_case_sensitive(LorvanListModel *model, bool case_sensitive);
LorvanDateStyle lorvan_list_model_get_date_style(LorvanListModel *model);
void lorvan_list_model_set_date_style(LorvanListModel *model, LorvanDateStyle style);

// The container whose child shows the model. Only with one do the rows go back to the order of the listing
// when LORVAN_COLUMN_NONE becomes the sort column.
void lorvan_list_model_set_view(LorvanListModel *model, GtkWidget *view);

int lorvan_list_model_get_num_files(LorvanListModel *model);
Ref<LorvanFile> lorvan_list_model_get_file(LorvanListModel *model, GtkTreeIter *iter);

// Both give the last row first. The pattern is a glob for display names.
List<Owned<GtkTreePath>> lorvan_list_model_get_paths_for_files(LorvanListModel *model, GList *files);
List<Owned<GtkTreePath>> lorvan_list_model_get_paths_for_pattern(LorvanListModel *model, const char *pattern);

// A position beyond the last row is passed over.
List<Ref<LorvanFile>> lorvan_list_model_get_files_at(LorvanListModel *model,
                                                     const std::vector<int> &positions);

// Without a selection the text has the folder's total size once that is known. It is added up in idle
// moments, and "num-files" is notified whenever it has a new value.
std::string lorvan_list_model_get_statusbar_text(LorvanListModel *model, GList *selected_files);
