// The owner of the program's toplevel windows, and the way in to every file operation.
//
// A `parent` is a widget, a GdkScreen or null. Each operation starts at most one job, whose questions and
// errors are put to the user by its progress dialog.
#pragma once

#include "util/kit.h"

struct LorvanFile;
struct LorvanVfsPath;

ZOV_DECLARE_TYPE(LorvanApplication, lorvan_application, LORVAN, APPLICATION, GObject)

Ref<LorvanApplication> lorvan_application_get();

// A daemon outlives its last window.
bool lorvan_application_get_daemon(LorvanApplication *application);
void lorvan_application_set_daemon(LorvanApplication *application, bool daemon);

// The name that the program was started by, with which it starts further processes of itself.
const char *lorvan_application_get_invocation_name();
void lorvan_application_set_invocation_name(const char *name);

// Keeps the program running until `window` is destroyed.
void lorvan_application_take_window(LorvanApplication *application, GtkWindow *window);
bool lorvan_application_has_windows(LorvanApplication *application);

// The folder windows alone, the newest first.
List<GtkWidget *> lorvan_application_get_windows(LorvanApplication *application);

// A null screen is the default one. Null, after an error dialog, when `directory` is no folder.
GtkWidget *lorvan_application_open_window(LorvanApplication *application, LorvanFile *directory,
                                          GdkScreen *screen);

// The same, but null also when the preferences send the folder to a new process.
GtkWidget *lorvan_application_open_folder_window(LorvanApplication *application, LorvanFile *directory,
                                                 GdkScreen *screen);

// These take the names of a command line: URIs, absolute names, and names below `working_directory`.
bool lorvan_application_process_filenames(LorvanApplication *application, const char *working_directory,
                                          const Strings &names, GdkScreen *screen, GError **error);
bool lorvan_application_bulk_rename(LorvanApplication *application, const char *working_directory,
                                    const Strings &names, bool standalone, GdkScreen *screen, bool may_spawn,
                                    GError **error);

// "Paths" are lists of LorvanVfsPath, "files" lists of LorvanFile. `new_files` may be null; it is called
// with the paths that the job made, as in make_closure([](GList *paths) { ... }). Its owner invalidates it
// when it no longer wants to hear.
void lorvan_application_copy_to(LorvanApplication *application, gpointer parent, GList *source_paths,
                                GList *target_paths, GClosure *new_files);
void lorvan_application_copy_into(LorvanApplication *application, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files);
void lorvan_application_link_into(LorvanApplication *application, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files);
void lorvan_application_move_into(LorvanApplication *application, gpointer parent, GList *source_paths,
                                  LorvanVfsPath *target_folder, GClosure *new_files);
void lorvan_application_creat(LorvanApplication *application, gpointer parent, GList *paths,
                              GClosure *new_files);
void lorvan_application_mkdir(LorvanApplication *application, gpointer parent, GList *paths,
                              GClosure *new_files);

// Moves the files to the trash. With Shift held, or when one is there already, asks and deletes for good.
void lorvan_application_unlink_files(LorvanApplication *application, gpointer parent, GList *files);
void lorvan_application_empty_trash(LorvanApplication *application, gpointer parent);
void lorvan_application_restore_files(LorvanApplication *application, gpointer parent, GList *trashed_files,
                                      GClosure *new_files);
