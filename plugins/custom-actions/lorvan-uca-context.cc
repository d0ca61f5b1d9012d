/*
 * Keeps the files and the window of one menu together until the last reference goes. The files are
 * held by reference, while the window is held weakly, so the context does not keep it alive.
 */
#include "plugins/custom-actions/lorvan-uca-context.h"

#include "extension/lorvanx-file-info.h"

struct LorvanUcaContext {
  Weak<GtkWidget> window;
  List<Ref<LorvanxFileInfo>> files;
  // The creator's reference, which lorvan_uca_context_new adopts.
  int ref_count = 1;
};

LorvanUcaContext *lorvan_uca_context_ref(LorvanUcaContext *context) {
  ++context->ref_count;
  return context;
}

void lorvan_uca_context_unref(LorvanUcaContext *context) {
  if (--context->ref_count == 0)
    delete context;
}

Ref<LorvanUcaContext> lorvan_uca_context_new(GtkWidget *window, GList *files) {
  return adopt(new LorvanUcaContext{window, List<Ref<LorvanxFileInfo>>::copy(files)});
}

GList *lorvan_uca_context_get_files(const LorvanUcaContext *context) {
  return context->files;
}

GtkWidget *lorvan_uca_context_get_window(const LorvanUcaContext *context) {
  return context->window;
}
