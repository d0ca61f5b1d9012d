// Signals: lambdas as handlers, and handlers that end with their owner.
//
// A handler takes the signal's arguments without the emitter, and only as many as it needs:
//
//   button.pressed = connect(widget, "button-press-event", [self](GdkEventButton *event) { return true; });
//   connect_for_life(entry, "activate", [self] { accept(self); });
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "util/kit/signature.h"
#include "util/kit/value.h"

// Calls a handler with `count` arguments and stores its answer, where one is wanted.
using Marshal = std::function<void(GValue *result, const GValue *arguments, size_t count)>;

Ref<GClosure> closure_from_marshal(Marshal marshal);

// A closure for `handler`. Like a signal, whoever invokes it passes an emitter before the arguments.
template <typename Handler>
Ref<GClosure> make_closure(Handler handler) {
  return closure_from_marshal([handler](GValue *result, const GValue *arguments, size_t count) {
    g_return_if_fail(kArity<Handler> <= count);
    auto call = [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
      return handler(value_get<ParameterOf<Handler, kIndex>>(&arguments[kIndex])...);
    };
    constexpr auto indices = std::make_index_sequence<kArity<Handler>>();
    if constexpr (std::is_void_v<decltype(call(indices))>)
      call(indices);
    else if (auto answer = call(indices); result)
      value_set(result, answer);
  });
}

// A handler that stays connected for as long as this lives. Either end may die first.
class Connection {
 public:
  // Keeps the handler from running while it is in scope.
  class [[nodiscard]] Block {
   public:
    explicit Block(Ref<GClosure> closure);
    Block(const Block &) = delete;
    ~Block();

   private:
    Ref<GClosure> closure_;
  };

  Connection() = default;
  Connection(gpointer emitter, const char *signal, Ref<GClosure> closure, bool after);
  Connection(Connection &&) = default;
  ~Connection() { disconnect(); }

  Connection &operator=(Connection other) noexcept {
    std::swap(closure_, other.closure_);
    return *this;
  }

  void disconnect();
  Block block() const { return Block(closure_); }

  // Whether a handler was connected and not yet disconnected from this end.
  explicit operator bool() const { return bool(closure_); }

 private:
  Ref<GClosure> closure_;
};

template <typename Handler>
[[nodiscard]] Connection connect(gpointer emitter, const char *signal, Handler handler) {
  return Connection(emitter, signal, make_closure(std::move(handler)), false);
}

template <typename Handler>
[[nodiscard]] Connection connect_after(gpointer emitter, const char *signal, Handler handler) {
  return Connection(emitter, signal, make_closure(std::move(handler)), true);
}

// Stays for the emitter's life. Only for an emitter that cannot outlive what the handler captures, such
// as a dialog's own child.
template <typename Handler>
void connect_for_life(gpointer emitter, const char *signal, Handler handler) {
  g_signal_connect_closure(emitter, signal, make_closure(std::move(handler)).get(), FALSE);
}

// Several connections that end together.
class Connections {
 public:
  template <typename Handler>
  void add(gpointer emitter, const char *signal, Handler handler) {
    connections_.push_back(connect(emitter, signal, std::move(handler)));
  }

  template <typename Handler>
  void add_after(gpointer emitter, const char *signal, Handler handler) {
    connections_.push_back(connect_after(emitter, signal, std::move(handler)));
  }

  void clear() { std::exchange(connections_, {}); }

 private:
  std::vector<Connection> connections_;
};

struct SignalOptions {
  GSignalFlags flags = G_SIGNAL_RUN_LAST;
  size_t slot = 0;  // the offset of the default handler in the class
  GType returns = G_TYPE_NONE;
  GSignalAccumulator accumulator = nullptr;
};

// Adds a signal to a class or an interface.
guint define_signal(gpointer klass, const char *name, std::initializer_list<GType> arguments = {},
                    SignalOptions options = {});
