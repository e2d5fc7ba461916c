/*
 * Prints a failed assertion or a refused call to stderr and flushes before aborting; a refusal
 * goes to the log first, and returns where assertions are off.
 */
#include "engine/base/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/log.h"

namespace sk::detail {

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    // A string_view need not be zero-terminated, so its length goes in as the precision of %.*s.
    std::fprintf(stderr, "%s:%d: SK_ASSERT(%s) failed: %.*s\n", file, line, condition,
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

void Refused(std::string_view message, const char* file, int line) {
    Log::Error(message);
    if (kAssertsOn) {
        std::fprintf(stderr, "%s:%d: refused: %.*s\n", file, line, static_cast<int>(message.size()), message.data());
        std::fflush(stderr);
        std::abort();
    }
}

}  // namespace sk::detail
