#ifndef VORN_CODES_H
#define VORN_CODES_H

namespace vorn::codes {

// The library's own codes, reported in error slots beside the backend's
// codes (which pass unchanged).  This is where they are documented.
//
//   0     success
//   56    case writer: a string variable's column is not a character vector
//   57    case writer: a numeric variable's column is not numeric
//   8011  the backend library is not loaded and cannot be loaded, or lacks a
//         function the entry point calls (backend::kNotLoaded: the loader's)
//   8012  an argument the entry point cannot use (of another R type, without
//         an element, out of range), refused before any backend call
//   8013  memory for the library's own buffers ran short
//   8014  a string query about a numeric variable
//   8015  internal error: the call ended with an unexpected C++ exception
//         (from the library or through the backend); nothing more is known
inline constexpr int kOk = 0;
inline constexpr int kStringColumnExpected = 56;
inline constexpr int kNumericColumnExpected = 57;
inline constexpr int kInvalidArgument = 8012;
inline constexpr int kOutOfMemory = 8013;
inline constexpr int kNotStringVariable = 8014;
inline constexpr int kInternalError = 8015;

}  // namespace vorn::codes

#endif
