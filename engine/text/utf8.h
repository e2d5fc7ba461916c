// UTF-8 decoding for text layout. Malformed input never stops decoding: each bad byte (stray
// continuation, truncated or overlong sequence, surrogate, value past U+10FFFF) becomes one
// U+FFFD replacement character and decoding goes on at the next byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. `pos` must be < size.
char32_t DecodeNext(std::string_view utf8, size_t& pos);
// Appends every code point of `utf8` to `out`.
void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);
std::vector<char32_t> DecodeUtf8(std::string_view utf8);
// Appends the UTF-8 form of `cp` (invalid values as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace sk::text
