// Locale-free float text both ways. Parsing uses fast_float (the web's standard library has no
// floating-point from_chars). Formatting gives what std::to_chars(float) gives, the shortest
// text that reads back as the same float, fixed or scientific, whichever is shorter; where the
// standard library lacks it the same text is built from printf's digits.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <fast_float/fast_float.h>

namespace sk {

// Parses all of `text` in the general format (no leading '+', no spaces). False when it is not a
// number or has characters after one.
inline bool FloatFromChars(std::string_view text, float& out) {
    const auto r = fast_float::from_chars(text.data(), text.data() + text.size(), out, fast_float::chars_format::general);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The same text as std::to_chars(float), built from printf's digits (for a standard library
// without floating-point to_chars).
inline std::string ShortestFloatText(float v) {
    char buf[48];
    if (v != v) return v < 0 ? "-nan" : "nan";
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    if (v - v != 0) return v < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as v.
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    std::string s(buf);
    const bool negative = s[0] == '-';
    std::string mantissa;  // the significant digits, no point
    size_t e = s.find('e');
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (s[i] != '.') mantissa += s[i];
    const int exp = std::atoi(s.c_str() + e + 1);
    const std::string sign = negative ? "-" : "";
    std::string sci = sign + mantissa.substr(0, 1) + (mantissa.size() > 1 ? "." + mantissa.substr(1) : "") + "e" +
                      (exp < 0 ? "-" : "+") + (std::abs(exp) < 10 ? "0" : "") + std::to_string(std::abs(exp));
    std::string fixed;
    const int n = static_cast<int>(mantissa.size());
    if (exp >= n - 1) {
        // A whole number in fixed form is written exactly, every digit (1e10f is 10000000000,
        // 123456792.0f is not 123456790).
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(v)));
        fixed = buf;
    }
    else if (exp >= 0) fixed = mantissa.substr(0, static_cast<size_t>(exp + 1)) + "." + mantissa.substr(static_cast<size_t>(exp + 1));
    else fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + mantissa;
    fixed = sign + fixed;
    return fixed.size() <= sci.size() ? fixed : sci;
}

inline std::string FloatToChars(float v) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    return ShortestFloatText(v);
#else
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#endif
}

}  // namespace sk
