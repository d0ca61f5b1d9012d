// The parameter types of a function or a lambda.
#pragma once

#include <cstddef>
#include <tuple>

// A lambda is described by its call operator, which must be neither overloaded nor a template.
template <typename Callable>
struct Signature : Signature<decltype(&Callable::operator())> {};

// Stripped of references and const, so `const T &` is listed as `T`, a type that can be held by
// value.
template <typename Result, typename... Arguments>
struct Signature<Result (*)(Arguments...)> {
  using Parameters = std::tuple<std::remove_cvref_t<Arguments>...>;
};

// Matches const call operators only, so a mutable lambda does not compile.
template <typename Lambda, typename Result, typename... Arguments>
struct Signature<Result (Lambda::*)(Arguments...) const> : Signature<Result (*)(Arguments...)> {};

template <typename Callable>
constexpr size_t kArity = std::tuple_size_v<typename Signature<Callable>::Parameters>;

template <typename Callable, size_t kIndex>
using ParameterOf = std::tuple_element_t<kIndex, typename Signature<Callable>::Parameters>;
