// What the custom actions of one menu work on: its files, which are LorvanxFileInfos, and its window.
#pragma once

#include "util/kit.h"

struct LorvanUcaContext;

LorvanUcaContext *lorvan_uca_context_ref(LorvanUcaContext *context);
void lorvan_uca_context_unref(LorvanUcaContext *context);
ZOV_COUNTED_BY(LorvanUcaContext, lorvan_uca_context_ref, lorvan_uca_context_unref)

Ref<LorvanUcaContext> lorvan_uca_context_new(GtkWidget *window, GList *files);

GList *lorvan_uca_context_get_files(const LorvanUcaContext *context);

// Null once the window is destroyed.
GtkWidget *lorvan_uca_context_get_window(const LorvanUcaContext *context);
