// Trivial routines for slots and callbacks. Each takes the parameters of the pointer that it is assigned
// to: `iface->iter_has_child = zov_return_false;`.
#pragma once

#include <glib.h>

#include <type_traits>

template <auto kResult>
struct ConstantFunction {
  template <typename Result, typename... Arguments>
  using Pointer = Result (*)(Arguments...);

  template <typename Result, typename... Arguments>
  operator Pointer<Result, Arguments...>() const {
    return [](Arguments...) { return static_cast<Result>(kResult); };
  }
};

constexpr ConstantFunction<0> zov_noop;
constexpr ConstantFunction<nullptr> zov_return_null;
constexpr ConstantFunction<true> zov_return_true;
constexpr ConstantFunction<false> zov_return_false;
constexpr ConstantFunction<true> zov_always_true;
constexpr ConstantFunction<1> zov_return_one;
constexpr ConstantFunction<0> zov_return_zero;

inline int *zov_refcount_inc(int *count) {
  g_atomic_int_inc(count);
  return count;
}

// True when the count reached zero.
inline bool zov_refcount_dec(int *count) {
  return g_atomic_int_dec_and_test(count);
}
