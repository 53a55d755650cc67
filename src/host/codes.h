#ifndef VORN_CODES_H
#define VORN_CODES_H

namespace vorn::codes {

// Codes of the library's own, reported beside the backend's codes.
inline constexpr int kOk = 0;
inline constexpr int kStringColumnExpected = 56;   // case writer
inline constexpr int kNumericColumnExpected = 57;  // case writer
inline constexpr int kNotLoaded = 8011;        // backend missing or incomplete
inline constexpr int kInvalidArgument = 8012;  // refused before any backend call
inline constexpr int kOutOfMemory = 8013;      // a temporary buffer failed
inline constexpr int kNotStringVariable = 8014;  // string query on a number

}  // namespace vorn::codes

#endif
