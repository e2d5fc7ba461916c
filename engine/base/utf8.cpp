/*
 * Converts between UTF-8 bytes and code points, with DecodeNext as the single reader behind both
 * Decode overloads and Sanitize. Each call consumes at least one byte, so the loops that share its
 * position always reach the end. Sanitize pipes each decoded value straight into Append, which
 * writes it back as UTF-8.
 */
#include "engine/base/utf8.h"

namespace sk::utf8 {

char32_t DecodeNext(std::string_view s, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;  // stray continuation byte or 0xF8..0xFF
        return kReplacementChar;
    }
    // Checked before the loop below, so its reads of the following bytes stay inside the view.
    if (pos + static_cast<size_t>(len) > s.size()) {
        ++pos;
        return kReplacementChar;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacementChar;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The bit patterns alone admit overlong forms: C0 80 decodes to 0, below the two-byte minimum
    // of 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacementChar;
    }
    pos += static_cast<size_t>(len);
    return cp;
}

void Decode(std::string_view utf8, std::vector<char32_t>& out) {
    size_t pos = 0;
    while (pos < utf8.size()) out.push_back(DecodeNext(utf8, pos));
}

std::vector<char32_t> Decode(std::string_view utf8) {
    std::vector<char32_t> out;
    // Enough for any input, as a code point takes at least one byte.
    out.reserve(utf8.size());
    Decode(utf8, out);
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Sanitize(std::string_view bytes) {
    std::string out;
    // Only a starting size: a lone bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) Append(out, DecodeNext(bytes, pos));
    return out;
}

}  // namespace sk::utf8
