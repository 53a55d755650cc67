// The engine's exports, one per line of ../backend/functions.def, made from
// the line: the prologue (the call counted and journalled with its
// arguments, an injected code, refused arguments) and the code handed back
// in the dialect's numbering, as the line's form says, around the work of
// vornref::work::NAME (engine.h), called with the export's parameters.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "cells.h"
#include "engine.h"

namespace vornref {
namespace {

template <class Work>
struct Signature;
template <class R, class... P>
struct Signature<R (*)(P...)> {
  using result = R;
  static constexpr std::size_t arity = sizeof...(P);
  template <class... Q>
  static constexpr bool takes = (std::is_same_v<Q, P> && ...);
};
// The result type of a work function.
template <auto Work>
using result_of = typename Signature<decltype(Work)>::result;

// Whether the line's arguments stand for the work's parameters, one each
// and of their types.
template <auto Work, class... A>
constexpr bool stand_for_parameters() {
  using S = Signature<decltype(Work)>;
  if constexpr (S::arity != sizeof...(A)) {
    return false;
  } else {
    return S::template takes<decltype(parameter(std::declval<const A&>()))...>;
  }
}

// Whether the line's arguments name its parameters, in order: `params` and
// `args` are the line's two lists as text, after macro expansion, e.g.
// "(int index, double* value)" and "(index, Out{value})".  An argument in
// a kind names the first parameter inside its braces.
constexpr bool is_name_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
constexpr std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
// The last name of a parameter declaration ("const char* text": "text").
constexpr std::string_view declared_name(std::string_view declaration) {
  declaration = trimmed(declaration);
  std::size_t start = declaration.size();
  while (start > 0 && is_name_char(declaration[start - 1])) --start;
  return declaration.substr(start);
}
// The parameter an argument names ("Out{value}": "value", "count": "count").
constexpr std::string_view argument_name(std::string_view argument) {
  argument = trimmed(argument);
  const std::size_t brace = argument.find('{');
  if (brace == std::string_view::npos) return argument;
  argument = trimmed(argument.substr(brace + 1));
  std::size_t end = 0;
  while (end < argument.size() && is_name_char(argument[end])) ++end;
  return argument.substr(0, end);
}
// The items of a parenthesised list, split at the commas outside braces;
// item `n`, or an empty view past the last.
constexpr std::string_view list_item(std::string_view list, std::size_t n) {
  list = trimmed(list);
  list = list.substr(1, list.size() - 2);  // the parentheses
  std::size_t depth = 0, start = 0, index = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i == list.size() || (list[i] == ',' && depth == 0)) {
      if (index == n) return trimmed(list.substr(start, i - start));
      ++index;
      start = i + 1;
    } else if (list[i] == '{') {
      ++depth;
    } else if (list[i] == '}') {
      --depth;
    }
  }
  return {};
}
constexpr bool names_parameters(std::string_view params, std::string_view args) {
  for (std::size_t n = 0;; ++n) {
    const std::string_view declaration = list_item(params, n);
    const std::string_view argument = list_item(args, n);
    if (declaration.empty() || argument.empty()) return declaration.empty() && argument.empty();
    if (declared_name(declaration) != argument_name(argument)) return false;
  }
}

// The result of a call that does no work: an empty text, 0, a null handle.
template <class R>
R failure_result() {
  if constexpr (std::is_same_v<R, const char*>) return "";
  else if constexpr (!std::is_void_v<R>) return R{};
}

// The error slot of the forms that have one: the last argument, Out{err}.
template <class... A>
int* error_slot(const A&... args) {
  const auto& last = std::get<sizeof...(A) - 1>(std::tie(args...));
  static_assert(std::is_same_v<std::decay_t<decltype(last)>, Out<int>>,
                "the last argument of this form is Out{err}");
  return last.p;
}

// The forms (functions.def), each given the line's arguments.  A refused
// argument or a code injected without "keep" stops the call before its
// work; a code injected with "keep" replaces the one the work gives.

// code: the result is the code.  Cleared outputs are emptied after a
// refusal is ruled out, before an injected code stops the call.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int code_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  const Call call(F, args...);
  if (call.refused()) return call.stop_code();
  (clear_output(args), ...);
  if (call.fails()) return call.stop_code();
  return call.code(Work(parameter(args)...));
}

