// Whole numbers with group separators, the "{0:n0}" look of counters: 1234567 → "1,234,567".
// The one digit grouping of the code base (the UI text's SetNumber writes with it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sk::textlayout {

// Digits in groups of three from the right, `separator` between groups, a leading '-' for
// negatives. Every int64 value works, the most negative one included.
std::string GroupDigits(int64_t value, std::string_view separator = ",");
// Rounds to the nearest integer (halves away from zero) first; finite values beyond the int64
// range clamp to its ends; NaN gives "NaN" and the infinities "Infinity" and "-Infinity".
std::string GroupDigits(double value, std::string_view separator = ",");

}  // namespace sk::textlayout
