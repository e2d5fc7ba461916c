/*
 * Groups digits for display: the double overload rounds and clamps, then hands over to the integer
 * one.
 */
#include "engine/text/number_format.h"

#include <cmath>
#include <limits>

namespace sk::textlayout {

std::string GroupDigits(int64_t value, std::string_view separator) {
    // The magnitude in unsigned arithmetic, so INT64_MIN does not overflow.
    const bool negative = value < 0;
    uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    if (negative) out += '-';
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes where the digits left are a multiple of three: for 1234567 that is at i
        // = 1 and i = 4. The i > 0 test keeps one from leading 123456.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string GroupDigits(double value, std::string_view separator) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double rounded = std::round(value);  // halves away from zero
    constexpr double kMax = 9223372036854775807.0;  // rounds to 2^63
    // The clamp comes before the cast, since converting 2^63 to int64_t is undefined.
    if (rounded >= kMax) return GroupDigits(std::numeric_limits<int64_t>::max(), separator);
    if (rounded <= -kMax) return GroupDigits(std::numeric_limits<int64_t>::min(), separator);
    return GroupDigits(static_cast<int64_t>(rounded), separator);
}

}  // namespace sk::textlayout
