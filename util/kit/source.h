// Main-loop callbacks that end with their owner.
#pragma once

#include <functional>

#include "util/kit/ref.h"

// At most one pending timer, idle or descriptor watch. Starting another replaces it. The callback may
// restart or cancel its own Source, and may destroy the Source's owner.
class Source {
 public:
  Source() = default;
  Source(Source &&) = default;
  ~Source() { cancel(); }

  // These go on for as long as the callback returns true.
  void every(guint milliseconds, int priority, std::function<bool()> callback);
  void while_idle(int priority, std::function<bool()> callback);
  void watch(int descriptor, GIOCondition condition, int priority, std::function<bool()> callback);

  // These run once, and are no longer pending while they do.
  void after(guint milliseconds, int priority, std::function<void()> callback);
  void when_idle(int priority, std::function<void()> callback);

  void cancel();

  // Whether a callback is pending.
  explicit operator bool() const { return source_ && !g_source_is_destroyed(source_); }

 private:
  void start(GSource *source, int priority, GSourceFunc dispatch, std::function<bool()> callback);

  Ref<GSource> source_;
};

// Runs `callback` once in the main loop, from any thread. It cannot be called off, so it must own what
// it touches.
void post_to_main_loop(int priority, std::function<void()> callback);