// err: the code through the last argument, `int* err`; a null `err` gives
// the failure result at once, a stopped call the failure result and its
// code.  The work finds *err at 0 and sets it on a failure.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline result_of<Work> err_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  using R = result_of<Work>;
  const Call call(F, args...);
  int* const err = error_slot(args...);
  if (err == nullptr) return failure_result<R>();
  if (call.stops()) {
    *err = call.stop_code();
    return failure_result<R>();
  }
  *err = code::kOk;
  if constexpr (std::is_void_v<R>) {
    Work(parameter(args)...);
    *err = call.code(*err);
  } else {
    R result = Work(parameter(args)...);
    *err = call.code(*err);
    return result;
  }
}

// both: the code is the result and goes through `err` when that is not null.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int both_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  const Call call(F, args...);
  int* const err = error_slot(args...);
  const int result = call.stops() ? call.stop_code() : call.code(Work(parameter(args)...));
  if (err != nullptr) *err = result;
  return result;
}

// value: the result is no code; a stopped call answers its code instead.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int value_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  const Call call(F, args...);
  if (call.stops()) return call.stop_code();
  return Work(parameter(args)...);
}

// always: the work is done whatever is injected; an int result is the code.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline result_of<Work> always_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  const Call call(F, args...);
  if constexpr (std::is_same_v<result_of<Work>, int>) {
    return call.code(Work(parameter(args)...));
  } else {
    return Work(parameter(args)...);
  }
}

// flag: a flag with no room for a code, which an injected code replaces,
// kept or not.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int flag_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  const Call call(F, args...);
  if (call.stops()) return call.stop_code();
  return call.value(Work(parameter(args)...));
}

// The forms of the functions called once per cell or case: while the
// journal is off and no fault is set (quiet()), the call is counted and its
// arguments checked, nothing more, so that the work is all a cell costs;
// otherwise it takes the whole prologue out of line, by a jump.  The short
// path keeps no array and takes no address, and its export is marked
// VORNREF_PER_CELL: it needs no stack frame.
template <Fn F, auto Work, class... A>
[[gnu::noinline, gnu::cold]] int noted_code(A... args) {
  return code_form<F, Work>(args...);
}

template <Fn F, auto Work, class... A>
[[gnu::noinline, gnu::cold]] int noted_flag(A... args) {
  return flag_form<F, Work>(args...);
}

// cell: as code.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int cell_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  if (!quiet()) return noted_code<F, Work>(args...);
  count_call(F);
  if (__builtin_expect((refused_arg(args) || ...), 0)) return reported(code::kInvalidArgument);
  return reported(Work(parameter(args)...));
}

// cell_flag: as flag.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int cell_flag_form(const A&... args) {
  static_assert(stand_for_parameters<Work, A...>(), "the arguments of the line are its parameters");
  if (!quiet()) return noted_flag<F, Work>(args...);
  count_call(F);
  return Work(parameter(args)...);
}

}  // namespace
}  // namespace vornref

using namespace vornref;

#define VORNREF_ATTRIBUTES_code
#define VORNREF_ATTRIBUTES_err
#define VORNREF_ATTRIBUTES_both
#define VORNREF_ATTRIBUTES_value
#define VORNREF_ATTRIBUTES_always
#define VORNREF_ATTRIBUTES_cell VORNREF_PER_CELL
#define VORNREF_ATTRIBUTES_cell_flag VORNREF_PER_CELL

#define VORNREF_TEXT(list) VORNREF_TEXT_OF(list)
#define VORNREF_TEXT_OF(list) #list

extern "C" {
#define VORN_FUNCTION(ret, name, params, form, args)                                  \
  static_assert(names_parameters(VORNREF_TEXT(params), VORNREF_TEXT(args)),           \
                "the arguments of " #name "'s line name its parameters, in order"); \
  VORNREF_ATTRIBUTES_##form ret name params {                                         \
    return form##_form<Fn::name, &work::name> args;                                   \
  }
#include "../backend/functions.def"
#undef VORN_FUNCTION
}
