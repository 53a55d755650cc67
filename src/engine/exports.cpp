// The engine's exports, one per line of ../backend/functions.def, made from
// the line: the prologue (the call counted and journalled with its
// arguments, an injected code, refused arguments) and the code handed back
// in the dialect's numbering, as the line's form says, around the work of
// vornref::work::NAME (engine.h), called with the export's parameters.

#include <tuple>
#include <type_traits>

#include "cells.h"
#include "engine.h"

namespace vornref {
namespace {

template <class Work>
struct Returns;
template <class R, class... P>
struct Returns<R (*)(P...)> {
  using type = R;
};
// The result type of a work function.
template <auto Work>
using result_of = typename Returns<decltype(Work)>::type;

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
  const Call call(F, args...);
  int* const err = error_slot(args...);
  const int result = call.stops() ? call.stop_code() : call.code(Work(parameter(args)...));
  if (err != nullptr) *err = result;
  return result;
}

// value: the result is no code; a stopped call answers its code instead.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int value_form(const A&... args) {
  const Call call(F, args...);
  if (call.stops()) return call.stop_code();
  return Work(parameter(args)...);
}

// always: the work is done whatever is injected; an int result is the code.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline result_of<Work> always_form(const A&... args) {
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
  if (!quiet()) return noted_code<F, Work>(args...);
  count_call(F);
  if ((refused_arg(args) || ...)) return reported(code::kInvalidArgument);
  return reported(Work(parameter(args)...));
}

// cell_flag: as flag.
template <Fn F, auto Work, class... A>
[[gnu::always_inline]] inline int cell_flag_form(const A&... args) {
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

extern "C" {
#define VORN_FUNCTION(ret, name, params, form, args) \
  VORNREF_ATTRIBUTES_##form ret name params {        \
    return form##_form<Fn::name, &work::name> args;  \
  }
#include "../backend/functions.def"
#undef VORN_FUNCTION
}
