// Contract checks.
//
// PUFF_ASSERT(cond, msg): a broken contract of the engine core — a programming error, never
// bad data. In debug and sanitizer builds (PUFF_ASSERTS=1, set by CMakeLists.txt) a false
// condition writes "file:line: contract broken: msg (cond)" to stderr and aborts; in other
// builds it compiles to nothing and the condition is not evaluated.
//
// PUFF_CHECK_OR_RETURN(cond, msg[, value]): misuse the program survives, in every build. A
// false condition logs "file:line: msg" as an error and returns (with `value`, if given). msg
// may be built from strings: it is only evaluated when the check fails.
#pragma once
#include <string_view>

#ifndef PUFF_ASSERTS
#define PUFF_ASSERTS 0
#endif

namespace puff::detail {
[[noreturn]] void assertFailed(const char* file, int line, const char* condition, std::string_view message);
void checkFailed(const char* file, int line, std::string_view message);
}  // namespace puff::detail

#if PUFF_ASSERTS
#define PUFF_ASSERT(cond, msg) \
    ((cond) ? static_cast<void>(0) : ::puff::detail::assertFailed(__FILE__, __LINE__, #cond, (msg)))
#else
// Unevaluated: names used only in a check do not count as unused.
#define PUFF_ASSERT(cond, msg) static_cast<void>(sizeof(!(cond)))
#endif

#define PUFF_CHECK_OR_RETURN(cond, msg, ...)                        \
    do {                                                            \
        if (!(cond)) {                                              \
            ::puff::detail::checkFailed(__FILE__, __LINE__, (msg)); \
            return __VA_ARGS__;                                     \
        }                                                           \
    } while (0)
