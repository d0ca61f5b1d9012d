/*
 * Wraps a C++ callable in a GClosure that owns it, and builds connections, temporary blocks and
 * signal definitions on that. The callable and its block count sit in the closure's data, so
 * whoever holds the closure reaches the same state.
 */
#include "util/kit/connection.h"

namespace {

struct Handler {
  Marshal marshal;
  // A count, not a flag, so that blocks can nest.
  int blocks = 0;
};

}  // namespace

static Handler &handler_of(GClosure *closure) {
  return *static_cast<Handler *>(closure->data);
}

// Drops the first value, the emitter. While blocked it leaves the result untouched.
static void invoke(GClosure *closure, GValue *result, guint count, const GValue *values, gpointer, gpointer) {
  if (Handler &handler = handler_of(closure); handler.blocks == 0)
    handler.marshal(result, count > 0 ? values + 1 : values, count > 0 ? count - 1 : 0);
}

Ref<GClosure> closure_from_marshal(Marshal marshal) {
  // Retaining and then sinking turns the floating reference into the single one held here.
  auto closure = retain(g_closure_new_simple(sizeof(GClosure), new Handler{std::move(marshal)}));
  g_closure_sink(closure);
  g_closure_set_marshal(closure, invoke);
  // Freed at finalization, not invalidation, so a handler can disconnect itself while it runs.
  g_closure_add_finalize_notifier(
      closure, closure->data, [](gpointer handler, GClosure *) { delete static_cast<Handler *>(handler); });
  return closure;
}

Connection::Block::Block(Ref<GClosure> closure) : closure_(std::move(closure)) {
  if (closure_)
    ++handler_of(closure_).blocks;
}

Connection::Block::~Block() {
  if (closure_)
    --handler_of(closure_).blocks;
}

Connection::Connection(gpointer emitter, const char *signal, Ref<GClosure> closure, bool after)
    : closure_(std::move(closure)) {
  g_signal_connect_closure(emitter, signal, closure_, after);
}

void Connection::disconnect() {
  // GLib drops the handler of an invalidated closure, so the emitter need not be known, or alive.
  if (Ref<GClosure> closure = std::move(closure_))
    g_closure_invalidate(closure);
}

guint define_signal(gpointer klass, const char *name, std::initializer_list<GType> arguments,
                    SignalOptions options) {
  GType owner = G_TYPE_FROM_CLASS(klass);
  // Offset 0 holds the class's type, never a handler, so it can stand for none.
  GClosure *default_handler = options.slot ? g_signal_type_cclosure_new(owner, options.slot) : nullptr;
  return g_signal_newv(name, owner, options.flags, default_handler, options.accumulator, nullptr, nullptr,
                       options.returns, arguments.size(), const_cast<GType *>(arguments.begin()));
}
