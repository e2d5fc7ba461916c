// UTF-8, the one place it is read and checked: decoding for text layout and the clean-up of
// text files. Malformed input never stops decoding: each bad byte (stray continuation,
// truncated or overlong sequence, surrogate, value past U+10FFFF) becomes one U+FFFD
// replacement character and decoding goes on at the next byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sk::utf8 {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point that starts at `pos` and moves `pos` past it. `pos` must be < size.
char32_t DecodeNext(std::string_view utf8, size_t& pos);
// Appends every code point of `utf8` to `out`.
void Decode(std::string_view utf8, std::vector<char32_t>& out);
std::vector<char32_t> Decode(std::string_view utf8);
// Appends the UTF-8 form of `cp` (invalid values as U+FFFD).
void Append(std::string& out, char32_t cp);
// The text with every bad byte replaced by U+FFFD, as Decode reads it; well-formed text comes
// back unchanged.
std::string Sanitize(std::string_view bytes);

}  // namespace sk::utf8
