/*
 * Runs C++ callbacks from GLib timeouts, idles and descriptor watches on the default main context.
 * Each starter creates a GSource and hands it to one routine that replaces the previous source;
 * one-shot forms wrap their callback and reuse the repeating ones.
 */
#include "util/kit/source.h"

#include <glib-unix.h>

using Repeating = std::function<bool()>;

// The callback's answer goes back to GLib: false removes the source.
static gboolean dispatch_plain(gpointer callback) {
  return (*static_cast<Repeating *>(callback))();
}

static gboolean dispatch_descriptor(int, GIOCondition, gpointer callback) {
  return dispatch_plain(callback);
}

static void free_callback(gpointer callback) {
  delete static_cast<Repeating *>(callback);
}

static Repeating only_once(std::function<void()> callback) {
  return [callback = std::move(callback)] {
    // GLib keeps the callback of a source alive until its dispatch returns.
    g_source_destroy(g_main_current_source());
    // The source is already destroyed, so the callback may cancel or restart the same Source
    // without ending the new one.
    callback();
    return false;
  };
}

void Source::every(guint milliseconds, int priority, Repeating callback) {
  start(g_timeout_source_new(milliseconds), priority, dispatch_plain, std::move(callback));
}

void Source::while_idle(int priority, Repeating callback) {
  start(g_idle_source_new(), priority, dispatch_plain, std::move(callback));
}

void Source::watch(int descriptor, GIOCondition condition, int priority, Repeating callback) {
  start(g_unix_fd_source_new(descriptor, condition), priority, G_SOURCE_FUNC(dispatch_descriptor),
        std::move(callback));
}

void Source::after(guint milliseconds, int priority, std::function<void()> callback) {
  every(milliseconds, priority, only_once(std::move(callback)));
}

void Source::when_idle(int priority, std::function<void()> callback) {
  while_idle(priority, only_once(std::move(callback)));
}

void Source::cancel() {
  if (Ref<GSource> source = std::move(source_))
    g_source_destroy(source);
}

// Adopts the creation reference, while attaching gives the context its own. The callback is set
// before attaching, so the source cannot fire without it.
void Source::start(GSource *source, int priority, GSourceFunc dispatch, Repeating callback) {
  cancel();
  source_ = adopt(source);
  g_source_set_priority(source, priority);
  g_source_set_callback(source, dispatch, new Repeating(std::move(callback)), free_callback);
  g_source_attach(source, nullptr);
}

// Returns no handle, so whatever the callback captures must stay valid until it has run.
void post_to_main_loop(int priority, std::function<void()> callback) {
  g_idle_add_full(priority, dispatch_plain, new Repeating(only_once(std::move(callback))), free_callback);
}
