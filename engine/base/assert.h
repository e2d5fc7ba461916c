// Invariants of the engine. SK_ASSERT(cond, message) checks one: in debug builds and in the
// sanitizer build (make sanitize) a broken one prints the message with its place and aborts;
// elsewhere it compiles to nothing. SK_REFUSE(message) is for a call the engine turns down (a
// change it cannot make while a walk is in progress, say): it always logs the message as an
// error and then, where assertions are on, aborts, so the caller's fault is found where it is
// made. The code after an SK_REFUSE still returns without doing the thing.
#pragma once

#include <string_view>

#if !defined(SK_ASSERTS) && (!defined(NDEBUG) || defined(SK_SANITIZE_BUILD))
#define SK_ASSERTS 1
#endif

namespace sk::detail {
[[noreturn]] void AssertFailed(const char* condition, std::string_view message, const char* file, int line);
void Refused(std::string_view message, const char* file, int line);
}  // namespace sk::detail

#if defined(SK_ASSERTS) && SK_ASSERTS
#define SK_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::sk::detail::AssertFailed(#cond, (message), __FILE__, __LINE__))
#else
#define SK_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif

#define SK_REFUSE(message) ::sk::detail::Refused((message), __FILE__, __LINE__)

namespace sk {
// Whether SK_ASSERT and SK_REFUSE abort in this build (tests of a refusal ask).
constexpr bool kAssertsOn =
#if defined(SK_ASSERTS) && SK_ASSERTS
    true;
#else
    false;
#endif
}  // namespace sk
