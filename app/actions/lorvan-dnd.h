// What a drop of files does. `paths` is a list of LorvanVfsPath.
#pragma once

#include "util/kit.h"

struct LorvanFile;

constexpr auto kNoDragAction = GdkDragAction(0);
constexpr GdkDragAction kTransferActions = GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK;

constexpr char kUriListTarget[] = "text/uri-list";
constexpr char kRowTarget[] = "GTK_TREE_MODEL_ROW";

// Lets the user choose among `actions` in a menu. None when cancelled, or when an extension did the work.
GdkDragAction lorvan_dnd_ask(GtkWidget *widget, LorvanFile *folder, GList *paths, guint time,
                             GdkDragAction actions);

// Copies, moves or links into a folder, or runs an executable with the paths. True when that has begun.
bool lorvan_dnd_perform(GtkWidget *widget, LorvanFile *file, GList *paths, GdkDragAction action,
                        GClosure *new_files_closure);

// Answers a "drag-data-get" with the paths' URIs.
void lorvan_dnd_set_paths(GtkSelectionData *selection, GList *paths);

// The 8-bit data of a drag or of the clipboard, without a terminator. Any other data reads as empty.
std::string lorvan_selection_get_text(const GtkSelectionData *selection);
void lorvan_selection_set_text(GtkSelectionData *selection, std::string_view text);
